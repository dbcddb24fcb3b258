#pragma once
// A print design as the server keeps it: the page (paper in millimetres, the printer's resolution,
// default fonts), its kind, the goods table and the placed elements (points from the page's top-left
// corner). Designs come from "PrintDesignSettings/getDesign" and are never sent back; the writer
// exists so that every print job works on its own copy.
#include "core/json.h"
#include "core/objectid.h"
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace brelo::core {

// The design's kind, sent by member name. 0-7 print one page per job, goodsTag8cm one page per
// goods item, goodsTagA4 and goodsLabel one sheet of items.
enum class PagePrintType {
    receiptWithoutCustomer, receiptWithCustomer, receiptExternal, a4Sale, a4ReturnSale, returnSale8cm,
    a4Purchase, a4ReturnPurchase, goodsTag8cm, goodsTagA4, goodsLabel
};
QString pagePrintTypeName(PagePrintType type);
std::optional<PagePrintType> pagePrintTypeFromName(const QString &name); // exact, case counts

// The kind of a placed element; not in JSON, the list an element comes from decides it.
enum class WidgetType {
    image, horizontalLine, rectangle, verticalLine, field, text, atb, differencePricePercentage, table
};

enum class MyBarcodeType { code128, ean13, qrCode };
QString myBarcodeTypeName(MyBarcodeType type);
std::optional<MyBarcodeType> myBarcodeTypeFromName(const QString &name); // exact, case counts

// Colours are ARGB integers (0xAARRGGBB); the low 32 bits count.
using ArgbColour = qint64;

// A fixed text, an attribute value ("atbFields") or the price-difference percentage.
struct DesignTextElement {
    double positionX = 0;
    double positionY = 0;
    double rotation = 0; // degrees, clockwise
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<qint64> fontWeight; // level 1..9
    std::optional<ArgbColour> fontColor;
    std::optional<ArgbColour> backColor;
    std::optional<QString> atbId; // an attribute key, or "goodName"
    std::optional<QString> text;
    std::optional<bool> isBarcode;
    std::optional<QString> barcodeType;
    std::optional<qint64> barcodeHeight;
    std::optional<qint64> barcodeWidth;
    std::optional<bool> showBarcodeText;
    double barcodeTextFontSize = 9;
    QString valueType = QStringLiteral("s"); // "s" text, "n" number, "m" money, "d" date
    bool operator==(const DesignTextElement &) const = default;
};

// A data field: "s|" store, "i|" document or "p|" customer, then a member name.
struct DesignFieldElement {
    QString fieldName;
    double positionX = 0;
    double positionY = 0;
    double rotation = 0;
    std::optional<QString> titleFontName;
    std::optional<qint64> titleFontSize;
    std::optional<ArgbColour> titleFontColor;
    std::optional<QString> textFontName;
    std::optional<qint64> textFontSize;
    std::optional<qint64> textFontWeight;
    std::optional<ArgbColour> textFontColor;
    std::optional<ArgbColour> textBackColor;
    std::optional<bool> isBarcode;
    std::optional<QString> barcodeType;
    std::optional<qint64> barcodeHeight;
    std::optional<qint64> barcodeWidth;
    std::optional<bool> showBarcodeText;
    double barcodeTextFontSize = 9;
    bool removeTitle = false;
    QString valueType = QStringLiteral("s");
    std::optional<QString> title; // read, never written: the layout sets the caption
    std::optional<QString> value; // not in JSON: the layout fills it
    bool operator==(const DesignFieldElement &) const = default;
};

struct DesignImageElement {
    double positionX = 0;
    double positionY = 0;
    double rotation = 0;
    double width = 0;
    double height = 0;
    bool isStoreLogo = false;
    bool isStoreBarcodeInfo = false;
    std::optional<QString> image; // Base64
    std::optional<QByteArray> imageSource; // not in JSON: the decoded bytes the layout sets
    bool operator==(const DesignImageElement &) const = default;
};

// A horizontal line uses only positionY, a vertical one only positionX.
struct DesignLineElement {
    double positionX = 0;
    double positionY = 0;
    double thickness = 0;
    ArgbColour color = 0;
    bool horizontal = false;
    bool operator==(const DesignLineElement &) const = default;
};

struct DesignRectangleElement {
    double positionX = 0;
    double positionY = 0;
    double thickness = 0;
    ArgbColour color = 0;
    double width = 0;
    double height = 0;
    double radius = 0; // 0: square corners
    bool operator==(const DesignRectangleElement &) const = default;
};

// The goods table; the On switches choose the columns, the Flex values their shares of the width.
struct GoodsTableDesign {
    double positionY = 33;
    bool rowOn = false;
    double rowFlex = 3;
    bool goodsCodeOn = false;
    double goodsCodeFlex = 3;
    bool goodsNameOn = false;
    bool goodNameInRow = false;
    double goodsNameFlex = 3;
    QString goodsNameFontName;
    double goodsNameFontSize = 8;
    double goodsNameFontWeight = 1;
    bool countOn = false;
    double countFlex = 3;
    bool unitPriceOn = false;
    double unitPriceFlex = 3;
    bool priceAtb1On = false;
    std::optional<QString> priceAtb1ID;
    double priceAtb1Flex = 3;
    bool priceAtb2On = false;
    std::optional<QString> priceAtb2ID;
    bool showPriceAtb1And2InOneColumn = false;
    double priceAtb2Flex = 3;
    bool showPercentageDifferenceInRow = false;
    bool discountOn = false;
    double discountFlex = 3;
    bool totalPriceOn = false;
    double totalPriceFlex = 3;
    bool taxOn = false;
    double taxFlex = 3;
    QString titleFontName;
    double titleFontSize = 0;
    ArgbColour titleFontColor = 0;
    double titleFontWeight = 1;
    ArgbColour titleBackColor = 0;
    QString rowFontName;
    double rowFontSize = 0;
    ArgbColour rowFontColor = 0;
    double rowFontWeight = 1;
    ArgbColour rowBackColor = 0;
    double borderThickness = 1;
    double titleHeight = 39;
    double rowHeight = 39;
    bool operator==(const GoodsTableDesign &) const = default;
};

struct PrintDesign {
    std::optional<ObjectId> id;
    QString name;
    double paperW = 0; // mm
    double paperH = 0; // mm
    double printerDPI = 300;
    double countInRow = 1;
    double columnSpace = 0; // mm
    double rowSpace = 0;    // mm
    PagePrintType printType = PagePrintType::receiptWithoutCustomer;
    QString defaultTitleFontName;
    double defaultTitleFontSize = 0;
    ArgbColour defaultTitleFontColor = 0;
    QString defaultTextFontName;
    double defaultTextFontSize = 0;
    ArgbColour defaultTextFontColor = 0;
    std::optional<double> actualTopSize;         // height of the block above the goods table
    std::optional<double> actualDownSize;        // height of the block below it
    std::optional<double> tableDesignModeHeight; // the table's height on the designer's canvas
    std::optional<qint64> leftRightMargin;       // mm
    std::optional<qint64> upDownMargin;          // mm
    std::optional<bool> isLandscape;
    std::optional<QString> price1; // attribute keys of the larger and the smaller price
    std::optional<QString> price2;
    std::optional<QString> price1Caption; // not in JSON: the table's price captions, set by the checkout
    std::optional<QString> price2Caption;
    std::optional<GoodsTableDesign> table;
    std::optional<std::vector<DesignImageElement>> imageFields;
    std::optional<std::vector<DesignLineElement>> lineFields;
    std::optional<std::vector<DesignRectangleElement>> rectangleFields;
    std::optional<std::vector<DesignFieldElement>> fieldFields;
    std::optional<std::vector<DesignTextElement>> textFields;
    std::optional<std::vector<DesignTextElement>> atbFields;
    std::optional<DesignTextElement> differencePricePercentage;
    bool operator==(const PrintDesign &) const = default;
};

// Strict: throws ModelError, naming the key path ("fieldFields[2].positionX"), on a missing or
// unknown "printType", a required key absent or null, a value of the wrong type (a real where an
// integer belongs, a text where a number belongs) or a list item that is not a map. Never partial.
PrintDesign printDesignFromJson(const Json &map);

// Every one of the 31 keys, in the server's order, null where the field is none.
Json printDesignToJson(const PrintDesign &design);
// The element writers. An attribute element writes "atbId", and "text" only with keepText; the
// others write "text" and no "atbId".
Json designTextElementToJson(const DesignTextElement &element, bool attributeElement, bool keepText = false);
Json designFieldElementToJson(const DesignFieldElement &element); // no "title", no "value"
Json designImageElementToJson(const DesignImageElement &element);
Json designLineElementToJson(const DesignLineElement &element);
Json designRectangleElementToJson(const DesignRectangleElement &element);
Json goodsTableDesignToJson(const GoodsTableDesign &table);

// The copy every print job works on: written and read back (so field titles, field values, decoded
// images and attribute texts are dropped), then the two price captions copied over.
PrintDesign copyPrintDesign(const PrintDesign &design);
// The element read back from its own writer with keep text.
DesignTextElement copyDesignTextElement(const DesignTextElement &element, bool attributeElement);

// mm × 72 / 25.4.
double millimetresToPoints(double millimetres);

} // namespace brelo::core
