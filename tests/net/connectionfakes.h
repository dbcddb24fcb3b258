/*
 * Stands in for everything the connection controller talks to, so that its flow can run without a
 * network, stored settings or widgets. A test fills the public fields with the answers it wants,
 * runs the controller, then reads the recorded calls and the changed fields. Each fake keeps its
 * own record, so order is known within one list but not between two. Calls finish without
 * suspending unless a delay is set; the delays and hooks let a test act while a call or dialog is
 * still open.
 */
#pragma once
// Fakes of the server-connection screen's seams: discovery, the sign-in calls, the settings and
// the screen's widgets. Each records what it was asked, in order.
#include "core/clock.h"
#include "net/ui/serverconnectioncontroller.h"

#include <QStringList>
#include <stdexcept>
#include <deque>
#include <functional>

namespace brelo::test {

using namespace brelo::net::ui;

class FakeFinder : public ServerFinder {
public:
    QList<DiscoveredServer> found;
    bool answers = true;
    QStringList calls;
    QCoro::Task<QList<DiscoveredServer>> discoverServers(QString port, QString saved, QString db) override
    {
        // The arguments are joined as they come, so an empty saved address leaves two spaces:
        // "discover 36366  db".
        calls << "discover " + port + " " + saved + " " + db;
        co_return QList<DiscoveredServer>(found); // a copy: co_return would move a member
    }
    QCoro::Task<std::optional<DiscoveredServer>> checkClientConnection(int port, QString db, QString host,
                                                                      std::chrono::milliseconds t) override
    {
        calls << QStringLiteral("check %1:%2 %3 %4").arg(host).arg(port).arg(db).arg(t.count());
        if (!answers)
            co_return std::nullopt;
        // Echoes the host and port that were asked for, with no name; the list in found plays no
        // part here.
        co_return DiscoveredServer{host, port, std::nullopt};
    }
};

// The defaults describe a sign-in that succeeds: one desk not selected before, one fiscal year, a
// granted token and allowed versions. A test changes just the field of the step it wants to fail.
class FakeApi : public SignInApi {
public:
    QStringList calls;
    std::vector<CashDesk> desks{{"d1", "Desk 1", std::nullopt, "w1"}};
    std::vector<FiscalYear> years{{"db1402", "1402"}};
    std::optional<int> pushPort = 36369;
    bool selectedBefore = false;
    bool assigned = true;
    std::optional<QString> token = QStringLiteral("tok");
    // Without a token: whether the server refused the password (else it gave no verdict).
    bool tokenRefused = true;
    bool desksFailed = false, yearsFailed = false; // the server gave no list
    int rateLimit = 0; // seconds, 0: none
    std::optional<bool> valid = true;
    std::optional<bool> kioskAllowed = true;
    std::optional<bool> serviceAllowed = true;

