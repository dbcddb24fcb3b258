#pragma once
// Iran Kish: one "|"-separated request text framed by STX and EOT, one framed reply.
#include "payment/paymentoutcome.h"
#include "payment/terminalexchange.h"

#include <QString>
#include <chrono>
#include <qcorotask.h>
#include <stdexcept>

namespace brelo::payment {

struct IranKishSession {
    QString deviceSerial;
    QString terminalNumber; // the device's own terminal number, 8 characters
    QString acceptorNumber; // merchant number
    QString ip;
    qint64 port = 0;
    std::chrono::milliseconds replyTimeout = std::chrono::seconds(200);
    std::chrono::milliseconds connectTimeout = std::chrono::seconds(200);
};

struct IranKishResponse {
    QString Raw; // holds the whole card number: never log it
    QString TraceNo;
    QString RRN;
    QString RespCode;
    QString SerialNo;
    QString TransactionDate;
    QString TransactionTime;
    QString Amount;
    QString TerminalId;
    QString Pan; // masked
    QString PaymentId;
    QString CRCResponse;
};

// An argument the terminal cannot take; `what()` is the message, `argument` the name.
struct IranKishArgumentError : std::invalid_argument {
    IranKishArgumentError(const char *argument, const char *message)
        : std::invalid_argument(message), argument(argument) {}
    const char *argument;
};

QString checkIranKishAmount(const QString &amountText);
QString buildIranKishRequest(const IranKishSession &session, const QString &amountText);
QByteArray iranKishFrame(const QString &requestText);

// The text between STX and EOT of the terminal's reply, or how the exchange ended without one.
struct IranKishFramedReply {
    ExchangeResult exchange;
    QString text;
};
QCoro::Task<IranKishFramedReply> iranKishSendFramed(IranKishSession session, QString requestText);
IranKishResponse parseIranKishResponse(const QString &reply);
// The verdict on a parsed reply: approved only for response code "00" that echoes this amount and
// this terminal; an approval for anything else has no verdict.
TerminalResult iranKishVerdict(const IranKishResponse &response, qint64 amountRials, const QString &terminalNumber);
QString maskCardNumber(const QString &pan);

QCoro::Task<TerminalResult> iranKishPay(IranKishSession session, qint64 amountRials);
// 0 when approved, -1 otherwise; never fails outward.
QCoro::Task<int> iranKishSendAmount(IranKishSession session, qint64 amountRials);

} // namespace brelo::payment
