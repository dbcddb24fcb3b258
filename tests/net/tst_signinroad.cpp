// The sign-in road against brelo-sim: the real REST calls, the real settings store and token store,
// fake dialogs answering for the operator.
#include "core/filekeyprotector.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "net/apitokenstore.h"
#include "net/connectionfakes.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "net/ui/localconnectionsettings.h"
#include "net/signinapi.h"
#include "net/signinsession.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using namespace brelo::net;
using namespace brelo::net::ui;
using sim::ScriptedReply;

namespace {

// The desk the golden run must end up bound to. The same id appears in the expected binding
// request and in the simulator's record of the desk.
const QString firstDesk = "67a1b2c3d4e5f60300000001";

// One kiosk folder: its settings file, its token key, the screen over them.
struct Kiosk {
    // The member order matters: the store and the key need the folder's path, the token store
    // refers to both, and the settings refer to the stores. Destruction runs in reverse, so the
    // controller goes first and the folder last.
    QTemporaryDir folder;
    core::LocalSettingsStore store{core::AppFolder(folder.path())};
    core::FileKeyProtector protector{folder.filePath("key/protector.key")};
    net::ApiTokenStore tokens{store, protector};
    LocalConnectionSettings settings{store, tokens};
    RestSignInApi api;
    test::FakeFinder finder;
    test::FakeUi ui;
    net::SignInSession session;
    int connected = 0;
    // Created at the end of the constructor, once the fakes are filled. It refers to the other
    // members and its callback captures this, so a Kiosk must stay where it was built.
    std::unique_ptr<ServerConnectionController> controller;

    explicit Kiosk(quint16 port)
    {
        store.settings().serverIp = "127.0.0.1";
        store.settings().serverPort = QString::number(port);
        // The saved address, the discovered server and the operator's choice all name the
        // simulator's port, so whichever way the controller takes leads there.
        finder.found = {DiscoveredServer{"127.0.0.1", port, QStringLiteral("Sample café")}};
        ui.finderChoice = finder.found.front();
        ui.passwords = {"1234"};
        controller = std::make_unique<ServerConnectionController>(finder, api, settings, session, ui, [this] { ++connected; });
    }
    // Lists the paths in the order the simulator recorded them, which is what the golden run
    // compares.
    QStringList paths(sim::SimServer &sim) const
    {
        QStringList out;
        for (const auto &r : sim.requests())
            out << r.path;
        return out;
    }
};

} // namespace

class TestSignInRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::english);
        // The identifier is set in two places, and both must hold the same text because the
        // binding request is compared with it literally.
        core::setMachineIdentifier("machine-under-test");
        core::connectionGlobals().machineId = "machine-under-test";
    }
    void init()
    {
        test::setUpTest();
        // The chosen-server flag and the current token belong to the process, not to a Kiosk. A
        // token left by an earlier test would change whether the next run asks for a password.
        core::setServerChosen(false);
        net::setApiToken({});
    }

    void firstSignInGoldenOrder()
    {
        test::SimFixture f;
        // The store information must not wait behind shop-wide settings that never come.
        f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::withFault(ScriptedReply::Fault::hang));
        Kiosk k(f.sim.port());
        QCoro::waitFor(k.controller->start());
        QCOMPARE(k.connected, 1);
        // Two of the ten requests go out in the background and may arrive after start() has
        // returned, so the count is waited for and not compared at once.
        QTRY_COMPARE(k.paths(f.sim).size(), 10);
        const QStringList paths = k.paths(f.sim);
        // The first eight are strictly ordered: the lists come before the version checks, those
        // before the token, and the desk is checked as free before it is bound.
        QCOMPARE(paths.mid(0, 8), (QStringList{"AccountYear/getAccountYears", "Cash/getAll", "Updater/allowKioskVersion",
                                               "Updater/allowServiceVersion", "User/kioskToken",
                                               "Cash/isThePosSelectedBefore", "Cash/assignCashToHWID",
                                               "Support/getAutoUpdatePort"}));
        // The shop-wide settings and the store information go out together, in either order.
        QStringList background = paths.mid(8);
        // Sorting removes the arrival order of the last two, so the comparison holds whichever was
        // first.
        background.sort();
        QCOMPARE(background, (QStringList{"GlobalSettings/getSettings", "SalesroomInfo/getInfo"}));
        const auto &bodies = f.sim.requestsTo("Cash/assignCashToHWID");
        QCOMPARE(bodies.front().body, QByteArray(R"({"PosId":"67a1b2c3d4e5f60300000001","hwid":"machine-under-test"})"));
        QCOMPARE(f.sim.requestsTo("Cash/getAll").front().body, QByteArray(R"({"justActives":true,"forAndroid":false})"));
        QCOMPARE(f.sim.requestsTo("Updater/allowKioskVersion").front().method, QByteArray("GET"));
        // This GET request carries a JSON body, which is easy to lose when the call is changed.
        QCOMPARE(f.sim.requestsTo("Updater/allowKioskVersion").front().body,
                 QByteArray(R"({"kioskMajorVersion":1,"kioskMinorVersion":30,"kioskPatchVersion":0})"));
        // Looks at the simulator's own state, so a binding that was sent but not carried out would
        // be noticed.
        QCOMPARE(f.sim.shop().hwidOfDesk(firstDesk), std::optional<QString>("machine-under-test"));

        // What the run leaves behind.
        const net::SignInSession &g = k.session;
        QCOMPARE(g.cashDesk()->id, firstDesk);
        QCOMPARE(g.warehouseId(), std::optional<QString>("66c9d8bbdd64788ffa011639")); // the sample desk's
        QCOMPARE(g.user()->id, QStringLiteral("66c9d8bbdd64788ffa000456"));
        QVERIFY(g.pushPort());
        // The app reads the sale permission from its session.
        net::signedInPermissionsSource() = [&g] { return g.permissions(); };
        QVERIFY(net::hasSalePermission());
        net::signedInPermissionsSource() = nullptr;
        QCOMPARE(k.ui.questions, QStringList{"Select POS"});
        // Reads the file from disk and parses it anew. Checking the store in memory would not show
        // that the settings had been written.
        const core::LocalSettings reread = core::readLocalSettings(*core::parseJson([&] {
            QFile file(k.store.path());
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }()));
        QVERIFY(!reread.firstLogin);
        // Servers are remembered by host and port together, so the key has to be built from the
        // simulator's current port.
        const QString key = core::hostEntryKey("127.0.0.1", QString::number(f.sim.port()));
        QVERIFY(reread.successfulServers.contains(key));
        QVERIFY(!reread.storedApiToken("127.0.0.1", QString::number(f.sim.port())).isEmpty());
        QCOMPARE(reread.selectedDbName, QStringLiteral("brelo_1405"));
    }

    // A stored token that the server still takes: no password, and the server seen before is taken
    // by discovery without the finder.
    void laterSignInUsesTheStoredToken()
    {
        test::SimFixture f;
        QString folder;
        {
            // The first run lives in its own block so that its stores are gone before the second
            // run opens the same folder.
            Kiosk first(f.sim.port());
            QCoro::waitFor(first.controller->start());
            QCOMPARE(first.connected, 1);
            folder = first.folder.path();
            // The temporary folder would otherwise be deleted with the first kiosk, and the stored
            // token and its key with it. The last line of the test removes it by hand.
            first.folder.setAutoRemove(false);
        }
        // From here the counts concern the second sign-in only; the first run's token request
        // would otherwise be counted below.
        f.sim.clearRequests();
        // Empties the token in memory, so the one found after loading can only have come from the
        // settings file.
        net::setApiToken({});
        core::LocalSettingsStore store{core::AppFolder(folder)};
        // The same key path that Kiosk uses inside its folder, so the token written by the first
        // run can be read back.
        core::FileKeyProtector protector{folder + "/key/protector.key"};
        net::ApiTokenStore tokens{store, protector};
        tokens.loadApiToken(store.settings().serverIp, store.settings().serverPort);
        QVERIFY(net::hasApiToken());
        LocalConnectionSettings settings{store, tokens};
        RestSignInApi api;
        test::FakeFinder finder;
        finder.found = {DiscoveredServer{"127.0.0.1", f.sim.port(), std::nullopt}};
        // No password and no finder choice are prepared, because this run should need neither from
        // the operator.
        test::FakeUi ui;
        int connected = 0;
        net::SignInSession session;
        ServerConnectionController controller(finder, api, settings, session, ui, [&] { ++connected; });
        QCoro::waitFor(controller.start());
        QCOMPARE(connected, 1);
        QVERIFY(ui.finderShown.isEmpty());
        QVERIFY(!ui.events.contains("password"));
        QVERIFY(ui.questions.isEmpty()); // not the first login any more
        QCOMPARE(f.sim.requestsTo("User/validateToken").size(), 1);
        // The server accepted the stored token, so it was checked once and no new one was
        // requested.
        QCOMPARE(f.sim.requestsTo("User/kioskToken").size(), 0);
        QDir(folder).removeRecursively();
    }

    // What the server answers on the way, and what the operator then sees.
    void serverAnswers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("sends"); // how often the path was sent
        const QString lockout = "Warning: Too many unsuccessful login attempts. Please try again in ";
        const QString noAnswer = "The server did not answer. Please try again.";
        QTest::newRow("wrong password") << "User/kioskToken" << 401 << QByteArray(R"({"message":"wrongPassword"})") << QByteArray()
                                        << "Warning: Incorrect password" << 1;
        QTest::newRow("token request 500 is not repeated") << "User/kioskToken" << 500 << QByteArray("{}") << QByteArray()
                                                           << "Warning: " + noAnswer << 1;
        QTest::newRow("token request 403") << "User/kioskToken" << 403 << QByteArray("{}") << QByteArray()
                                           << "Warning: Incorrect password" << 1;
        // A token made of one blank counts as no token, and the operator gets the same warning as
        // for a wrong password.
        QTest::newRow("token 200 without a token") << "User/kioskToken" << 200 << QByteArray(R"({"apiToken":" "})")
                                                   << QByteArray() << "Warning: Incorrect password" << 1;
        // The body wins over the header: 120 seconds are shown as 2 minutes although Retry-After
        // says 30.
        QTest::newRow("429 with body 120") << "User/kioskToken" << 429 << QByteArray(R"({"retryAfterSeconds":120})")
                                           << QByteArray("30") << lockout + "2 minutes." << 1;
        // The body has no waiting time, so the header's 30 is used. Below a minute the time is
        // shown in seconds.
        QTest::newRow("429 with header 30") << "User/kioskToken" << 429 << QByteArray(R"({"message":"failed"})")
                                            << QByteArray("30") << lockout + "30 seconds." << 1;
        // With no time in the body or the header, the operator is told to wait one minute.
        QTest::newRow("429 with neither") << "User/kioskToken" << 429 << QByteArray("{}") << QByteArray() << lockout + "1 minute." << 1;
        QTest::newRow("429 not JSON, header 45") << "User/kioskToken" << 429 << QByteArray("busy") << QByteArray("45")
                                                 << lockout + "45 seconds." << 1;
        // The desk check answers in plain text, and False means that the desk is already taken.
        // This comes after the token was granted, yet the session must not remain signed in.
        QTest::newRow("desk answer False") << "Cash/isThePosSelectedBefore" << 200 << QByteArray("False") << QByteArray()
                                           << "Warning: This POS has already been selected!" << 1;
        QTest::newRow("binding refused") << "Cash/assignCashToHWID" << 203 << QByteArray(R"({"message":"failed"})")
                                         << QByteArray() << "Warning: The POS could not be assigned to this device!" << 1;
    }
    void serverAnswers()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryAfter);
        QFETCH(QString, warning);
        QFETCH(int, sends);
        test::SimFixture f;
        // The content type follows the first character: bodies starting with a brace go out as
        // JSON, while busy and False are sent as plain text.
        ScriptedReply reply = ScriptedReply::text(status, body, body.startsWith('{') ? "application/json" : "text/plain");
        if (!retryAfter.isEmpty())
            reply.extraHeaders.append({"Retry-After", retryAfter});
        f.sim.script(path, reply);
        Kiosk k(f.sim.port());
        QCoro::waitFor(k.controller->start());
        QCOMPARE(k.connected, 0);
        // Joining the warnings checks text and number in one step; a second warning would add a
        // bar and fail the comparison.
        QCOMPARE(k.ui.warnings.join("|"), warning);
        QCOMPARE(f.sim.requestsTo(path).size(), sends);
        QVERIFY(!k.session.signedIn());
    }

    // The stored token's verdict: refused tokens are forgotten and the password asked; a verdict
    // that cannot be told is said, and the check is never repeated.
    void tokenVerdicts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("passwordAsked");
        QTest::addColumn<bool>("connected");
        // A refusal is a clear verdict, so the run goes on with the password and connects. With
        // 403 and 503 it stops without asking for one.
        QTest::newRow("401 refused") << 401 << true << true;
        QTest::newRow("403 cannot tell") << 403 << false << false;
        QTest::newRow("503 cannot tell") << 503 << false << false;
    }
    void tokenVerdicts()
    {
        QFETCH(int, status);
        QFETCH(bool, passwordAsked);
        QFETCH(bool, connected);
        test::SimFixture f;
        Kiosk k(f.sim.port());
        // Stored before the start, so the sign-in finds a token for this host and port and takes
        // the validation path first.
        QVERIFY(k.tokens.storeApiToken("127.0.0.1", QString::number(f.sim.port()), "stale-token"));
        f.sim.script("User/validateToken", ScriptedReply::json(status, core::Json{{"message", "x"}}));
        QCoro::waitFor(k.controller->start());
        QCOMPARE(f.sim.requestsTo("User/validateToken").size(), 1);
        QCOMPARE(k.ui.events.contains("password"), passwordAsked);
        QCOMPARE(k.connected, connected ? 1 : 0);
        if (!connected)
            QCOMPARE(k.ui.warnings.join("|"), QStringLiteral("Warning: The server could not confirm the sign-in. Please try again."));
        else
            QVERIFY(k.store.settings().storedApiToken("127.0.0.1", QString::number(f.sim.port())) != QString());
    }

    // A token request that the server never answered is not a wrong password.
    void tokenRequestWithoutVerdict_data()
    {
        // Carried as an int and cast back below, so the enum needs no registration as a column
        // type.
        QTest::addColumn<int>("fault"); // ScriptedReply::Fault
        QTest::addColumn<int>("status");
        QTest::newRow("time-out") << int(ScriptedReply::Fault::hang) << 200;
        QTest::newRow("connection dropped") << int(ScriptedReply::Fault::dropBeforeReply) << 200;
        QTest::newRow("cut mid-body") << int(ScriptedReply::Fault::dropMidBody) << 200;
        QTest::newRow("502") << int(ScriptedReply::Fault::none) << 502;
        QTest::newRow("408") << int(ScriptedReply::Fault::none) << 408;
    }
    void tokenRequestWithoutVerdict()
    {
        QFETCH(int, fault);
        QFETCH(int, status);
        test::SimFixture f;
        // The body holds a token in every row, including 502 and 408. It must not be taken over,
        // which the check of hasApiToken further down confirms.
        ScriptedReply reply = ScriptedReply::json(status, core::Json{{"apiToken", "never-seen"}});
        reply.fault = ScriptedReply::Fault(fault);
        f.sim.script("User/kioskToken", reply);
        Kiosk k(f.sim.port());
        // Short enough for the test; set once the sign-in has taken the server's standard ones.
        k.ui.onPasswordAsked = [] { core::connectionGlobals().receiveTimeout = std::chrono::milliseconds(400); };
        QCoro::waitFor(k.controller->start());
        QCOMPARE(k.connected, 0);
        QCOMPARE(k.ui.warnings.join("|"), QStringLiteral("Warning: The server did not answer. Please try again."));
        // The request is not repeated, even though the server may never have handled it.
        QCOMPARE(f.sim.requestsTo("User/kioskToken").size(), 1);
        QVERIFY(!net::hasApiToken());
        QVERIFY(!k.session.signedIn());
    }

    // A list the server failed to give is said as such; an empty list it gave is not a failure.
    void failedLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("okAlarm");
        const QString desksFailed = "Server error: the POS list could not be loaded";
        const QString yearsFailed = "Server error: the fiscal year list could not be loaded";
        QTest::newRow("desks 503") << "Cash/getAll" << 503 << QByteArray(R"({"message":"busy"})") << desksFailed;
        // A success code is not enough: an object where a list is expected counts as a failed
        // list, not as an empty one.
        QTest::newRow("desks 200, not a list") << "Cash/getAll" << 200 << QByteArray(R"({"message":"x"})") << desksFailed;
        QTest::newRow("desks 203") << "Cash/getAll" << 203 << QByteArray(R"({"message":"failed"})") << desksFailed;
        // An empty list leads to the ordinary prompt to choose, so the operator is not told of a
        // server error.
        QTest::newRow("no desks") << "Cash/getAll" << 200 << QByteArray("[]") << "Choose a POS!";
        QTest::newRow("years 503") << "AccountYear/getAccountYears" << 503 << QByteArray(R"({"message":"busy"})") << yearsFailed;
        QTest::newRow("years 500") << "AccountYear/getAccountYears" << 500 << QByteArray("{}") << yearsFailed;
        QTest::newRow("no years") << "AccountYear/getAccountYears" << 200 << QByteArray("[]") << "Select the fiscal year";
    }
    void failedLists()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, okAlarm);
        test::SimFixture f;
        f.sim.script(path, ScriptedReply::text(status, body, "application/json"));
        Kiosk k(f.sim.port());
        QCoro::waitFor(k.controller->start());
        QCOMPARE(k.connected, 0);
        QCOMPARE(k.ui.ok, ButtonState::alarm);
        QCOMPARE(k.ui.okText, okAlarm);
        // Without a desk and a fiscal year the sign-in stops early, before any token is requested.
        QCOMPARE(f.sim.requestsTo("User/kioskToken").size(), 0);
        // The expected flags are derived from the button text. Only the two failure texts contain
        // these phrases; the prompts for empty lists contain neither, so both flags must then be
        // false.
        QCOMPARE(k.controller->cashDesksFailed(), okAlarm.contains("POS list"));
        QCOMPARE(k.controller->fiscalYearsFailed(), okAlarm.contains("fiscal year list"));
    }

    void readers()
    {
        using core::Json;
        // A missing showName becomes the literal word name. It is not filled from the field called
        // name, whose value here is other.
        QCOMPARE(fiscalYearFromJson(Json{{"dbName", "db"}, {"name", "other"}}).showName, QStringLiteral("name"));
        // Only the id and the name are given: the warehouse falls back to a fixed id, while hwid
        // stays without a value.
        const CashDesk desk = cashDeskFromJson(Json{{"_id", "67a1b2c3d4e5f60300000009"}, {"cashName", "A"}});
        QCOMPARE(desk.warehouseID, QStringLiteral("66c9d8bbdd64788ffa011639"));
        QVERIFY(!desk.hwid);
        // Text where a boolean belongs throws instead of being read as true; the list test below
        // relies on this.
        QVERIFY_THROWS_EXCEPTION(std::exception, cashDeskFromJson(Json{{"justForSale", "yes"}}));

        // One desk of the wrong shape empties the whole list.
        test::SimFixture f;
        // The first desk is readable and the second is not. Keeping just the first would hide the
        // fault, so the result must be marked failed and hold no desks.
        f.sim.script("Cash/getAll", ScriptedReply::json(200, Json::array({Json{{"_id", "67a1b2c3d4e5f60300000009"}},
                                                                          Json{{"justForSale", "yes"}}})));
        RestSignInApi api;
        // Clears what was logged before, so the line found afterwards belongs to this fetch.
        test::clearAppLog();
        const auto desks = QCoro::waitFor(api.fetchCashDesks());
        QVERIFY(desks.failed && desks.items.empty());
        QVERIFY(test::readAppLog().contains("Get Cashes Exception: "));
    }
};

QTEST_MAIN(TestSignInRoad)
#include "tst_signinroad.moc"
