#pragma once
// The two server-held lists that shape a goods tile: the kiosk display settings (name lines,
// attribute lines, dining halls; "QuickGoodsSelection/getKioskSettings") and every goods attribute
// of the database ("GoodGroupAttribute/getAllAtbs").
#include "core/goods.h"
#include "core/json.h"
#include "core/objectid.h"

#include <QString>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

// A dining hall offered at checkout and printed on the receipt.
struct KioskHall {
    core::ObjectId id;
    QString displayName;
    friend bool operator==(const KioskHall &, const KioskHall &) = default;
};

struct KioskDisplaySettings {
    qint64 lineCount = 1;                                // most lines a good's name takes on a tile
    std::vector<core::AttributeDisplaySetting> atbSettings; // the tile's attribute lines, in order
    std::optional<std::vector<KioskHall>> kioskHalls;    // none: the server named no halls
};

// lineCount 1, no attribute lines, no halls: what the kiosk uses when the server gives none.
KioskDisplaySettings emptyKioskDisplaySettings();

// The strict reader. A member of a wrong type fails the whole record (throws); "atbSettings" or
// "kioskHalls" that is not a list reads as an empty list; "fontSize" must carry a fraction part
// (14.0; 14 fails); a hall without a usable "id" gets a fresh id on every read.
KioskDisplaySettings kioskDisplaySettingsFromJson(const core::Json &map);
// The settings screen's save: "lineCount", "atbSettings", "kioskHalls" in this order, every
// fontSize as a real (14 goes out as 14.0), halls none as null.
core::Json kioskDisplaySettingsToJson(const KioskDisplaySettings &settings);

// Never fails: the empty record on any failure, logged "Get Kiosk Settings Exception: ".
QCoro::Task<KioskDisplaySettings> fetchKioskDisplaySettings();
// Every attribute definition, each with the group id of its own "groupId" (required); none when the
// server gave none or on a failure (logged "Get All Atb Exception: ").
QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchAllAttributes();

} // namespace brelo::kiosk
