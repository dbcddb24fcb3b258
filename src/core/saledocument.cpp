/*
 * Creates and copies sale headers and writes them as the JSON maps that are sent and printed. A
 * header starts in newSaleHeader, its caller fills in the amounts, and saleHeaderToJson turns it
 * into a map, which saleDocumentToJson wraps together with the basket lines. Nothing is shared
 * between calls except the default customer id, so the SaleHeader value itself carries a sale from
 * step to step.
 */
#include "core/saledocument.h"

#include "core/helpers.h"

namespace brelo::core {

ObjectId defaultCustomerId()
{
    // Parsed on the first call and reused afterwards. The dereference relies on the literal being
    // a well-formed id.
    static const ObjectId id = *ObjectId::fromHex(QStringLiteral("67e4f9f8debd87f09c001619"));
    return id;
}

SaleHeader newSaleHeader(const ObjectId &cashDeskId, const ObjectId &userId,
                         const std::optional<ObjectId> &warehouseId)
{
    SaleHeader h;
    h.regDate = nowToSecond();
    // Derived from regDate, so the date must be set first; both then name the same second.
    h.checkID = ObjectId::generate(h.regDate.toSecsSinceEpoch());
    h.posId = cashDeskId;
    h.userID = userId;
    h.warehouseID = warehouseId;
    return h;
}

SaleHeader copySaleHeader(const SaleHeader &header, std::optional<qint64> payable)
{
    // The copy keeps id and checkID, so it still stands for the same sale.
    SaleHeader copy = header;
    // Tests whether a value was given, not its size: a payable of 0 replaces the old one too.
    if (payable)
        copy.payable = *payable;
    return copy;
}

Json saleHeaderToJson(const SaleHeader &h, bool displayFields)
{
    // A header whose regDate was never set holds an invalid QDateTime, which ends up as null
    // below.
    const auto regDate = dateTimeForJson(h.regDate.isValid() ? std::optional<QDateTime>(h.regDate) : std::nullopt);
    Json j = Json::object();
    j["_id"] = toJson(h.id);
    j["checkID"] = h.checkID;
    j["docNumber"] = h.docNumber;
    j["invoiceNumber"] = h.invoiceNumber;
    j["customerID"] = h.customerID;
    j["personnelID"] = nullptr;
    j["commissionPercent"] = nullptr;
    j["commissionCalculationBasis"] = nullptr;
    j["totalPrice"] = h.totalPrice;
    j["totalDiscount"] = h.totalDiscount;
    j["discountOnInvoice"] = 0;
    j["totalTax"] = h.totalTax;
    j["payable"] = h.payable;
    j["totalProfit"] = 0;
    j["getByCash"] = 0;
    j["getByBank1"] = h.getByBank1;
    j["getByBankId1"] = toJson(h.getByBankId1);
    j["getByBank2"] = 0;
    j["getByBankId2"] = nullptr;
    j["getByCredit"] = 0;
    j["taraReferenceNumber"] = "";
    j["warehouseID"] = toJson(h.warehouseID);
    j["description"] = nullptr;
    j["userID"] = h.userID;
    j["finalizedUserID"] = nullptr;
    j["voidedUserID"] = nullptr;
    j["posId"] = h.posId;
    j["finalized"] = false;
    j["regDate"] = regDate ? Json(toStd(*regDate)) : Json(nullptr);
    j["finalizedDate"] = nullptr;
    j["voidedDate"] = nullptr;
    j["kioskHallId"] = toJson(h.kioskHallId);
    if (displayFields) {
        j["totalQuantity"] = h.totalQuantity;
        j["customerName"] = nullptr;
        j["username"] = "Admin";
        j["finalizedUserName"] = nullptr;
        j["voidedUserName"] = nullptr;
        j["posName"] = nullptr;
        j["warehouseName"] = nullptr;
        j["personnelName"] = nullptr;
    }
    return j;
}

Json saleDocumentToJson(const SaleHeader &header, std::span<const Json> details)
{
    Json document = Json::object();
    document["header"] = saleHeaderToJson(header, false);
    // Starting from an array makes a sale without lines give [] rather than null.
    Json lines = Json::array();
    // Json has no reserve of its own, so the underlying array is reached directly.
    lines.get_ref<Json::array_t &>().reserve(details.size());
    for (const Json &line : details)
        lines.push_back(line);
    document["detail"] = std::move(lines);
    document["stockTakingDocOpenHeaderId"] = nullptr;
    document["updatePersonnelCommissionsOnEdit"] = true;
    return document;
}

} // namespace brelo::core
