// The stored API token of "encryptedApiTokens": whatever the entry holds, loading it never throws
// and either yields no token or the token it protects. The input's first byte picks how it is used:
// as the stored Base64 text itself, as a token protected and stored (it must load back, trimmed),
// or as byte flips of a genuine entry (an altered entry must never load).
#include "core/filekeyprotector.h"
#include "core/connectionglobals.h"
#include "core/helpers.h"
#include "fuzzinput.h"
#include "net/apitokenstore.h"

#include <QTemporaryDir>

using namespace brelo;

namespace {
struct Setting {
    QTemporaryDir dir;
    core::LocalSettingsStore settings{core::AppFolder(dir.path())};
    core::FileKeyProtector protector{dir.filePath(QStringLiteral("protector.key"))};
    net::ApiTokenStore store{settings, protector};
    QByteArray genuine = protector.protect(QByteArrayLiteral("token-of-the-kiosk"), net::apiTokenEntropy());
};
const QString host = QStringLiteral("192.168.1.20");
const QString port = QStringLiteral("36366");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setting s;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    auto &globals = core::connectionGlobals();
    switch (data[0] % 3) {
    case 0: {
        s.settings.settings().setStoredApiToken(host, port, QString::fromUtf8(rest));
        s.store.loadApiToken(host, port);
        // Only a blob this protector made can give a token; random text never does.
        FUZZ_CHECK(!net::hasApiToken() || core::decodeBase64(QString::fromUtf8(rest)));
        break;
    }
    case 1: {
        const QString token = QString::fromUtf8(rest);
        const QByteArray blob = s.protector.protect(core::encodeUtf8(token), net::apiTokenEntropy());
        s.settings.settings().setStoredApiToken(host, port, QString::fromLatin1(blob.toBase64()));
        s.store.loadApiToken(host, port);
        FUZZ_CHECK(globals.apiToken == token.trimmed());
        break;
    }
    default: {
        QByteArray altered = s.genuine;
        bool changed = false;
        for (qsizetype i = 0; i + 1 < rest.size(); i += 2) {
            const qsizetype at = static_cast<unsigned char>(rest[i]) % altered.size();
            const char flip = rest[i + 1];
            changed = changed || flip != 0;
            altered[at] = char(altered[at] ^ flip);
        }
        if (changed && altered == s.genuine)
            changed = false; // flips that cancel out
        s.settings.settings().setStoredApiToken(host, port, QString::fromLatin1(altered.toBase64()));
        s.store.loadApiToken(host, port);
        if (changed)
            FUZZ_CHECK(!net::hasApiToken());
        else
            FUZZ_CHECK(globals.apiToken == QLatin1String("token-of-the-kiosk"));
        break;
    }
    }
    return 0;
}
