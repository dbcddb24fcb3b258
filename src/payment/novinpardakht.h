#pragma once
// Novin Pardakht: a tagged ASCII request and one reply of 4 length digits and that many characters.
#include "payment/paymentoutcome.h"
#include "payment/terminalexchange.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

namespace brelo::payment {

struct NovinPardakht {
    static constexpr ExchangeTimeouts defaultTimeouts{std::chrono::seconds(5), std::chrono::seconds(40)};

    // "nnnnRQnnn" + PR, AM, CU and PD items; the amount in Rials as plain digits.
    static QByteArray buildFrame(qint64 amountRials);
    // The verdict of one complete reply (4 digits n and n characters).
    static TerminalResult verdict(const QString &reply);

    static QCoro::Task<TerminalResult> pay(QString ip, qint64 port, qint64 amountRials,
                                           ExchangeTimeouts timeouts = defaultTimeouts);
};

// true when approved; never fails outward.
QCoro::Task<bool> novinPardakhtSendAmount(QString ip, qint64 port, qint64 amountRials);

} // namespace brelo::payment
