#pragma once
// Bar codes of the designs: which symbology an element asks for, how its value is cleaned for that
// symbology, and the module matrix zint encodes it into (drawn by the page views as filled boxes).
#include "core/printdesign.h"
#include <QString>
#include <stdexcept>
#include <vector>

namespace brelo::printing {

// A value the encoder refuses (a letter in an EAN-13, a wrong check digit, too much data).
class BarcodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An empty (or none) type gives qrCode for value kind "s" and code128 otherwise; a name that is no
// symbology throws std::invalid_argument.
core::MyBarcodeType barcodeKindFor(const QString &barcodeType, const QString &valueKind);

// The value kind of a text or attribute element's code: "s" (text) when it names no attribute or
// the goods name, else "n".
QString barcodeValueKind(const core::DesignTextElement &element);

// Trimmed; "0" when empty; only the ASCII digits, with a "-" in front when the text begins or ends
// with "-"; "0" when no digit is left.
QString digitsOnly(const QString &text);
// Persian digits to ASCII, trimmed, digitsOnly without its sign; shorter than 24: padded on the left with "0" to 12
// (longer kept), else its first 24 characters.
QString sanitizeEan13Value(const std::optional<QString> &value);
// Persian digits to ASCII, trimmed; kept when not empty and all ASCII, else "123456789".
QString sanitizeCode128Value(const std::optional<QString> &value);
// Persian digits to ASCII, trimmed; "123456789" when empty.
QString sanitizeQrValue(const std::optional<QString> &value);
QString sanitizeBarcodeValue(core::MyBarcodeType type, const std::optional<QString> &value);

// The symbol's modules: rows × columns, true is a dark module. Linear codes have one row.
struct BarcodeModules {
    int rows = 0;
    int columns = 0;
    std::vector<bool> dark; // row-major
    bool at(int row, int column) const { return dark[size_t(row) * size_t(columns) + size_t(column)]; }
};

// Code 128 with all three code sets, EAN-13 (12 digits; the encoder adds the check digit) or a QR
// code at error-correction level L holding the UTF-8 bytes. Throws BarcodeError with the encoder's
// reason when it refuses the data.
BarcodeModules encodeBarcode(core::MyBarcodeType type, const QString &data);

} // namespace brelo::printing
