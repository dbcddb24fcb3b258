/*
 * Asks the server for the kiosk's groups and keeps all of them or none: a bad answer or a caught
 * exception gives an empty list, which callers can't tell from a server without groups.
 */
#include "settings/settingsservices.h"

#include "core/applog.h"
#include "core/modelread.h"
#include "net/restclient.h"

namespace brelo::settings {

QCoro::Task<std::vector<kiosk::KioskGroup>> fetchKioskGroups()
{
    std::vector<kiosk::KioskGroup> groups;
    try {
        core::Json body = core::Json::object();
        body["forKiosk"] = true;
        const auto reply = co_await net::createApiClient().post(QStringLiteral("QuickGoodsSelection/getAll"), body);
        if (reply.status != 200 || !reply.body.is_array())
            co_return groups;
        for (const core::Json &element : reply.body) {
            if (!element.is_object())
                throw core::ModelError("a group is not a map");
            kiosk::KioskGroup group;
            // A group without "_id" is still returned, with its id unset.
            if (const core::Json *id = core::member(element, "_id"))
                group.id = core::objectIdFromJson(*id);
            group.groupName = core::optionalText(element, "groupName").value_or(QString());
            groups.push_back(std::move(group));
        }
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Quick Goods Group Exception: ") + QString::fromUtf8(e.what()));
        // Groups read before the bad element go too: if the third of five fails, the first two are
        // dropped.
        groups.clear();
    }
    co_return groups;
}

} // namespace brelo::settings
