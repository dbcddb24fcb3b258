#pragma once
// A print design as the server keeps it: the page, its kind and its placed elements. This reader
// takes the design's frame (id, name, paper, resolution, kind) and keeps the whole map for the
// layout and renderer, which read the elements.
#include "core/json.h"
#include "core/objectid.h"
#include <QString>
#include <optional>

namespace brelo::core {

// The design's kind, sent by member name.
enum class PagePrintType {
    receiptWithoutCustomer, receiptWithCustomer, receiptExternal, a4Sale, a4ReturnSale, returnSale8cm,
    a4Purchase, a4ReturnPurchase, goodsTag8cm, goodsTagA4, goodsLabel
};
QString pagePrintTypeName(PagePrintType type);
std::optional<PagePrintType> pagePrintTypeFromName(const QString &name); // exact, case counts

struct PrintDesign {
    std::optional<ObjectId> id;
    QString name;
    double paperW = 0; // mm
    double paperH = 0; // mm
    double printerDPI = 300;
    double countInRow = 1;
    PagePrintType printType = PagePrintType::receiptWithoutCustomer;
    Json source; // the server's map, for the element readers
};

// Throws when "printType" is absent or names no member, or a frame value has the wrong type.
PrintDesign printDesignFromJson(const Json &map);

} // namespace brelo::core
