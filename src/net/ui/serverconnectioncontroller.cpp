/*
 * Drives the way from finding a server to a signed-in kiosk as a chain of coroutines. Discovery, a
 * typed address and the diagnostics dialog all lead to loading fiscal years and cash desks and
 * then to one guarded sign-in run. The lists and their chosen indexes are shared state that a
 * reload may replace during a wait, where -1 means nothing is chosen. A false or empty result from
 * core::guarded means the controller is gone, so the coroutine must return without touching a
 * member. Dialogs are opened while the screen is shown.
 */
#include "net/ui/serverconnectioncontroller.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "core/servernotice.h"
#include "core/servertexts.h"
#include "net/discovery.h"
#include "net/ipv4.h"
#include "net/sharedcalls.h"

#include <QRegularExpression>
#include <cmath>

namespace brelo::net::ui {

using core::pick;
using namespace std::chrono_literals;

core::TextPair cashDeskListFailedText()
{
    return {QStringLiteral("خطای سرور: فهرست صندوق\u200cها بارگیری نشد"), QStringLiteral("Server error: the POS list could not be loaded")};
}

core::TextPair fiscalYearListFailedText()
{
    return {QStringLiteral("خطای سرور: فهرست سال\u200cهای مالی بارگیری نشد"),
            QStringLiteral("Server error: the fiscal year list could not be loaded")};
}

namespace {

QString warningTitle() { return pick(QStringLiteral("هشدار"), QStringLiteral("Warning")); }


} // namespace

ServerConnectionController::ServerConnectionController(ServerFinder &finder, SignInApi &api,
                                                       ConnectionSettings &settings, SignInSession &session,
                                                       ConnectionScreenUi &ui, std::function<void()> onConnected,
                                                       QObject *parent)
    : QObject(parent), finder_(finder), api_(api), settings_(settings), session_(session), ui_(ui),
      onConnected_(std::move(onConnected))
{
    buildRememberedServerItems();
}

ServerConnectionController::~ServerConnectionController() = default;

// Rebuilds the whole list from the settings and preselects the entry with selectKey, or the saved
// server address when no key is given. With no match the choice stays -1. Indexes handed out
// earlier are void afterwards, so a caller with a visible list must follow with choicesChanged(),
// as renameRememberedServer does.
void ServerConnectionController::buildRememberedServerItems(std::optional<QString> selectKey)
{
    const QString select = selectKey.value_or(core::hostEntryKey(settings_.serverIp(), settings_.serverPort()));
    remembered_.clear();
    chosenRemembered_ = -1;
    for (const auto &[key, entry] : settings_.successfulServers()) {
        if (entry.ip.isEmpty() || entry.port.isEmpty())
            continue;
        RememberedServerItem item;
        // The key is built anew from the address and port rather than taken from the map, so it
        // compares equal to a select key made by the same function.
        item.key = core::hostEntryKey(entry.ip, entry.port);
        const QString name = entry.name.trimmed();
        item.label = name.isEmpty() ? item.key : name;
        item.rightToLeft = !name.isEmpty() && core::isPersian();
        item.entry = entry;
        remembered_.push_back(item);
        if (item.key == select)
            chosenRemembered_ = int(remembered_.size()) - 1; // the last match wins
    }
}

// Compares address and port alone; the name a discovered server reports plays no part. With no
// successful sign-in stored yet the answer is false, so on a new kiosk even a single find goes to
// the chooser.
bool ServerConnectionController::isRememberedServer(const DiscoveredServer &server) const
{
    const QString key = core::hostEntryKey(server.host, QString::number(server.port));
    for (const auto &[k, entry] : settings_.successfulServers())
        if (core::hostEntryKey(entry.ip.trimmed(), entry.port.trimmed()) == key)
            return true;
    return false;
}

QCoro::Task<> ServerConnectionController::start()
{
    ui_.setOkState(ButtonState::inactive);
    ui_.setConnectState(ButtonState::loading);
    const auto found = co_await core::guarded(
        life_, finder_.discoverServers(settings_.serverPort(), settings_.serverIp(), settings_.selectedDbName()));
    if (!found)
        co_return;
    // No servers leaves the optional empty and takes the failure path in takeServer; one
    // remembered server is taken directly; one unknown server, or two of which one is remembered,
    // opens the chooser.
    const QList<DiscoveredServer> &servers = *found;
    std::optional<DiscoveredServer> server;
    // A discovery offer proves nothing about who sent it: only a server this kiosk has already
    // signed in to is taken by itself; any other the operator confirms in the finder.
    if (servers.size() == 1 && isRememberedServer(servers.front())) {
        server = servers.front();
    } else if (!servers.empty()) {
        const auto chosen = co_await core::guarded(life_, ui_.chooseServer(servers));
        if (!chosen)
            co_return;
        server = *chosen;
    }
    co_await takeServer(server);
}

// The common continuation of discovery and of a typed address. An empty server means none was
// reached or picked: it marks the failure and opens the diagnostics. Otherwise the address is
// stored, the lists are loaded and the sign-in starts.
QCoro::Task<> ServerConnectionController::takeServer(std::optional<DiscoveredServer> server)
{
    if (!server) {
        // Must be cleared before the diagnostics open: openConnectionDiagnostics reads this flag
        // after the dialog closes to tell whether a server was chosen there, and an old true would
        // start a sign-in to the server that just failed.
        settings_.setServerChosen(false);
        ui_.setOkState(ButtonState::inactive);
        ui_.setConnectState(ButtonState::fail, core::serverUnreachableText().text());
        ui_.choicesChanged();
        co_await openConnectionDiagnostics();
        co_return;
    }
    // Comes before the loads and the sign-in, because the later steps read the server address back
    // from the settings and not from this parameter.
    const bool applied = co_await core::guarded(life_, settings_.applyServerAddress(server->host, QString::number(server->port)));
    if (!applied)
        co_return;
    ui_.setAddressFields(server->host, QString::number(server->port));
    const bool loaded = co_await core::guarded(life_, loadFiscalYearsAndCashDesks());
    if (!loaded)
        co_return;
    ui_.setOkState(ButtonState::idle);
    ui_.setConnectState(ButtonState::success);
    ui_.choicesChanged();
    co_await signInToServer();
}

// Checks the address and moves on to the port; it neither stores the text nor connects. A valid
// address also clears an alarm or result left on the connect button by an earlier attempt.
void ServerConnectionController::submitAddress(const QString &text)
{
    if (net::isValidIPv4(text)) {
        ui_.focusPort();
        if (ui_.connectState() != ButtonState::idle)
            ui_.setConnectState(ButtonState::idle);
    } else {
        ui_.setConnectState(ButtonState::alarm, pick(QStringLiteral("آدرس معتبر نیست"), QStringLiteral("The IP is not valid")));
    }
}

QCoro::Task<> ServerConnectionController::connectToEnteredServer()
{
    // The address and port are read once, before the first wait, so edits made in the fields
    // during the check do not change which server is taken.
    const QString host = ui_.addressText().trimmed();
    const QString portText = ui_.portText().trimmed();
    if (!net::isValidIPv4(host)) {
        ui_.setConnectState(ButtonState::alarm, pick(QStringLiteral("آدرس معتبر نیست"), QStringLiteral("The IP is not valid")));
        co_return;
    }
    // Checked on the text before toInt(), which gives 0 for text that is not a number.
    if (!core::isValidServerPort(portText)) {
        ui_.setConnectState(ButtonState::alarm, pick(QStringLiteral("پورت باید عددی بین ۱ تا ۶۵۵۳۵ باشد"),
                                                     QStringLiteral("The port must be a number between 1 and 65535")));
        co_return;
    }
    const int port = portText.toInt();
    ui_.setConnectState(ButtonState::loading);
    // Two layers: the outer result tells whether the controller still lives, the inner one whether
    // the server answered within nine seconds. No answer passes an empty server to takeServer,
    // which shows the failure.
    const auto answer = co_await core::guarded(life_, finder_.checkClientConnection(port, settings_.selectedDbName(), host, 9s));
    if (!answer)
        co_return;
    // Named, not a temporary inside the co_await: GCC 12 ends such temporaries too early.
    std::optional<DiscoveredServer> server;
    if (*answer)
        server = DiscoveredServer{host, port, std::nullopt};
    co_await takeServer(server);
}

// Fills the fields and resets the connect button but opens no connection; the index refers to
// remembered_ as last built.
void ServerConnectionController::onRememberedServerSelected(int index)
{
    if (index < 0 || index >= int(remembered_.size()))
        return;
    chosenRemembered_ = index;
    const core::HostEntry &entry = remembered_[size_t(index)].entry;
    ui_.setAddressFields(entry.ip, entry.port);
    ui_.setConnectState(ButtonState::idle);
    ui_.choicesChanged();
}

QCoro::Task<> ServerConnectionController::renameRememberedServer()
{
    if (chosenRemembered_ < 0)
        co_return;
    // A copy, not a reference: remembered_ may be rebuilt while the name dialog is open, which
    // would leave a reference dangling.
    const core::HostEntry entry = remembered_[size_t(chosenRemembered_)].entry;
    const auto answer = co_await core::guarded(
        life_, ui_.askServerName(pick(QStringLiteral("نام سرور"), QStringLiteral("Server name")) + QStringLiteral(":   ") + entry.ip,
                                 entry.name));
    // The order matters: the first test must pass before ui_ may be touched, and the inner answer
    // must exist before it is trimmed. A cancelled dialog or a name of spaces keeps the old name.
    if (!answer || !ui_.isShown() || !*answer || (*answer)->trimmed().isEmpty())
        co_return;
    setRememberedServerName(**answer, entry.ip, entry.port);
    // Passing the key keeps the renamed server selected; the default would jump to the server
    // saved in the settings.
    buildRememberedServerItems(core::hostEntryKey(entry.ip, entry.port));
    ui_.choicesChanged();
}

// Changes the name of an existing entry and keeps its address and port. An unknown server is
// ignored, so a rename cannot add one.
void ServerConnectionController::setRememberedServerName(const QString &name, const QString &host, const QString &port)
{
    const QString key = core::hostEntryKey(host.trimmed(), port.trimmed());
    for (const auto &[k, entry] : settings_.successfulServers()) {
        if (k != key)
            continue;
        core::HostEntry renamed = entry;
        renamed.name = name.trimmed();
        settings_.setSuccessfulServer(key, renamed);
        settings_.save();
        return;
    }
}

// Adds or refreshes the entry for a server and saves the settings. A blank address or port returns
// early, and then nothing is saved either.
void ServerConnectionController::rememberServer(const QString &host, const QString &port)
{
    const QString ip = host.trimmed();
    const QString p = port.trimmed();
    if (ip.isEmpty() || p.isEmpty())
        return;
    const QString key = core::hostEntryKey(ip, p);
    // An existing name is carried over, otherwise each new sign-in would wipe what the operator
    // typed in renameRememberedServer.
    QString name;
    for (const auto &[k, entry] : settings_.successfulServers())
        if (k == key)
            name = entry.name;
    settings_.setSuccessfulServer(key, core::HostEntry{ip, p, name});
    settings_.save();
}

// Opens one diagnostics dialog at a time; a second call while it is open returns at once. When the
// dialog leaves a server chosen, this resumes with the same load and sign-in steps as takeServer.
QCoro::Task<> ServerConnectionController::openConnectionDiagnostics()
{
    if (!ui_.isShown() || diagnosticsOpen_)
        co_return;
    diagnosticsOpen_ = true;
    const bool closed = co_await core::guarded(life_, ui_.openDiagnostics(ui_.addressText(), ui_.portText(), settings_.selectedDbName()));
    if (!closed)
        co_return;
    diagnosticsOpen_ = false;
    if (!ui_.isShown() || !settings_.serverChosen())
        co_return;
    // Read after the dialog has closed, since it may have changed the saved address.
    const QString host = settings_.serverIp();
    ui_.setAddressFields(host, settings_.serverPort());
    const bool loaded = co_await core::guarded(life_, loadFiscalYearsAndCashDesks());
    if (!loaded)
        co_return;
    ui_.setOkState(ButtonState::idle);
    ui_.setConnectState(ButtonState::success);
    co_await signInToServer();
}

// The years go first: that load may replace the selected database name and refreshes the
// connection state, and the desks are to be fetched with both settled.
QCoro::Task<> ServerConnectionController::loadFiscalYearsAndCashDesks()
{
    const bool yearsLoaded = co_await core::guarded(life_, loadFiscalYearChoices());
    if (!yearsLoaded)
        co_return;
    const bool desksLoaded = co_await core::guarded(life_, loadCashDeskChoices());
    if (!desksLoaded)
        co_return;
    // Unlock, refresh, then lock: the lock left from an earlier load must go first, and the lock
    // for a desk bound to this machine must come after the refresh.
    ui_.lockCashDeskChoice(false); // a fresh combo is enabled again
    ui_.choicesChanged();
    lockOwnCashDeskCombo();
}

QCoro::Task<> ServerConnectionController::loadFiscalYearChoices()
{
    // Emptied before the request, so the screen does not offer old years while it waits; a sign-in
    // started in that gap finds no chosen year.
    fiscalYears_.clear();
    chosenFiscalYear_ = -1;
    fiscalYearsFailed_ = false;
    auto years = co_await core::guarded(life_, api_.fetchFiscalYears());
    if (!years)
        co_return;
    // Another load may have run meanwhile (Refresh pressed twice): this reply decides alone.
    fiscalYears_ = std::move(years->items);
    fiscalYearsFailed_ = years->failed;
    // Reset again because a parallel load may have set it during the wait. An index of 4 from its
    // list would point past the end of a new list of three.
    chosenFiscalYear_ = -1;
    for (size_t i = 0; i < fiscalYears_.size(); ++i)
        if (fiscalYears_[i].dbName == settings_.selectedDbName())
            chosenFiscalYear_ = int(i);
    // With years a, b, c and b saved, index 1 is chosen. If the saved name is not in the list,
    // index 0 is chosen and a becomes the selected name. An empty list keeps -1 and leaves the
    // saved name alone.
    if (!fiscalYears_.empty() && chosenFiscalYear_ < 0) {
        chosenFiscalYear_ = 0;
        settings_.setSelectedDbName(fiscalYears_.front().dbName); // in memory only
    }
    settings_.refreshConnectionState();
}

// Prefers the desk whose hwid equals this machine's id and otherwise falls back to the first one.
// An empty list leaves -1, which checkVersionsAndChoices turns into an alarm on the Ok button.
QCoro::Task<> ServerConnectionController::loadCashDeskChoices()
{
    cashDesks_.clear();
    chosenCashDesk_ = -1;
    cashDesksFailed_ = false;
    auto desks = co_await core::guarded(life_, api_.fetchCashDesks());
    if (!desks)
        co_return;
    cashDesks_ = std::move(desks->items);
    cashDesksFailed_ = desks->failed;
    chosenCashDesk_ = -1;
    const QString machine = settings_.machineId();
    for (size_t i = 0; i < cashDesks_.size(); ++i)
        if (cashDesks_[i].hwid && *cashDesks_[i].hwid == machine)
            chosenCashDesk_ = int(i); // the last bound desk wins
    if (!cashDesks_.empty() && chosenCashDesk_ < 0)
        chosenCashDesk_ = 0;
}

// Locks the choice when the chosen desk already belongs to this machine. The first desk chosen as
// a mere fallback fails the hwid test and stays open to change.
void ServerConnectionController::lockOwnCashDeskCombo()
{
    if (chosenCashDesk_ < 0)
        return;
    const CashDesk &desk = cashDesks_[size_t(chosenCashDesk_)];
    if (!desk.id.isEmpty() && desk.hwid && *desk.hwid == settings_.machineId())
        ui_.lockCashDeskChoice(true);
}

void ServerConnectionController::chooseCashDesk(int index)
{
    if (index >= 0 && index < int(cashDesks_.size()))
        chosenCashDesk_ = index; // nothing is saved
}

// An explicit choice is saved at once, unlike the fallback in loadFiscalYearChoices. A bad index,
// such as -1 from an empty combo, changes nothing.
void ServerConnectionController::chooseFiscalYear(int index)
{
    if (index < 0 || index >= int(fiscalYears_.size()))
        return;
    chosenFiscalYear_ = index;
    settings_.setSelectedDbName(fiscalYears_[size_t(index)].dbName);
    settings_.save();
}

void ServerConnectionController::setUseLocalKeyboard(bool on)
{
    settings_.setUseLocalKeyboard(on);
    settings_.save();
}

// Runs the gates in a fixed order: kiosk version, service version, desk, year. The first that
// fails ends the checks, so with both versions refused the operator sees just the kiosk update
// warning.
QCoro::Task<ServerConnectionController::ChecksVerdict> ServerConnectionController::checkVersionsAndChoices()
{
    if (updating_)
        co_return ChecksVerdict::stop;
    const auto kioskAnswer = co_await core::guarded(life_, api_.checkKioskVersionAllowed());
    if (!kioskAnswer)
        co_return ChecksVerdict::stop;
    const auto serviceAnswer = co_await core::guarded(life_, api_.checkServiceVersionAllowed());
    if (!serviceAnswer)
        co_return ChecksVerdict::stop;
    // Here the outer optional has been unwrapped; the inner one is empty when there is no verdict
    // on the version. That counts as a stop, not as permission.
    const std::optional<bool> kiosk = *kioskAnswer;
    const std::optional<bool> service = *serviceAnswer;
    if (!kiosk || !service)
        co_return ChecksVerdict::stop;
    const QString alarmTitle = pick(QStringLiteral("هشدار"), QStringLiteral("Alarm"));
    const QString understood = pick(QStringLiteral("متوجه شدم"), QStringLiteral("I Understand"));
    if (!*kiosk) {
        // The screen may close while the warning is up (its window takes the dialog with it): then
        // no update starts.
        if (ui_.isShown()) {
            const bool warningClosed = co_await core::guarded(
                life_, ui_.showWarning(alarmTitle,
                                       pick(QStringLiteral("این نسخه باید به\u200cروزرسانی شود، بعد از به\u200cروزرسانی، برنامه دوباره راه\u200cاندازی می\u200cشود"),
                                            QStringLiteral("This version requires an update. The application will restart after the update.")),
                                       understood));
            // This wait needs no guard because no member is touched after it; the caller guards
            // the whole check.
            if (warningClosed)
                co_await ui_.runKioskUpdater();
        }
        co_return ChecksVerdict::stop;
    }
    if (!*service) {
        if (ui_.isShown())
            co_await ui_.showWarning(alarmTitle,
                                     pick(QStringLiteral("نسخه سرویس نیاز به به روز رسانی دارد"),
                                          QStringLiteral("The service version needs to be updated")),
                                     understood);
        co_return ChecksVerdict::stop;
    }
    // A list the server failed to give is said as such: "Choose a POS!" over an empty combo would
    // send the operator looking for a desk that was never offered.
    if (chosenCashDesk_ < 0 || cashDesks_[size_t(chosenCashDesk_)].id.isEmpty()) {
        ui_.setOkState(ButtonState::alarm, cashDesksFailed_ ? cashDeskListFailedText().text()
                                                            : pick(QStringLiteral("صندوق را انتخاب کنید!"), QStringLiteral("Choose a POS!")));
        co_return ChecksVerdict::stopShownOnOk;
    }
    if (chosenFiscalYear_ < 0) {
        ui_.setOkState(ButtonState::alarm, fiscalYearsFailed_ ? fiscalYearListFailedText().text()
                                                              : pick(QStringLiteral("سال مالی را انتخاب کنید"), QStringLiteral("Select the fiscal year")));
        co_return ChecksVerdict::stopShownOnOk;
    }
    // Reaching this point guarantees that both chosen indexes are 0 or more; runSignIn relies on
    // it when it indexes the two lists without a test of its own.
    co_return ChecksVerdict::goOn;
}

// Returns true when a usable token is in place. A stored token is tried first, and a password is
// asked for if there is none or the server refused it. False makes runSignIn set the Ok button to
// idle.
QCoro::Task<bool> ServerConnectionController::ensureKioskToken()
{
    if (settings_.hasApiToken()) {
        const auto verdict = co_await core::guarded(life_, api_.validateApiToken());
        if (!verdict)
            co_return false;
        // Three outcomes: true keeps the token and goes on, empty keeps it but stops with a
        // warning, false drops it and asks for the password. Testing just for not true would throw
        // away a good token whenever the server gives no verdict.
        const std::optional<bool> valid = *verdict;
        if (valid == true)
            co_return true;
        if (!valid) {
            // The server neither took nor refused the token: say so rather than stopping mutely.
            if (ui_.isShown())
                co_await ui_.showWarning(warningTitle(),
                                         pick(QStringLiteral("سرور درستی ورود را تأیید نکرد؛ دوباره تلاش کنید."),
                                              QStringLiteral("The server could not confirm the sign-in. Please try again.")));
            co_return false;
        }
        const bool forgotten = co_await core::guarded(life_, settings_.forgetApiToken(settings_.serverIp(), settings_.serverPort()));
        if (!forgotten)
            co_return false;
    }
    if (!ui_.isShown())
        co_return false;
    const auto password = co_await core::guarded(life_, ui_.askPassword());
    // A cancelled dialog and an empty password both end the sign-in without a request or a
    // warning.
    if (!password || password->isEmpty())
        co_return false;
    TokenReply token;
    // Carries the lockout out of the catch block, because C++ allows no co_await inside a handler
    // and the warning has to be awaited.
    std::optional<int> lockedOutFor;
    try {
        const auto reply = co_await core::guarded(life_, api_.requestKioskToken(*password));
        if (!reply)
            co_return false;
        token = *reply;
    } catch (const LoginRateLimitedException &e) {
        lockedOutFor = e.seconds();
    }
    if (lockedOutFor) {
        if (ui_.isShown())
            co_await ui_.showWarning(warningTitle(), core::loginLockoutMessage(*lockedOutFor));
        co_return false;
    }
    if (token.kind != TokenReply::Kind::granted) {
        // Only the server's own no is a wrong password; a request it never answered is said so.
        const QString text = token.kind == TokenReply::Kind::refused
                                 ? pick(QStringLiteral("کلمه عبور نادرست است"), QStringLiteral("Incorrect password"))
                                 : core::serverDidNotAnswerText().text();
        if (ui_.isShown())
            co_await ui_.showWarning(warningTitle(), text);
        co_return false;
    }
    // A failure to protect the token throws through runSignIn into signInToServer, which logs it
    // and sets the Ok button to idle.
    co_await settings_.storeApiToken(settings_.serverIp(), settings_.serverPort(), token.token);
    co_return true;
}

// The one entrance to runSignIn. It keeps two runs from overlapping and turns an exception into a
// log line and an idle Ok button; a call during a run returns without effect.
QCoro::Task<> ServerConnectionController::signInToServer()
{
    // The automatic sign-in and an Ok press must not run side by side.
    if (signingIn_)
        co_return;
    signingIn_ = true;
    // An exception reaches here only while this controller lives.
    bool here = true;
    try {
        // False means the controller went during the run, so signingIn_ no longer exists and must
        // not be written. After an exception the value stays true and the flag is released.
        here = co_await core::guarded(life_, runSignIn());
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Login Exception: ") + QString::fromUtf8(e.what()));
        ui_.setOkState(ButtonState::idle);
    } catch (...) {
        core::writeAppLog(QStringLiteral("Login Exception: unknown error"));
        ui_.setOkState(ButtonState::idle);
    }
    if (here)
        signingIn_ = false;
}

// The Ok button keeps its loading state until the warning is closed. On a hidden screen the
// warning is skipped but the button is still reset.
QCoro::Task<> ServerConnectionController::stopWithWarning(QString text)
{
    if (ui_.isShown()) {
        const bool closed = co_await core::guarded(life_, ui_.showWarning(warningTitle(), text));
        if (!closed)
            co_return;
    }
    ui_.setOkState(ButtonState::idle);
}

// Runs the sign-in in order: checks, token, desk still free, confirmation, binding, event port,
// session, settings, handover. The session is filled after the server has bound the desk, so a
// stop at an earlier step leaves it untouched. Each stop while the controller lives resets the Ok
// button, except where an alarm on it must stay visible.
QCoro::Task<> ServerConnectionController::runSignIn()
{
    if (updating_) {
        ui_.setOkState(ButtonState::idle);
        co_return;
    }
    ui_.setOkState(ButtonState::loading, pick(QStringLiteral("ارتباط با سرور..."), QStringLiteral("Connecting to the server...")));
    if (!settings_.serverChosen()) {
        ui_.setOkState(ButtonState::idle);
        co_return;
    }
    // A missing cash desk or fiscal year stays on the Ok button until its alarm falls back by
    // itself: setting idle at once would hide why nothing happened.
    const auto checks = co_await core::guarded(life_, checkVersionsAndChoices());
    if (!checks || *checks == ChecksVerdict::stopShownOnOk)
        co_return;
    if (*checks == ChecksVerdict::stop) {
        ui_.setOkState(ButtonState::idle);
        co_return;
    }
    // The choices as they were checked: a Refresh while the token is checked empties and refills
    // the lists under this run.
    const CashDesk desk = cashDesks_[size_t(chosenCashDesk_)];
    const FiscalYear year = fiscalYears_[size_t(chosenFiscalYear_)];
    const auto haveToken = co_await core::guarded(life_, ensureKioskToken());
    if (!haveToken)
        co_return;
    if (!*haveToken) {
        ui_.setOkState(ButtonState::idle);
        co_return;
    }
    // Asked just before the binding, as the desk list may be old by now and another device may
    // have taken the desk since it was loaded.
    const auto selectedBefore = co_await core::guarded(life_, api_.isCashDeskSelectedBefore(desk.id));
    if (!selectedBefore)
        co_return;
    if (*selectedBefore) {
        co_await stopWithWarning(pick(QStringLiteral("این صندوق قبلا انتخاب شده است!"), QStringLiteral("This POS has already been selected!")));
        co_return;
    }
    if (!ui_.isShown()) {
        ui_.setOkState(ButtonState::idle);
        co_return;
    }
    if (settings_.firstLogin()) {
        const auto sure = co_await core::guarded(
            life_, ui_.askYesNo(pick(QStringLiteral("انتخاب صندوق"), QStringLiteral("Select POS")),
                                pick(QStringLiteral("صندوق فقط یک بار قابل انتخاب می\u200cباشد، از صندوق انتخاب شده اطمینان دارید؟"),
                                     QStringLiteral("The Point of Sale (POS) can only be selected once. Are you sure this is the correct one?"))));
        if (!sure)
            co_return;
        // Anything but a yes stops here, before the server is asked to bind the desk.
        if (*sure != true) {
            ui_.setOkState(ButtonState::idle);
            co_return;
        }
    }
    // A desk the server did not bind to this machine is no sign-in at all.
    const auto assigned = co_await core::guarded(life_, api_.assignCashDeskToMachine(desk.id));
    if (!assigned)
        co_return;
    if (!*assigned) {
        co_await stopWithWarning(pick(QStringLiteral("صندوق به این دستگاه اختصاص داده نشد!"),
                                      QStringLiteral("The POS could not be assigned to this device!")));
        co_return;
    }
    // Fetched before signIn() so that the session receives the desk, the user and the port in one
    // call.
    const auto pushPort = co_await core::guarded(life_, api_.fetchAutoUpdatePort());
    if (!pushPort)
        co_return;
    session_.signIn(desk, SignInSession::kioskUser(), *pushPort);
    // Written again from the copy taken after the checks: a Refresh during the run may have put
    // another year's database name into the settings.
    settings_.setSelectedDbName(year.dbName);
    api_.startServerWideFetches();
    // The flag is still true during this dialog on a first login. If the controller goes while it
    // is open, the flag stays set and the next sign-in asks and opens the settings again.
    if (ui_.isShown() && settings_.firstLogin()) {
        const bool settingsClosed = co_await core::guarded(life_, ui_.openKioskSettings());
        if (!settingsClosed)
            co_return;
    }
    // Must precede rememberServer, whose save() also writes this flag and the database name set
    // above.
    settings_.setFirstLogin(false);
    rememberServer(settings_.serverIp(), settings_.serverPort());
    // Called last, when the session and settings are complete; an empty callback is allowed.
    if (onConnected_)
        onConnected_();
}

} // namespace brelo::net::ui

namespace brelo::net::ui {

// Forwards to the network function of the same name. Awaiting it here, rather than returning its
// task, keeps the by-value strings alive in this frame until the search ends.
QCoro::Task<QList<DiscoveredServer>> LanServerFinder::discoverServers(QString port, QString savedAddress, QString dbName)
{
    co_return co_await net::discoverServers(port, savedAddress, dbName);
}

QCoro::Task<std::optional<DiscoveredServer>> LanServerFinder::checkClientConnection(int port, QString dbName, QString host,
                                                                                   std::chrono::milliseconds timeout)
{
    co_return co_await net::checkClientConnection(port, dbName, host, std::nullopt, timeout);
}

} // namespace brelo::net::ui
