/*
 * Turns reply JSON into attribute definitions and goods, and turns one attribute of a good into
 * the text line of a tile. Definitions are read first; the goods readers then index them by key
 * once per call, give each good its own blank copies and fill those in a single pass over the
 * good's map. Display works on the finished good: it finds the definition by key and formats its
 * value by data type. When definitions share a key, all get the value, and lookups return the last
 * one. Data that does not fit is reported by exceptions, both while reading and while displaying.
 */
#include "core/goods.h"

#include "core/helpers.h"
#include "core/modelread.h"
#include "core/servertexts.h"

#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace brelo::core {

using namespace std::string_view_literals;

namespace {
// Indexed by the numeric value of AttributeDataType and cast back from the index, so the order has
// to match the enum: date is 4 and entry 4 is "date". A type added to only one of the two shifts
// or loses names.
constexpr const char *dataTypeNames[] = {"string", "int", "decimal", "boolean", "date", "list", "objectId"};

bool flag(const Json &map, const char *key)
{
    // A missing flag counts as false, the same as the initial value in the struct.
    return optionalBool(map, key).value_or(false);
}

// The typed form of a definition's "defaultValue".
Json typedDefault(AttributeDataType type, const Json &defaultValue)
{
    // Scalars go through their text form, so a number and the same number written as text end up
    // alike. Text that cannot be read as the type gives 0, 0.0 or false instead of an error.
    switch (type) {
    case AttributeDataType::string:
        return toStd(textForm(defaultValue));
    case AttributeDataType::int_:
        return integerFromText(textForm(defaultValue)).value_or(0);
    case AttributeDataType::decimal:
        return decimalFromText(textForm(defaultValue)).value_or(0.0);
    case AttributeDataType::boolean: {
        // parseBoolText knows only the words, so the digits are translated first: "1" becomes
        // "true" and then true, while "yes" is not recognised and ends as false.
        QString text = textForm(defaultValue);
        if (text == QLatin1String("0"))
            text = QStringLiteral("false");
        else if (text == QLatin1String("1"))
            text = QStringLiteral("true");
        return parseBoolText(text, false).value_or(false);
    }
    case AttributeDataType::date: {
        // Null or unreadable input gives no date and is stored as JSON null. The text form
        // 2024-03-05 is stored as "2024-03-05 00:00:00.000", which attributeValueLine can parse
        // again.
        const auto when = dateTimeForJson(toDateTime(defaultValue, true));
        return when ? Json(toStd(*when)) : Json(nullptr);
    }
    case AttributeDataType::list:
        return defaultValue;
    case AttributeDataType::objectId:
        return toJson(objectIdFromJson(defaultValue));
    }
    return defaultValue;
}

constexpr std::string_view warePrefix = "ware|";
} // namespace

QString attributeDataTypeName(AttributeDataType type)
{
    return QString::fromLatin1(dataTypeNames[size_t(type)]);
}

std::optional<AttributeDataType> attributeDataTypeFromName(const QString &name)
{
    // The comparison is case-sensitive, so "String" finds nothing; attributeDefinitionFromJson
    // turns that into an error.
    for (size_t i = 0; i < std::size(dataTypeNames); ++i) {
        if (name == QLatin1String(dataTypeNames[i]))
            return AttributeDataType(i);
    }
    return std::nullopt;
}

ObjectId adminUserId()
{
    // The result of fromHex is dereferenced without a check, so the literal has to stay a
    // well-formed id of 24 hex digits. It is parsed once, on the first call.
    static const ObjectId id = *ObjectId::fromHex(QStringLiteral("66c9d8bbdd64788ffa000456"));
    return id;
}

AttributeDefinition attributeDefinitionFromJson(const Json &map, const ObjectId &groupId)
{
    AttributeDefinition d;
    d.groupId = groupId;
    d.id = optionalText(map, "id");
    d.name = requiredText(map, "name");
    // The type has to be known before the default is read, because typedDefault converts according
    // to it.
    const auto type = attributeDataTypeFromName(requiredText(map, "dataType"));
    if (!type)
        failModel("dataType", "must name a data type");
    d.dataType = *type;
    d.allowShowToUser = flag(map, "allowShowToUser");
    d.allowEditValue = flag(map, "allowEditValue");
    d.allowDeleteAtb = flag(map, "allowDeleteAtb");
    d.sysAtb = flag(map, "sysAtb");
    d.force = flag(map, "force");
    d.uniqueInGroup = flag(map, "uniqueInGroup");
    d.uniqueInDB = flag(map, "uniqueInDB");
    d.isCode = flag(map, "isCode");
    d.isPrice = flag(map, "isPrice");
    d.multiValue = flag(map, "multiValue");
    d.ref = textListMember(map, "ref");
    // "value" is taken exactly as sent, whatever its JSON type. A default read below replaces it:
    // with data type "int", value "7" and defaultValue "5" the definition ends up holding the
    // integer 5.
    if (const auto it = map.find("value"); it != map.end())
        d.value = *it;
    if (const Json *defaultValue = member(map, "defaultValue"))
        d.value = typedDefault(d.dataType, *defaultValue);
    return d;
}

