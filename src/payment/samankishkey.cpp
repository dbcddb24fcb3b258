/*
 * Keeps the MAC key half on disk in protected form and gives it back on request. Storing protects
 * the bytes, wraps them as Base64 in a JSON object and writes the file; reading undoes these steps
 * in reverse and yields nullopt if one fails.
 */
#include "payment/samankishkey.h"

#include "core/applog.h"
#include "core/filekeyprotector.h"
#include "core/helpers.h"
#include "core/json.h"
#include "core/localfile.h"

#include <QFile>
#include <QRegularExpression>

namespace brelo::payment {

namespace {
// Passed to both protect and unprotect, so it must stay the same for keys already stored.
const QByteArray entropy = QByteArrayLiteral("Brelo.PaymentTerminal.SamanKishMacKey");
}

bool SamanKishKeyStore::setKeyHalf(const QByteArray &keyHalf, QString *error)
{
    if (keyHalf.size() != 8) {
        if (error)
            *error = QStringLiteral("The key half must be 8 bytes.");
        return false;
    }
    QByteArray blob;
    try {
        blob = protector_.protect(keyHalf, entropy);
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    core::Json j = core::Json::object();
    j["samanKishMacKey"] = QString::fromLatin1(blob.toBase64());
    return core::writeFileAtomically(folder().filePath(fileName), core::safeJsonEncodeBytes(j), true, error);
}

void SamanKishKeyStore::clear()
{
    QFile::remove(folder().filePath(fileName));
}

std::optional<QByteArray> SamanKishKeyStore::samanKishKeyHalf()
{
    const auto bytes = core::readWholeFile(folder().filePath(fileName));
    // A missing file simply means that no key is available, so it is not logged; the failures
    // below are.
    if (!bytes)
        return std::nullopt;
    try {
        const auto json = core::parseJson(*bytes);
        if (!json)
            throw std::runtime_error("the file is not JSON");
        const auto text = core::optionalText(*json, "samanKishMacKey");
        const auto blob = text ? core::decodeBase64(*text) : std::nullopt;
        if (!blob)
            throw std::runtime_error("no protected key in the file");
        const QByteArray key = protector_.unprotect(*blob, entropy);
        // The same length rule as when storing, because samanKishMac throws on any other size.
        if (key.size() != 8)
            throw std::runtime_error("the key is not 8 bytes");
        return key;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Saman Kish Key Read Exception: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<QByteArray> SamanKishKeyStore::keyHalfFromHex(const QString &hex)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    // Checked first because fromHex() skips characters that are not hex digits and would return a
    // shorter key.
    if (!pattern.match(hex.trimmed()).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(hex.trimmed().toLatin1());
}

SamanKishKeyStore &samanKishKeyStore()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static SamanKishKeyStore store(core::AppFolder(), core::processDataProtector());
    return store;
}

} // namespace brelo::payment
