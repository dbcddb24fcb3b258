/*
 * Carries one card sale through a Saman Kish terminal, from amount to verdict. An exchange checks
 * the amount, packs a request that ends in a MAC, and hands it to exchangeWithTerminal with a
 * SamanKishReader. The reader gathers chunks into frames, acknowledges final responses and leaves
 * the deciding fields in its result, which samanKishVerdict then judges. Packing and parsing both
 * walk the fields in ascending number, the order a SamanKishFields map keeps by itself. The
 * helpers report bad input by throwing: exchange catches this while building the request, and the
 * socket side catches it while a reply is read.
 */
#include "payment/samankish.h"

#include "core/applog.h"
#include "payment/paymentterminal.h"
#include "payment/replyreaders.h"
#include "payment/terminalamount.h"
#include "payment/wirecodec.h"

#include <QStringList>
#include <openssl/evp.h>
#include <stdexcept>

namespace brelo::payment {

namespace {

struct StateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Cuts longer text and fills shorter text with blanks on the right, so the result has exactly
// `width` characters: "12" at width 3 becomes "12 ".
QByteArray fixedText(const QString &text, int width)
{
    QString t = text.left(width);
    t += QString(width - t.size(), QLatin1Char(' '));
    return strictAscii(t);
}

// A numeric field of exactly `width` digits; a longer value would shift every later field.
QByteArray packDigits(int field, const QString &value, int width)
{
    if (value.size() > width)
        throw std::invalid_argument(("Request field " + std::to_string(field) + " holds at most " + std::to_string(width)
                                     + " digits").c_str());
    return packBcdPadded(value, width);
}

QByteArray packField(int field, const QString &value)
{
    switch (field) {
    case 3:
    case 12:
        return packDigits(field, value, 6);
    case 4:
        return packDigits(field, value, 12);
    case 13:
        return packDigits(field, value, 4);
    case 25:
        return packDigits(field, value, 2);
    case 41:
        return fixedText(value, 8);
    case 49:
        return fixedText(value, 3);
    default:
        break;
    }
    // These fields carry their own length in two bytes of decimal digits: hundreds in the first,
    // tens and units in the two halves of the second. A value of 125 characters goes out as 0x01
    // 0x25 and then the text. Above 999 the hundreds would no longer be one digit, hence the
    // limit.
    if (field == 46 || (field >= 55 && field <= 63)) {
        const QByteArray bytes = strictAscii(value);
        const auto n = bytes.size();
        if (n > 999)
            throw std::invalid_argument("LLL field length cannot be more than 999");
        QByteArray out;
        out.append(char(n / 100));
        out.append(char(((n / 10) % 10) * 16 + n % 10));
        return out + bytes;
    }
    throw std::logic_error(("Request field " + std::to_string(field) + " is not implemented").c_str());
}

QString twoDigits(int v)
{
    return leftPadded(QString::number(v), 2);
}

// Fields 12 and 13 are digits at fixed places, so each part must be two digits wide. 14:25:36 on
// 12 November gives "142536" and "1112".
SamanKishFields clockFields(const QDateTime &now)
{
    return {{12, twoDigits(now.time().hour()) + twoDigits(now.time().minute()) + twoDigits(now.time().second())},
            {13, twoDigits(now.date().month()) + twoDigits(now.date().day())}};
}

// Reads a message from front to back. It keeps a reference to the bytes, so the message must
// outlive it.
class Cursor {
public:
    explicit Cursor(const QByteArray &m) : m_(m) {}
    QByteArray take(qsizetype count, const QString &what)
    {
        // Checked before the cut because mid() would quietly return fewer bytes, and a truncated
        // field would pass for a whole one.
        if (at_ + count > m_.size())
            throw StateError(QStringLiteral("Invalid POS response: %1 needs %2 bytes at offset %3, but response length is %4")
                                 .arg(what).arg(count).arg(at_).arg(m_.size()).toStdString());
        const QByteArray out = m_.mid(at_, count);
        at_ += count;
        return out;
    }

private:
    const QByteArray &m_;
    qsizetype at_ = 0;
};

// Fields for which the parser has no layout. Without a length the start of the next field is
// unknown, so decoding has to end there. What was read before is kept: a bit for field 42 still
// leaves the response code in field 39.
bool stopsDecoding(int field)
{
    return field == 2 || (field >= 7 && field <= 10) || (field >= 14 && field <= 24)
           || (field >= 26 && field <= 36) || field == 40 || (field >= 42 && field <= 45)
           || (field >= 50 && field <= 53);
}

QString hexPairs(const QByteArray &bytes)
{
    QStringList pairs;
    // char may be signed, so the cast keeps bytes from 0x80 up from turning into negative numbers.
    for (const char c : bytes)
        pairs << QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    return pairs.join(QLatin1Char(' '));
}

// The fallback stands in for an absent field only; a field that is present but empty comes back
// empty.
QString fieldOr(const SamanKishFields &fields, int field, const QString &fallback)
{
    const auto it = fields.find(field);
    return it == fields.end() ? fallback : it->second;
}

} // namespace

// A chunk may hold part of a frame or several frames. Whole frames are handled in turn and the
// rest stays in the buffer for the next call.
ReadStep SamanKishReader::received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send)
{
    buffer.append(chunk);
    while (buffer.size() >= 2) {
        // The length is big-endian and leaves out its own two bytes: 0x01 0x2C means 300, so the
        // frame takes 302 bytes of the buffer.
        const int length = static_cast<unsigned char>(buffer.at(0)) * 256 + static_cast<unsigned char>(buffer.at(1));
        if (length == 0)
            return ReadStep::fail(QStringLiteral("Invalid POS packet length: 0"));
        if (buffer.size() < length + 2)
            return ReadStep::wait();
        const QByteArray frame = buffer.left(length + 2);
        buffer.remove(0, length + 2);
        const SamanKishFields fields = parseSamanKishMessage(frame);
        const QString code = fieldOr(fields, 39, QStringLiteral("-1"));
        // Code 15 is neither stored nor acknowledged; the loop goes on to the next frame.
        if (code == QLatin1String("15"))
            continue;
        if (code == QLatin1String("17")) {
            // The closing message gives way to the final response that came before it. With none
            // before it, its own fields become the result, and since "17" is not "00" the verdict
            // is a decline.
            result = finalResponse ? *finalResponse : fields;
            return ReadStep::done();
        }
        // Every code other than 15 and 17 lands here, also a missing one. A later final response
        // replaces an earlier one, and reading continues until code 17, a close or a time-out.
        finalResponse = fields;
        send(buildSamanKishAck(fieldOr(fields, 41, {}), clock_.now(), keyHalf_));
        ++acks;
        if (fieldOr(fields, 3, {}).isEmpty())
            core::writeAppLog(QStringLiteral("POS final response without processing code"));
    }
    return ReadStep::wait();
}

