#pragma once
// One goods line of a printed document, as the receipt data fills it and the goods table prints it.
#include <QString>

namespace brelo::printing {

struct InvoiceTableRow {
    QString rowNumber;
    QString productCode;
    QString goodName;
    double count = 0;
    double unitPrice = 0;
    double price1 = 0;
    double price2 = 0;
    double differencePercent = 0;
    double discount = 0;
    double tax = 0;
    double totalPrice = 0;
    bool operator==(const InvoiceTableRow &) const = default;
};

} // namespace brelo::printing
