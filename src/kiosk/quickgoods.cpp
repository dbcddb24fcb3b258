#include "kiosk/quickgoods.h"

#include "core/applog.h"
#include "core/modelread.h"

#include <algorithm>

namespace brelo::kiosk {

using core::Json;

KioskGroup kioskGroupFromJson(const Json &map)
{
    if (!map.is_object())
        throw core::ModelError("a group is not a map");
    KioskGroup group;
    if (const Json *id = core::member(map, "_id")) {
        // Any form of id the server writes; a value that is no id leaves the group without one.
        try {
            group.id = core::objectIdFromJson(*id);
        } catch (const std::exception &) {
            group.id.reset();
        }
    }
    if (const Json *name = core::member(map, "groupName")) {
        if (!name->is_string())
            core::failModel("groupName", "a text");
        group.groupName = core::fromStd(name->get<std::string>());
    }
    if (const Json *ids = core::member(map, "goodIDs"); ids && ids->is_array()) {
        for (const Json &id : *ids) {
            std::optional<core::ObjectId> good;
            try {
                good = core::objectIdFromJson(id);
            } catch (const std::exception &) {
            }
            if (!good)
                core::failModel("goodIDs", "a list of object ids");
        }
    }
    return group;
}

QCoro::Task<std::vector<KioskGroup>> fetchQuickGoodsGroups()
{
    std::vector<KioskGroup> groups;
    try {
        Json body = Json::object();
        body["forKiosk"] = true;
        const auto reply = co_await net::createApiClient().post(QStringLiteral("QuickGoodsSelection/getAll"), body);
        if (reply.status != 200 || !reply.body.is_array())
            co_return groups;
        groups.reserve(reply.body.size());
        for (const Json &element : reply.body)
            groups.push_back(kioskGroupFromJson(element));
        // QString's ordering compares UTF-16 code units, the order the groups are listed in.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const KioskGroup &a, const KioskGroup &b) { return a.groupName < b.groupName; });
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Quick Goods Group Exception: ") + QString::fromUtf8(e.what()));
        groups.clear();
    }
    co_return groups;
}

QCoro::Task<std::vector<Json>> fetchQuickGoods(core::ObjectId groupId, net::CancelToken cancel)
{
    try {
        Json body = Json::object();
        body["groupId"] = core::toStd(groupId.toHex());
        body["forKiosk"] = true;
        body["checkInactiveGoods"] = true;
        auto reply = co_await net::createApiClient(0)
                         .withLimits(net::CallLimits::goodsList())
                         .post(QStringLiteral("QuickGoodsSelection/getGoods"), body, cancel);
        std::vector<Json> goods;
        if (reply.status != 200 || !reply.body.is_array())
            co_return goods;
        goods.reserve(reply.body.size());
        for (Json &element : reply.body) {
            if (!element.is_object())
                throw core::ModelError("a good of the group is not a map");
            goods.push_back(std::move(element));
        }
        co_return goods;
    } catch (const net::HttpError &e) {
        if (!e.isCancellation())
            core::writeAppLog(QStringLiteral("Get All Quick Goods Exception: ") + QString::fromUtf8(e.what()));
        throw;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Quick Goods Exception: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

QString kioskGoodImageUrl(const std::optional<core::ObjectId> &id, bool isGroup, const QString &host,
                          const QString &port)
{
    if (!id)
        return {};
    return QStringLiteral("http://") + host + QLatin1Char(':') + port + QStringLiteral("/KioskGoods/")
        + (isGroup ? QStringLiteral("Groups") : QStringLiteral("Goods")) + QLatin1Char('/') + id->toHex()
        + QStringLiteral(".webp");
}

QString kioskGoodImageUrl(const std::optional<core::ObjectId> &id, bool isGroup)
{
    const core::LocalSettings &settings = core::localSettings();
    return kioskGoodImageUrl(id, isGroup, settings.serverIp, settings.serverPort);
}

GroupFilter applyGroupFilter(core::LocalSettings &settings, const std::vector<KioskGroup> &loaded)
{
    GroupFilter result;
    const auto contains = [](const QList<core::ObjectId> &list, const core::ObjectId &id) { return list.contains(id); };
    bool seeded = false;
    if (!settings.excludedGroups) {
        QList<core::ObjectId> excluded;
        if (settings.selectedGroups)
            for (const KioskGroup &g : loaded)
                if (g.id && !contains(*settings.selectedGroups, *g.id))
                    excluded.append(*g.id);
        settings.excludedGroups = excluded;
        seeded = true;
    }
    QList<core::ObjectId> newSelected;
    for (const KioskGroup &g : loaded)
        if (g.id && !contains(*settings.excludedGroups, *g.id))
            newSelected.append(*g.id);
    const bool outdated = !settings.selectedGroups || settings.selectedGroups->size() != newSelected.size()
        || std::any_of(newSelected.begin(), newSelected.end(),
                       [&](const core::ObjectId &id) { return !contains(*settings.selectedGroups, id); });
    if (outdated)
        settings.selectedGroups = newSelected;
    result.save = outdated || seeded;
    for (const KioskGroup &g : loaded)
        if (!g.id || !contains(*settings.excludedGroups, *g.id))
            result.shown.push_back(g);
    return result;
}

} // namespace brelo::kiosk
