/*
 * Works out what one basket line costs, from the good's attributes, price list and formula tiers
 * to the line's amount, tax and total. A unit price comes from unitPriceOfGood, which chooses
 * between a tier and the price attribute, and lineAmounts then multiplies it out. Fractions of a
 * unit go through wholeUnits on both paths, so they are cut by one rule. The functions keep no
 * state, and bad data is reported by throwing.
 */
#include "kiosk/saleprice.h"

#include "core/localsettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace brelo::kiosk {

using core::Json;

qint64 wholeUnits(double amount)
{
    // A few ulps of error in a product such as 0.1 x 30 must not cost a whole unit.
    const double magnitude = std::abs(amount);
    // 0.29 x 100 comes out as 28.999999999999996 and still counts as 29, while 28.9 gives 28. The
    // fixed 1e-9 rules small amounts; from about 4.2 million two ulps are larger and take over.
    const double tolerance = std::max(1e-9, 2 * (std::nextafter(magnitude, INFINITY) - magnitude));
    const double whole = std::floor(amount + tolerance);
    // The limit lies just inside the qint64 range, so the cast below is always defined. NaN and
    // infinity fail the isfinite test.
    if (!std::isfinite(whole) || whole >= 9.2e18 || whole <= -9.2e18)
        throw std::overflow_error("the amount " + std::to_string(amount) + " is out of range");
    return qint64(whole);
}

namespace {

std::string nameOf(const core::KioskGood &good) { return core::toStd(good.goodName); }

qint64 priceFromJson(const Json &value, const core::KioskGood &good)
{
    if (!value.is_number())
        throw std::invalid_argument("the price of " + nameOf(good) + " is not a number");
    // Unsigned has to be tested first, because is_number_integer is true for it too and a value
    // above the qint64 maximum would then wrap instead of throwing.
    if (value.is_number_unsigned()) {
        const auto price = value.get<std::uint64_t>();
        if (price > std::uint64_t(std::numeric_limits<qint64>::max()))
            throw std::overflow_error("the price of " + nameOf(good) + " is out of range");
        return qint64(price);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    return wholeUnits(value.get<double>());
}

} // namespace

qint64 priceAttributeValue(const core::KioskGood &good, const QString &defaultSalePrice)
{
    const core::AttributeDefinition *attribute = nullptr;
    if (!defaultSalePrice.isEmpty())
        attribute = core::findAttribute(good, defaultSalePrice);
    // The fallback is for a missing attribute only. A named attribute that is there with a null
    // value gives 1, without a look at the default one.
    if (!attribute)
        attribute = core::findAttribute(good, core::defaultSalePriceKey);
    if (!attribute || attribute->value.is_null())
        return 1;
    const qint64 price = priceFromJson(attribute->value, good);
    // A fraction such as 0.4 has been cut to 0 by now and so also becomes 1. Negative prices pass
    // through; unitPriceOfGood refuses them.
    return price == 0 ? 1 : price;
}

std::optional<qint64> priceFormulaPrice(std::span<const core::PriceFormulaRow> tiers, double count)
{
    // Both bounds are inclusive and the first match wins: with tiers 1 to 5 and 5 to 10, a count
    // of 5 takes the first. A count of 5.5 between tiers 1 to 5 and 6 to 10 matches none.
    for (size_t i = 0; i < tiers.size(); ++i) {
        const core::PriceFormulaRow &tier = tiers[i];
        const bool openUpwards = i + 1 == tiers.size() && tier.to == 0;
        if (count >= tier.from && (openUpwards || count <= tier.to))
            return wholeUnits(tier.price);
    }
    return std::nullopt;
}

qint64 unitPriceOfGood(const core::KioskGood &good, double count, const QString &defaultSalePrice)
{
    // An entry in state 0 only switches the formula off; the price itself is still read from the
    // attribute.
    bool listInForce = false;
    if (good.priceList)
        for (const core::PriceListEntry &entry : *good.priceList)
            listInForce = listInForce || entry.state == 0;
    qint64 price = 0;
    if (!listInForce && good.priceFormula && !good.priceFormula->empty())
        price = priceFormulaPrice(*good.priceFormula, count).value_or(priceAttributeValue(good, defaultSalePrice));
    else
        price = priceAttributeValue(good, defaultSalePrice);
    // Needed for a tier whose price is 0 or is cut down to 0, since the attribute path never
    // returns 0.
    if (price == 0)
        price = 1;
    // A negative price would make a negative payable and send it to the card terminal.
    if (price < 0)
        throw std::invalid_argument("the unit price of " + nameOf(good) + " is negative");
    return price;
}

double stockOfGood(const core::KioskGood &good, const QString &warehouseId)
{
    if (!good.stock || !good.stock->is_object())
        return 0;
    const auto it = good.stock->find(core::toStd(QStringLiteral("ware|") + warehouseId));
    if (it == good.stock->end() || it->is_null())
        return 0;
    if (!it->is_number())
        throw std::invalid_argument("the stock of " + nameOf(good) + " is not a number");
    return it->get<double>();
}

bool goodFlag(const core::KioskGood &good, const QString &key)
{
    const core::AttributeDefinition *attribute = core::findAttribute(good, key);
    if (!attribute || attribute->value.is_null())
        return false;
    if (!attribute->value.is_boolean())
        throw std::invalid_argument("the value of " + core::toStd(key) + " of " + nameOf(good) + " is not a boolean");
    return attribute->value.get<bool>();
}

bool isPieceGood(const core::KioskGood &good)
{
    const core::AttributeDefinition *attribute = core::findAttribute(good, unitKindKey);
    // Unlike goodFlag, a value of another type does not throw here, it just means the good is not
    // sold by the piece.
    return attribute && attribute->value.is_string() && attribute->value.get_ref<const std::string &>() == "Number";
}

LineAmounts lineAmounts(qint64 unitPrice, double count, qint64 discount, bool taxable, double taxPercent)
{
    LineAmounts line;
    // The product is cut before the discount comes off, and the tax is taken from that discounted
    // whole amount. For 1500 x 2.5 less 100 at 9 percent: 3750 - 100 = 3650, tax 328.5 cut to 328,
    // total 3978.
    line.amount = wholeUnits(double(unitPrice) * count) - discount;
    if (taxable && taxPercent > 0)
        line.tax = wholeUnits(double(line.amount) * taxPercent / 100.0);
    line.total = line.amount + line.tax;
    return line;
}

} // namespace brelo::kiosk
