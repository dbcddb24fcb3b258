#pragma once
// One basket line, which is also one detail of the saved sale document ("Sale/save").
#include "core/goods.h"
#include "core/json.h"
#include "core/objectid.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace brelo::kiosk {

struct SaleDetail {
    core::ObjectId id;                           // "_id": made when the line is created
    std::optional<core::ObjectId> headerID;      // the kiosk never sets it
    core::ObjectId goodGroupID;                  // the good's group
    std::optional<core::ObjectId> goodID;
    qint64 unitPrice = 0;                        // amounts in the shop's currency unit
    double count = 0;                            // 1, or the partial stock of a weighed good
    double finalizedReturnedCount = 0;
    qint64 discount = 0;
    qint64 tax = 0;
    qint64 totalPrice = 0;                       // unitPrice x count - discount + tax
    qint64 profit = 0;
    bool isFinalProfit = false;
    qint64 costPrice = 0;
    qint64 profitUnitPrice = 0;
    std::optional<core::ObjectId> profitSourceDocID;
    std::optional<QDateTime> inventoryEffectDate;
    std::optional<core::KioskGood> good;         // the good the line was made from (memory only)
    QString kioskGroupId;                        // the quick group it was picked from, "" when none
    QString kioskGroupName;
};

// The line's map in the server's key order ("_id" ... "kioskGroupName"); "goodName" is the name of
// the line's good, null without a good. A whole count goes out as an integer (1, not 1.0).
core::Json saleDetailToJson(const SaleDetail &line);

} // namespace brelo::kiosk