std::vector<AttributeDefinition> attributeDefinitionsFromJson(const Json &list)
{
    if (!list.is_array())
        throw ModelError("the attribute definitions must be a list");
    std::vector<AttributeDefinition> definitions;
    definitions.reserve(list.size());
    for (const Json &element : list) {
        // The group comes from each element itself, so one list may mix groups. A bad element
        // throws and the definitions read so far are dropped.
        const ObjectId groupId = requiredObjectIdFromJson(requiredMember(element, "groupId"));
        definitions.push_back(attributeDefinitionFromJson(element, groupId));
    }
    return definitions;
}

AttributeDefinition copyAttributeDefinition(const AttributeDefinition &definition)
{
    // Copying the whole struct and then clearing the value means that a field added later is
    // carried along without a change here.
    AttributeDefinition copy = definition;
    copy.value = nullptr;
    return copy;
}

namespace {
// The definitions as each good of a reply list gets them (no value yet), and where each key of a
// good's map goes, made once per list: a good is then read in one pass over its map, with one
// hash lookup per key instead of a linear search of the map per definition.
struct PreparedDefinitions {
    // Same order and length as the list handed in, so an index found through the tables below is
    // also an index into a good's attributes.
    std::vector<AttributeDefinition> blank;
    std::unordered_map<std::string_view, size_t> firstByKey; // the first definition with that key
    std::vector<size_t> nextWithKey;                         // the next definition with the same key
    // The keys in the definitions' order (without the keyless ones): what the views of
    // firstByKey point into; firstOfKey[k] is the first definition with keys[k], keyIndexOf[i]
    // the place of definition i's key.
    std::vector<std::string> keys;
    // Together with keyIndexOf this converts between two numberings: places in `keys`, where a
    // repeated key counts once, and places in `blank`, where each definition counts.
    std::vector<size_t> firstOfKey;
    std::vector<size_t> keyIndexOf;

