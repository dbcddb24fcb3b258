#pragma once
// The kiosk's quick goods groups and their goods ("QuickGoodsSelection/getAll" and ".../getGoods"),
// which groups the administrator left out (the local settings "selectedGroups"/"excludedGroups"),
// and where the server keeps the pictures of groups and goods.
#include "core/json.h"
#include "core/localsettings.h"
#include "core/objectid.h"
#include "kiosk/kioskgroup.h"
#include "net/restclient.h"

#include <QString>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

// One group of the reply. Throws core::ModelError when the element is not a map, "groupName" is not
// a text, or "goodIDs" holds an element that is not an object id (the list itself is not kept).
KioskGroup kioskGroupFromJson(const core::Json &map);

// Every quick goods group of the kiosk, sorted by name (code units); never fails: empty on any
// failure, logged "Get All Quick Goods Group Exception: ".
QCoro::Task<std::vector<KioskGroup>> fetchQuickGoodsGroups();

// The goods of one group as the server's maps, in server order; no retry. Empty for a success
// other than 200 or no data. A failure is passed on (logged "Get All Quick Goods Exception: " unless
// it is a cancellation); a reply element that is not a map is a core::ModelError.
QCoro::Task<std::vector<core::Json>> fetchQuickGoods(core::ObjectId groupId, net::CancelToken cancel);

// "http://" + host + ":" + port + "/KioskGoods/" + ("Groups" | "Goods") + "/" + id + ".webp"; empty
// without an id.
QString kioskGoodImageUrl(const std::optional<core::ObjectId> &id, bool isGroup, const QString &host,
                          const QString &port);
// The same at the local settings' server address as it is now.
QString kioskGoodImageUrl(const std::optional<core::ObjectId> &id, bool isGroup);

// The groups the strip shows: the loaded groups without the excluded ones. The two lists are seeded
// when the settings have none, and "selectedGroups" follows the server's groups; `save` says that
// the settings changed and must be written.
struct GroupFilter {
    std::vector<KioskGroup> shown;
    bool save = false;
};
GroupFilter applyGroupFilter(core::LocalSettings &settings, const std::vector<KioskGroup> &loaded);

} // namespace brelo::kiosk
