#pragma once
// The "Delete Group" card of the kiosk settings: every quick goods group of the kiosk with a tick
// for each group the kiosk hides. The ticks are edited here and go into the local settings
// ("excludedGroups", and "selectedGroups" as the groups left) at the page's Save.
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "kiosk/kioskgroup.h"
#include "settings/settingsservices.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::settings {

class GroupChecklist : public QObject {
    Q_OBJECT
public:
    GroupChecklist(core::LocalSettingsStore &store, GroupsFetch fetch, std::function<void()> clearPictures,
                   QObject *parent = nullptr);

    // The groups and the stored exclusions; the picture cache is emptied first, so the kiosk fetches
    // group pictures afresh. Never fails (a failed fetch lists no group). A newer load supersedes
    // one still running.
    QCoro::Task<> loadGroupSelection();
    // Only when "excludedGroups" is none: the loaded groups that "selectedGroups" does not hold (none
    // stored either: no group), in group order, written to the file at once.
    void seedExcludedGroups();
    // Both lists into the local settings (memory only): the ticked ids, and the loaded groups that
    // are not ticked, in group order. Nothing while the groups have not loaded: the lists cannot
    // be derived then, and what is stored stays.
    void saveGroupSelection();

    // None while loading.
    const std::optional<std::vector<kiosk::KioskGroup>> &groups() const { return groups_; }
    const QList<core::ObjectId> &excludedIds() const { return excludedIds_; }
    bool isExcluded(const core::ObjectId &id) const { return excludedIds_.contains(id); }
    // A tick adds the id once, an untick removes it.
    void setExcluded(const core::ObjectId &id, bool excluded);

signals:
    void changed();

private:
    core::LocalSettingsStore &store_;
    GroupsFetch fetch_;
    std::function<void()> clearPictures_;
    std::optional<std::vector<kiosk::KioskGroup>> groups_;
    QList<core::ObjectId> excludedIds_;
    quint64 loads_ = 0;
};

// The ids of `groups` in their order that `leaveOut` does not hold (groups without an id skipped).
QList<core::ObjectId> groupIdsWithout(const std::vector<kiosk::KioskGroup> &groups, const QList<core::ObjectId> &leaveOut);

} // namespace brelo::settings
