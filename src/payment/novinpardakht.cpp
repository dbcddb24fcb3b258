#include "payment/novinpardakht.h"

#include "payment/replyreaders.h"
#include "payment/wirecodec.h"

namespace brelo::payment {

namespace {

QString item(const char *tag, const QString &value)
{
    return QLatin1String(tag) + leftPadded(QString::number(value.size()), 3) + value;
}

} // namespace

ReadStep NovinPardakhtReader::received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &)
{
    buffer.append(chunk);
    // Length digits that do not parse leave the reader waiting, as for a reply still on its way.
    const auto n = strictDigits(buffer, 4);
    if (n && buffer.size() >= *n + 4) {
        reply = lenientAscii(buffer.left(*n + 4));
        return ReadStep::done();
    }
    return ReadStep::wait();
}

// A reply cut short is never judged: its "00" could be anything but the response code.
ReadStep NovinPardakhtReader::peerClosed()
{
    return ReadStep::fail(QStringLiteral("Connection closed before the whole reply (%1 bytes).").arg(buffer.size()));
}

ReadStep NovinPardakhtReader::timedOut()
{
    return ReadStep::fail(QStringLiteral("No whole reply within the time-out (%1 bytes).").arg(buffer.size()));
}

QByteArray NovinPardakht::buildFrame(qint64 amountRials)
{
    const QString body = item("PR", QStringLiteral("000000")) + item("AM", QString::number(amountRials))
                         + item("CU", QStringLiteral("364")) + item("PD", QStringLiteral("1"));
    const QString message = QStringLiteral("RQ") + leftPadded(QString::number(body.size()), 3) + body;
    return strictAscii(leftPadded(QString::number(message.size()), 4) + message);
}

TerminalResult NovinPardakht::verdict(const QString &reply)
{
    if (reply.size() < 16)
        return TerminalResult::noVerdict(QStringLiteral("Reply too short to hold a response code: ") + reply);
    const QString code = reply.mid(14, 2);
    if (code == QLatin1String("00"))
        return TerminalResult::approve();
    return TerminalResult::decline(QStringLiteral("Response code ") + code);
}

QCoro::Task<TerminalResult> NovinPardakht::pay(QString ip, qint64 port, qint64 amountRials,
                                               ExchangeTimeouts timeouts)
{
    if (amountRials < 1)
        co_return TerminalResult::decline(QStringLiteral("Price must be greater than zero"));
    QByteArray frame;
    try {
        frame = buildFrame(amountRials);
    } catch (const std::exception &e) {
        co_return TerminalResult::decline(QString::fromUtf8(e.what()));
    }
    NovinPardakhtReader reader;
    const ExchangeResult result = co_await exchangeWithTerminal(ip, port, timeouts, frame, reader);
    if (const auto unread = verdictWithoutReply(result))
        co_return *unread;
    co_return verdict(reader.reply);
}

QCoro::Task<bool> novinPardakhtSendAmount(QString ip, qint64 port, qint64 amountRials)
{
    const TerminalResult result = co_await NovinPardakht::pay(std::move(ip), port, amountRials);
    co_return result.approved();
}

} // namespace brelo::payment