    // For definitions with the keys a, b, a this gives keys {a, b}, firstByKey a to 0 and b to 1,
    // firstOfKey {0, 1}, keyIndexOf {0, 1, 0} and nextWithKey {2, noNext, noNext}.
    explicit PreparedDefinitions(std::span<const AttributeDefinition> list)
    {
        blank.reserve(list.size());
        nextWithKey.assign(list.size(), noNext);
        // Needed for correctness, not just speed: the maps hold views of these strings, and a
        // reallocation would move short texts and leave the views dangling. There are never more
        // keys than definitions, so this room is enough.
        keys.reserve(list.size());
        keyIndexOf.assign(list.size(), noNext);
        std::unordered_map<std::string_view, size_t> lastByKey;
        for (size_t i = 0; i < list.size(); ++i) {
            blank.push_back(copyAttributeDefinition(list[i]));
            // A definition without a key stays in `blank`, so goods still carry it, but no key of
            // a good can reach it and its value stays null.
            if (!list[i].id)
                continue;
            std::string key = toStd(*list[i].id);
            // A repeated key is appended to its chain: the previous holder points to this
            // definition, which becomes the new end. firstByKey is left alone, so lookups still
            // start at the head.
            if (const auto last = lastByKey.find(key); last != lastByKey.end()) {
                nextWithKey[last->second] = i;
                keyIndexOf[i] = keyIndexOf[last->second];
                last->second = i;
            } else {
                keyIndexOf[i] = keys.size();
                // The view must be taken from the string stored in the vector; the local `key` is
                // moved from here and gone after this round.
                const std::string_view view = keys.emplace_back(std::move(key));
                firstOfKey.push_back(i);
                lastByKey.emplace(view, i);
                firstByKey.emplace(view, i);
            }
        }
    }
    // The largest size_t cannot be a real index, so it marks both the end of a chain and a
    // definition without a key.
    static constexpr size_t noNext = size_t(-1);
    PreparedDefinitions(const PreparedDefinitions &) = delete; // the views point into `keys`
    PreparedDefinitions &operator=(const PreparedDefinitions &) = delete;
};

// The members of a good's map that the reader looks at, found in one pass.
struct GoodMembers {
    // These point into the good's map and are read after the loop, so their values must not be
    // moved away during it. Null means absent or JSON null, except for `id`, which may point to a
    // null value.
    const Json *groupID = nullptr;
    const Json *id = nullptr;
    const Json *goodName = nullptr;
    const Json *priceList = nullptr;
    const Json *priceFormula = nullptr;
};

// Makes an explicit null count as absent: a null "groupID" is reported as missing, and a null
// "goodName" leaves the name empty instead of failing as a wrong type.
const Json *unlessNull(const Json &value) { return value.is_null() ? nullptr : &value; }

// Reads a good from a map that it may take values out of (Source = Json: a reply read once, whose
// texts then move into the good instead of being copied) or must leave as it is (const Json).
template <typename Source>
KioskGood readGood(Source &map, const PreparedDefinitions *prepared)
{
    constexpr bool mayTake = !std::is_const_v<Source>;
    if (!map.is_object())
        throw ModelError("a good must be a map");
    KioskGood good;
    std::vector<AttributeDefinition> attributes;
    // Each good gets its own copy, since the values filled in below differ from good to good.
    if (prepared)
        attributes = prepared->blank;
    GoodMembers members;
    Json stock; // made at the first stock key
    // The place in `keys` to try first for the next key of the map.
    size_t expected = 0;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Views compare the length first: most keys are told apart without a memcmp call.
        const std::string_view key = it.key();
        auto &value = it.value();
        bool member = true;
        if (key == "groupID"sv)
            members.groupID = unlessNull(value);
        else if (key == "_id"sv)
            members.id = &value;
        else if (key == "goodName"sv)
            members.goodName = unlessNull(value);
        else if (key == "priceList"sv)
            members.priceList = unlessNull(value);
        else if (key == "priceFormula"sv)
            members.priceFormula = unlessNull(value);
        else
            member = false;
        // Decided before the attributes are filled, because a stock key may also be the key of a
        // definition and is then needed twice.
        const bool ware = key.starts_with(warePrefix);
        // The value's last user takes it, unless the reader itself still looks at it.
        const auto hand = [&](Json &to, bool last) {
            if constexpr (mayTake) {
                // A definition may use a key such as "goodName"; it then gets a copy, because
                // `members` still points to that value and it is read after the loop.
                if (last && !member) {
                    to = std::move(value);
                    return;
                }
            }
            to = value;
        };
        if (prepared) {
            // Goods list their attributes in the definitions' order: the key after the last one
            // found is tried first, and only a miss costs a hash lookup.
            size_t first = PreparedDefinitions::noNext;
            if (expected < prepared->keys.size() && prepared->keys[expected] == key) {
                first = prepared->firstOfKey[expected];
            } else if (const auto found = prepared->firstByKey.find(key); found != prepared->firstByKey.end()) {
                first = found->second;
            }
            if (first != PreparedDefinitions::noNext) {
                // Keys that match no definition leave the guess where it was. With keys {a, b} and
                // a map holding a, x, b, the key x costs one failed hash lookup and b is still
                // found by the direct comparison.
                expected = prepared->keyIndexOf[first] + 1;
                // The definitions sharing the key are filled in turn: with definitions 0 and 2 on
                // one key, 0 gets a copy and 2 may take the value itself. For a stock key even the
                // last one copies, because the stock map comes after it.
                for (size_t i = first; i != PreparedDefinitions::noNext; i = prepared->nextWithKey[i])
                    hand(attributes[i].value, !ware && prepared->nextWithKey[i] == PreparedDefinitions::noNext);
            }
        }
        if (ware) {
            if (stock.is_null())
                stock = Json::object();
            // This has to stay behind the attribute loop: it may move the value out, and
            // definitions filled afterwards would get an emptied one.
            hand(stock[it.key()], true);
        }
    }
    if (!members.groupID)
        failModel("groupID", "is required");
    good.groupID = requiredObjectIdFromJson(*members.groupID);
    // Without handed definitions the attributes stay unset; with an empty list of them they are
    // set but empty.
    if (prepared)
        good.attributes = std::move(attributes);
    // A good without stock keys keeps its stock unset rather than holding an empty map.
    if (!stock.is_null())
        good.stock = std::move(stock);

