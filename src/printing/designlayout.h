#pragma once
// A design laid out with the data of one print job: every data field resolved to its caption and
// value, attribute texts taken from a goods item, the price-difference percentage computed and the
// images decoded. The result is the list of placed elements the page views draw.
#include "core/goods.h"
#include "core/json.h"
#include "core/partner.h"
#include "core/printdesign.h"
#include "core/storeinfo.h"
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::printing {

// The document values of a print job: a JSON map from the document fields' names ("docNumber",
// "payable", "regDate", ...) to their values. A missing key reads as null.
using DocumentValues = core::Json;

// The members a field element may name after its source letter and "|".
enum class SalesRoomInfoModelFields {
    name, phone, cellPhone, site, email, identityCode, instagram, whatsApp, address, logo, infoBarCode
};
enum class InvoiceFields {
    docNumber, invoiceNumber, totalDiscount, totalTax, totalItems, payable, totalPrice, yourProfit,
    totalPriceBeforeDiscount, paymentMethod, description, username, regDate, kioskHallName
};
enum class PartnerFields {
    fullName, idCode, phone, cellPhone1, cellPhone2, cardNumber, accountNumber, shebaNumber, address,
    accountBalance, accountBalanceWithThisInvoice
};
// Exact names only, looked up in fixed tables: a design cannot reach any other member.
std::optional<SalesRoomInfoModelFields> storeFieldFromName(const QString &name);
std::optional<InvoiceFields> invoiceFieldFromName(const QString &name);
std::optional<PartnerFields> partnerFieldFromName(const QString &name);
QString fieldName(InvoiceFields field);
// Captions in the current language.
QString fieldCaption(SalesRoomInfoModelFields field);
QString fieldCaption(InvoiceFields field);
QString fieldCaption(PartnerFields field);

// The customer's texts as they are; the two balances grouped by thousands.
std::optional<QString> partnerFieldValue(const core::Partner &partner, PartnerFields field);
// The member of the held store information; none when none is held or the member is none.
std::optional<QString> storeFieldText(SalesRoomInfoModelFields field);
// The held store record, fetched first ("SalesroomInfo/getInfo") when none is held; an empty record
// (not kept) when there still is none.
QCoro::Task<core::StoreInfo> fetchStoreInfoOnce();

struct DesignPlacedElement {
    QString languageCode;
    bool sampleMode = false;
    int viewKey = 0;
    QSizeF pageSize; // points
    core::WidgetType kind = core::WidgetType::text;
    std::shared_ptr<core::PrintDesign> design;
    // The record of the element's kind; the others are none.
    std::optional<core::DesignFieldElement> field;
    std::optional<core::DesignTextElement> text;
    std::optional<core::DesignTextElement> atb;
    std::optional<core::DesignTextElement> difference;
    std::optional<core::DesignImageElement> image;
    std::optional<core::DesignLineElement> line;
    std::optional<core::DesignRectangleElement> rectangle;
    std::optional<core::GoodsTableDesign> table;
};

// The data of one layout; each may be none.
struct LayoutData {
    std::optional<core::Partner> customer;
    std::optional<DocumentValues> values;
    std::optional<core::KioskGood> goodsItem;
};

// The page size in points of a design's paper.
QSizeF designPageSize(const core::PrintDesign &design);

// "0 %" unless both prices read as numbers and the smaller is above 0: then the markup
// ceil((p1 − p2) × 100 / p2) and " %". The product comes before the division so that whole
// percentages stay whole (10700 over 10000 is 7 %, not the 8 % a rounded quotient gives).
QString priceDifferenceText(const QString &price1, const QString &price2);

// Lays `design` (the job's copy, written into: field captions and values, attribute and difference
// texts, decoded images) out. Placed in the order fields (unresolvable names left out), texts,
// attributes, the difference, images, lines, rectangles, the goods table. Store fields read the
// held store information; images fetch it first when none is held. Throws on a malformed goods
// item or value.
QCoro::Task<std::vector<DesignPlacedElement>> buildDesignLayout(
    std::optional<std::vector<core::AttributeDefinition>> attributeDefinitions,
    std::shared_ptr<core::PrintDesign> design, bool sampleMode, QString languageCode, LayoutData data = {});

} // namespace brelo::printing