ReadStep SamanKishReader::peerClosed() { return finalOr(QStringLiteral("POS socket closed before final response")); }

ReadStep SamanKishReader::timedOut() { return finalOr(QStringLiteral("POS timeout waiting for final response")); }

// A close or time-out after a final response is not an error, since the response already holds the
// answer. A "00" that is never followed by "17" therefore still reaches the verdict.
ReadStep SamanKishReader::finalOr(QString error)
{
    if (!finalResponse)
        return ReadStep::fail(std::move(error));
    result = *finalResponse;
    return ReadStep::done();
}

QString SamanKishPosResult::toString() const
{
    QStringList parts;
    for (const auto &[field, value] : fields)
        parts << QString::number(field) + QStringLiteral(": ") + value;
    // This arg() overload fills all places in one pass, so a percent sign inside a field value is
    // not taken for a place marker.
    return QStringLiteral("SamanKishPosResult(success: %1, responseCode: %2, fields: {%3}, error: %4)")
        .arg(success ? QStringLiteral("true") : QStringLiteral("false"), responseCode, parts.join(QStringLiteral(", ")),
             error ? *error : QStringLiteral("null"));
}

// In CBC mode each block is mixed into the next, so the last encrypted block depends on the whole
// input; only that block is kept.
QByteArray samanKishMac(const QByteArray &input, const QByteArray &keyHalf)
{
    if (keyHalf.size() != 8)
        throw std::invalid_argument("The MAC key half must be 8 bytes.");
    QByteArray data = input;
    // The cipher's own padding is switched off below, so the input must fill whole blocks: 13
    // bytes gain 3 zeros, 16 gain none. Empty input stays empty and is refused at the end.
    if (data.size() % 8 != 0)
        data.append(QByteArray(8 - data.size() % 8, '\0'));
    // EVP_des_ede_cbc takes a 16-byte key, hence the half twice.
    const QByteArray key = keyHalf + keyHalf;
    const unsigned char iv[8] = {};
    // One spare block, because EVP_EncryptUpdate may write up to a block more than it was given.
    QByteArray out(data.size() + 8, '\0');
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    int tail = 0;
    // The chain stops at the first step that fails, a null context included. The context is freed
    // before the result is tested, so the throw does not leak it.
    const bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_des_ede_cbc(), nullptr,
                                              reinterpret_cast<const unsigned char *>(key.constData()), iv) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
                    && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written,
                                         reinterpret_cast<const unsigned char *>(data.constData()),
                                         static_cast<int>(data.size())) == 1
                    && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + written, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok || written + tail != data.size() || data.isEmpty())
        throw std::runtime_error("Triple DES encryption failed.");
    return out.mid(data.size() - 8, 8);
}