    // A price list that is not an array is ignored and leaves the member unset, while an empty
    // array gives an empty list.
    if (const Json *list = members.priceList; list && list->is_array()) {
        std::vector<PriceListEntry> entries;
        entries.reserve(list->size());
        for (const Json &e : *list) {
            // Only "state" is kept. The results of these four reads are dropped, so they matter
            // only when a value makes them throw.
            objectIdMember(e, "_id");
            optionalNumber(e, "price1");
            optionalNumber(e, "price2");
            optionalNumber(e, "inventoryAtAdding");
            entries.push_back({optionalInteger(e, "state").value_or(0)});
        }
        good.priceList = std::move(entries);
    }
    if (const Json *list = members.priceFormula; list && list->is_array()) {
        std::vector<PriceFormulaRow> rows;
        rows.reserve(list->size());
        for (const Json &e : *list) {
            objectIdMember(e, "_id");
            // A missing bound or price counts as 0, and the rows keep the order of the reply.
            rows.push_back({optionalNumber(e, "from").value_or(0), optionalNumber(e, "to").value_or(0),
                            optionalNumber(e, "price").value_or(0)});
        }
        good.priceFormula = std::move(rows);
    }
    // "_id" that is no id leaves the good without one; "regDate" and the rows' "regDate" and
    // "userId" are read leniently by the server's rules (any value will do) and not kept.
    if (members.id && members.id->is_string())
        good.id = objectIdFromJson(*members.id);
    if (members.goodName) {
        // The exception is the JSON library's own type error, with the number it uses for a value
        // of the wrong type, so handlers for that library's errors catch it as well.
        if (!members.goodName->is_string())
            throw Json::type_error::create(302, "\"goodName\" must be a text", members.goodName);
        good.goodName = fromStd(members.goodName->get_ref<const std::string &>());
    }
    return good;
}
} // namespace

KioskGood kioskGoodFromJson(const Json &map, std::optional<std::span<const AttributeDefinition>> definitions)
{
    if (!definitions)
        return readGood(map, nullptr);
    // The tables are built anew on each call, which is why lists of goods go through
    // kioskGoodsFromJson. The good owns copies of the definitions, so nothing refers to the tables
    // after the return.
    const PreparedDefinitions prepared(*definitions);
    return readGood(map, &prepared);
}

namespace {
template <typename Source>
std::vector<KioskGood> readGoods(Source &list, std::optional<std::span<const AttributeDefinition>> definitions)
{
    if (!list.is_array())
        throw ModelError("the goods must be a list");
    // PreparedDefinitions cannot be copied, so it is built in place, and only when definitions
    // were handed in.
    std::optional<PreparedDefinitions> prepared;
    if (definitions)
        prepared.emplace(*definitions);
    std::vector<KioskGood> goods;
    goods.reserve(list.size());
    // `auto &` keeps the constness of the list, and that decides in readGood whether values are
    // copied or moved.
    for (auto &map : list)
        goods.push_back(readGood(map, prepared ? &*prepared : nullptr));
    return goods;
}
} // namespace

std::vector<KioskGood> kioskGoodsFromJson(const Json &list, std::optional<std::span<const AttributeDefinition>> definitions)
{
    // Source is deduced as const Json here, so the caller's list stays unchanged.
    return readGoods(list, definitions);
}

std::vector<KioskGood> kioskGoodsFromJson(Json &&list, std::optional<std::span<const AttributeDefinition>> definitions)
{
    // A named rvalue reference is an ordinary non-const lvalue, so Source is deduced as Json and
    // values may be moved out. The list should not be read again afterwards, even after an
    // exception, since earlier goods may already have been emptied.
    return readGoods(list, definitions);
}

QHash<QString, AttributeDefinition> attributeDefinitionsByKey(const KioskGood &good)
{
    // The definitions are copied with their values, so the result stays usable after the good is
    // gone.
    QHash<QString, AttributeDefinition> byKey;
    if (!good.attributes)
        return byKey;
    for (const AttributeDefinition &d : *good.attributes) {
        // A definition without a key cannot be looked up; it must not spoil the others.
        if (d.id)
            byKey.insert(*d.id, d);
    }
    return byKey;
}

const AttributeDefinition *findAttribute(const KioskGood &good, const QString &key)
{
    if (!good.attributes)
        return nullptr;
    // The search goes on after a match, because the last definition with the key has to win. The
    // pointer leads into the good and holds only while its attributes live unchanged.
    const AttributeDefinition *found = nullptr;
    for (const AttributeDefinition &d : *good.attributes) {
        if (d.id && *d.id == key)
            found = &d;
    }
    return found;
}

