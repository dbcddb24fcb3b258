/*
 * Converts print designs between JSON and the design structs, in both directions. Reading goes
 * through Reader, which ties one JSON map to its key path; printDesignFromJson descends from the
 * root with child and readList, one read function per element type, and the first fault throws, so
 * no half-filled design is returned. Writing mirrors this with one function per element type.
 * copyPrintDesign and copyDesignTextElement chain the two directions, so a new field must be added
 * to both the reader and the writer, or each copy silently resets it to its default.
 */
#include "core/printdesign.h"

#include "core/modelread.h"

#include <array>

namespace brelo::core {

namespace {

// The position is the enum value: pagePrintTypeName indexes with the cast enum and
// pagePrintTypeFromName casts the index back. Names must stay in the order of PagePrintType, and a
// new member needs both a name here and a larger array size.
constexpr std::array<const char *, 11> printTypeNames = {
    "receiptWithoutCustomer", "receiptWithCustomer", "receiptExternal", "a4Sale", "a4ReturnSale", "returnSale8cm",
    "a4Purchase", "a4ReturnPurchase", "goodsTag8cm", "goodsTagA4", "goodsLabel"};
// Paired by position with MyBarcodeType in the same way. The element readers below do not consult
// this table; they keep "barcodeType" as plain text, whatever it says.
constexpr std::array<const char *, 3> barcodeTypeNames = {"code128", "ean13", "qrCode"};

// One map of the design with the key path that leads to it, so a fault names where it sits:
// an admin can then find the element in the designer.
class Reader {
public:
    // The map is held by reference, so it must outlive the Reader. Each list item and nested map
    // passes through this constructor, which is where an item that is not a map is caught.
    Reader(const Json &map, std::string path) : map_(map), path_(std::move(path))
    {
        // An empty key makes the message name the map itself: "textFields[1] must be a map", or
        // "the design must be a map" at the root.
        if (!map_.is_object())
            fail("", "must be a map");
    }

    // Being noreturn, it lets callers go on to dereference a pointer straight after the check that
    // calls it.
    [[noreturn]] void fail(const char *key, const char *expectation) const
    {
        std::string where = path_;
        // Path "table" with key "rowFlex" gives "table.rowFlex"; at the root the path is empty, so
        // the key stands alone without a leading dot.
        if (*key)
            where += (where.empty() ? "" : ".") + std::string(key);
        throw ModelError((where.empty() ? std::string("the design") : where) + " " + expectation);
    }

    // Treats an absent key and an explicit null alike, as nullptr. This is what lets the writers
    // put null for an unset optional and have it read back as unset. The pointer leads into the
    // map and lives no longer than it does.
    const Json *present(const char *key) const
    {
        auto it = map_.find(key);
        return it == map_.end() || it->is_null() ? nullptr : &*it;
    }
    const Json &required(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            fail(key, "is required");
        return *v;
    }

    // Integers count as numbers here, so 3 reads as 3.0, but the text "3" throws. Absence is not a
    // fault; only a present value of the wrong type is.
    std::optional<double> optNumber(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            return std::nullopt;
        if (!v->is_number())
            fail(key, "must be a number");
        return v->get<double>();
    }
    double number(const char *key, double fallback) const { return optNumber(key).value_or(fallback); }
    double reqNumber(const char *key) const
    {
        // Called for its throw alone. It runs first so that a missing or null key is reported as
        // required; after it, optNumber either throws on the type or returns a value, so the
        // dereference never meets an empty optional. The other req methods follow the same
        // pattern.
        required(key);
        return *optNumber(key);
    }

    // An integer key takes no real, not even 3.0: the design's types are strict.
    std::optional<qint64> optInteger(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            return std::nullopt;
        if (!v->is_number_integer())
            fail(key, "must be an integer");
        // nlohmann keeps a non-negative integer it parses as unsigned 64-bit, so a value above
        // 9223372036854775807 would turn negative in the conversion below. An opaque black of
        // 4278190080 (0xFF000000) is far below the limit and passes.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            fail(key, "is out of range");
        return v->get<qint64>();
    }
    qint64 integer(const char *key, qint64 fallback) const { return optInteger(key).value_or(fallback); }
    qint64 reqInteger(const char *key) const
    {
        required(key);
        return *optInteger(key);
    }

