#include "payment/behpardakht.h"

#include "payment/replyreaders.h"
#include "payment/wirecodec.h"

namespace brelo::payment {

namespace {

void appendItem(QByteArray &body, quint8 tag, const QByteArray &value)
{
    body.append(char(tag));
    body.append(char(value.size()));
    body.append(value);
}

QByteArray sevenBit(const QString &text)
{
    QByteArray out;
    for (const QChar c : text)
        out.append(char(c.unicode() & 0x7F));
    return out;
}

} // namespace

ReadStep BehPardakhtReader::received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &)
{
    buffer.append(chunk);
    return examine();
}

ReadStep BehPardakhtReader::examine()
{
    if (buffer.size() <= 3)
        return ReadStep::wait();
    const auto length = strictDigits(buffer, 4);
    if (!length || *length <= 5)
        return ReadStep::fail(QStringLiteral("Invalid POS packet length."));
    if (buffer.size() < *length)
        return ReadStep::wait();
    packet = buffer.left(*length);
    return ReadStep::done();
}

ReadStep BehPardakhtReader::peerClosed()
{
    const ReadStep step = examine();
    if (step.kind != ReadStep::Wait)
        return step;
    return ReadStep::fail(QStringLiteral("Connection closed before POS response."));
}

ReadStep BehPardakhtReader::timedOut() { return ReadStep::fail(QStringLiteral("POS response timeout.")); }

std::optional<QString> BehPardakht::amountText(qint64 amountRials)
{
    const QString text = QString::number(amountRials);
    if (amountRials <= 0 || text.size() < 4 || text.size() > 12)
        return std::nullopt;
    return text;
}

QByteArray BehPardakht::frame(const QByteArray &body)
{
    const std::uint16_t crc = crc16Arc(body);
    QByteArray packet = leftPadded(QString::number(body.size() + 6), 4).toLatin1();
    packet.append(body);
    packet.append(char(crc & 0xFF));
    packet.append(char(crc >> 8));
    return packet;
}

QByteArray BehPardakht::buildPacket(const QString &amountText)
{
    QByteArray body;
    appendItem(body, 0xA0, sevenBit(QStringLiteral(".NET")));
    appendItem(body, 0xA1, packBcd(QStringLiteral("010448")));
    appendItem(body, 0xA2, packBcd(QStringLiteral("01")));
    appendItem(body, 0xA4, sevenBit(QStringLiteral("1")));
    appendItem(body, 0xB0, packBcd(amountText));
    return frame(body);
}

TerminalResult BehPardakht::verdict(const QByteArray &packet)
{
    if (packet.size() < 6)
        return TerminalResult::noVerdict(QStringLiteral("Reply packet shorter than 6 bytes."));
    const auto length = strictDigits(packet, 4);
    if (!length || *length != packet.size())
        return TerminalResult::noVerdict(QStringLiteral("Reply length digits do not match the packet."));
    const QByteArray body = packet.mid(4, packet.size() - 6);
    const auto lo = static_cast<unsigned char>(packet.at(packet.size() - 2));
    const auto hi = static_cast<unsigned char>(packet.at(packet.size() - 1));
    if (crc16Arc(body) != lo + 256 * hi)
        return TerminalResult::noVerdict(QStringLiteral("Reply CRC mismatch."));

    std::optional<QString> code;
    qsizetype at = 0;
    while (at < body.size()) {
        if (at + 2 > body.size())
            return TerminalResult::noVerdict(QStringLiteral("Reply item header runs past the body."));
        const auto tag = static_cast<unsigned char>(body.at(at));
        const int size = static_cast<unsigned char>(body.at(at + 1));
        if (at + 2 + size > body.size())
            return TerminalResult::noVerdict(QStringLiteral("Reply item value runs past the body."));
        const QByteArray value = body.mid(at + 2, size);
        at += 2 + size;
        if (tag == 0xA2) {
            QString digits;
            try {
                digits = unpackBcd(value);
            } catch (const WireFormatError &e) {
                return TerminalResult::noVerdict(QString::fromUtf8(e.what()));
            }
            // An empty status holds no number at all: unreadable rather than a refusal.
            if (digits.isEmpty())
                return TerminalResult::noVerdict(QStringLiteral("Empty A2 status item."));
            if (digits.toLongLong() != 1)
                return TerminalResult::decline(QStringLiteral("A2 status ") + digits);
        } else if (tag == 0xC0) {
            code = lenientAscii(value);
        }
    }
    if (!code || code->size() < 2)
        return TerminalResult::noVerdict(QStringLiteral("Reply without a response code."));
    if (code->startsWith(QLatin1String("00")) || code->startsWith(QLatin1String("OK")))
        return TerminalResult::approve();
    return TerminalResult::decline(QStringLiteral("Response code ") + *code);
}

QCoro::Task<TerminalResult> BehPardakht::pay(qint64 amountRials, QString ip, qint64 port,
                                             ExchangeTimeouts timeouts)
{
    const auto amount = amountText(amountRials);
    if (!amount)
        co_return TerminalResult::decline(QStringLiteral("Amount must have 4 to 12 digits: ")
                                          + QString::number(amountRials));
    ip = ip.trimmed();
    if (ip.isEmpty())
        co_return TerminalResult::decline(QStringLiteral("No terminal address."));
    BehPardakhtReader reader;
    const ExchangeResult result = co_await exchangeWithTerminal(ip, port, timeouts, buildPacket(*amount), reader);
    if (const auto unread = verdictWithoutReply(result))
        co_return *unread;
    co_return verdict(reader.packet);
}

QCoro::Task<bool> behPardakhtSendAmount(qint64 amountRials, QString ip, qint64 port)
{
    const TerminalResult result = co_await BehPardakht::pay(amountRials, std::move(ip), port);
    co_return result.approved();
}

} // namespace brelo::payment