// The bitmap bit and the bytes of a field are added in the same pass, so the two cannot disagree
// about which fields are present or in what order.
QByteArray packSamanKishMessage(const SamanKishFields &fields, const QByteArray &keyHalf)
{
    QByteArray bitmap(8, '\0');
    QByteArray body;
    for (const auto &[field, value] : fields) {
        // Bit 1 would announce a second bitmap and field 64 is the MAC added below, so callers may
        // set neither.
        if (field < 2 || field > 63)
            throw std::logic_error(("Request field " + std::to_string(field) + " is not implemented").c_str());
        // Bits count from the left, starting at field 1. Field 12 has index 11, which is byte 1
        // and mask 0x80 >> 3 = 0x10.
        bitmap[(field - 1) / 8] = char(bitmap[(field - 1) / 8] | (0x80 >> ((field - 1) % 8)));
        body.append(packField(field, value));
    }
    // Set before the MAC is computed, because the MAC covers the bitmap too.
    bitmap[7] = char(bitmap[7] | 0x01); // field 64, the MAC
    const QByteArray message = packBcd(QStringLiteral("0300")) + bitmap + body;
    return message + samanKishMac(message, keyHalf);
}

QByteArray buildSamanKishRequest(qint64 amountRials, const QDateTime &now, const QByteArray &keyHalf)
{
    SamanKishFields fields = clockFields(now);
    fields[3] = QStringLiteral("000000");
    fields[4] = QString::number(amountRials);
    fields[25] = QStringLiteral("14");
    fields[46] = QStringLiteral("300");
    fields[49] = QStringLiteral("364");
    fields[57] = QStringLiteral("1.4.11.2");
    return packSamanKishMessage(fields, keyHalf);
}

QByteArray buildSamanKishAck(const QString &finalField41, const QDateTime &now, const QByteArray &keyHalf)
{
    SamanKishFields fields = clockFields(now);
    fields[3] = QStringLiteral("000004");
    fields[25] = QStringLiteral("14");
    // Without a terminal number the field is left out altogether, so its bitmap bit stays clear
    // and no blank field is sent.
    const QString terminal = finalField41.trimmed();
    if (!terminal.isEmpty())
        fields[41] = leftPadded(terminal, 8);
    return packSamanKishMessage(fields, keyHalf);
}

SamanKishFields parseSamanKishMessage(const QByteArray &frame)
{
    // The length bytes always go; the 5-byte header only when it is there, so a frame without it
    // still starts at its message type.
    QByteArray message = frame.mid(2);
    // The size test comes first, so at(2) is not read from a frame too short to have it.
    if (frame.size() > 10 && static_cast<unsigned char>(frame.at(2)) == 0x60)
        message = frame.mid(7);
    Cursor cursor(message);
    cursor.take(2, QStringLiteral("MTI"));
    const QByteArray bitmap = cursor.take(8, QStringLiteral("bitmap"));
    SamanKishFields fields;
    // Values carry no field numbers: position alone tells them apart, so each present field must
    // consume exactly its own bytes, even one whose value is of no use later.
    for (int field = 1; field <= 64; ++field) {
        if (!(static_cast<unsigned char>(bitmap.at((field - 1) / 8)) & (0x80 >> ((field - 1) % 8))))
            continue;
        if (stopsDecoding(field))
            break;
        const QString name = QStringLiteral("field %1").arg(field);
        // Each byte holds two digits, so 3 bytes give 6. Leading zeros stay in the text.
        auto numeric = [&](int bytes, int digits) {
            fields[field] = unpackNibbles(cursor.take(bytes, QStringLiteral("BCD data"))).left(digits);
        };
        auto text = [&](int bytes) { fields[field] = lenientAscii(cursor.take(bytes, name)).trimmed(); };
        switch (field) {
        // Read to step past its 8 bytes; fields above 64 are not decoded.
        case 1:
            fields[field] = hexPairs(cursor.take(8, QStringLiteral("field 1 secondary bitmap")));
            break;
        case 3:
        case 11:
        case 12:
            numeric(3, 6);
            break;
        case 4:
        case 5:
        case 6:
            numeric(6, 12);
            break;
        case 13:
            numeric(2, 4);
            break;
        case 25:
            numeric(1, 2);
            break;
        case 37:
            text(12);
            break;
        case 38:
            text(6);
            break;
        case 39:
            text(2);
            break;
        case 41:
            text(8);
            break;
        case 49:
            text(3);
            break;
        case 64:
            fields[field] = hexPairs(cursor.take(8, name));
            break;
        default: { // 46, 47, 48, 54-63: LLLVAR
            const QByteArray lll = cursor.take(2, QStringLiteral("variable field length"));
            // The reverse of the length in packField: 0x01 0x25 gives 1 * 100 + 2 * 10 + 5 = 125.
            // A length of 0 stores an empty field.
            const int count = (static_cast<unsigned char>(lll.at(0)) & 0x0F) * 100
                              + (static_cast<unsigned char>(lll.at(1)) >> 4) * 10
                              + (static_cast<unsigned char>(lll.at(1)) & 0x0F);
            text(count);
            break;
        }
        }
    }
    return fields;
}