    // Replies of the next calls, each after its delay; then `desks` at once.
    std::deque<std::pair<std::chrono::milliseconds, std::vector<CashDesk>>> slowDeskReplies;
    std::optional<QString> desksError; // the desks' call throws this
    // The settings are tried in a fixed order: desksError, then a queued slow reply, then
    // desksFailed, then desks. A thrown error leaves the queue untouched.
    QCoro::Task<net::FetchedList<CashDesk>> fetchCashDesks() override
    {
        calls << "Cash/getAll";
        if (desksError)
            throw std::runtime_error(desksError->toStdString());
        if (!slowDeskReplies.empty()) {
            // The pair is copied, because pop_front() destroys the original. It is popped before
            // the wait, so a second call made meanwhile takes the next reply: with delays of 300
            // and 50 ms the second call can finish first.
            const auto [delay, reply] = slowDeskReplies.front();
            slowDeskReplies.pop_front();
            co_await core::sleepFor(core::Clock::system(), delay);
            co_return net::FetchedList<CashDesk>{reply, false};
        }
        // The flag set to true tells a failed fetch from a server that really has no desks.
        if (desksFailed)
            co_return net::FetchedList<CashDesk>{{}, true};
        co_return net::FetchedList<CashDesk>{desks, false};
    }
    QCoro::Task<net::FetchedList<FiscalYear>> fetchFiscalYears() override
    {
        calls << "AccountYear/getAccountYears";
        if (yearsFailed)
            co_return net::FetchedList<FiscalYear>{{}, true};
        co_return net::FetchedList<FiscalYear>{years, false};
    }
    QCoro::Task<std::optional<int>> fetchAutoUpdatePort() override { calls << "Support/getAutoUpdatePort"; co_return pushPort; }
    QCoro::Task<bool> isCashDeskSelectedBefore(QString id) override { calls << "Cash/isThePosSelectedBefore " + id; co_return selectedBefore; }
    QCoro::Task<bool> assignCashDeskToMachine(QString id) override { calls << "Cash/assignCashToHWID " + id; co_return assigned; }
    // A rate limit wins over a token, and tokenRefused counts only when there is no token. The
    // call is recorded before the throw, so limited attempts are counted too.
    QCoro::Task<TokenReply> requestKioskToken(QString password) override
    {
        calls << "User/kioskToken " + password;
        if (rateLimit)
            throw LoginRateLimitedException(rateLimit);
        if (token)
            co_return TokenReply{TokenReply::Kind::granted, *token};
        co_return TokenReply{tokenRefused ? TokenReply::Kind::refused : TokenReply::Kind::noVerdict, {}};
    }
    std::function<void()> duringTokenCheck; // what the operator does while the token is checked
    QCoro::Task<std::optional<bool>> validateApiToken() override
    {
        calls << "User/validateToken";
        // Runs inside the call, before valid is read, so the hook can still change the answer.
        if (duringTokenCheck)
            duringTokenCheck();
        co_return valid;
    }
    QCoro::Task<std::optional<bool>> checkKioskVersionAllowed() override { calls << "Updater/allowKioskVersion"; co_return kioskAllowed; }
    QCoro::Task<std::optional<bool>> checkServiceVersionAllowed() override { calls << "Updater/allowServiceVersion"; co_return serviceAllowed; }
    void startServerWideFetches() override { calls << "server-wide fetches"; }
};

// Keeps the settings in plain fields. The simple setters leave no trace in calls; address, token
// and refresh operations do, and save() is only counted.
class FakeSettings : public ConnectionSettings {
public:
    QString ip = "127.0.0.1", port = "36366", db;
    bool first = true, keyboard = false, chosen = false, token = false;
    QString machine = "machine-1";
    std::vector<std::pair<QString, core::HostEntry>> servers;
    int saves = 0;
    QStringList calls;

    QString serverIp() const override { return ip; }
    QString serverPort() const override { return port; }
    QString selectedDbName() const override { return db; }
    void setSelectedDbName(const QString &d) override { db = d; }
    bool firstLogin() const override { return first; }
    void setFirstLogin(bool on) override { first = on; }
    bool useLocalKeyboard() const override { return keyboard; }
    void setUseLocalKeyboard(bool on) override { keyboard = on; }
    std::vector<std::pair<QString, core::HostEntry>> successfulServers() const override { return servers; }
    // Replaces the entry of a known key in place, keeping its position, and appends a new key at
    // the end.
    void setSuccessfulServer(const QString &key, const core::HostEntry &entry) override
    {
        for (auto &[k, e] : servers)
            if (k == key) {
                e = entry;
                return;
            }
        servers.emplace_back(key, entry);
    }
    QString machineId() const override { return machine; }
    bool serverChosen() const override { return chosen; }
    void setServerChosen(bool c) override { chosen = c; }
    void save() override { ++saves; }
    QCoro::Task<> applyServerAddress(QString host, QString p) override
    {
        calls << "apply " + host + ":" + p;
        // Applying an address also marks the server as chosen, so serverChosen() turns true
        // without a call of setServerChosen().
        ip = host;
        port = p;
        chosen = true;
        co_return;
    }
    void refreshConnectionState() override { calls << "refresh"; }
    bool hasApiToken() const override { return token; }
    // Only the fact that a token exists is kept; its text is found in calls alone. Host and port
    // are not matched, so forgetting the token of one server clears the flag for every server.
    QCoro::Task<> storeApiToken(QString h, QString p, QString t) override { calls << "store " + h + ":" + p + " " + t; token = true; co_return; }
    QCoro::Task<> forgetApiToken(QString h, QString p) override { calls << "forget " + h + ":" + p; token = false; co_return; }
};

class FakeUi : public ConnectionScreenUi {
public:
    bool shown = true;
    QString address, port;
    ButtonState connect = ButtonState::idle, ok = ButtonState::idle;
    QString connectText, okText;
    bool locked = false, portFocused = false;
    QStringList warnings, questions, events;
    // Each prompt takes the next entry, and an exhausted queue answers with an empty string.
    std::deque<QString> passwords;
    std::optional<bool> yesNo = true;
    std::optional<DiscoveredServer> finderChoice;
    QList<DiscoveredServer> finderShown;
    int diagnostics = 0;
    std::function<void()> duringDiagnostics;
    std::chrono::milliseconds passwordDelay{0};
    std::function<void()> onPasswordAsked;
    // How long each warning, question and the kiosk settings stay open (0: they answer at once).
    std::chrono::milliseconds dialogDelay{0};

