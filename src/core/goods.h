#pragma once
// Goods as the kiosk lists and sells them: a small fixed core (id, group, name), the group's custom
// attributes ("atb|" + number) with this good's values, stock per warehouse ("ware|" + id), and the
// price list and price formula.
#include "core/json.h"
#include "core/language.h"
#include "core/objectid.h"
#include "core/theme.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <vector>

namespace brelo::core {

// Sent by member name: "string", "int", "decimal", "boolean", "date", "list", "objectId".
enum class AttributeDataType { string, int_, decimal, boolean, date, list, objectId };
QString attributeDataTypeName(AttributeDataType type);
std::optional<AttributeDataType> attributeDataTypeFromName(const QString &name); // exact

// The client's own user "Admin"; the user of every sale header and the default author of price rows.
ObjectId adminUserId();

// One custom attribute of a goods group, with a value.
struct AttributeDefinition {
    ObjectId groupId;           // given by the caller, not read from the attribute's own keys
    std::optional<QString> id;  // the attribute key "atb|..."
    QString name;
    AttributeDataType dataType = AttributeDataType::string;
    bool allowShowToUser = false;
    bool allowEditValue = false;
    bool allowDeleteAtb = false;
    bool sysAtb = false;
    bool force = false;
    bool uniqueInGroup = false;
    bool uniqueInDB = false;
    bool isCode = false;
    bool isPrice = false;
    bool multiValue = false;
    QStringList ref;
    Json value; // null: no value. A typed default keeps its JSON form (dates as their long text).
};

struct PriceListEntry {
    qint64 state = 0;
};

struct PriceFormulaRow {
    double from = 0;
    double to = 0;
    double price = 0;
};

struct KioskGood {
    std::optional<ObjectId> id;
    ObjectId groupID;
    QString goodName;
    std::optional<std::vector<AttributeDefinition>> attributes;
    std::optional<Json> stock; // a map of the "ware|..." keys in the good's order
    std::optional<std::vector<PriceListEntry>> priceList;
    std::optional<std::vector<PriceFormulaRow>> priceFormula;
};

// Reads one definition; a wrong type, a missing "name" or "dataType" or an unknown type name throws.
AttributeDefinition attributeDefinitionFromJson(const Json &map, const ObjectId &groupId);
// The definitions of a reply list, each with the group id of its own "groupId" (required).
std::vector<AttributeDefinition> attributeDefinitionsFromJson(const Json &list);
// Fields up to ref copied, without a value.
AttributeDefinition copyAttributeDefinition(const AttributeDefinition &definition);

// Reads a good; each handed definition is copied with the value the good holds under its key.
KioskGood kioskGoodFromJson(const Json &map,
                            std::optional<std::span<const AttributeDefinition>> definitions = std::nullopt);
// Every good of a reply list, with the same definitions; one bad good fails the whole list.
std::vector<KioskGood> kioskGoodsFromJson(const Json &list,
                                          std::optional<std::span<const AttributeDefinition>> definitions = std::nullopt);
// The same for a list read once: its values move into the goods instead of being copied.
std::vector<KioskGood> kioskGoodsFromJson(Json &&list,
                                          std::optional<std::span<const AttributeDefinition>> definitions = std::nullopt);

// The good's definitions by attribute key (a later one replaces an earlier one of the same key);
// definitions without an id are left out.
QHash<QString, AttributeDefinition> attributeDefinitionsByKey(const KioskGood &good);
// The good's definition of `key` as attributeDefinitionsByKey would give it, without copying.
const AttributeDefinition *findAttribute(const KioskGood &good, const QString &key);

// exact: "true"/"false" only; otherwise four or five letters "true"/"false" in any ASCII case.
std::optional<bool> parseBoolText(const QString &text, bool exact = true);

// The currency word of the shop-wide priceType: 2 Toman, 3 Dollar, 4 Euro, anything else Rial.
QString currencyWord(std::optional<qint64> priceType, Language language = currentLanguage());

// How the kiosk shows one attribute on a goods tile.
struct AttributeDisplaySetting {
    QString atbId;
    bool showTitle = true;
    double fontSize = 14.0;
};

// One attribute line of a goods tile, as text and style; the tile widget lays it out.
struct AttributeValueLine {
    static constexpr int rowWidth = 260;     // with a title
    static constexpr int titleWidth = 109;
    static constexpr int titleGap = 6;
    static constexpr int currencyGap = 6;
    static constexpr int maxLines = 2;       // value and title, cut with an ellipsis

    bool empty = true;                       // nothing to show: a box of zero size
    QString value;                           // aligned right
    TextStyle valueStyle;                    // bold primary, at the setting's font size
    std::optional<QString> currency;         // price attributes: the currency word after the amount
    TextStyle currencyStyle;                 // small hint
    std::optional<QString> title;            // display name + ":" when the setting shows titles
    TextStyle titleStyle;                    // hint
    bool rightToLeft = true;                 // the row's direction (Persian)
};

// The line of `setting`'s attribute of `good`. priceType is the shop-wide setting (none: 1).
// Throws std::invalid_argument when the value does not suit the data type (a number for a text
// attribute, a text for a price).
AttributeValueLine attributeValueLine(std::optional<qint64> priceType, const KioskGood &good,
                                      const AttributeDisplaySetting &setting,
                                      Language language = currentLanguage());
// The name the kiosk screens know the same line by.
inline AttributeValueLine attributeValueText(std::optional<qint64> priceType, const KioskGood &good,
                                             const AttributeDisplaySetting &setting,
                                             Language language = currentLanguage())
{
    return attributeValueLine(priceType, good, setting, language);
}

} // namespace brelo::core
