#include "net/apitokenstore.h"

#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/filekeyprotector.h"
#include "core/helpers.h"

namespace brelo::net {

QByteArray apiTokenEntropy() { return QByteArrayLiteral("VesperDawnLedgerQ4k8"); }

void setApiToken(const QString &token) { core::connectionGlobals().apiToken = token.trimmed(); }

bool hasApiToken() { return !core::connectionGlobals().apiToken.trimmed().isEmpty(); }

void ApiTokenStore::loadApiToken(const QString &host, const QString &port)
{
    setApiToken(QString());
    const QString stored = settings_.settings().storedApiToken(host, port);
    if (stored.isEmpty())
        return;
    try {
        const auto blob = core::decodeBase64(stored);
        if (!blob)
            throw std::invalid_argument("the stored token is not Base64");
        const QByteArray plain = protector_.unprotect(*blob, apiTokenEntropy());
        const QString token = QString::fromUtf8(plain);
        // A round trip tells malformed UTF-8 apart from a token that really holds U+FFFD.
        if (token.toUtf8() != plain)
            throw std::invalid_argument("the stored token is not valid UTF-8");
        setApiToken(token);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Load Kiosk API Token Exception: ") + QString::fromUtf8(e.what()));
    }
}

bool ApiTokenStore::storeApiToken(const QString &host, const QString &port, const QString &token)
{
    const QByteArray blob = protector_.protect(core::encodeUtf8(token), apiTokenEntropy());
    settings_.settings().setStoredApiToken(host, port, QString::fromLatin1(blob.toBase64()));
    setApiToken(token);
    return settings_.save();
}

bool ApiTokenStore::forgetApiToken(const QString &host, const QString &port)
{
    settings_.settings().removeStoredApiToken(host, port);
    setApiToken(QString());
    return settings_.save();
}

ApiTokenStore &apiTokenStore()
{
    static ApiTokenStore store(core::localSettingsStore(), core::processDataProtector());
    return store;
}

void loadApiToken(const QString &host, const QString &port) { apiTokenStore().loadApiToken(host, port); }
bool storeApiToken(const QString &host, const QString &port, const QString &token)
{
    return apiTokenStore().storeApiToken(host, port, token);
}
bool forgetApiToken(const QString &host, const QString &port) { return apiTokenStore().forgetApiToken(host, port); }

void installApiTokenLoader()
{
    core::setApiTokenLoader([](const QString &host, const QString &port) { loadApiToken(host, port); });
}

} // namespace brelo::net
