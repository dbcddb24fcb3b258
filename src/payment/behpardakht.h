#pragma once
// Beh Pardakht: binary packets of 4 ASCII length digits, tag-length-value items and a CRC-16/ARC of
// the items, low byte first.
#include "payment/paymentoutcome.h"
#include "payment/terminalexchange.h"

#include <QByteArray>
#include <QString>
#include <qcorotask.h>

namespace brelo::payment {

struct BehPardakht {
    static constexpr ExchangeTimeouts defaultTimeouts{std::chrono::seconds(25), std::chrono::seconds(180)};

    // The amount text the terminal takes: 4 to 12 digits, not zero; nullopt otherwise.
    static std::optional<QString> amountText(qint64 amountRials);
    static QByteArray buildPacket(const QString &amountText);
    // Length digits and CRC around a body.
    static QByteArray frame(const QByteArray &body);
    // The verdict of one reply packet, cut to its length digits.
    static TerminalResult verdict(const QByteArray &packet);

    static QCoro::Task<TerminalResult> pay(qint64 amountRials, QString ip, qint64 port,
                                           ExchangeTimeouts timeouts = defaultTimeouts);
};

QCoro::Task<bool> behPardakhtSendAmount(qint64 amountRials, QString ip, qint64 port);

} // namespace brelo::payment
