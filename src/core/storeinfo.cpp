/*
 * Reads the store's information from a JSON map and deciphers its name. storeInfoFromJson copies
 * the texts and passes a non-empty name to decryptStoreName, which runs it through Base64
 * decoding, aes128Ctr, removePkcs7 and a strict UTF-8 decoder, in that order. Each step throws
 * when it fails, so a caller gets either a complete StoreInfo or an exception.
 */
#include "core/storeinfo.h"

#include "core/helpers.h"
#include "core/modelread.h"
#include "core/objectid.h"

#include <QStringDecoder>
#include <openssl/evp.h>
#include <memory>
#include <stdexcept>

namespace brelo::core {

namespace {
// The server enciphers the store name with these fixed values. Anyone holding the client can read
// them, so this is obfuscation, not protection: never use this key or cipher for a secret.
constexpr char storeNameKey[] = "Qw3rTz8vLm2pXn6s";     // 16 bytes: AES-128
constexpr char storeNameCounter[] = "Jd7hWq2nCx9gVb4k"; // 16 bytes: the initial counter block
// 17 is the 16 bytes the cipher reads plus the literal's closing zero. A key or counter of another
// length stops the build instead of making OpenSSL read past the array.
static_assert(sizeof storeNameKey == 17 && sizeof storeNameCounter == 17);

constexpr int blockSize = 16;

// Counter mode turns the cipher into a byte stream, so the output is as long as the input and a
// wrong key raises no error here. Bad data shows up only in the padding and UTF-8 checks that
// follow.
QByteArray aes128Ctr(const QByteArray &input)
{
    // The smart pointer frees the context on the throwing paths as well.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx
        || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ctr(), nullptr,
                              reinterpret_cast<const unsigned char *>(storeNameKey),
                              reinterpret_cast<const unsigned char *>(storeNameCounter))
            != 1)
        throw std::runtime_error("the store name cipher could not be set up");
    // Leaves the spare block that OpenSSL's general rule for output buffers asks for; the resize
    // below cuts it off again.
    QByteArray output(input.size() + blockSize, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
                          reinterpret_cast<const unsigned char *>(input.constData()), int(input.size()))
            != 1
        || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(output.data()) + written,
                               &finalWritten)
            != 1)
        throw std::runtime_error("the store name could not be deciphered");
    output.resize(written + finalWritten);
    return output;
}

// Whole blocks ending in n (1..16) bytes of value n.
QByteArray removePkcs7(const QByteArray &padded)
{
    // Counter mode accepts input of every length, so whole blocks have to be checked here. The
    // empty test also protects back(), which needs at least one byte.
    if (padded.isEmpty() || padded.size() % blockSize != 0)
        throw std::invalid_argument("the store name is not whole cipher blocks");
    // For example, 32 bytes ending in five bytes of value 5 leave 27 bytes of text, and a single
    // block of sixteen bytes of value 16 leaves an empty name.
    const int n = static_cast<unsigned char>(padded.back());
    if (n < 1 || n > blockSize)
        throw std::invalid_argument("the store name has a bad padding");
    for (qsizetype i = padded.size() - n; i < padded.size(); ++i) {
        if (static_cast<unsigned char>(padded.at(i)) != n)
            throw std::invalid_argument("the store name has a bad padding");
    }
    return padded.left(padded.size() - n);
}

} // namespace

StoreInfo emptyStoreInfo()
{
    StoreInfo s;
    // These eight hold a text that is empty, which differs from the "no value" that logo and
    // infoBarCode keep.
    s.phone = s.cellPhone = s.site = s.email = s.identityCode = s.instagram = s.whatsApp = s.address = QString();
    return s;
}

QString decryptStoreName(const QString &text)
{
    const auto cipherText = decodeBase64(text);
    if (!cipherText)
        throw std::invalid_argument("the store name is not Base64");
    const QByteArray plain = removePkcs7(aes128Ctr(*cipherText));
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // decode only prepares the conversion; storing it in a QString runs it. hasError therefore has
    // to be asked after this line, and an auto variable would break the check.
    QString name = utf8.decode(plain);
    if (utf8.hasError())
        throw std::invalid_argument("the store name is not UTF-8 text");
    return name;
}

StoreInfo storeInfoFromJson(const Json &map)
{
    StoreInfo s;
    const auto name = optionalText(map, "name");
    // An empty name must skip the cipher, because removePkcs7 rejects input without blocks.
    s.name = name && !name->isEmpty() ? decryptStoreName(*name) : QString();
    s.phone = optionalText(map, "phone");
    s.cellPhone = optionalText(map, "cellPhone");
    s.site = optionalText(map, "site");
    s.email = optionalText(map, "email");
    s.identityCode = optionalText(map, "identityCode");
    s.instagram = optionalText(map, "instagram");
    s.whatsApp = optionalText(map, "whatsApp");
    s.address = optionalText(map, "address");
    s.logo = optionalText(map, "logo");
    s.infoBarCode = optionalText(map, "infoBarCode");
    // The result is dropped, since StoreInfo has no field for the id.
    objectIdMember(map, "_id");
    return s;
}

} // namespace brelo::core