    bool isShown() const override { return shown; }
    QString addressText() const override { return address; }
    QString portText() const override { return port; }
    void setAddressFields(const QString &h, const QString &p) override { address = h; port = p; }
    void setConnectState(ButtonState s, const QString &t) override { connect = s; connectText = t; }
    ButtonState connectState() const override { return connect; }
    void setOkState(ButtonState s, const QString &t) override { ok = s; okText = t; }
    // Nothing here sets the flag back, so a test that checks it twice has to clear it in between.
    void focusPort() override { portFocused = true; }
    void choicesChanged() override {}
    void lockCashDeskChoice(bool l) override { locked = l; }
    QCoro::Task<> showWarning(QString title, QString text, std::optional<QString> close) override
    {
        // Recorded before the wait, so a test can see the warning while it is still open. The text
        // reads "title: text", with " [close]" added when a close label is given.
        warnings << title + ": " + text + (close ? " [" + *close + "]" : QString());
        co_await stayOpen();
    }
    QCoro::Task<std::optional<bool>> askYesNo(QString title, QString q) override
    {
        questions << title;
        co_await stayOpen();
        // Read after the wait, so the answer can still be changed while the question is open.
        co_return yesNo;
    }
    // The queue is read last, after the hook and the delay, so onPasswordAsked can still supply
    // the password for this very prompt.
    QCoro::Task<QString> askPassword() override
    {
        events << "password";
        if (onPasswordAsked)
            onPasswordAsked();
        if (passwordDelay.count())
            co_await core::sleepFor(core::Clock::system(), passwordDelay);
        QString answer;
        if (!passwords.empty()) {
            answer = passwords.front();
            passwords.pop_front();
        }
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> askServerName(QString label, QString current) override
    {
        events << "name " + label + " [" + current + "]";
        co_return std::optional<QString>(nameAnswer);
    }
    std::optional<QString> nameAnswer;
    QCoro::Task<std::optional<DiscoveredServer>> chooseServer(QList<DiscoveredServer> servers) override
    {
        finderShown = servers;
        co_return std::optional<DiscoveredServer>(finderChoice);
    }
    QCoro::Task<> openDiagnostics(QString h, QString p, QString db) override
    {
        ++diagnostics;
        events << "diagnostics " + h + ":" + p;
        if (duringDiagnostics)
            duringDiagnostics();
        co_return;
    }
    QCoro::Task<> openKioskSettings() override
    {
        events << "kiosk settings";
        co_await stayOpen();
    }
    QCoro::Task<> runKioskUpdater() override { events << "updater"; co_return; }
    // Does nothing, so the test process lives on and the caller's code continues past the call.
    void exitProcess(int) override {}

private:
    // With no delay it finishes without suspending, and the caller goes straight on. Otherwise it
    // waits in real time on the system clock, so the test needs a running event loop.
    QCoro::Task<> stayOpen()
    {
        if (dialogDelay.count())
            co_await core::sleepFor(core::Clock::system(), dialogDelay);
    }
};

} // namespace brelo::test
