#pragma once
// The arithmetic of one basket line, as pure functions: the money rule, the unit price of a good
// (price list, formula tiers, the price attribute), its stock and flags, and a line's amounts.
//
// Money rule: every amount is a whole number of the shop's currency unit. Where a count with a
// fraction (a weighed good) or a tax percentage gives a fraction of a unit, it is cut down to the
// whole unit (wholeUnits), the same way for a new line and for a changed count, so the same basket
// always gives the same tax and the header's payable is exactly the sum of the line totals.
#include "core/goods.h"

#include <QString>
#include <optional>
#include <span>

namespace brelo::kiosk {

// The attributes the basket reads from a good.
inline const QString unitKindKey = QStringLiteral("atb|1003");    // "Number": sold in whole pieces
inline const QString stockExemptKey = QStringLiteral("atb|1004"); // sold whatever its stock
inline const QString taxableKey = QStringLiteral("atb|1007");
inline const QString pieceUnit = QStringLiteral("Number");

// The whole units of an amount, cut down (a hair of floating-point error below a whole unit counts
// as that unit). Throws std::overflow_error beyond what qint64 holds or for a value that is no
// number.
qint64 wholeUnits(double amount);

// The sale price of a good: the attribute named by `defaultSalePrice` when that is not empty and
// the good has it, else "atb|1002". No value, or a value of 0, gives 1. A value that is not a
// number throws std::invalid_argument.
qint64 priceAttributeValue(const core::KioskGood &good, const QString &defaultSalePrice);

// The price of the first tier that holds `count`: from <= count <= to, and the last tier with to 0
// is open upwards. None when no tier holds it.
std::optional<qint64> priceFormulaPrice(std::span<const core::PriceFormulaRow> tiers, double count);

// The unit price of a good sold `count` at a time: the price attribute while the price list has an
// entry in state 0, else the formula's tier (the attribute when no tier holds the count), else the
// attribute; 0 becomes 1. A negative price is refused (std::invalid_argument).
qint64 unitPriceOfGood(const core::KioskGood &good, double count, const QString &defaultSalePrice);

// The good's stock under "ware|" + the warehouse's 24-hex id; 0 when it has none or null. A value
// that is not a number throws std::invalid_argument.
double stockOfGood(const core::KioskGood &good, const QString &warehouseId);

// A boolean attribute: false when the good has no value; another type throws std::invalid_argument.
bool goodFlag(const core::KioskGood &good, const QString &key);
// Whether the good is sold in whole pieces ("atb|1003" is "Number").
bool isPieceGood(const core::KioskGood &good);

struct LineAmounts {
    qint64 amount = 0; // unit price x count, less the discount
    qint64 tax = 0;
    qint64 total = 0;  // amount + tax
    friend bool operator==(const LineAmounts &, const LineAmounts &) = default;
};
// The amounts of one line; tax only when taxable and the percentage is above 0.
LineAmounts lineAmounts(qint64 unitPrice, double count, qint64 discount, bool taxable, double taxPercent);

} // namespace brelo::kiosk
