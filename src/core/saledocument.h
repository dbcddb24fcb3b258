#pragma once
// The header of a kiosk sale and the document "Sale/save" stores: header, basket lines, two flags.
#include "core/json.h"
#include "core/objectid.h"
#include <QDateTime>
#include <optional>
#include <span>

namespace brelo::core {

// The customer of every kiosk sale.
ObjectId defaultCustomerId();

// Values the client always sends the same way ("personnelID": null, "discountOnInvoice": 0, ...)
// have no field; saleHeaderToJson writes them.
struct SaleHeader {
    std::optional<ObjectId> id;            // "_id": set by the checkout before saving
    ObjectId checkID;                      // made from the creation time
    qint64 docNumber = 0;
    qint64 invoiceNumber = 0;
    ObjectId customerID = defaultCustomerId();
    qint64 totalPrice = 0;                 // amounts in the shop's currency unit
    qint64 totalDiscount = 0;
    qint64 totalTax = 0;
    qint64 payable = 0;
    qint64 getByBank1 = 0;                 // paid by card
    std::optional<ObjectId> getByBankId1;  // the bank account that took the card payment
    std::optional<ObjectId> warehouseID;   // the cash desk's warehouse
    ObjectId userID;
    ObjectId posId;                        // the cash desk this kiosk is bound to
    QDateTime regDate;                     // to the second
    std::optional<ObjectId> kioskHallId;   // the dining hall chosen at checkout
    double totalQuantity = 0;              // display field: the lines' counts (weights may be fractional)
};

// A header for a new sale at `cashDeskId`: a fresh checkID, the default customer, totals 0, now.
SaleHeader newSaleHeader(const ObjectId &cashDeskId, const ObjectId &userId,
                         const std::optional<ObjectId> &warehouseId);
// A copy, with the payable replaced when one is given.
SaleHeader copySaleHeader(const SaleHeader &header, std::optional<qint64> payable = std::nullopt);

// The header's 32 keys in the server's order, then with displayFields the 8 display keys.
Json saleHeaderToJson(const SaleHeader &header, bool displayFields = false);

// The body of "Sale/save": the header without display fields, the lines' JSON maps in basket
// order, "stockTakingDocOpenHeaderId": null and "updatePersonnelCommissionsOnEdit": true.
Json saleDocumentToJson(const SaleHeader &header, std::span<const Json> details);
// The receipt and print code name the header writer so: the header's own map, as above.
inline Json saleDocumentToJson(const SaleHeader &header, bool displayFields)
{
    return saleHeaderToJson(header, displayFields);
}

} // namespace brelo::core