std::optional<bool> parseBoolText(const QString &text, bool exact)
{
    if (exact) {
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        return std::nullopt;
    }
    // The text is not trimmed: "TRUE" gives true, but "true" with a blank beside it gives nothing.
    if (text.size() == 4 && text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.size() == 5 && text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString currencyWord(std::optional<qint64> priceType, Language language)
{
    const bool fa = language == Language::Persian;
    // No setting counts as 1, which has no case of its own and reaches the default like any
    // unknown number.
    switch (priceType.value_or(1)) {
    case 2:
        return fa ? QStringLiteral("تومان") : QStringLiteral("Toman");
    case 3:
        return fa ? QStringLiteral("دلار") : QStringLiteral("Dollar");
    case 4:
        return fa ? QStringLiteral("یورو") : QStringLiteral("Euro");
    default:
        return fa ? QStringLiteral("ریال") : QStringLiteral("Rial");
    }
}

namespace {
QString textValue(const AttributeDefinition &d, Language language)
{
    const Json &v = d.value;
    if (v.is_null())
        return {};
    // Tested before the list case, so a list attribute that holds plain text shows that text.
    if (v.is_string())
        return fromStd(v.get_ref<const std::string &>());
    if (d.dataType == AttributeDataType::list && v.is_array()) {
        // A list attribute holds a JSON list: show its elements rather than fail the tile.
        QStringList parts;
        for (const Json &e : v)
            parts << textForm(e);
        return parts.join(language == Language::Persian ? QStringLiteral("، ") : QStringLiteral(", "));
    }
    // Reached by numbers, booleans and maps, and also by an array when the attribute is not of
    // type list.
    throw std::invalid_argument("the value of " + toStd(d.id.value_or(QString())) + " must be a text");
}

QString priceValue(const AttributeDefinition &d)
{
    const Json &v = d.value;
    if (v.is_null())
        return formatThousands(qint64(0));
    if (!v.is_number())
        throw std::invalid_argument("the price of " + toStd(d.id.value_or(QString())) + " must be a number");
    // Fractions are rounded to whole units for display: 12.5 shows as "13".
    if (v.is_number_float())
        return formatThousands(std::optional<double>(v.get<double>()));
    // An unsigned value may exceed the qint64 range and would turn negative in a direct cast, so
    // it goes through double, whose overload handles such sizes.
    if (v.is_number_unsigned())
        return formatThousands(std::optional<double>(double(v.get<std::uint64_t>())));
    return formatThousands(v.get<qint64>());
}
} // namespace

AttributeValueLine attributeValueLine(std::optional<qint64> priceType, const KioskGood &good,
                                      const AttributeDisplaySetting &setting, Language language)
{
    AttributeValueLine line;
    const AttributeDefinition *d = findAttribute(good, setting.atbId);
    // An unknown key and an object id are not errors: the line goes back with `empty` still true.
    if (!d || d->dataType == AttributeDataType::objectId)
        return line;

    line.empty = false;
    line.rightToLeft = language == Language::Persian;
    line.valueStyle = boldPrimaryTextStyle();
    line.valueStyle.size = setting.fontSize;
    switch (d->dataType) {
    case AttributeDataType::string:
    case AttributeDataType::list:
        line.value = textValue(*d, language);
        break;
    case AttributeDataType::int_:
    case AttributeDataType::decimal:
        // The price flag counts only for the numeric types; a text attribute carrying it is shown
        // as plain text without a currency.
        if (d->isPrice) {
            line.value = priceValue(*d);
            line.currency = currencyWord(priceType, language);
            line.currencyStyle = smallHintTextStyle();
        } else {
            line.value = d->value.is_null() ? QStringLiteral("0") : textForm(d->value);
        }
        break;
    case AttributeDataType::boolean: {
        // A missing value shows as "No", but a text such as "true" is refused rather than
        // converted.
        if (!d->value.is_null() && !d->value.is_boolean())
            throw std::invalid_argument("the value of " + toStd(d->id.value_or(QString())) + " must be a boolean");
        const bool yes = d->value.is_boolean() && d->value.get<bool>();
        line.value = language == Language::Persian ? (yes ? QStringLiteral("بله") : QStringLiteral("خیر"))
                                                   : (yes ? QStringLiteral("Yes") : QStringLiteral("No"));
        break;
    }
    case AttributeDataType::date:
        // A missing or unreadable date gives an empty value, though the line itself still counts
        // as not empty and may show its title. 2023-03-21 shows as "1402/01/01".
        line.value = toJalaliText(toDateTime(d->value, true), false);
        break;
    case AttributeDataType::objectId:
        break;
    }
    if (setting.showTitle) {
        line.title = fieldDisplayName(d->name, language) + QLatin1Char(':');
        line.titleStyle = hintTextStyle();
    }
    return line;
}

} // namespace brelo::core
