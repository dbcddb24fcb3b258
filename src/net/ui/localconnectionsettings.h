/*
 * Adapts the settings store, the token store and a few process-wide functions in core and net to
 * the one interface the connection controller talks to. Getters read the live settings at each
 * call, so a change made elsewhere shows at once. Setters of stored settings change memory, and
 * save() is a separate step the caller must take.
 */
#pragma once
// The screen's view of the local settings store and the API token store of this process.
#include "core/connectionglobals.h"
#include "core/localsettings.h"
#include "net/apitokenstore.h"
#include "net/ui/connectionseams.h"

namespace brelo::net::ui {

class LocalConnectionSettings : public ConnectionSettings {
public:
    LocalConnectionSettings(core::LocalSettingsStore &store, ApiTokenStore &tokens) : store_(store), tokens_(tokens) {}

    QString serverIp() const override { return store_.settings().serverIp; }
    QString serverPort() const override { return store_.settings().serverPort; }
    QString selectedDbName() const override { return store_.settings().selectedDbName; }
    void setSelectedDbName(const QString &dbName) override { store_.settings().selectedDbName = dbName; }
    bool firstLogin() const override { return store_.settings().firstLogin; }
    void setFirstLogin(bool on) override { store_.settings().firstLogin = on; }
    bool useLocalKeyboard() const override { return store_.settings().useLocalKeyboard; }
    void setUseLocalKeyboard(bool on) override { store_.settings().useLocalKeyboard = on; }
    std::vector<std::pair<QString, core::HostEntry>> successfulServers() const override;
    void setSuccessfulServer(const QString &key, const core::HostEntry &entry) override;
    QString machineId() const override { return core::machineIdentifier(); }
    // The chosen flag lives behind free functions in core, not in store_.settings(), so it is
    // shared by the whole process.
    bool serverChosen() const override { return core::serverChosen(); }
    void setServerChosen(bool chosen) override { core::setServerChosen(chosen); }
    void save() override { store_.save(); }
    QCoro::Task<> applyServerAddress(QString host, QString port) override;
    void refreshConnectionState() override { store_.fillConnectionGlobals(false); }
    bool hasApiToken() const override { return net::hasApiToken(); }
    QCoro::Task<> storeApiToken(QString host, QString port, QString token) override;
    QCoro::Task<> forgetApiToken(QString host, QString port) override;

private:
    // Both stores are held by reference and not owned, so they must outlive this object.
    core::LocalSettingsStore &store_;
    ApiTokenStore &tokens_;
};

} // namespace brelo::net::ui
