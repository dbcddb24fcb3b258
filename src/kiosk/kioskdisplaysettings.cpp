/*
 * Reads the server's kiosk settings reply into a record, writes such a record back as JSON, and
 * fetches the settings and the attribute list. Reading is all or nothing: one bad element throws
 * out of the small readers through kioskDisplaySettingsFromJson, which catches nothing, and
 * fetchKioskDisplaySettings turns that into a log line and the empty record. Members that are
 * merely absent take defaults instead.
 */
#include "kiosk/kioskdisplaysettings.h"

#include "core/applog.h"
#include "core/modelread.h"
#include "net/restclient.h"

namespace brelo::kiosk {

using core::Json;

KioskDisplaySettings emptyKioskDisplaySettings() { return {}; }

namespace {

// A member that must hold a list of maps: absent, null or not a list gives nothing to read; an
// element that is not a map fails the record.
std::vector<const Json *> listOfMaps(const Json &map, const char *key)
{
    // The pointers refer into the caller's map, so they hold only while that map lives and stays
    // unchanged.
    std::vector<const Json *> elements;
    const Json *list = core::member(map, key);
    if (!list || !list->is_array())
        return elements;
    elements.reserve(list->size());
    for (const Json &element : *list) {
        if (!element.is_object())
            throw core::ModelError(std::string("an element of \"") + key + "\" is not a map");
        elements.push_back(&element);
    }
    return elements;
}

core::AttributeDisplaySetting readAttributeSetting(const Json &map)
{
    core::AttributeDisplaySetting setting;
    // An element with none of these members still gives a setting: an empty atbId, the title shown
    // and size 14.0.
    setting.atbId = core::optionalText(map, "atbId").value_or(QString());
    setting.showTitle = core::optionalBool(map, "showTitle").value_or(true);
    // A real only: 14.0 is read, a whole 14 fails the record as the server's own reader does.
    setting.fontSize = core::optionalReal(map, "fontSize").value_or(14.0);
    return setting;
}

KioskHall readHall(const Json &map)
{
    KioskHall hall;
    std::optional<core::ObjectId> id;
    // An id of another type counts as missing here, unlike the members read through
    // core::optional..., which fail the record.
    if (const Json *value = core::member(map, "id"); value && value->is_string())
        id = core::objectIdFromJson(*value);
    // KioskHall's == compares the id too, so a hall read twice without a usable id gives two
    // unequal halls.
    hall.id = id ? *id : core::ObjectId::generate();
    hall.displayName = core::optionalText(map, "displayName").value_or(QString());
    return hall;
}

} // namespace

KioskDisplaySettings kioskDisplaySettingsFromJson(const Json &map)
{
    if (!map.is_object())
        throw core::ModelError("the kiosk settings are not a map");
    KioskDisplaySettings settings;
    settings.lineCount = core::optionalInteger(map, "lineCount").value_or(1);
    for (const Json *element : listOfMaps(map, "atbSettings"))
        settings.atbSettings.push_back(readAttributeSetting(*element));
    std::vector<KioskHall> halls;
    for (const Json *element : listOfMaps(map, "kioskHalls"))
        halls.push_back(readHall(*element));
    // Set even when the member is absent or null, so a successful read never leaves kioskHalls
    // none. A record saved with null halls therefore reads back with an empty list.
    settings.kioskHalls = std::move(halls);
    return settings;
}

Json kioskDisplaySettingsToJson(const KioskDisplaySettings &settings)
{
    Json map = Json::object();
    map["lineCount"] = settings.lineCount;
    Json lines = Json::array();
    // The double() makes fontSize a JSON real, the one number kind readAttributeSetting takes for
    // it.
    for (const auto &s : settings.atbSettings)
        lines.push_back(Json{{"atbId", core::toStd(s.atbId)}, {"showTitle", s.showTitle}, {"fontSize", double(s.fontSize)}});
    map["atbSettings"] = std::move(lines);
    if (settings.kioskHalls) {
        Json halls = Json::array();
        for (const KioskHall &hall : *settings.kioskHalls)
            halls.push_back(Json{{"id", core::toStd(hall.id.toHex())}, {"displayName", core::toStd(hall.displayName)}});
        map["kioskHalls"] = std::move(halls);
    } else {
        map["kioskHalls"] = nullptr;
    }
    return map;
}

QCoro::Task<KioskDisplaySettings> fetchKioskDisplaySettings()
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("QuickGoodsSelection/getKioskSettings"));
        // A reply that is not ok, or has no body, throws nothing: it falls through to the empty
        // record without a log line.
        if (reply.isOkWithBody())
            co_return kioskDisplaySettingsFromJson(reply.body);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get Kiosk Settings Exception: ") + QString::fromUtf8(e.what()));
    }
    co_return emptyKioskDisplaySettings();
}

QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchAllAttributes()
{
    try {
        const auto reply = co_await net::createApiClient().post(QStringLiteral("GoodGroupAttribute/getAllAtbs"));
        if (reply.isOkWithBody())
            co_return core::attributeDefinitionsFromJson(reply.body);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get All Atb Exception: ") + QString::fromUtf8(e.what()));
    }
    // None rather than an empty list, so a caller can tell a failed fetch from a list that was
    // read.
    co_return std::nullopt;
}

} // namespace brelo::kiosk
