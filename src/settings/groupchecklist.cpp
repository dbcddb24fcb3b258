/*
 * Keeps the kiosk's quick goods groups and the ids ticked as hidden. A load fetches the groups,
 * seeds the stored exclusions if there are none yet, then copies them into excludedIds_. Ticks
 * change that copy alone until saveGroupSelection() derives both stored lists from it.
 */
#include "settings/groupchecklist.h"

#include "kiosk/quickgoods.h"

namespace brelo::settings {

QList<core::ObjectId> groupIdsWithout(const std::vector<kiosk::KioskGroup> &groups, const QList<core::ObjectId> &leaveOut)
{
    QList<core::ObjectId> ids;
    for (const kiosk::KioskGroup &group : groups)
        if (group.id && !leaveOut.contains(*group.id))
            ids.append(*group.id);
    return ids;
}

GroupChecklist::GroupChecklist(core::LocalSettingsStore &store, GroupsFetch fetch, std::function<void()> clearPictures,
                               QObject *parent)
    : QObject(parent), store_(store), fetch_(fetch ? std::move(fetch) : GroupsFetch(kiosk::fetchQuickGoodsGroups)),
      clearPictures_(std::move(clearPictures))
{
}

QCoro::Task<> GroupChecklist::loadGroupSelection()
{
    // Example: a second load raises loads_ to 2, so the first, holding 1, drops its answer when it
    // arrives.
    const quint64 serial = ++loads_;
    if (clearPictures_)
        clearPictures_();
    auto loaded = co_await core::guarded(this, fetch_());
    if (!loaded || serial != loads_)
        co_return;
    groups_ = std::move(*loaded);
    // Needs groups_ set above, and must come before the stored list is read below.
    seedExcludedGroups();
    excludedIds_ = store_.settings().excludedGroups.value_or(QList<core::ObjectId>());
    emit changed();
}

void GroupChecklist::seedExcludedGroups()
{
    core::LocalSettings &settings = store_.settings();
    if (settings.excludedGroups)
        return;
    // With groups A, B, C and a selection of A and C, B is excluded. Even an empty result is
    // stored, so this runs once.
    settings.excludedGroups = settings.selectedGroups && groups_ ? groupIdsWithout(*groups_, *settings.selectedGroups)
                                                                  : QList<core::ObjectId>();
    store_.save();
}

void GroupChecklist::saveGroupSelection()
{
    if (!groups_)
        return;
    core::LocalSettings &settings = store_.settings();
    settings.excludedGroups = excludedIds_;
    settings.selectedGroups = groupIdsWithout(*groups_, excludedIds_);
}

void GroupChecklist::setExcluded(const core::ObjectId &id, bool excluded)
{
    if (excluded == excludedIds_.contains(id))
        return;
    if (excluded)
        excludedIds_.append(id);
    else
        excludedIds_.removeAll(id);
    emit changed();
}

} // namespace brelo::settings
