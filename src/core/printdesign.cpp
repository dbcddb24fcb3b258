#include "core/printdesign.h"

#include "core/modelread.h"

#include <array>

namespace brelo::core {

namespace {

constexpr std::array<const char *, 11> printTypeNames = {
    "receiptWithoutCustomer", "receiptWithCustomer", "receiptExternal", "a4Sale", "a4ReturnSale", "returnSale8cm",
    "a4Purchase", "a4ReturnPurchase", "goodsTag8cm", "goodsTagA4", "goodsLabel"};

double numberOr(const Json &map, const char *key, double fallback)
{
    return optionalNumber(map, key).value_or(fallback);
}

} // namespace

QString pagePrintTypeName(PagePrintType type) { return QString::fromLatin1(printTypeNames[size_t(type)]); }

std::optional<PagePrintType> pagePrintTypeFromName(const QString &name)
{
    for (size_t i = 0; i < printTypeNames.size(); ++i)
        if (name == QLatin1String(printTypeNames[i]))
            return PagePrintType(i);
    return std::nullopt;
}

PrintDesign printDesignFromJson(const Json &map)
{
    if (!map.is_object())
        throw ModelError("the print design is not a map");
    PrintDesign design;
    design.id = objectIdMember(map, "_id");
    design.name = optionalText(map, "name").value_or(QString());
    design.paperW = numberOr(map, "paperW", 0);
    design.paperH = numberOr(map, "paperH", 0);
    design.printerDPI = numberOr(map, "printerDPI", 300);
    design.countInRow = numberOr(map, "countInRow", 1);
    const auto type = pagePrintTypeFromName(optionalText(map, "printType").value_or(QString()));
    if (!type)
        failModel("printType", "must name a print type");
    design.printType = *type;
    design.source = map;
    return design;
}

} // namespace brelo::core
