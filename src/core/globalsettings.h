#pragma once
// The shop-wide settings the server keeps for all kiosks ("GlobalSettings/getSettings").
#include "core/json.h"
#include <QtGlobal>

namespace brelo::core {

struct GlobalSettings {
    double tax = 0;        // percent on taxable goods; 0 or less: no tax
    qint64 priceType = 1;  // 1 Rial, 2 Toman, 3 Dollar, 4 Euro; anything else shows as Rial
    friend bool operator==(const GlobalSettings &, const GlobalSettings &) = default;
};

// priceType 1, tax 0: what the client uses when the server gave none.
GlobalSettings emptyGlobalSettings();

// "_id" is read (an id text or null) and not kept; "priceType" and "tax" absent or null give 1 and
// 0; a number stays, any other value is read from its text (0 when that is no number); a whole real
// counts as the integer. Throws when the map is not a map or "_id" has another type.
GlobalSettings globalSettingsFromJson(const Json &map);

} // namespace brelo::core