SamanKishPosResult samanKishVerdict(SamanKishFields fields, qint64 amountRials)
{
    SamanKishPosResult out;
    out.fields = std::move(fields);
    out.responseCode = fieldOr(out.fields, 39, QStringLiteral("-1"));
    out.success = out.responseCode == QLatin1String("00");
    // "-1" is what fieldOr supplies when field 39 is absent.
    if (out.responseCode == QLatin1String("-1")) {
        out.outcome = PaymentOutcome::NoVerdict;
    } else if (!out.success) {
        out.outcome = PaymentOutcome::Declined;
    } else {
        out.outcome = PaymentOutcome::Approved;
        // An approval that names an amount must name this one.
        const auto echoed = out.fields.find(4);
        // The echo keeps its leading zeros, so it is compared as a number: "000000150000" equals
        // 150000. Text that is no number reads as 0, which matches no amount that exchange lets
        // through.
        if (echoed != out.fields.end() && echoed->second.toLongLong() != amountRials) {
            out.success = false;
            // Not a decline, because the terminal did report an approval and the card may have
            // been charged.
            out.outcome = PaymentOutcome::NoVerdict;
            out.error = QStringLiteral("Approval for amount %1 instead of %2").arg(echoed->second).arg(amountRials);
        }
    }
    return out;
}

// The arguments are taken by value because the coroutine outlives the call's temporaries. The
// clock is a reference and must stay alive until the task ends.
QCoro::Task<SamanKishPosResult> SamanKish::exchange(qint64 amountRials, QString ip, qint64 port, QByteArray keyHalf,
                                                    const core::Clock &clock, ExchangeTimeouts timeouts)
{
    // The outcome starts as Declined, which suits the early returns below: nothing has been sent
    // yet.
    SamanKishPosResult out;
    if (amountRials < 1) {
        out.error = QStringLiteral("Price must be greater than zero");
        co_return out;
    }
    // Field 4 holds 12 digits: a longer amount would go out a byte longer than the terminal reads,
    // and the exchange would end without a verdict.
    if (amountRials > largestTerminalRials(PspKind::SamanKish)) {
        out.error = QStringLiteral("Amount must have at most 12 digits: ") + QString::number(amountRials);
        co_return out;
    }
    QByteArray request;
    // A key half of the wrong length throws in the MAC and ends here, before any connection is
    // made.
    try {
        request = buildSamanKishRequest(amountRials, clock.now(), keyHalf);
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
        co_return out;
    }
    // Lives in the coroutine frame, so it stays valid while the exchange holds a pointer to it.
    SamanKishReader reader(keyHalf, clock);
    const ExchangeResult result = co_await exchangeWithTerminal(ip, port, timeouts, request, reader);
    if (const auto unread = verdictWithoutReply(result)) {
        out.error = unread->detail;
        out.outcome = unread->outcome;
        co_return out;
    }
    co_return samanKishVerdict(reader.result, amountRials);
}

QCoro::Task<SamanKishPosResult> samanKishExchange(qint64 amountRials, QString ip, qint64 port, QByteArray keyHalf)
{
    co_return co_await SamanKish::exchange(amountRials, std::move(ip), port, std::move(keyHalf));
}

// False covers a missing verdict as well as a decline, so it does not prove that the card was left
// uncharged.
QCoro::Task<bool> samanKishSendAmount(qint64 amountRials, QString ip, qint64 port, QByteArray keyHalf)
{
    const SamanKishPosResult result = co_await samanKishExchange(amountRials, std::move(ip), port, std::move(keyHalf));
    co_return result.success;
}

} // namespace brelo::payment
