/*
 * Runs a ServerConnectionController against fakes of the server finder, the API, the settings and
 * the screen, and checks what those fakes recorded. A controller test builds its own Fakes,
 * scripts answers by setting fields, then waits for one of the controller's coroutines. The path
 * under test goes from an address, typed or discovered, through loading desks and fiscal years to
 * sign-in, which ends in the connected callback. Answers must be set before the step that reads
 * them, so the lists come before ready() and the token verdicts after it. The last test stands
 * apart and checks the wording of the login lockout message.
 */
#include "core/language.h"
#include "core/servertexts.h"
#include "net/connectionfakes.h"
#include "net/ui/serverconnectioncontroller.h"
#include "support/testenv.h"

#include <QtTest>
#include <deque>

using namespace brelo;
using namespace brelo::net::ui;
using namespace std::chrono_literals;

namespace {

using namespace brelo::test;

// Holds one controller with everything it is given. Members are destroyed in reverse order, so the
// controller, declared last, goes before the fakes and the session it was handed.
struct Fakes {
    FakeFinder finder;
    FakeApi api;
    FakeSettings settings;
    FakeUi ui;
    net::SignInSession session;
    // Counts runs of the connected callback instead of noting that it ran, so a second call would
    // show up as 2 where a test expects 1.
    int connected = 0;
    std::unique_ptr<ServerConnectionController> controller;
    // Builds the controller, replacing an earlier one, so a reference from a previous call dangles
    // afterwards. The callback captures this, so a Fakes object must stay where it is once make()
    // has run.
    ServerConnectionController &make()
    {
        controller = std::make_unique<ServerConnectionController>(finder, api, settings, session, ui, [this] { ++connected; });
        return *controller;
    }
    // Ready for sign-in: a server chosen and the lists loaded.
    ServerConnectionController &ready()
    {
        auto &c = make();
        settings.chosen = true;
        // Loads whatever desks and years the API fake holds now. A test that needs other lists
        // sets them before ready(); a change made later counts only after another load.
        QCoro::waitFor(c.loadFiscalYearsAndCashDesks());
        // Forgets the calls made by the load above, so that tests can compare the whole call list
        // of the sign-in from its first entry.
        api.calls.clear();
        settings.calls.clear();
        return c;
    }
};

const QString badIp = "The IP is not valid";
const QString badPort = "The port must be a number between 1 and 65535";

} // namespace

// Lets the enum travel in a QVariant, which is how QFETCH gets the token column of tokenDecisions.
// The macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(brelo::net::TokenReply::Kind)