    std::optional<QString> optText(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            return std::nullopt;
        if (!v->is_string())
            fail(key, "must be a text");
        // get_ref borrows the string stored in the JSON, so the text is not copied once more
        // before its conversion to QString.
        return fromStd(v->get_ref<const std::string &>());
    }
    QString text(const char *key, const QString &fallback) const { return optText(key).value_or(fallback); }
    QString reqText(const char *key) const
    {
        required(key);
        return *optText(key);
    }

    std::optional<bool> optBool(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            return std::nullopt;
        if (!v->is_boolean())
            fail(key, "must be a boolean");
        return v->get<bool>();
    }
    bool boolean(const char *key, bool fallback) const { return optBool(key).value_or(fallback); }
    bool reqBool(const char *key) const
    {
        required(key);
        return *optBool(key);
    }

    // A value that is not a text throws ModelError here, with its key, before objectIdFromJson
    // could throw its own type_error. A text that is no valid id is no fault: "abc" gives nullopt,
    // the same as an absent key.
    std::optional<ObjectId> id(const char *key) const
    {
        const Json *v = present(key);
        if (!v)
            return std::nullopt;
        if (!v->is_string())
            fail(key, "must be an object id text");
        return objectIdFromJson(*v);
    }

    // The caller must have seen present(key) succeed, because the pointer is dereferenced
    // unchecked. The child refers into the same JSON tree and carries the longer path.
    Reader child(const char *key) const { return Reader(*present(key), join(key)); }
    std::string join(const char *key) const { return path_.empty() ? key : path_ + "." + key; }
    const Json &map() const { return map_; }

private:
    // A reference, not a copy: a Reader on a temporary JSON value may be used only within the
    // expression that creates it.
    const Json &map_;
    std::string path_;
};

// Serves three sources: "textFields", "atbFields" and "differencePricePercentage". It reads both
// "atbId" and "text" whichever the source is, and only the two positions are required.
DesignTextElement readTextElement(const Reader &r)
{
    DesignTextElement e;
    e.positionX = r.reqNumber("positionX");
    e.positionY = r.reqNumber("positionY");
    e.rotation = r.number("rotation", 0);
    e.fontName = r.optText("fontName");
    e.fontSize = r.optNumber("fontSize");
    e.fontWeight = r.optInteger("fontWeight");
    e.fontColor = r.optInteger("fontColor");
    e.backColor = r.optInteger("backColor");
    e.atbId = r.optText("atbId");
    e.text = r.optText("text");
    e.isBarcode = r.optBool("isBarcode");
    e.barcodeType = r.optText("barcodeType");
    e.barcodeHeight = r.optInteger("barcodeHeight");
    e.barcodeWidth = r.optInteger("barcodeWidth");
    e.showBarcodeText = r.optBool("showBarcodeText");
    // The fallbacks here and in the other read functions repeat the struct's member initialisers,
    // so a changed default must be changed in both places.
    e.barcodeTextFontSize = r.number("barcodeTextFontSize", 9);
    e.valueType = r.text("valueType", QStringLiteral("s"));
    return e;
}

// Font sizes are integers here, unlike the text element's "fontSize": 9.5 is accepted there but
// throws for "titleFontSize" or "textFontSize".
DesignFieldElement readFieldElement(const Reader &r)
{
    DesignFieldElement e;
    e.fieldName = r.reqText("fieldName");
    e.positionX = r.reqNumber("positionX");
    e.positionY = r.reqNumber("positionY");
    e.rotation = r.number("rotation", 0);
    e.titleFontName = r.optText("titleFontName");
    e.titleFontSize = r.optInteger("titleFontSize");
    e.titleFontColor = r.optInteger("titleFontColor");
    e.textFontName = r.optText("textFontName");
    e.textFontSize = r.optInteger("textFontSize");
    e.textFontWeight = r.optInteger("textFontWeight");
    e.textFontColor = r.optInteger("textFontColor");
    e.textBackColor = r.optInteger("textBackColor");
    e.isBarcode = r.optBool("isBarcode");
    e.barcodeType = r.optText("barcodeType");
    e.barcodeHeight = r.optInteger("barcodeHeight");
    e.barcodeWidth = r.optInteger("barcodeWidth");
    e.showBarcodeText = r.optBool("showBarcodeText");
    e.barcodeTextFontSize = r.number("barcodeTextFontSize", 9);
    e.removeTitle = r.boolean("removeTitle", false);
    e.valueType = r.text("valueType", QStringLiteral("s"));
    // Read although designFieldElementToJson never writes it, so a title from the server is
    // present after the first read and gone after a copy. The value member is not read at all and
    // stays empty.
    e.title = r.optText("title");
    return e;
}

// Size and both store flags are required, even for an element with its own picture. The image text
// is stored as it comes, without decoding, so a broken one is not noticed here; imageSource stays
// empty.
DesignImageElement readImageElement(const Reader &r)
{
    DesignImageElement e;
    e.positionX = r.reqNumber("positionX");
    e.positionY = r.reqNumber("positionY");
    e.rotation = r.number("rotation", 0);
    e.width = r.reqNumber("width");
    e.height = r.reqNumber("height");
    e.isStoreLogo = r.reqBool("isStoreLogo");
    e.isStoreBarcodeInfo = r.reqBool("isStoreBarcodeInfo");
    e.image = r.optText("image");
    return e;
}

// No key has a fallback, so both positions must be present although a line uses only one of them,
// depending on its direction.
DesignLineElement readLineElement(const Reader &r)
{
    DesignLineElement e;
    e.positionX = r.reqNumber("positionX");
    e.positionY = r.reqNumber("positionY");
    e.thickness = r.reqNumber("thickness");
    e.color = r.reqInteger("color");
    e.horizontal = r.reqBool("horizontal");
    return e;
}

// Everything is required here too: square corners need an explicit "radius" of 0.
DesignRectangleElement readRectangleElement(const Reader &r)
{
    DesignRectangleElement e;
    e.positionX = r.reqNumber("positionX");
    e.positionY = r.reqNumber("positionY");
    e.thickness = r.reqNumber("thickness");
    e.color = r.reqInteger("color");
    e.width = r.reqNumber("width");
    e.height = r.reqNumber("height");
    e.radius = r.reqNumber("radius");
    return e;
}

// Switches, shares and heights have fallbacks, but the font names, font sizes and colours of title
// and rows do not. An empty map therefore fails with "table.titleFontName is required", the first
// required key in reading order.
GoodsTableDesign readTable(const Reader &r)
{
    GoodsTableDesign t;
    t.positionY = r.number("positionY", 33);
    t.rowOn = r.boolean("rowOn", false);
    t.rowFlex = r.number("rowFlex", 3);
    t.goodsCodeOn = r.boolean("goodsCodeOn", false);
    t.goodsCodeFlex = r.number("goodsCodeFlex", 3);
    t.goodsNameOn = r.boolean("goodsNameOn", false);
    t.goodNameInRow = r.boolean("goodNameInRow", false);
    t.goodsNameFlex = r.number("goodsNameFlex", 3);
    t.goodsNameFontName = r.text("goodsNameFontName", QString());
    t.goodsNameFontSize = r.number("goodsNameFontSize", 8);
    t.goodsNameFontWeight = r.number("goodsNameFontWeight", 1);
    t.countOn = r.boolean("countOn", false);
    t.countFlex = r.number("countFlex", 3);
    t.unitPriceOn = r.boolean("unitPriceOn", false);
    t.unitPriceFlex = r.number("unitPriceFlex", 3);
    t.priceAtb1On = r.boolean("priceAtb1On", false);
    t.priceAtb1ID = r.optText("priceAtb1ID");
    t.priceAtb1Flex = r.number("priceAtb1Flex", 3);
    t.priceAtb2On = r.boolean("priceAtb2On", false);
    t.priceAtb2ID = r.optText("priceAtb2ID");
    t.showPriceAtb1And2InOneColumn = r.boolean("showPriceAtb1And2InOneColumn", false);
    t.priceAtb2Flex = r.number("priceAtb2Flex", 3);
    t.showPercentageDifferenceInRow = r.boolean("showPercentageDifferenceInRow", false);
    t.discountOn = r.boolean("discountOn", false);
    t.discountFlex = r.number("discountFlex", 3);
    t.totalPriceOn = r.boolean("totalPriceOn", false);
    t.totalPriceFlex = r.number("totalPriceFlex", 3);
    t.taxOn = r.boolean("taxOn", false);
    t.taxFlex = r.number("taxFlex", 3);
    t.titleFontName = r.reqText("titleFontName");
    t.titleFontSize = r.reqNumber("titleFontSize");
    t.titleFontColor = r.reqInteger("titleFontColor");
    t.titleFontWeight = r.number("titleFontWeight", 1);
    t.titleBackColor = r.reqInteger("titleBackColor");
    t.rowFontName = r.reqText("rowFontName");
    t.rowFontSize = r.reqNumber("rowFontSize");
    t.rowFontColor = r.reqInteger("rowFontColor");
    t.rowFontWeight = r.number("rowFontWeight", 1);
    t.rowBackColor = r.reqInteger("rowBackColor");
    t.borderThickness = r.number("borderThickness", 1);
    t.titleHeight = r.number("titleHeight", 39);
    t.rowHeight = r.number("rowHeight", 39);
    return t;
}

// Keeps "no list" apart from "empty list": an absent or null key gives nullopt, [] gives an empty
// vector. listOrNull writes the two back as null and [], so a copy preserves the difference.
template <typename T, typename ReadOne>
std::optional<std::vector<T>> readList(const Reader &r, const char *key, ReadOne readOne)
{
    const Json *list = r.present(key);
    if (!list)
        return std::nullopt;
    if (!list->is_array())
        r.fail(key, "must be a list");
    std::vector<T> out;
    out.reserve(list->size());
    // The index goes into the item's path, so a missing "positionX" in the third field is reported
    // as "fieldFields[2].positionX is required". A null item is not skipped; it fails as not being
    // a map.
    for (size_t i = 0; i < list->size(); ++i)
        out.push_back(readOne(Reader((*list)[i], r.join(key) + "[" + std::to_string(i) + "]")));
    return out;
}

// Texts need toStd on the way into JSON. For an optional QString this plain function is chosen
// over the equally fitting template below.
Json orNull(const std::optional<QString> &v) { return v ? Json(toStd(*v)) : Json(nullptr); }
template <typename T> Json orNull(const std::optional<T> &v) { return v ? Json(*v) : Json(nullptr); }

// The write argument is called with one element and returns its JSON, so a writer that takes more
// arguments has to be wrapped in a lambda.
template <typename T, typename Write>
Json listOrNull(const std::optional<std::vector<T>> &list, Write write)
{
    if (!list)
        return nullptr;
    Json out = Json::array();
    for (const T &e : *list)
        out.push_back(write(e));
    return out;
}

} // namespace

// The index is not checked, so the argument must be one of the enum's declared members.
QString pagePrintTypeName(PagePrintType type) { return QString::fromLatin1(printTypeNames[size_t(type)]); }

std::optional<PagePrintType> pagePrintTypeFromName(const QString &name)
{
    // The index found is the enum value: "a4Sale" matches at 3, which is PagePrintType::a4Sale. An
    // empty name matches nothing and falls through to nullopt.
    for (size_t i = 0; i < printTypeNames.size(); ++i)
        if (name == QLatin1String(printTypeNames[i]))
            return PagePrintType(i);
    return std::nullopt;
}

QString myBarcodeTypeName(MyBarcodeType type) { return QString::fromLatin1(barcodeTypeNames[size_t(type)]); }

std::optional<MyBarcodeType> myBarcodeTypeFromName(const QString &name)
{
    // "qrCode" matches at 2 and gives MyBarcodeType::qrCode, while "QRCode" gives nullopt because
    // case counts.
    for (size_t i = 0; i < barcodeTypeNames.size(); ++i)
        if (name == QLatin1String(barcodeTypeNames[i]))
            return MyBarcodeType(i);
    return std::nullopt;
}

// Keys are read in a fixed order and the first bad one throws, so a design with several faults
// reports them one at a time. The price captions are not JSON keys and stay empty for the caller
// to set.
PrintDesign printDesignFromJson(const Json &map)
{
    // The empty root path makes reported paths start at a top-level key, such as "printType".
    const Reader r(map, "");
    PrintDesign d;
    d.id = r.id("_id");
    d.name = r.text("name", QString());
    d.paperW = r.number("paperW", 0);
    d.paperH = r.number("paperH", 0);
    d.printerDPI = r.number("printerDPI", 300);
    d.countInRow = r.number("countInRow", 1);
    d.columnSpace = r.number("columnSpace", 0);
    d.rowSpace = r.number("rowSpace", 0);
    // An absent or null name becomes an empty text, which matches no type, so missing and unknown
    // names share one message. A value that is not a text fails earlier, in optText.
    const auto type = pagePrintTypeFromName(r.optText("printType").value_or(QString()));
    if (!type)
        r.fail("printType", "must name a print type");
    d.printType = *type;
    d.defaultTitleFontName = r.text("defaultTitleFontName", QString());
    d.defaultTitleFontSize = r.number("defaultTitleFontSize", 0);
    d.defaultTitleFontColor = r.integer("defaultTitleFontColor", 0);
    d.defaultTextFontName = r.text("defaultTextFontName", QString());
    d.defaultTextFontSize = r.number("defaultTextFontSize", 0);
    d.defaultTextFontColor = r.integer("defaultTextFontColor", 0);
    d.actualTopSize = r.optNumber("actualTopSize");
    d.actualDownSize = r.optNumber("actualDownSize");
    d.tableDesignModeHeight = r.optNumber("tableDesignModeHeight");
    // The margins are whole millimetres: 5 is accepted, while 5.0 throws.
    d.leftRightMargin = r.optInteger("leftRightMargin");
    d.upDownMargin = r.optInteger("upDownMargin");
    d.isLandscape = r.optBool("isLandscape");
    d.price1 = r.optText("price1");
    d.price2 = r.optText("price2");
    // The test is needed because child dereferences the key's value. An absent or null table
    // leaves d.table empty, which differs from a table whose columns are all switched off.
    if (r.present("table"))
        d.table = readTable(r.child("table"));
    // The list decides how its items are read. "textFields" and "atbFields" share one struct and
    // one read function, and only the member they land in tells them apart afterwards.
    d.imageFields = readList<DesignImageElement>(r, "imageFields", readImageElement);
    d.lineFields = readList<DesignLineElement>(r, "lineFields", readLineElement);
    d.rectangleFields = readList<DesignRectangleElement>(r, "rectangleFields", readRectangleElement);
    d.fieldFields = readList<DesignFieldElement>(r, "fieldFields", readFieldElement);
    d.textFields = readList<DesignTextElement>(r, "textFields", readTextElement);
    d.atbFields = readList<DesignTextElement>(r, "atbFields", readTextElement);
    if (r.present("differencePricePercentage"))
        d.differencePricePercentage = readTextElement(r.child("differencePricePercentage"));
    return d;
}

// The flags choose between three shapes: false writes "text" only, true writes "atbId" only, and
// true with keepText writes both. The key not wanted is left out rather than set to null, and
// reads back as an empty optional either way.
Json designTextElementToJson(const DesignTextElement &e, bool attributeElement, bool keepText)
{
    Json j = Json::object();
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["rotation"] = e.rotation;
    j["fontName"] = orNull(e.fontName);
    j["fontSize"] = orNull(e.fontSize);
    j["fontWeight"] = orNull(e.fontWeight);
    j["fontColor"] = orNull(e.fontColor);
    j["backColor"] = orNull(e.backColor);
    if (attributeElement)
        j["atbId"] = orNull(e.atbId);
    if (!attributeElement || keepText)
        j["text"] = orNull(e.text);
    j["isBarcode"] = orNull(e.isBarcode);
    j["barcodeType"] = orNull(e.barcodeType);
    j["barcodeHeight"] = orNull(e.barcodeHeight);
    j["barcodeWidth"] = orNull(e.barcodeWidth);
    j["showBarcodeText"] = orNull(e.showBarcodeText);
    j["barcodeTextFontSize"] = e.barcodeTextFontSize;
    j["valueType"] = toStd(e.valueType);
    return j;
}

// The title and value members are left out on purpose of the format, so captions and values filled
// into one copy do not reach a copy made from it.
Json designFieldElementToJson(const DesignFieldElement &e)
{
    Json j = Json::object();
    j["fieldName"] = toStd(e.fieldName);
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["rotation"] = e.rotation;
    j["titleFontName"] = orNull(e.titleFontName);
    j["titleFontSize"] = orNull(e.titleFontSize);
    j["titleFontColor"] = orNull(e.titleFontColor);
    j["textFontName"] = orNull(e.textFontName);
    j["textFontSize"] = orNull(e.textFontSize);
    j["textFontWeight"] = orNull(e.textFontWeight);
    j["textFontColor"] = orNull(e.textFontColor);
    j["textBackColor"] = orNull(e.textBackColor);
    j["valueType"] = toStd(e.valueType);
    j["isBarcode"] = orNull(e.isBarcode);
    j["barcodeType"] = orNull(e.barcodeType);
    j["barcodeHeight"] = orNull(e.barcodeHeight);
    j["barcodeWidth"] = orNull(e.barcodeWidth);
    j["showBarcodeText"] = orNull(e.showBarcodeText);
    j["barcodeTextFontSize"] = e.barcodeTextFontSize;
    j["removeTitle"] = e.removeTitle;
    return j;
}

// Writes the Base64 text but not imageSource, so a copy has to have its picture decoded again.
Json designImageElementToJson(const DesignImageElement &e)
{
    Json j = Json::object();
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["rotation"] = e.rotation;
    j["width"] = e.width;
    j["height"] = e.height;
    j["isStoreLogo"] = e.isStoreLogo;
    j["isStoreBarcodeInfo"] = e.isStoreBarcodeInfo;
    j["image"] = orNull(e.image);
    return j;
}

// Every key that readLineElement requires is written unconditionally, so the output can be read
// back.
Json designLineElementToJson(const DesignLineElement &e)
{
    Json j = Json::object();
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["thickness"] = e.thickness;
    j["color"] = e.color;
    j["horizontal"] = e.horizontal;
    return j;
}

Json designRectangleElementToJson(const DesignRectangleElement &e)
{
    Json j = Json::object();
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["thickness"] = e.thickness;
    j["color"] = e.color;
    j["width"] = e.width;
    j["height"] = e.height;
    j["radius"] = e.radius;
    return j;
}

// The key order differs from readTable's, which does not matter for reading back because keys are
// looked up by name. The fonts, sizes and colours that readTable requires are always written; only
// the two price attribute ids can be null.
Json goodsTableDesignToJson(const GoodsTableDesign &t)
{
    Json j = Json::object();
    j["positionY"] = t.positionY;
    j["rowOn"] = t.rowOn;
    j["rowFlex"] = t.rowFlex;
    j["goodsCodeOn"] = t.goodsCodeOn;
    j["goodsCodeFlex"] = t.goodsCodeFlex;
    j["goodsNameOn"] = t.goodsNameOn;
    j["goodsNameFlex"] = t.goodsNameFlex;
    j["goodsNameFontName"] = toStd(t.goodsNameFontName);
    j["goodsNameFontSize"] = t.goodsNameFontSize;
    j["goodsNameFontWeight"] = t.goodsNameFontWeight;
    j["countOn"] = t.countOn;
    j["countFlex"] = t.countFlex;
    j["unitPriceOn"] = t.unitPriceOn;
    j["unitPriceFlex"] = t.unitPriceFlex;
    j["priceAtb1On"] = t.priceAtb1On;
    j["priceAtb1ID"] = orNull(t.priceAtb1ID);
    j["priceAtb1Flex"] = t.priceAtb1Flex;
    j["priceAtb2On"] = t.priceAtb2On;
    j["priceAtb2ID"] = orNull(t.priceAtb2ID);
    j["showPriceAtb1And2InOneColumn"] = t.showPriceAtb1And2InOneColumn;
    j["priceAtb2Flex"] = t.priceAtb2Flex;
    j["showPercentageDifferenceInRow"] = t.showPercentageDifferenceInRow;
    j["discountOn"] = t.discountOn;
    j["discountFlex"] = t.discountFlex;
    j["taxOn"] = t.taxOn;
    j["taxFlex"] = t.taxFlex;
    j["totalPriceOn"] = t.totalPriceOn;
    j["totalPriceFlex"] = t.totalPriceFlex;
    j["titleFontName"] = toStd(t.titleFontName);
    j["titleFontSize"] = t.titleFontSize;
    j["titleFontColor"] = t.titleFontColor;
    j["titleFontWeight"] = t.titleFontWeight;
    j["titleBackColor"] = t.titleBackColor;
    j["rowFontName"] = toStd(t.rowFontName);
    j["rowFontSize"] = t.rowFontSize;
    j["rowFontColor"] = t.rowFontColor;
    j["rowFontWeight"] = t.rowFontWeight;
    j["rowBackColor"] = t.rowBackColor;
    j["borderThickness"] = t.borderThickness;
    j["goodNameInRow"] = t.goodNameInRow;
    j["titleHeight"] = t.titleHeight;
    j["rowHeight"] = t.rowHeight;
    return j;
}

// Unset optionals are written as null instead of being omitted, so the set of top-level keys is
// the same for every design. Nested values come from the element writers above.
Json printDesignToJson(const PrintDesign &d)
{
    Json j = Json::object();
    j["_id"] = toJson(d.id);
    j["name"] = toStd(d.name);
    j["paperW"] = d.paperW;
    j["paperH"] = d.paperH;
    j["printerDPI"] = d.printerDPI;
    j["countInRow"] = d.countInRow;
    j["columnSpace"] = d.columnSpace;
    j["rowSpace"] = d.rowSpace;
    // Written by name, since pagePrintTypeFromName accepts nothing else; a number would be
    // rejected on reading.
    j["printType"] = toStd(pagePrintTypeName(d.printType));
    j["defaultTitleFontName"] = toStd(d.defaultTitleFontName);
    j["defaultTitleFontSize"] = d.defaultTitleFontSize;
    j["defaultTitleFontColor"] = d.defaultTitleFontColor;
    j["defaultTextFontName"] = toStd(d.defaultTextFontName);
    j["defaultTextFontSize"] = d.defaultTextFontSize;
    j["defaultTextFontColor"] = d.defaultTextFontColor;
    j["actualTopSize"] = orNull(d.actualTopSize);
    j["actualDownSize"] = orNull(d.actualDownSize);
    j["tableDesignModeHeight"] = orNull(d.tableDesignModeHeight);
    j["price1"] = orNull(d.price1);
    j["price2"] = orNull(d.price2);
    j["leftRightMargin"] = orNull(d.leftRightMargin);
    j["upDownMargin"] = orNull(d.upDownMargin);
    j["isLandscape"] = orNull(d.isLandscape);
    j["table"] = d.table ? goodsTableDesignToJson(*d.table) : Json(nullptr);
    j["imageFields"] = listOrNull(d.imageFields, designImageElementToJson);
    j["lineFields"] = listOrNull(d.lineFields, designLineElementToJson);
    j["rectangleFields"] = listOrNull(d.rectangleFields, designRectangleElementToJson);
    j["fieldFields"] = listOrNull(d.fieldFields, designFieldElementToJson);
    // The lambdas fix the flag that tells the two lists apart. For "atbFields" keepText stays
    // false, so attribute texts are dropped here.
    j["textFields"] = listOrNull(d.textFields, [](const DesignTextElement &e) { return designTextElementToJson(e, false); });
    j["atbFields"] = listOrNull(d.atbFields, [](const DesignTextElement &e) { return designTextElementToJson(e, true); });
    // Written as an ordinary text element: its text is kept, and an atbId it may hold is lost.
    j["differencePricePercentage"] =
        d.differencePricePercentage ? designTextElementToJson(*d.differencePricePercentage, false) : Json(nullptr);
    return j;
}

// The round trip passes a JSON tree, not serialised text, so numbers are not reformatted on the
// way. The result shares no state that a print job could change in the original.
PrintDesign copyPrintDesign(const PrintDesign &design)
{
    PrintDesign copy = printDesignFromJson(printDesignToJson(design));
    // The captions have no JSON key and would be empty after the round trip. Another member
    // outside the JSON that must survive copying needs its own line here.
    copy.price1Caption = design.price1Caption;
    copy.price2Caption = design.price2Caption;
    return copy;
}

// Unlike copyPrintDesign, this keeps an attribute element's text. With attributeElement false the
// text is kept as well, but atbId is dropped.
DesignTextElement copyDesignTextElement(const DesignTextElement &element, bool attributeElement)
{
    // The JSON is a temporary that the Reader only refers to; it lives until the end of this full
    // expression, by which time the element has been read. Splitting the line needs a named JSON
    // variable.
    return readTextElement(Reader(designTextElementToJson(element, attributeElement, true), ""));
}

// A point is 1/72 inch and an inch is 25.4 mm, so the 210 mm width of an A4 page gives about
// 595.28 points. The result is not rounded.
double millimetresToPoints(double millimetres) { return millimetres * 2.834645669291339; }

} // namespace brelo::core
