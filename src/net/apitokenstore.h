#pragma once
// The API token the server issued at sign-in: held in memory for every request, and kept protected
// per server ("host:port") in the local settings under "encryptedApiTokens".
#include "core/dataprotector.h"
#include "core/localsettings.h"

#include <QByteArray>
#include <QString>

namespace brelo::net {

// Bound into every protected token (not a secret; a blob protected under other entropy fails).
QByteArray apiTokenEntropy();

// The in-memory token of the connection globals: trimmed, unset when blank.
void setApiToken(const QString &token);
bool hasApiToken();

class ApiTokenStore {
public:
    ApiTokenStore(core::LocalSettingsStore &settings, core::DataProtector &protector)
        : settings_(settings), protector_(protector) {}

    // Unsets the in-memory token, then takes the stored one of that server when it can be read; a
    // stored token that cannot be read logs one line and leaves no token.
    void loadApiToken(const QString &host, const QString &port);
    // Protects the token as given (untrimmed), stores it, holds it in memory and saves the settings.
    // A protection failure throws DataProtectorError and changes nothing. False when the save failed.
    bool storeApiToken(const QString &host, const QString &port, const QString &token);
    // Removes the server's stored token, unsets the in-memory token and saves.
    bool forgetApiToken(const QString &host, const QString &port);

private:
    core::LocalSettingsStore &settings_;
    core::DataProtector &protector_;
};

// The process's store over the process's settings and protector.
ApiTokenStore &apiTokenStore();
void loadApiToken(const QString &host, const QString &port);
bool storeApiToken(const QString &host, const QString &port, const QString &token);
bool forgetApiToken(const QString &host, const QString &port);
// Start-up: lets the settings store load the token of a newly chosen server before it returns, so
// no request after the choice goes out without the token.
void installApiTokenLoader();

} // namespace brelo::net
