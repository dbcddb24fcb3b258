/*
 * Turns a sale's amount into Rials and judges whether a kind of terminal can take it.
 * terminalRials settles the currency, terminalAmountRefusal compares Rials with the kind's limits.
 * Both return an optional, but an empty one means opposite things: no usable amount from the
 * first, no objection from the second.
 */
#include "payment/terminalamount.h"

#include "core/helpers.h"
#include "payment/paymentterminal.h"

#include <limits>

namespace brelo::payment {

namespace {
constexpr qint64 twelveDigits = 999'999'999'999;
constexpr qint64 tomanType = 2;
constexpr qint64 dollarType = 3;
constexpr qint64 euroType = 4;
} // namespace

bool currencyTakesCardPayments(qint64 priceType)
{
    // Only the two named currencies are refused; an unknown type passes and is then counted as
    // Rial.
    return priceType != dollarType && priceType != euroType;
}

std::optional<qint64> terminalRials(qint64 amount, qint64 priceType)
{
    if (!currencyTakesCardPayments(priceType))
        return std::nullopt;
    if (priceType != tomanType)
        return amount;
    qint64 rials = 0;
    // Signed overflow is undefined in C++, so the builtin does the multiplication and reports it.
    // 25,000 Toman become 250,000 Rials; anything above 922,337,203,685,477,580 Toman gives none.
    if (__builtin_mul_overflow(amount, qint64(10), &rials))
        return std::nullopt;
    return rials;
}

core::TextPair cardCurrencyRefusedText()
{
    return {QStringLiteral("پرداخت با کارت خوان فقط با واحد پول ریال یا تومان ممکن است."),
            QStringLiteral("Card payments are possible only when the shop's currency is Rial or Toman.")};
}

qint64 largestTerminalRials(int kind)
{
    switch (kind) {
    case PspKind::SamanKish:
    case PspKind::BehPardakht:
    case PspKind::IranKish:
        return twelveDigits;
    default:
        return std::numeric_limits<qint64>::max();
    }
}

qint64 smallestTerminalRials(int kind)
{
    return kind == PspKind::BehPardakht || kind == PspKind::IranKish ? 1000 : 1;
}

std::optional<core::TextPair> terminalAmountRefusal(int kind, qint64 rials)
{
    const qint64 least = smallestTerminalRials(kind);
    const qint64 most = largestTerminalRials(kind);
    // Both limits are allowed values: for Beh Pardakht 1,000 passes and 999 is refused. An amount
    // that gets past the test for too little must therefore be too much.
    if (rials >= least && rials <= most)
        return std::nullopt;
    const QString amount = core::formatThousands(rials);
    if (rials < least)
        return core::TextPair{QStringLiteral("مبلغ %1 ریال برای این کارت خوان کمتر از حداقل %2 ریال است.")
                                  .arg(amount, core::formatThousands(least)),
                              QStringLiteral("%1 Rials is below the %2 Rials this card terminal takes at least.")
                                  .arg(amount, core::formatThousands(least))};
    return core::TextPair{QStringLiteral("مبلغ %1 ریال برای این کارت خوان بیش از حداکثر %2 ریال است.")
                              .arg(amount, core::formatThousands(most)),
                          QStringLiteral("%1 Rials is more than the %2 Rials this card terminal can take at most.")
                              .arg(amount, core::formatThousands(most))};
}

} // namespace brelo::payment
