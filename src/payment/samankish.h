#pragma once
// Saman Kish: ISO 8583-style messages with a Triple DES CBC MAC in field 64. Requests and
// acknowledgements go out raw; replies come as frames of a 2-byte length (and a 5-byte header that
// begins with 0x60). Every final response is acknowledged; "17" ends the dialogue.
#include "core/clock.h"
#include "payment/paymentoutcome.h"
#include "payment/terminalexchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <qcorotask.h>

namespace brelo::payment {

using SamanKishFields = std::map<int, QString>;

struct SamanKishPosResult {
    bool success = false;
    QString responseCode = QStringLiteral("-1");
    SamanKishFields fields;
    std::optional<QString> error;
    PaymentOutcome outcome = PaymentOutcome::Declined;

    QString toString() const;
};

// Message type, primary bitmap (bit 64 always set) and fields 2-63, then the MAC over all of it.
QByteArray packSamanKishMessage(const SamanKishFields &fields, const QByteArray &keyHalf);
QByteArray buildSamanKishRequest(qint64 amountRials, const QDateTime &now, const QByteArray &keyHalf);
QByteArray buildSamanKishAck(const QString &finalField41, const QDateTime &now, const QByteArray &keyHalf);
// The last 8 bytes of DES-EDE CBC (key = keyHalf twice, zero vector) over the zero-padded input.
QByteArray samanKishMac(const QByteArray &input, const QByteArray &keyHalf);
// The fields of one reply frame (its 2 length bytes included).
SamanKishFields parseSamanKishMessage(const QByteArray &frame);
// The result of the dialogue's final response: approved for response code "00" unless it names
// another amount (then no verdict); no code at all is no verdict, any other code a decline.
SamanKishPosResult samanKishVerdict(SamanKishFields fields, qint64 amountRials);

struct SamanKish {
    static constexpr ExchangeTimeouts defaultTimeouts{std::chrono::seconds(10), std::chrono::seconds(120)};

    static QCoro::Task<SamanKishPosResult> exchange(qint64 amountRials, QString ip, qint64 port,
                                                    QByteArray keyHalf,
                                                    const core::Clock &clock = core::Clock::system(),
                                                    ExchangeTimeouts timeouts = defaultTimeouts);
};

QCoro::Task<SamanKishPosResult> samanKishExchange(qint64 amountRials, QString ip, qint64 port, QByteArray keyHalf);
QCoro::Task<bool> samanKishSendAmount(qint64 amountRials, QString ip, qint64 port, QByteArray keyHalf);

} // namespace brelo::payment
