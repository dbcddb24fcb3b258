/*
 * Reads the global settings leniently: values may be numbers or numeric texts, and unreadable text
 * counts as 0, but anything other than a map throws.
 */
#include "core/globalsettings.h"

#include "core/modelread.h"

#include <cmath>

namespace brelo::core {

GlobalSettings emptyGlobalSettings() { return {}; }

namespace {

double numberFromJson(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    return decimalFromText(textForm(value)).value_or(0);
}

} // namespace

GlobalSettings globalSettingsFromJson(const Json &map)
{
    if (!map.is_object())
        throw ModelError("the global settings are not a map");
    // Called for its check alone; the id is not kept.
    objectIdMember(map, "_id");
    GlobalSettings settings;
    const Json *priceType = member(map, "priceType");
    const Json *tax = member(map, "tax");
    // Fractions are cut, so 2.9 gives 2; a missing price type gives 1, not 0.
    settings.priceType = priceType ? qint64(std::trunc(numberFromJson(*priceType))) : 1;
    settings.tax = tax ? numberFromJson(*tax) : 0;
    return settings;
}

} // namespace brelo::core
