// Store information, and the store-name decipher fed the raw input as a Base64 text.
#include "core/helpers.h"
#include "core/storeinfo.h"
#include "fuzzinput.h"

using namespace brelo;
using namespace brelo::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString name;
    if (fuzz::refusedOrRead([&] { name = decryptStoreName(raw); })) {
        // A name only comes out of whole cipher blocks.
        const auto bytes = decodeBase64(raw);
        FUZZ_CHECK(bytes && !bytes->isEmpty() && bytes->size() % 16 == 0);
        FUZZ_CHECK(name.toUtf8().size() < bytes->size());
    }
    // The same bytes as Base64 reach the cipher with every length and padding the fuzzer makes.
    const QByteArray asBytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::refusedOrRead([&] { decryptStoreName(QString::fromLatin1(asBytes.toBase64())); });

    const auto json = fuzz::jsonInput(data, size);
    if (!json)
        return 0;
    std::optional<StoreInfo> info;
    fuzz::refusedOrRead([&] { info = storeInfoFromJson(*json); });
    if (info) {
        // Only a non-empty "name" text is deciphered: no name in, no name out.
        const auto it = json->find("name");
        const bool hasName = it != json->end() && it->is_string() && !it->get_ref<const std::string &>().empty();
        FUZZ_CHECK(hasName || info->name.isEmpty());
    }
    return 0;
}
