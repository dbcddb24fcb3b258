/*
 * Takes a design element's code from its type name and raw value to a matrix of modules.
 * barcodeKindFor picks the symbology, sanitizeBarcodeValue fits the value to it, and encodeBarcode
 * has zint encode the result. encodeBarcode does no cleaning itself, so the value has to be
 * sanitized first for the same type.
 */
#include "printing/barcodes.h"

#include "core/helpers.h"

#include <memory>
#include <zint.h>

namespace brelo::printing {

core::MyBarcodeType barcodeKindFor(const QString &barcodeType, const QString &valueKind)
{
    // The value kind matters just here; a named type wins over it.
    if (barcodeType.isEmpty())
        return valueKind == QLatin1String("s") ? core::MyBarcodeType::qrCode : core::MyBarcodeType::code128;
    const auto type = core::myBarcodeTypeFromName(barcodeType);
    if (!type)
        throw std::invalid_argument(("\"" + barcodeType + "\" is not a barcode type").toStdString());
    return *type;
}

QString barcodeValueKind(const core::DesignTextElement &element)
{
    return !element.atbId || *element.atbId == QLatin1String("goodName") ? QStringLiteral("s") : QStringLiteral("n");
}

QString digitsOnly(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    QString digits;
    for (QChar c : trimmed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.isEmpty())
        return QStringLiteral("0");
    // The sign is read from the trimmed text, at either end: "5-" and "-5" both give "-5", while
    // "12-34" gives "1234". A lone "-" has already returned "0".
    if (trimmed.startsWith(QLatin1Char('-')) || trimmed.endsWith(QLatin1Char('-')))
        digits.prepend(QLatin1Char('-'));
    return digits;
}

QString sanitizeEan13Value(const std::optional<QString> &value)
{
    // An article number has no sign: a "-" kept here would only make the encoder refuse the code.
    QString digits = digitsOnly(core::normalizePersianDigits(value.value_or(QString())).trimmed());
    digits.remove(QLatin1Char('-'));
    // "42" becomes "000000000042", to which the encoder adds the check digit. Thirteen digits are
    // kept as they are, the last then being the check digit the encoder tests. A missing value
    // ends as twelve zeros.
    if (digits.size() < 24)
        return digits.rightJustified(12, QLatin1Char('0'));
    return digits.left(24);
}

QString sanitizeCode128Value(const std::optional<QString> &value)
{
    const QString text = core::normalizePersianDigits(value.value_or(QString())).trimmed();
    if (text.isEmpty())
        return QStringLiteral("123456789");
    // One character outside ASCII replaces the whole value, not just that character. The test
    // follows the digit conversion, so a number in Persian digits is kept.
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return QStringLiteral("123456789");
    return text;
}

QString sanitizeQrValue(const std::optional<QString> &value)
{
    const QString text = core::normalizePersianDigits(value.value_or(QString())).trimmed();
    return text.isEmpty() ? QStringLiteral("123456789") : text;
}

// The QR case leaves the switch for the final return, which also covers a value outside the enum.
QString sanitizeBarcodeValue(core::MyBarcodeType type, const std::optional<QString> &value)
{
    switch (type) {
    case core::MyBarcodeType::ean13:
        return sanitizeEan13Value(value);
    case core::MyBarcodeType::code128:
        return sanitizeCode128Value(value);
    case core::MyBarcodeType::qrCode:
        break;
    }
    return sanitizeQrValue(value);
}

BarcodeModules encodeBarcode(core::MyBarcodeType type, const QString &data)
{
    // The deleter frees the symbol on each way out, the throws below included.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        throw BarcodeError("the barcode encoder could not start");
    switch (type) {
    case core::MyBarcodeType::code128:
        symbol->symbology = BARCODE_CODE128;
        break;
    case core::MyBarcodeType::ean13:
        symbol->symbology = BARCODE_EANX;
        break;
    case core::MyBarcodeType::qrCode:
        symbol->symbology = BARCODE_QRCODE;
        symbol->option_1 = 1; // error correction L
        break;
    }
    // Raw bytes: ASCII for the linear codes, UTF-8 in a QR code (readers take its byte mode as UTF-8).
    symbol->input_mode = DATA_MODE;
    const QByteArray bytes = data.toUtf8();
    if (bytes.isEmpty())
        throw BarcodeError("there is no data to encode");
    const int status = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       int(bytes.size()));
    // Lower non-zero results are warnings, with a usable symbol. The exception copies the error
    // text before the symbol is freed.
    if (status >= ZINT_ERROR)
        throw BarcodeError(symbol->errtxt);

    BarcodeModules modules;
    modules.rows = symbol->rows;
    modules.columns = symbol->width;
    // Keeps the loops below inside zint's fixed-size module array: 1152 columns are 144 bytes of
    // eight modules.
    if (modules.rows <= 0 || modules.columns <= 0 || modules.rows > 200 || modules.columns > 1152)
        throw BarcodeError("the encoder gave no symbol");
    modules.dark.resize(size_t(modules.rows) * size_t(modules.columns));
    // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1. Here
    // they are unpacked row by row, the order BarcodeModules::at() expects.
    for (int r = 0; r < modules.rows; ++r)
        for (int c = 0; c < modules.columns; ++c)
            modules.dark[size_t(r) * size_t(modules.columns) + size_t(c)] =
                (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    return modules;
}

} // namespace brelo::printing
