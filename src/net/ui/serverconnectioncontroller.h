#pragma once
// The logic of the server-connection screen and of the sign-in: finding or typing the server,
// loading its fiscal years and cash desks, the version gates, the API token, binding this machine
// to its cash desk and handing over to the kiosk.
#include "core/language.h"
#include "core/lifetime.h"
#include "net/signinsession.h"
#include "net/ui/connectionseams.h"
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace brelo::net::ui {

// What the Ok button and the empty combo say when the server failed to give a list (an empty list
// it did give keeps "Choose a POS!" and "Select the fiscal year").
core::TextPair cashDeskListFailedText();   // "Server error: the POS list could not be loaded"
core::TextPair fiscalYearListFailedText(); // "Server error: the fiscal year list could not be loaded"

struct RememberedServerItem {
    QString key;   // ip:port, also the tooltip
    QString label; // the name, or the key when it has none
    bool rightToLeft = false;
    core::HostEntry entry;
};

class ServerConnectionController : public QObject {
    Q_OBJECT
public:
    // A successful sign-in fills `session` (the desk, the user, the event port) before onConnected.
    ServerConnectionController(ServerFinder &finder, SignInApi &api, ConnectionSettings &settings,
                               SignInSession &session, ConnectionScreenUi &ui, std::function<void()> onConnected,
                               QObject *parent = nullptr);
    ~ServerConnectionController() override;

    // After the first frame: discovery, then sign-in or the finder or the diagnostics.
    QCoro::Task<> start();
    void submitAddress(const QString &text);
    QCoro::Task<> connectToEnteredServer();
    void onRememberedServerSelected(int index);
    QCoro::Task<> renameRememberedServer();
    QCoro::Task<> openConnectionDiagnostics();
    QCoro::Task<> loadFiscalYearsAndCashDesks();
    void chooseCashDesk(int index);
    void chooseFiscalYear(int index);
    void setUseLocalKeyboard(bool on);
    QCoro::Task<> signInToServer();
    void rememberServer(const QString &host, const QString &port);
    void setRememberedServerName(const QString &name, const QString &host, const QString &port);
    void buildRememberedServerItems(std::optional<QString> selectKey = std::nullopt);

    bool updating() const { return updating_; }
    void setUpdating(bool on) { updating_ = on; }
    const std::vector<RememberedServerItem> &rememberedServers() const { return remembered_; }
    int chosenRememberedServer() const { return chosenRemembered_; }
    const std::vector<CashDesk> &cashDesks() const { return cashDesks_; }
    int chosenCashDesk() const { return chosenCashDesk_; }
    const std::vector<FiscalYear> &fiscalYears() const { return fiscalYears_; }
    int chosenFiscalYear() const { return chosenFiscalYear_; }
    // The last load of the list failed (the server gave no list, not an empty one).
    bool cashDesksFailed() const { return cashDesksFailed_; }
    bool fiscalYearsFailed() const { return fiscalYearsFailed_; }
    bool signingIn() const { return signingIn_; }

private:
    QCoro::Task<> takeServer(std::optional<DiscoveredServer> server);
    // How the checks before the token ended: go on, stop (the Ok button back to idle), or stop with
    // the reason on the Ok button (its alarm falls back to idle by itself).
    enum class ChecksVerdict { goOn, stop, stopShownOnOk };
    QCoro::Task<> runSignIn();
    // Shows why the sign-in stops, then gives the Ok button back.
    QCoro::Task<> stopWithWarning(QString text);
    QCoro::Task<ChecksVerdict> checkVersionsAndChoices();
    QCoro::Task<bool> ensureKioskToken();
    QCoro::Task<> loadFiscalYearChoices();
    QCoro::Task<> loadCashDeskChoices();
    void lockOwnCashDeskCombo();
    bool isRememberedServer(const DiscoveredServer &server) const;

    ServerFinder &finder_;
    SignInApi &api_;
    ConnectionSettings &settings_;
    SignInSession &session_;
    ConnectionScreenUi &ui_;
    std::function<void()> onConnected_;
    std::vector<RememberedServerItem> remembered_;
    int chosenRemembered_ = -1;
    std::vector<CashDesk> cashDesks_;
    int chosenCashDesk_ = -1;
    std::vector<FiscalYear> fiscalYears_;
    int chosenFiscalYear_ = -1;
    bool cashDesksFailed_ = false;
    bool fiscalYearsFailed_ = false;
    bool updating_ = false;
    bool diagnosticsOpen_ = false;
    bool signingIn_ = false;
    // The screen (and this controller with it) may go while a load, a dialog or the sign-in waits;
    // every wait goes through core::guarded on this before it touches anything of theirs.
    core::Lifetime life_;
};

} // namespace brelo::net::ui
