#include "providersims.h"

#include <QDateTime>
#include <openssl/evp.h>

namespace brelo::termsim {

// ---- Novin Pardakht

std::optional<qsizetype> NovinPardakhtSimulator::messageLength(const QByteArray &buffer) const
{
    if (buffer.size() < 4)
        return std::nullopt;
    bool ok = false;
    const int n = buffer.left(4).toInt(&ok);
    if (!ok || buffer.size() < n + 4)
        return std::nullopt;
    return n + 4;
}

QString NovinPardakhtSimulator::requestAmount(const QByteArray &request)
{
    const qsizetype at = request.indexOf("AM");
    if (at < 0)
        return {};
    const int n = request.mid(at + 2, 3).toInt();
    return QString::fromLatin1(request.mid(at + 5, n));
}

QByteArray NovinPardakhtSimulator::replyFor(const QByteArray &request, const QString &code, const ReplyScript &script)
{
    const QString amount = script.echoAmount ? QString::number(*script.echoAmount) : requestAmount(request);
    const QString body = QStringLiteral("RC002") + code + QStringLiteral("AM") + simPad(QString::number(amount.size()), 3) + amount;
    const QString message = QStringLiteral("RS") + simPad(QString::number(body.size()), 3) + body;
    return (simPad(QString::number(message.size()), 4) + message).toLatin1();
}

// ---- Beh Pardakht

std::optional<qsizetype> BehPardakhtSimulator::messageLength(const QByteArray &buffer) const
{
    if (buffer.size() < 4)
        return std::nullopt;
    bool ok = false;
    const int n = buffer.left(4).toInt(&ok);
    if (!ok || n < 6)
        return buffer.size(); // unreadable: take it all as one bad message
    if (buffer.size() < n)
        return std::nullopt;
    return n;
}

QByteArray BehPardakhtSimulator::packet(const QByteArray &body)
{
    const quint16 crc = simCrc16Arc(body);
    return simPad(QString::number(body.size() + 6), 4).toLatin1() + body + char(crc & 0xFF) + char(crc >> 8);
}

QString BehPardakhtSimulator::requestAmount(const QByteArray &request)
{
    if (request.size() < 6)
        return {};
    const QByteArray body = request.mid(4, request.size() - 6);
    const quint16 crc = quint8(request.at(request.size() - 2)) | (quint8(request.at(request.size() - 1)) << 8);
    if (crc != simCrc16Arc(body))
        return {};
    for (qsizetype at = 0; at + 2 <= body.size();) {
        const quint8 tag = quint8(body.at(at));
        const int size = quint8(body.at(at + 1));
        if (tag == 0xB0) {
            QString digits = simUnBcd(body.mid(at + 2, size));
            while (digits.startsWith(QLatin1Char('0')) && digits.size() > 1)
                digits.remove(0, 1);
            return digits;
        }
        at += 2 + size;
    }
    return {};
}

QByteArray BehPardakhtSimulator::replyFor(const QByteArray &, const QString &code, const ReplyScript &)
{
    const QByteArray c = code.toLatin1();
    return packet(statusItem + char(0xC0) + char(c.size()) + c);
}

// ---- Iran Kish

std::optional<qsizetype> IranKishSimulator::messageLength(const QByteArray &buffer) const
{
    const qsizetype end = buffer.indexOf('\x04');
    if (end < 0)
        return std::nullopt;
    return end + 1;
}

QStringList IranKishSimulator::requestFields(const QByteArray &request)
{
    QByteArray text = request;
    if (text.startsWith('\x02'))
        text.remove(0, 1);
    if (text.endsWith('\x04'))
        text.chop(1);
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

QByteArray IranKishSimulator::replyFor(const QByteArray &request, const QString &code, const ReplyScript &script)
{
    const QStringList f = requestFields(request);
    const QString amount = script.echoAmount ? simPad(QString::number(*script.echoAmount), 12) : f.value(5);
    const QStringList reply{QStringLiteral("123456"), QStringLiteral("654321987654"), code, QStringLiteral("0001"),
                            QStringLiteral("20240102030405"), amount, QStringLiteral("x"), f.value(3), cardNumber};
    return '\x02' + reply.join(QLatin1Char('|')).toUtf8() + '\x04';
}

// ---- Saman Kish

namespace {

// Sizes of the fields a client message may hold; 0 for LLLVAR.
int fixedSize(int field)
{
    switch (field) {
    case 3:
    case 12:
        return 3;
    case 4:
        return 6;
    case 13:
        return 2;
    case 25:
        return 1;
    case 41:
        return 8;
    case 49:
        return 3;
    case 64:
        return 8;
    default:
        return 0;
    }
}

// The three BCD length digits of an LLLVAR field at `at` (the first byte's high nibble unused).
int lllCount(const QByteArray &bytes, qsizetype at)
{
    const quint8 b1 = quint8(bytes.at(at + 1));
    return (quint8(bytes.at(at)) & 0x0F) * 100 + (b1 >> 4) * 10 + (b1 & 0x0F);
}

bool hasBit(const QByteArray &bitmap, int field)
{
    return quint8(bitmap.at((field - 1) / 8)) & (0x80 >> ((field - 1) % 8));
}

} // namespace

std::optional<qsizetype> SamanKishSimulator::messageLength(const QByteArray &buffer) const
{
    if (buffer.size() < 10)
        return std::nullopt;
    const QByteArray bitmap = buffer.mid(2, 8);
    qsizetype at = 10;
    for (int field = 2; field <= 64; ++field) {
        if (!hasBit(bitmap, field))
            continue;
        int size = fixedSize(field);
        if (size == 0) {
            if (buffer.size() < at + 2)
                return std::nullopt;
            size = 2 + lllCount(buffer, at);
        }
        at += size;
    }
    if (buffer.size() < at)
        return std::nullopt;
    return at;
}

std::map<int, QString> SamanKishSimulator::decode(const QByteArray &message)
{
    std::map<int, QString> out;
    const QByteArray bitmap = message.mid(2, 8);
    qsizetype at = 10;
    for (int field = 2; field <= 64; ++field) {
        if (!hasBit(bitmap, field))
            continue;
        const int size = fixedSize(field);
        if (size == 0) {
            const int n = lllCount(message, at);
            out[field] = QString::fromLatin1(message.mid(at + 2, n));
            at += 2 + n;
            continue;
        }
        const QByteArray value = message.mid(at, size);
        if (field == 41 || field == 49)
            out[field] = QString::fromLatin1(value);
        else if (field == 64)
            out[field] = QString::fromLatin1(value.toHex());
        else
            out[field] = simUnBcd(value);
        at += size;
    }
    return out;
}

QByteArray SamanKishSimulator::macOf(const QByteArray &input) const
{
    QByteArray data = input;
    while (data.size() % 8)
        data.append('\0');
    const QByteArray key = keyHalf_ + keyHalf_;
    const unsigned char iv[8] = {};
    QByteArray out(data.size() + 8, '\0');
    int n = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_des_ede_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()), iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    EVP_CIPHER_CTX_free(ctx);
    return out.mid(data.size() - 8, 8);
}

QByteArray SamanKishSimulator::frame(const std::map<int, QString> &fields) const
{
    QByteArray bitmap(8, '\0');
    QByteArray body;
    for (const auto &[field, value] : fields) {
        bitmap[(field - 1) / 8] = char(bitmap[(field - 1) / 8] | (0x80 >> ((field - 1) % 8)));
        switch (field) {
        case 3:
        case 11:
        case 12:
            body += simBcd(simPad(value, 6));
            break;
        case 4:
            body += simBcd(simPad(value, 12));
            break;
        case 13:
            body += simBcd(simPad(value, 4));
            break;
        case 37:
            body += value.leftJustified(12, QLatin1Char(' '), true).toLatin1();
            break;
        case 39:
            body += value.leftJustified(2, QLatin1Char(' '), true).toLatin1();
            break;
        case 41:
            body += value.leftJustified(8, QLatin1Char(' '), true).toLatin1();
            break;
        default:
            break;
        }
    }
    QByteArray message = QByteArray::fromHex("0210") + bitmap + body;
    if (withHeader)
        message.prepend(QByteArray::fromHex("6000000000"));
    const auto n = message.size();
    return QByteArray(1, char(n >> 8)) + char(n & 0xFF) + message;
}

QByteArray SamanKishSimulator::replyFor(const QByteArray &request, const QString &code, const ReplyScript &script)
{
    const auto req = decode(request);
    const QDateTime now = QDateTime::currentDateTime();
    std::map<int, QString> fields{{3, QStringLiteral("000000")},
                                  {4, script.echoAmount ? QString::number(*script.echoAmount) : req.count(4) ? req.at(4) : QString()},
                                  {11, QStringLiteral("000123")},
                                  {12, now.toString(QStringLiteral("HHmmss"))},
                                  {13, now.toString(QStringLiteral("MMdd"))},
                                  {37, QStringLiteral("123456789012")},
                                  {39, code},
                                  {41, terminalNumber}};
    QByteArray out;
    for (int i = 0; i < interimFrames; ++i) {
        auto interim = fields;
        interim[39] = QStringLiteral("15");
        out += frame(interim);
    }
    return out + frame(fields);
}

void SamanKishSimulator::onMessage(QTcpSocket *socket, const QByteArray &message, int index)
{
    const QByteArray withoutMac = message.left(message.size() - 8);
    const bool valid = macOf(withoutMac) == message.right(8);
    macValid.append(valid);
    // A terminal acts on no message it cannot authenticate: a wrong MAC, or fields that do not end
    // where the bitmap says (a field longer than its width moves the MAC), ends the exchange unanswered.
    if (!valid) {
        ++refusedMessages;
        sendLater(socket, {}, 0, true);
        return;
    }
    if (index == 0) {
        answer(socket, message);
        return;
    }
    acks.append(message);
    switch (afterAck) {
    case SendSeventeen: {
        std::map<int, QString> fields{{3, QStringLiteral("000004")}, {39, QStringLiteral("17")}, {41, terminalNumber}};
        sendLater(socket, frame(fields), script.delayMs, false);
        break;
    }
    case Close:
        sendLater(socket, {}, 0, true);
        break;
    case StaySilent:
        break;
    }
}

} // namespace brelo::termsim
