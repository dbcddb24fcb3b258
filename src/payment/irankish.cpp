#include "payment/irankish.h"

#include "payment/replyreaders.h"
#include "payment/wirecodec.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace brelo::payment {

namespace {

constexpr char stx = 0x02;
constexpr char eot = 0x04;

} // namespace

ReadStep IranKishReader::received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &)
{
    for (const char byte : chunk) {
        if (!started) {
            started = byte == stx;
            continue;
        }
        if (byte != eot) {
            message.append(byte);
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        reply = decoder(message);
        if (decoder.hasError())
            return ReadStep::fail(QStringLiteral("Reply is not UTF-8 text."));
        return ReadStep::done();
    }
    return ReadStep::wait();
}

ReadStep IranKishReader::peerClosed() { return ReadStep::fail(QStringLiteral("Connection closed before framed response")); }

ReadStep IranKishReader::timedOut() { return ReadStep::fail(QStringLiteral("POS response timeout")); }

QString checkIranKishAmount(const QString &amountText)
{
    static const QRegularExpression pattern(QStringLiteral("^[1-9]{1}[0-9]{3,11}$"));
    if (!pattern.match(amountText).hasMatch())
        throw IranKishArgumentError("amount", "Invalid amount. Expected 4 to 12 digits and not starting with zero.");
    return amountText;
}

QString buildIranKishRequest(const IranKishSession &session, const QString &amountText)
{
    const QString terminal = session.terminalNumber.trimmed();
    if (terminal.size() != 8)
        throw IranKishArgumentError("terminalId", "TerminalId must be exactly 8 characters.");
    const QString acceptor = session.acceptorNumber.trimmed();
    QStringList fields;
    fields << leftPadded(session.deviceSerial.trimmed(), 12) << leftPadded(QString::number(acceptor.size()), 2)
           << acceptor << terminal << QStringLiteral("0") << leftPadded(amountText.trimmed(), 12)
           << QString(18, QLatin1Char('0')) << QStringLiteral("01") << QStringLiteral("0") << QStringLiteral("01")
           << QStringLiteral("0") << QStringLiteral("00") << QStringLiteral("0") << QStringLiteral("00")
           << QString(20, QLatin1Char('0')) << QString(20, QLatin1Char('0'));
    for (int i = 16; i <= 25; ++i)
        fields << (i % 2 == 0 ? QStringLiteral("00") : QString());
    QString text = fields.join(QLatin1Char('|'));
    while (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    return text;
}

QByteArray iranKishFrame(const QString &requestText)
{
    return char(stx) + requestText.toUtf8() + char(eot);
}

QString maskCardNumber(const QString &pan)
{
    // First six and last four: for a 16-digit card the same as positions 12-15, and still the real
    // last four for longer cards.
    if (pan.size() < 16)
        return pan;
    return pan.left(6) + QStringLiteral("******") + pan.right(4);
}

IranKishResponse parseIranKishResponse(const QString &reply)
{
    const QStringList f = reply.split(QLatin1Char('|'));
    if (f.size() < 9)
        throw WireFormatError("Invalid POS response. Expected at least 9 pipe-separated fields.");
    IranKishResponse r;
    r.Raw = reply;
    r.TraceNo = f[0];
    r.RRN = f[1];
    r.RespCode = f[2];
    r.SerialNo = f[3];
    const QString &stamp = f[4];
    if (stamp.size() >= 8)
        r.TransactionDate = stamp.mid(0, 4) + QLatin1Char('/') + stamp.mid(4, 2) + QLatin1Char('/') + stamp.mid(6, 2);
    if (stamp.size() >= 14)
        r.TransactionTime = stamp.mid(8, 2) + QLatin1Char(':') + stamp.mid(10, 2) + QLatin1Char(':') + stamp.mid(12, 2);
    r.Amount = f[5];
    r.TerminalId = f[7];
    r.Pan = maskCardNumber(f[8]);
    r.PaymentId = f.size() >= 10 ? f[9] : QString();
    r.CRCResponse = f.size() >= 11 ? f[10] : QString();
    return r;
}

QCoro::Task<IranKishFramedReply> iranKishSendFramed(IranKishSession session, QString requestText)
{
    IranKishReader reader;
    IranKishFramedReply out;
    out.exchange = co_await exchangeWithTerminal(session.ip, session.port,
                                                 {session.connectTimeout, session.replyTimeout},
                                                 iranKishFrame(requestText), reader);
    out.text = reader.reply;
    co_return out;
}

TerminalResult iranKishVerdict(const IranKishResponse &response, qint64 amountRials, const QString &terminalNumber)
{
    const QString trace = QStringLiteral(" (TraceNo %1, RRN %2)").arg(response.TraceNo, response.RRN);
    if (response.RespCode != QLatin1String("00"))
        return TerminalResult::decline(QStringLiteral("Response code ") + response.RespCode + trace);
    // An approval must be for this sale on this terminal: anything else came from somewhere else.
    bool amountOk = false;
    const qint64 echoed = response.Amount.trimmed().toLongLong(&amountOk);
    if (!amountOk || echoed != amountRials)
        return TerminalResult::noVerdict(QStringLiteral("Approval for amount \"%1\" instead of %2")
                                             .arg(response.Amount).arg(amountRials) + trace);
    if (response.TerminalId.trimmed() != terminalNumber.trimmed())
        return TerminalResult::noVerdict(QStringLiteral("Approval from terminal \"%1\" instead of \"%2\"")
                                             .arg(response.TerminalId, terminalNumber.trimmed()) + trace);
    return TerminalResult::approve(QStringLiteral("Approved") + trace);
}

QCoro::Task<TerminalResult> iranKishPay(IranKishSession session, qint64 amountRials)
{
    QString request;
    try {
        request = buildIranKishRequest(session, checkIranKishAmount(QString::number(amountRials)));
    } catch (const std::exception &e) {
        co_return TerminalResult::decline(QString::fromUtf8(e.what()));
    }
    const IranKishFramedReply framed = co_await iranKishSendFramed(session, request);
    if (const auto unread = verdictWithoutReply(framed.exchange))
        co_return *unread;
    IranKishResponse response;
    try {
        response = parseIranKishResponse(framed.text);
    } catch (const std::exception &e) {
        co_return TerminalResult::noVerdict(QString::fromUtf8(e.what()));
    }
    co_return iranKishVerdict(response, amountRials, session.terminalNumber);
}

QCoro::Task<int> iranKishSendAmount(IranKishSession session, qint64 amountRials)
{
    const TerminalResult result = co_await iranKishPay(std::move(session), amountRials);
    co_return result.approved() ? 0 : -1;
}

} // namespace brelo::payment
