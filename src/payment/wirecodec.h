#pragma once
// Byte-level helpers the terminal protocols share: packed BCD, the CRC-16/ARC checksum, strict ASCII,
// strict digit runs and the address checks made before any traffic.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace brelo::payment {

// A wire value that cannot be encoded or a reply that cannot be decoded.
struct WireFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Two digits per byte, first digit in the high nibble; an odd count gets a leading "0".
// A non-digit throws WireFormatError(errorText).
QByteArray packBcd(const QString &digits, const char *errorText = "Invalid BCD input.");
// `digits` left-padded with "0" to `width` digits, then packed (a longer value is packed whole).
QByteArray packBcdPadded(const QString &digits, int width, const char *errorText = "Invalid BCD input.");
// Each nibble as a digit, high nibble first; a nibble above 9 throws WireFormatError(errorText).
QString unpackBcd(const QByteArray &bytes, const char *errorText = "Invalid BCD response.");
// Each nibble as a hex digit (letters for nibbles above 9), high nibble first.
QString unpackNibbles(const QByteArray &bytes);

// CRC-16/ARC: polynomial 0x8005 reflected (0xA001), initial 0, no final XOR.
std::uint16_t crc16Arc(const QByteArray &bytes);

// The text's bytes; a character above 0x7F throws WireFormatError.
QByteArray strictAscii(const QString &text);
// Bytes as text, a byte above 0x7F becoming U+FFFD.
QString lenientAscii(const QByteArray &bytes);

// `text` left-padded with `fill` to `width` (a longer text is kept whole).
QString leftPadded(const QString &text, int width, QChar fill = QLatin1Char('0'));

// Exactly `count` ASCII digits at the start of `bytes`, as a number; nullopt for anything else
// (a sign, a blank or any other character), so "+027" or " 027" never pass as 27.
std::optional<int> strictDigits(const QByteArray &bytes, int count);

bool isValidPort(qint64 port);

} // namespace brelo::payment
