#pragma once
// What the server-connection screen needs from the rest of the client, as small interfaces: the
// server finder (LAN discovery and the connection check), the local settings and token store, and
// the screen's own widgets (the sign-in REST calls are net::SignInApi). Tests implement them with
// fakes.
#include "core/localsettings.h"
#include "net/discoveredserver.h"
#include "net/signinapi.h"
#include "widgets/progressbutton.h"
#include <QList>
#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::net::ui {

using net::CashDesk;
using net::DiscoveredServer;
using net::FiscalYear;
using net::LoginRateLimitedException;
using net::SignInApi;
using net::TokenReply;

// LAN discovery and the connection check.
class ServerFinder {
public:
    virtual ~ServerFinder() = default;
    virtual QCoro::Task<QList<DiscoveredServer>> discoverServers(QString port, QString savedAddress,
                                                                 QString dbName) = 0;
    virtual QCoro::Task<std::optional<DiscoveredServer>> checkClientConnection(int port, QString dbName, QString host,
                                                                              std::chrono::milliseconds timeout) = 0;
};

// The real finder: discovery over the system's network, the check over its own socket.
class LanServerFinder : public ServerFinder {
public:
    QCoro::Task<QList<DiscoveredServer>> discoverServers(QString port, QString savedAddress, QString dbName) override;
    QCoro::Task<std::optional<DiscoveredServer>> checkClientConnection(int port, QString dbName, QString host,
                                                                      std::chrono::milliseconds timeout) override;
};

// The local settings and the API token store as the screen uses them.
class ConnectionSettings {
public:
    virtual ~ConnectionSettings() = default;
    virtual QString serverIp() const = 0;
    virtual QString serverPort() const = 0;
    virtual QString selectedDbName() const = 0;
    virtual void setSelectedDbName(const QString &dbName) = 0;
    virtual bool firstLogin() const = 0;
    virtual void setFirstLogin(bool on) = 0;
    virtual bool useLocalKeyboard() const = 0;
    virtual void setUseLocalKeyboard(bool on) = 0;
    // In the file's order.
    virtual std::vector<std::pair<QString, core::HostEntry>> successfulServers() const = 0;
    virtual void setSuccessfulServer(const QString &key, const core::HostEntry &entry) = 0;
    virtual QString machineId() const = 0;
    virtual bool serverChosen() const = 0;
    virtual void setServerChosen(bool chosen) = 0;
    virtual void save() = 0;
    // Takes a chosen server into the settings and the connection state (and loads its token).
    virtual QCoro::Task<> applyServerAddress(QString host, QString port) = 0;
    // The connection state from the settings, time-outs unset until the next save.
    virtual void refreshConnectionState() = 0;
    virtual bool hasApiToken() const = 0;
    virtual QCoro::Task<> storeApiToken(QString host, QString port, QString token) = 0;
    virtual QCoro::Task<> forgetApiToken(QString host, QString port) = 0;
};

// The states of the screen's progress buttons.
using ButtonState = widgets::ProgressButtonState;

// The screen's widgets and dialogs, as the controller drives them.
class ConnectionScreenUi {
public:
    virtual ~ConnectionScreenUi() = default;
    virtual bool isShown() const = 0;
    virtual QString addressText() const = 0;
    virtual QString portText() const = 0;
    virtual void setAddressFields(const QString &host, const QString &port) = 0;
    virtual void setConnectState(ButtonState state, const QString &text = {}) = 0;
    virtual ButtonState connectState() const = 0;
    virtual void setOkState(ButtonState state, const QString &text = {}) = 0;
    virtual void focusPort() = 0;
    // The lists changed: the combos show them again.
    virtual void choicesChanged() = 0;
    virtual void lockCashDeskChoice(bool locked) = 0;
    // A one-button message with a warning icon (closeLabel: the button's text, default "Close").
    virtual QCoro::Task<> showWarning(QString title, QString text, std::optional<QString> closeLabel = std::nullopt) = 0;
    virtual QCoro::Task<std::optional<bool>> askYesNo(QString title, QString question) = 0;
    // The admin password ("" when cancelled).
    virtual QCoro::Task<QString> askPassword() = 0;
    virtual QCoro::Task<std::optional<QString>> askServerName(QString label, QString current) = 0;
    virtual QCoro::Task<std::optional<DiscoveredServer>> chooseServer(QList<DiscoveredServer> servers) = 0;
    // Completes when the diagnostics dialog has closed.
    virtual QCoro::Task<> openDiagnostics(QString host, QString port, QString dbName) = 0;
    virtual QCoro::Task<> openKioskSettings() = 0;
    virtual QCoro::Task<> runKioskUpdater() = 0;
    virtual void exitProcess(int code) = 0;
};

} // namespace brelo::net::ui
