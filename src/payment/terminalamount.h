#pragma once
// The one way a sale's amount becomes what a card terminal is asked for: whole units of the shop's
// currency in, whole Rials out, with no rounding; and whether the provider's request can carry it.
#include "core/language.h"

#include <QtGlobal>
#include <optional>

namespace brelo::payment {

// Rials for `amount` whole units of the shop's currency (priceType: 2 Toman, ten Rials each; 3
// Dollar and 4 Euro have no Rial amount; any other counts as Rial). None when there is none or it
// would not fit in 64 bits.
std::optional<qint64> terminalRials(qint64 amount, qint64 priceType);

// Whether a terminal takes card payments in the shop's currency at all (Rial or Toman).
bool currencyTakesCardPayments(qint64 priceType);
// "Card payments are possible only when the shop's currency is Rial or Toman."
core::TextPair cardCurrencyRefusedText();

// The most Rials each provider's request can carry: Saman Kish, Beh Pardakht and Iran Kish send the
// amount as 12 digits; Novin Pardakht as free text, so any 64-bit amount.
qint64 largestTerminalRials(int kind);
// The least: Beh Pardakht and Iran Kish want 4 digits (1,000 Rials), the others 1.
qint64 smallestTerminalRials(int kind);
// Why `rials` cannot go to a terminal of this kind, none when it can.
std::optional<core::TextPair> terminalAmountRefusal(int kind, qint64 rials);

} // namespace brelo::payment
