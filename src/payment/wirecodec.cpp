/*
 * Converts between digit text, ASCII text and the bytes the terminals exchange, keeping no state
 * between calls. The packing functions, unpackBcd and strictAscii throw WireFormatError on input
 * they cannot represent, while strictDigits and isValidPort report through their return value.
 * unpackNibbles and lenientAscii accept any byte.
 */
#include "payment/wirecodec.h"

namespace brelo::payment {

QByteArray packBcd(const QString &digits, const char *errorText)
{
    QString text = digits;
    // "123" is packed as "0123", giving the bytes 01 23. An empty text gives no bytes.
    if (text.size() % 2 != 0)
        text.prepend(QLatin1Char('0'));
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const QChar hi = text.at(i);
        const QChar lo = text.at(i + 1);
        // Compared with the ASCII range, so Persian or Arabic digits throw instead of being packed
        // as wrong nibbles.
        if (hi < QLatin1Char('0') || hi > QLatin1Char('9') || lo < QLatin1Char('0') || lo > QLatin1Char('9'))
            throw WireFormatError(errorText);
        out.append(char(((hi.unicode() - '0') << 4) | (lo.unicode() - '0')));
    }
    return out;
}

QByteArray packBcdPadded(const QString &digits, int width, const char *errorText)
{
    return packBcd(leftPadded(digits, width), errorText);
}

QString unpackBcd(const QByteArray &bytes, const char *errorText)
{
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // The cast to unsigned keeps a byte from 0x80 up from becoming negative before the shift.
        const int hi = (static_cast<unsigned char>(c) >> 4) & 0x0F;
        const int lo = static_cast<unsigned char>(c) & 0x0F;
        if (hi > 9 || lo > 9)
            throw WireFormatError(errorText);
        out.append(QChar('0' + hi));
        out.append(QChar('0' + lo));
    }
    return out;
}

QString unpackNibbles(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

std::uint16_t crc16Arc(const QByteArray &bytes)
{
    std::uint16_t crc = 0;
    for (const char c : bytes) {
        // Bits are taken lowest first, which is why the register shifts right. The single byte
        // 0x01 gives 0xC0C1.
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

QByteArray strictAscii(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            throw WireFormatError("Text is not ASCII.");
        out.append(char(c.unicode()));
    }
    return out;
}

QString lenientAscii(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        out.append(u > 0x7F ? QChar(QChar::ReplacementCharacter) : QChar(u));
    }
    return out;
}

QString leftPadded(const QString &text, int width, QChar fill)
{
    // The size test also keeps the fill count from going negative.
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

std::optional<int> strictDigits(const QByteArray &bytes, int count)
{
    if (bytes.size() < count)
        return std::nullopt;
    // Bytes after the first `count` are ignored. `count` should be at most 9, the longest run of
    // digits that fits an int whatever they are.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = bytes.at(i);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isValidPort(qint64 port)
{
    // The 64-bit parameter lets a number such as 65536 be refused rather than wrapped to 0.
    return port >= 1 && port <= 65535;
}

} // namespace brelo::payment
