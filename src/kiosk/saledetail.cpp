/*
 * Turns one basket line into the JSON map that is sent as a detail of the saved sale. The fields
 * are copied as they stand and nothing is recalculated, so the amounts must already agree with
 * each other when the line gets here.
 */
#include "kiosk/saledetail.h"

#include "core/helpers.h"

#include <cmath>

namespace brelo::kiosk {

using core::Json;

namespace {

Json countJson(double count)
{
    // Below 9e15 a double holds each whole number exactly, so the cast loses nothing: 3.0 goes out
    // as 3, while 2.5 stays a double.
    if (std::isfinite(count) && count == std::trunc(count) && std::abs(count) < 9e15)
        return qint64(count);
    return count;
}

} // namespace

Json saleDetailToJson(const SaleDetail &line)
{
    const auto effectDate = core::dateTimeForJson(line.inventoryEffectDate);
    Json j = Json::object();
    j["_id"] = line.id;
    j["headerID"] = core::toJson(line.headerID);
    j["goodGroupID"] = line.goodGroupID;
    j["goodID"] = core::toJson(line.goodID);
    j["unitPrice"] = line.unitPrice;
    j["count"] = countJson(line.count);
    j["discount"] = line.discount;
    j["tax"] = line.tax;
    j["totalPrice"] = line.totalPrice;
    j["profit"] = line.profit;
    j["isFinalProfit"] = line.isFinalProfit;
    j["costPrice"] = line.costPrice;
    j["profitUnitPrice"] = line.profitUnitPrice;
    j["profitSourceDocID"] = core::toJson(line.profitSourceDocID);
    j["inventoryEffectDate"] = effectDate ? Json(core::toStd(*effectDate)) : Json(nullptr);
    j["finalizedReturnedCount"] = countJson(line.finalizedReturnedCount);
    // Only the name is taken from the good, the rest of it stays in memory.
    j["goodName"] = line.good ? Json(core::toStd(line.good->goodName)) : Json(nullptr);
    j["kioskGroupId"] = core::toStd(line.kioskGroupId);
    j["kioskGroupName"] = core::toStd(line.kioskGroupName);
    return j;
}

} // namespace brelo::kiosk