class TestServerConnection : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The expected texts in this class are mostly English
    // literals, so they hold only while this language is set.
    void initTestCase() { test::setUpTestCase(test::english); }
    // Qt Test calls this before each test function and again before each data row, so rows start
    // from the same setup.
    void init()
    {
        test::setUpTest();
    }

    // Rows with an alarm text must be stopped by the check itself; rows with an empty one must get
    // as far as asking the finder. The port rows sit on both sides of the limits: 0 and 65536
    // fail, 1 and 65535 pass.
    void addressAndPortValidation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("alarm"); // "" when the check runs
        QTest::newRow("part above 255") << "300.1.1.1" << "36366" << badIp;
        QTest::newRow("three parts") << "192.168.1" << "36366" << badIp;
        QTest::newRow("leading zero") << "192.168.1.010" << "36366" << badIp;
        QTest::newRow("double zero") << "192.168.00.1" << "36366" << badIp;
        QTest::newRow("blank address") << "  " << "36366" << badIp;
        QTest::newRow("port 0") << "192.168.1.10" << "0" << badPort;
        QTest::newRow("port 65536") << "192.168.1.10" << "65536" << badPort;
        QTest::newRow("empty port") << "192.168.1.10" << "" << badPort;
        QTest::newRow("port 65535") << "192.168.1.10" << "65535" << "";
        QTest::newRow("zero part and spaces") << " 10.0.0.1 " << " 1 " << "";
        QTest::newRow("255 parts") << "255.255.255.255" << "36366" << "";
    }
    void addressAndPortValidation()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, alarm);
        Fakes f;
        auto &c = f.make();
        f.ui.address = address;
        f.ui.port = port;
        // With a finder that gives no answer, a valid address ends at the check call, so these
        // rows need no lists, token or password.
        f.finder.answers = false;
        QCoro::waitFor(c.connectToEnteredServer());
        if (!alarm.isEmpty()) {
            QCOMPARE(f.ui.connect, ButtonState::alarm);
            QCOMPARE(f.ui.connectText, alarm);
            // A refused entry must leave no trace beyond the button: the finder is not asked and
            // nothing is saved.
            QVERIFY(f.finder.calls.isEmpty());
            QCOMPARE(f.settings.saves, 0);
        } else {
            QCOMPARE(f.finder.calls.size(), 1);
            QVERIFY(f.finder.calls.front().startsWith("check " + address.trimmed() + ":"));
            QVERIFY(f.finder.calls.front().endsWith(" 9000"));
        }
    }

    void submitAddressMovesFocusOrAlarms()
    {
        Fakes f;
        auto &c = f.make();
        // Starts from a failed button, so the idle state expected below can come only from
        // submitAddress clearing the old failure.
        f.ui.connect = ButtonState::fail;
        c.submitAddress("10.1.2.3");
        QVERIFY(f.ui.portFocused);
        QCOMPARE(f.ui.connect, ButtonState::idle);
        // Three parts are not an address. The focus flag is still set from the first call, so only
        // the button tells the outcome here.
        c.submitAddress("10.1.2");
        QCOMPARE(f.ui.connect, ButtonState::alarm);
        QCOMPARE(f.ui.connectText, badIp);
    }

    void typedServerUnreachableOpensDiagnosticsOnce()
    {
        Fakes f;
        auto &c = f.make();
        f.ui.address = "10.1.2.3";
        f.ui.port = "36366";
        f.finder.answers = false;
        // The hook runs while the first diagnostics are open and asks for them again. That inner
        // call has to return without opening a second one, which is why the count below stays at
        // 1.
        f.ui.duringDiagnostics = [&] { QCoro::waitFor(c.openConnectionDiagnostics()); }; // a second request while open
        QCoro::waitFor(c.connectToEnteredServer());
        QCOMPARE(f.ui.connect, ButtonState::fail);
        QCOMPARE(f.ui.connectText, QStringLiteral("Could not connect to the server!"));
        QCOMPARE(f.ui.ok, ButtonState::inactive);
        QCOMPARE(f.ui.diagnostics, 1);
        // Without a reachable server neither the lists nor the version checks may be requested.
        QVERIFY(f.api.calls.isEmpty());
    }

    void diagnosticsThatFixTheServerGoOnToSignIn()
    {
        Fakes f;
        auto &c = f.make();
        // Stands for a user who repairs the address inside the diagnostics. When they close,
        // start() has to notice the chosen server and carry on to sign-in instead of stopping at
        // the failure.
        f.ui.duringDiagnostics = [&] { QCoro::waitFor(f.settings.applyServerAddress("127.0.0.1", "36370")); };
        // A held token keeps the password dialog out of the run, so one start() can go all the way
        // to the connected callback.
        f.settings.token = true;
        QCoro::waitFor(c.start());
        QCOMPARE(f.ui.diagnostics, 1);
        QCOMPARE(f.connected, 1);
        // The fields on the screen must show the address applied in the diagnostics, not the one
        // from before.
        QCOMPARE(f.ui.address, QStringLiteral("127.0.0.1"));
        QCOMPARE(f.ui.port, QStringLiteral("36370"));
    }

    void discoveryBranches_data()
    {
        QTest::addColumn<QList<DiscoveredServer>>("found");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<std::optional<int>>("finderPick"); // nullopt: the finder is closed
        QTest::addColumn<bool>("finderShown");
        QTest::addColumn<QString>("applied"); // "" when no server was taken
        using List = QList<DiscoveredServer>;
        const DiscoveredServer a{"127.0.0.1", 36366, "Shop"}, b{"127.0.0.2", 36367, std::nullopt};
        QTest::newRow("none") << List{} << false << std::optional<int>() << false << "";
        // A single server that is already remembered is taken without showing the finder. The same
        // server unknown to the settings needs a confirmation, as the next row shows.
        QTest::newRow("one remembered") << List{a} << true << std::optional<int>() << false << "127.0.0.1:36366";
        QTest::newRow("one new, confirmed") << List{a} << false << std::optional<int>(0) << true << "127.0.0.1:36366";
        QTest::newRow("one new, closed") << List{a} << false << std::optional<int>() << true << "";
        // Being remembered does not help once two servers answer: a is known here, yet the finder
        // opens and the user's pick of b wins.
        QTest::newRow("two, second picked") << List{a, b} << true << std::optional<int>(1) << true << "127.0.0.2:36367";
        QTest::newRow("two, closed") << List{a, b} << true << std::optional<int>() << true << "";
    }
    void discoveryBranches()
    {
        QFETCH(QList<DiscoveredServer>, found);
        QFETCH(bool, remembered);
        QFETCH(std::optional<int>, finderPick);
        QFETCH(bool, finderShown);
        QFETCH(QString, applied);
        Fakes f;
        f.settings.ip = "127.0.0.9";
        f.settings.port = "4000";
        f.settings.db = "db1";
        if (remembered)
            f.settings.servers.push_back({"127.0.0.1:36366", {"127.0.0.1", "36366", ""}});
        f.finder.found = found;
        // Rows without a pick leave the fake's choice unset, which stands for a closed finder. The
        // guard also keeps the empty list of the first row from being indexed.
        if (finderPick)
            f.ui.finderChoice = found[*finderPick];
        f.settings.token = true;
        auto &c = f.make();
        QCoro::waitFor(c.start());
        QCOMPARE(f.finder.calls.front(), QStringLiteral("discover 4000 127.0.0.9 db1"));
        QCOMPARE(!f.ui.finderShown.isEmpty(), finderShown);
        if (finderShown)
            QCOMPARE(f.ui.finderShown, found);
        // No server taken, whether none was found or the finder was closed, leads to the same end:
        // diagnostics open once, the button shows the failure and no server counts as chosen.
        if (applied.isEmpty()) {
            QCOMPARE(f.ui.diagnostics, 1);
            QCOMPARE(f.ui.connect, ButtonState::fail);
            QVERIFY(!f.settings.chosen);
            QCOMPARE(f.connected, 0);
        } else {
            // Applying the address must be the first settings call, ahead of anything the list
            // load or the sign-in does with the settings.
            QCOMPARE(f.settings.calls.front(), "apply " + applied);
            QCOMPARE(f.ui.diagnostics, 0);
            QCOMPARE(f.connected, 1);
        }
    }

    void preselectionOfDeskAndYear()
    {
        Fakes f;
        // Matches the second year, so index 1 must be chosen instead of the default first one.
        f.settings.db = "db1401";
        f.api.years = {{"db1400", "1400"}, {"db1401", "1401"}};
        // Both d1 and d3 are bound to machine-1. Index 2 therefore shows that the search keeps the
        // last match and does not stop at the first.
        f.api.desks = {{"d1", "A", QString("machine-1"), "w"}, {"d2", "B", std::nullopt, "w"},
                       {"d3", "C", QString("machine-1"), "w"}};
        auto &c = f.make();
        QCoro::waitFor(c.loadFiscalYearsAndCashDesks());
        QCOMPARE(f.api.calls, (QStringList{"AccountYear/getAccountYears", "Cash/getAll"}));
        QCOMPARE(c.chosenFiscalYear(), 1);
        QCOMPARE(c.chosenCashDesk(), 2); // the last desk bound to this machine
        QVERIFY(f.ui.locked);
        QCOMPARE(f.settings.calls, QStringList{"refresh"});

        // No saved year matches: the first is chosen in memory only; no bound desk: the first, unlocked.
        f.settings.db = "other";
        f.api.desks = {{"d1", "A", QString("elsewhere"), "w"}, {"d2", "B", std::nullopt, "w"}};
        // Loads again on the same controller, which still holds year 1 and desk 2. Desk 2 would
        // now lie past the end of a list of two, so both choices have to be worked out afresh.
        QCoro::waitFor(c.loadFiscalYearsAndCashDesks());
        QCOMPARE(c.chosenFiscalYear(), 0);
        // The fallback year is written into the settings object, so later requests can use it, but
        // the save count below stays at 0.
        QCOMPARE(f.settings.db, QStringLiteral("db1400"));
        QCOMPARE(c.chosenCashDesk(), 0);
        QVERIFY(!f.ui.locked);
        QCOMPARE(f.settings.saves, 0);

        c.chooseCashDesk(1);
        QCOMPARE(f.settings.saves, 0); // a desk is not saved
        c.chooseFiscalYear(1);
        QCOMPARE(f.settings.db, QStringLiteral("db1401"));
        QCOMPARE(f.settings.saves, 1); // a year is saved at once
    }

    void rememberedServerItems()
    {
        Fakes f;
        f.settings.ip = "10.0.0.2";
        f.settings.port = "36366";
        // Four stored entries give two items. An entry lacking its address or its port is left
        // out, so indexes in the item list need not match those in the settings.
        f.settings.servers = {{"10.0.0.1:36366", {"10.0.0.1", "36366", "  "}},
                              {"10.0.0.2:36366", {"10.0.0.2", "36366", " Front "}},
                              {":36366", {"", "36366", "no ip"}},
                              {"10.0.0.3:", {"10.0.0.3", "", "no port"}}};
        auto &c = f.make();
        const auto &items = c.rememberedServers();
        QCOMPARE(items.size(), size_t(2));
        // A name made only of blanks counts as no name and the key, address:port, is shown
        // instead. A real name loses its outer blanks, so " Front " becomes "Front".
        QCOMPARE(items[0].label, QStringLiteral("10.0.0.1:36366"));
        QCOMPARE(items[1].label, QStringLiteral("Front"));
        // The saved address and port match the second item, so that one is preselected.
        QCOMPARE(c.chosenRememberedServer(), 1);

        c.onRememberedServerSelected(0);
        QCOMPARE(f.ui.address, QStringLiteral("10.0.0.1"));
        QCOMPARE(f.ui.port, QStringLiteral("36366"));
        QVERIFY(f.finder.calls.isEmpty()); // nothing connects yet

        f.ui.nameAnswer = "   "; // blanks leave the name as it was
        QCoro::waitFor(c.renameRememberedServer());
        QCOMPARE(f.settings.saves, 0);
        // The prompt names the address and carries the stored name between the brackets, here
        // still the two raw blanks and not the label made from the key.
        QCOMPARE(f.ui.events.back(), QStringLiteral("name Server name:   10.0.0.1 [  ]"));

        f.ui.nameAnswer = " Back office ";
        QCoro::waitFor(c.renameRememberedServer());
        QCOMPARE(f.settings.saves, 1);
        // The answer is trimmed before it is stored, and the entry is changed in place under its
        // old key.
        QCOMPARE(f.settings.servers[0].second.name, QStringLiteral("Back office"));
        QCOMPARE(c.chosenRememberedServer(), 0); // the renamed entry stays chosen
        QCOMPARE(c.rememberedServers()[0].label, QStringLiteral("Back office"));

        c.setRememberedServerName("Ghost", "10.9.9.9", "1"); // unknown key: nothing
        QCOMPARE(f.settings.saves, 1);
    }

    // The decision on the API token, from the stored token's verdict to the password's answer.
    void tokenDecisions_data()
    {
        QTest::addColumn<bool>("held");
        // Three-valued: the server accepts the stored token, refuses it, or gives no clear
        // verdict. Only the refusal may cost the user the stored token.
        QTest::addColumn<std::optional<bool>>("valid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("rateLimit");
        QTest::addColumn<TokenReply::Kind>("token"); // what the password request comes to
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("settingsCalls");
        const std::optional<bool> yes = true, no = false, cannotTell;
        const auto granted = TokenReply::Kind::granted, refused = TokenReply::Kind::refused,
                   noVerdict = TokenReply::Kind::noVerdict;
        QTest::newRow("held and valid") << true << yes << "" << 0 << granted << true << "" << QStringList{};
        // The refused token is forgotten before the password is asked for, and the new one is
        // stored afterwards, so the order in this list matters.
        QTest::newRow("held and refused") << true << no << "pw" << 0 << granted << true << ""
                                          << QStringList{"forget 127.0.0.1:36366", "store 127.0.0.1:36366 tok"};
        // An unclear verdict neither drops the token nor asks for a password. The password is
        // scripted all the same, so that asking for it by mistake would be noticed.
        QTest::newRow("held, cannot tell") << true << cannotTell << "pw" << 0 << granted << false
                                           << "Warning: The server could not confirm the sign-in. Please try again." << QStringList{};
        // An empty password is how these rows express a cancelled dialog: no request is sent and
        // no warning appears.
        QTest::newRow("none, cancelled") << false << yes << "" << 0 << granted << false << "" << QStringList{};
        QTest::newRow("none, wrong password") << false << yes << "pw" << 0 << refused << false
                                              << "Warning: Incorrect password" << QStringList{};
        QTest::newRow("none, no verdict") << false << yes << "pw" << 0 << noVerdict << false
                                          << "Warning: The server did not answer. Please try again." << QStringList{};
        // The lockout takes precedence over the plain refusal: the text speaks of 120 s as 2
        // minutes instead of calling the password incorrect.
        QTest::newRow("none, locked out 120 s") << false << yes << "pw" << 120 << refused << false
            << "Warning: Too many unsuccessful login attempts. Please try again in 2 minutes." << QStringList{};
        QTest::newRow("none, right password") << false << yes << "pw" << 0 << granted << true << ""
                                              << QStringList{"store 127.0.0.1:36366 tok"};
    }
    void tokenDecisions()
    {
        QFETCH(bool, held);
        QFETCH(std::optional<bool>, valid);
        QFETCH(QString, password);
        QFETCH(int, rateLimit);
        QFETCH(TokenReply::Kind, token);
        QFETCH(bool, connected);
        QFETCH(QString, warning);
        QFETCH(QStringList, settingsCalls);
        Fakes f;
        auto &c = f.ready();
        f.settings.token = held;
        f.api.valid = valid;
        f.ui.passwords = {password};
        f.api.rateLimit = rateLimit;
        // The fake grants a token unless told otherwise. Taking the token away alone means no
        // verdict; the extra flag turns it into a refusal.
        if (token != TokenReply::Kind::granted) {
            f.api.token.reset();
            f.api.tokenRefused = token == TokenReply::Kind::refused;
        }
        QCoro::waitFor(c.signInToServer());
        QCOMPARE(f.connected, connected ? 1 : 0);
        QCOMPARE(f.ui.warnings.join("|"), warning);
        QCOMPARE(f.settings.calls, settingsCalls);
        const bool asked = f.ui.events.contains("password");
        // An empty optional is not equal to false, so the row where the server cannot tell expects
        // no password dialog. Testing !valid or !*valid instead would change that.
        QCOMPARE(asked, !held || valid == false);
        // A token request follows only when the dialog gave a password; a cancelled one must end
        // before the API is called.
        QCOMPARE(f.api.calls.contains("User/kioskToken pw"), asked && !password.isEmpty());
        // After a run that did not connect, the button is back to idle and the user can try again.
        if (!connected)
            QCOMPARE(f.ui.ok, ButtonState::idle);
    }

    void versionGates_data()
    {
        // An empty optional means the server gave no answer to that gate, which is not the same as
        // a refusal.
        QTest::addColumn<std::optional<bool>>("kiosk");
        QTest::addColumn<std::optional<bool>>("service");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("updater");
        QTest::addColumn<bool>("connected");
        const std::optional<bool> yes = true, no = false, none;
        QTest::newRow("both allowed") << yes << yes << "" << false << true;
        // Only an outdated kiosk opens the updater, after its alarm has been confirmed. An
        // outdated service, in the next row, gets an alarm and nothing more.
        QTest::newRow("kiosk too old")
            << no << yes << "Alarm: This version requires an update. The application will restart after the update. [I Understand]"
            << true << false;
        QTest::newRow("service too old") << yes << no << "Alarm: The service version needs to be updated [I Understand]" << false << false;
        // One missing answer ends the run quietly even if the other gate said no. Here the service
        // is refused but unmentioned; in the row below the kiosk is refused, yet no updater opens.
        QTest::newRow("kiosk unanswered") << none << no << "" << false << false;
        QTest::newRow("service unanswered") << no << none << "" << false << false;
    }
    void versionGates()
    {
        QFETCH(std::optional<bool>, kiosk);
        QFETCH(std::optional<bool>, service);
        QFETCH(QString, warning);
        QFETCH(bool, updater);
        QFETCH(bool, connected);
        Fakes f;
        auto &c = f.ready();
        f.settings.token = true;
        f.api.kioskAllowed = kiosk;
        f.api.serviceAllowed = service;
        QCoro::waitFor(c.signInToServer());
        // Both gates are asked before either answer is used.
        QCOMPARE(f.api.calls.mid(0, 2), (QStringList{"Updater/allowKioskVersion", "Updater/allowServiceVersion"}));
        QCOMPARE(f.ui.warnings.join("|"), warning);
        QCOMPARE(f.ui.events.contains("updater"), updater);
        QCOMPARE(f.connected, connected ? 1 : 0);
    }

    void deskChecks_data()
    {
        QTest::addColumn<bool>("selectedBefore");
        QTest::addColumn<bool>("assigned");
        // The answer to the question about the POS. A plain no and a cancelled dialog, the empty
        // optional, must both end the sign-in without a warning.
        QTest::addColumn<std::optional<bool>>("confirm");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("connected");
        QTest::newRow("free and bound") << false << true << std::optional<bool>(true) << "" << true;
        QTest::newRow("selected before") << true << true << std::optional<bool>(true) << "Warning: This POS has already been selected!" << false;
        QTest::newRow("binding refused") << false << false << std::optional<bool>(true)
                                         << "Warning: The POS could not be assigned to this device!" << false;
        QTest::newRow("not confirmed") << false << true << std::optional<bool>(false) << "" << false;
        QTest::newRow("confirmation cancelled") << false << true << std::optional<bool>() << "" << false;
    }
    void deskChecks()
    {
        QFETCH(bool, selectedBefore);
        QFETCH(bool, assigned);
        QFETCH(std::optional<bool>, confirm);
        QFETCH(QString, warning);
        QFETCH(bool, connected);
        Fakes f;
        auto &c = f.ready();
        f.settings.token = true;
        f.api.selectedBefore = selectedBefore;
        f.api.assigned = assigned;
        f.ui.yesNo = confirm;
        QCoro::waitFor(c.signInToServer());
        QCOMPARE(f.ui.warnings.join("|"), warning);
        QCOMPARE(f.connected, connected ? 1 : 0);
        // The session may hold a desk only after a full success; a desk that was taken, refused or
        // not confirmed must not stay behind in it.
        QCOMPARE(f.session.cashDesk().has_value(), connected);
        // The first-sign-in mark is cleared only by a sign-in that went through, so a failed
        // attempt asks the question again next time.
        QCOMPARE(f.settings.first, !connected);
    }

    // The reason stays on the Ok button (its alarm falls back to idle by itself); no token is
    // asked for and nothing is sent to the desk calls.
    void missingChoicesAlarmTheOkButton_data()
    {
        QTest::addColumn<std::vector<CashDesk>>("desks");
        QTest::addColumn<std::vector<FiscalYear>>("years");
        QTest::addColumn<bool>("desksFailed"); // the server gave no list, not an empty one
        QTest::addColumn<bool>("yearsFailed");
        QTest::addColumn<QString>("alarm");
        const std::vector<CashDesk> oneDesk{{"d1", "A", std::nullopt, "w"}}, noDesk;
        const std::vector<FiscalYear> oneYear{{"db1402", "1402"}}, noYear;
        const QString desksFailed = "Server error: the POS list could not be loaded";
        const QString yearsFailed = "Server error: the fiscal year list could not be loaded";
        QTest::newRow("no desk") << noDesk << oneYear << false << false << "Choose a POS!";
        // A desk with an empty id cannot be used in the desk calls, so it is treated like having
        // no desk at all.
        QTest::newRow("desk without an id") << std::vector<CashDesk>{{"", "A", std::nullopt, "w"}} << oneYear << false
                                            << false << "Choose a POS!";
        QTest::newRow("no fiscal year") << oneDesk << noYear << false << false << "Select the fiscal year";
        QTest::newRow("neither") << noDesk << noYear << false << false << "Choose a POS!";
        QTest::newRow("desk list failed") << noDesk << oneYear << true << false << desksFailed;
        QTest::newRow("year list failed") << oneDesk << noYear << false << true << yearsFailed;
        // The desk is judged before the year, so its reason wins when both are missing. In the
        // next row the desk list did load but is empty, so the failed year list goes unmentioned.
        QTest::newRow("both failed") << noDesk << noYear << true << true << desksFailed;
        QTest::newRow("years failed, no desk") << noDesk << noYear << false << true << "Choose a POS!";
    }
    void missingChoicesAlarmTheOkButton()
    {
        QFETCH(std::vector<CashDesk>, desks);
        QFETCH(std::vector<FiscalYear>, years);
        QFETCH(bool, desksFailed);
        QFETCH(bool, yearsFailed);
        QFETCH(QString, alarm);
        Fakes f;
        // Set ahead of ready(), since that is where the lists are loaded; set afterwards, they
        // would have no effect on this sign-in.
        f.api.desks = desks;
        f.api.years = years;
        f.api.desksFailed = desksFailed;
        f.api.yearsFailed = yearsFailed;
        auto &c = f.ready();
        f.settings.token = true;
        QCoro::waitFor(c.signInToServer());
        QCOMPARE(f.ui.ok, ButtonState::alarm);
        QCOMPARE(f.ui.okText, alarm);
        // The version gates still come first, and the run stops right after them. A token is held,
        // so its check would have been the next call if the choices had not been looked at before
        // it.
        QCOMPARE(f.api.calls, (QStringList{"Updater/allowKioskVersion", "Updater/allowServiceVersion"}));
        QCOMPARE(f.connected, 0);
        QVERIFY(!c.signingIn()); // a later press runs again
    }

    void firstSignInFillsTheSession()
    {
        Fakes f;
        f.api.desks = {{"d7", "Desk 7", std::nullopt, "w7"}};
        auto &c = f.ready();
        f.ui.passwords = {"admin"};
        QCoro::waitFor(c.signInToServer());
        // Pins the order of the whole run: the gates, the token, the question whether the desk is
        // taken, its binding, and only then the remaining fetches. Binding earlier would claim a
        // desk before the server had been asked about it.
        QCOMPARE(f.api.calls, (QStringList{"Updater/allowKioskVersion", "Updater/allowServiceVersion", "User/kioskToken admin",
                                           "Cash/isThePosSelectedBefore d7", "Cash/assignCashToHWID d7",
                                           "Support/getAutoUpdatePort", "server-wide fetches"}));
        QCOMPARE(f.ui.questions, QStringList{"Select POS"});
        QCOMPARE(f.ui.events.back(), QStringLiteral("kiosk settings"));
        const net::SignInSession &g = f.session;
        QCOMPARE(g.cashDesk()->id, QStringLiteral("d7"));
        QCOMPARE(g.user()->id, QStringLiteral("66c9d8bbdd64788ffa000456"));
        QCOMPARE(g.user()->name, QStringLiteral("Admin"));
        // The permissions must be present and empty. A missing value would fail the first half of
        // the condition.
        QVERIFY(g.user()->permissions && g.user()->permissions->isEmpty());
        QCOMPARE(g.pushPort(), std::optional<int>(36369));
        QVERIFY(!f.settings.first);
        // A completed sign-in adds the server to the remembered ones under its address:port key.
        QCOMPARE(f.settings.servers.size(), size_t(1));
        QCOMPARE(f.settings.servers[0].first, QStringLiteral("127.0.0.1:36366"));
        QCOMPARE(f.settings.db, QStringLiteral("db1402"));
        QVERIFY(f.settings.saves >= 1);
        QCOMPARE(f.connected, 1);

        // A later sign-in neither asks for the POS again nor opens the kiosk settings.
        Fakes g2;
        g2.settings.first = false;
        g2.settings.token = true;
        auto &c2 = g2.ready();
        QCoro::waitFor(c2.signInToServer());
        QVERIFY(g2.ui.questions.isEmpty());
        QVERIFY(!g2.ui.events.contains("kiosk settings"));
        QCOMPARE(g2.connected, 1);
    }

    void onlyOneSignInAtATime()
    {
        Fakes f;
        auto &c = f.ready();
        f.ui.passwords = {"admin"};
        f.ui.passwordDelay = 50ms;
        // A QCoro task starts running when it is called, so this one is already waiting in the
        // password dialog, for 50 ms, when the next line looks at signingIn().
        auto first = c.signInToServer();
        QVERIFY(c.signingIn());
        // Must return while the first run still waits. The single token request counted below
        // shows that it did not start a run of its own.
        QCoro::waitFor(c.signInToServer()); // returns at once
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.api.calls.count("User/kioskToken admin"), 1);
        QCOMPARE(f.connected, 1);
        QVERIFY(!c.signingIn());
    }

    // Refresh pressed while the token is being checked: the run goes on with the desk and year it
    // checked, whatever the lists hold now.
    void refreshDuringSignIn_data()
    {
        QTest::addColumn<std::vector<CashDesk>>("refreshedDesks");
        // With the lists emptied, reading the desk again by its index during the run would reach
        // past the end. The second row would bind d9 by the same mistake.
        QTest::newRow("lists emptied") << std::vector<CashDesk>{};
        QTest::newRow("another desk first") << std::vector<CashDesk>{{"d9", "Desk 9", std::nullopt, "w"}};
    }
    void refreshDuringSignIn()
    {
        QFETCH(std::vector<CashDesk>, refreshedDesks);
        Fakes f;
        auto &c = f.ready();
        f.settings.token = true;
        f.api.duringTokenCheck = [&] {
            f.api.desks = refreshedDesks;
            // The task is dropped on purpose of the scenario: a QCoro coroutine goes on without
            // its task object, so the refresh overlaps the sign-in that is waiting for the token
            // check.
            c.loadFiscalYearsAndCashDesks();
        };
        QCoro::waitFor(c.signInToServer());
        QVERIFY(f.api.calls.contains("Cash/isThePosSelectedBefore d1"));
        QCOMPARE(f.session.cashDesk()->id, QStringLiteral("d1"));
        QCOMPARE(f.connected, 1);
    }

    // Two loads overlap (Refresh pressed twice): the reply that comes last decides, and the chosen
    // desk is one of its own.
    void overlappingLoadsKeepTheChoiceInTheList()
    {
        Fakes f;
        auto &c = f.make();
        const CashDesk mine{"d3", "Mine", QStringLiteral("machine-1"), "w"};
        // The first load gets three desks after 20 ms and picks index 2, the bound one. The second
        // gets a single desk after 80 ms, where index 2 no longer exists and the choice has to
        // fall back to 0.
        f.api.slowDeskReplies = {{20ms, {{"d1", "A", std::nullopt, "w"}, {"d2", "B", std::nullopt, "w"}, mine}},
                                 {80ms, {{"d4", "Only", std::nullopt, "w"}}}};
        // Both loads are started before either is waited for; waiting for the first one here would
        // remove the overlap.
        auto first = c.loadFiscalYearsAndCashDesks();
        auto second = c.loadFiscalYearsAndCashDesks();
        QCoro::waitFor(std::move(first));
        QCOMPARE(c.chosenCashDesk(), 2);
        QCoro::waitFor(std::move(second));
        QCOMPARE(int(c.cashDesks().size()), 1);
        QCOMPARE(c.chosenCashDesk(), 0);
    }

    // The screen, and its controller with it, goes while a step still waits (the sign-in finished
    // and the kiosk frame took over while a Refresh was on its way): the step ends quietly and
    // touches neither the screen nor the settings.
    void controllerGoneWhileAStepWaits_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("refresh waiting for the desks") << "refresh";
        QTest::newRow("typed server loading its lists") << "connect";
        QTest::newRow("sign-in waiting for the password") << "sign-in";
        QTest::newRow("diagnostics fixed the server, lists loading") << "diagnostics";
        // A dialog open when the screen goes ends with its window; the step must not go on.
        QTest::newRow("update-required warning open") << "update warning";
        QTest::newRow("POS already taken warning open") << "taken warning";
        QTest::newRow("first-login question open") << "first-login question";
        QTest::newRow("kiosk settings open") << "kiosk settings";
    }
    void controllerGoneWhileAStepWaits()
    {
        QFETCH(QString, step);
        Fakes f;
        auto &c = f.ready();
        // Set after ready(), so the first load is quick and only the step under test is held up by
        // the 40 ms.
        f.api.slowDeskReplies = {{40ms, f.api.desks}};
        f.ui.passwords = {"admin"};
        f.ui.passwordDelay = 40ms;
        f.ui.address = "127.0.0.1";
        f.ui.port = "36366";
        f.ui.duringDiagnostics = [&] { f.settings.chosen = true; };
        // Groups the four rows in which a dialog is open when the controller goes. They need a
        // token, a longer dialog delay and a wait until the dialog has appeared.
        const bool dialogRow = step.contains("warning") || step.contains("question") || step == "kiosk settings";
        if (dialogRow) {
            f.ui.dialogDelay = 200ms;
            f.settings.token = true; // straight past the password
            // Each dialog row is steered to its own dialog: the gate fails only for the update
            // warning, and the desk is taken only for the taken warning. The other two rows pass
            // both checks.
            f.api.kioskAllowed = step != "update warning";
            f.api.selectedBefore = step == "taken warning";
        }
        // The tasks are not kept, so the coroutines run on by themselves and are still suspended
        // when the controller is destroyed below.
        if (step == "refresh")
            c.loadFiscalYearsAndCashDesks();
        else if (step == "connect")
            c.connectToEnteredServer();
        else if (step == "sign-in" || dialogRow)
            c.signInToServer();
        else
            c.openConnectionDiagnostics();
        // Lets the event loop run until the dialog is really open. Without this the controller
        // could go before the step had reached the point the row is about.
        if (step.contains("warning"))
            QTRY_COMPARE(f.ui.warnings.size(), 1);
        else if (step.contains("question"))
            QTRY_COMPARE(f.ui.questions.size(), 1);
        else if (step == "kiosk settings")
            QTRY_VERIFY(f.ui.events.contains("kiosk settings"));
        // Sets values that a resumed step would overwrite: a finished load with an unbound desk
        // unlocks the list, and a finished sign-in changes the button.
        f.ui.locked = true;
        f.ui.ok = ButtonState::inactive;
        // Destroys the controller in the middle of the step. The reference c must not be used from
        // here on.
        f.controller.reset();
        // Longer than the 40 ms replies and the 200 ms dialogs, so the waiting steps have their
        // chance to resume before the checks.
        QTest::qWait(300);
        QVERIFY(f.ui.locked);                     // the lists were not redone
        QCOMPARE(f.ui.ok, ButtonState::inactive); // nor the Ok button
        QVERIFY(!f.api.calls.contains("User/kioskToken admin"));
        QCOMPARE(f.connected, 0);
        QVERIFY(!f.ui.events.contains("updater"));
        QVERIFY(f.settings.first); // the first sign-in is not over
        QVERIFY(f.settings.servers.empty());
        if (step != "kiosk settings") { // the desk is bound before the kiosk settings open
            QVERIFY(!f.session.cashDesk());
            QVERIFY(!f.api.calls.contains("Cash/assignCashToHWID d1"));
        }
    }

    void updatingStopsSignIn()
    {
        Fakes f;
        auto &c = f.ready();
        c.setUpdating(true);
        QCoro::waitFor(c.signInToServer());
        // The updating flag is looked at before anything is sent, so not even the version gates
        // are asked.
        QVERIFY(f.api.calls.isEmpty());
        QCOMPARE(f.ui.ok, ButtonState::idle);
    }

    // Below 60 the wait is given in seconds, from 60 on in minutes rounded up: 61 s becomes 2
    // minutes, so the user is not told to return too early. English changes to the singular at 1;
    // the Persian words stay the same.
    void lockoutWording_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        const QString en = "Too many unsuccessful login attempts. Please try again in ";
        // The escape is a zero-width non-joiner, which cannot be seen in an editor. The message
        // has to contain it too, or the comparison fails on texts that look alike.
        const QString fa = "تعداد تلاش\u200cهای ناموفق بیش از حد مجاز است. لطفاً ";
        QTest::newRow("1 s") << 1 << en + "1 second." << fa + "1 ثانیه دیگر دوباره تلاش کنید.";
        QTest::newRow("59 s") << 59 << en + "59 seconds." << fa + "59 ثانیه دیگر دوباره تلاش کنید.";
        QTest::newRow("60 s") << 60 << en + "1 minute." << fa + "1 دقیقه دیگر دوباره تلاش کنید.";
        QTest::newRow("61 s") << 61 << en + "2 minutes." << fa + "2 دقیقه دیگر دوباره تلاش کنید.";
        QTest::newRow("120 s") << 120 << en + "2 minutes." << fa + "2 دقیقه دیگر دوباره تلاش کنید.";
    }
    void lockoutWording()
    {
        QFETCH(int, seconds);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        QCOMPARE(core::loginLockoutMessage(seconds), english);
        core::setCurrentLanguage(core::Language::Persian);
        QCOMPARE(core::loginLockoutMessage(seconds), persian);
        // The language is shared state, so it is set back before the row ends; the next row
        // compares the English text first.
        core::setCurrentLanguage(core::Language::English);
        // The exception's own text keeps the exact seconds: 61 stays 61 here, while the message
        // for the user says 2 minutes.
        QCOMPARE(QString::fromUtf8(LoginRateLimitedException(seconds).what()),
                 QStringLiteral("Too many login attempts. Retry after %1 seconds.").arg(seconds));
    }
};

// Supplies main() with an application object and runs the slots above. The moc file included below
// is needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
