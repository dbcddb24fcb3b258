// The diagnostics runner: step order, validation and skips, the reason texts, the apply path,
// and the system error codes of a real connect on loopback.
#include "core/language.h"
#include "net/diagnostics.h"
#include "scriptedhttppeer.h"
#include "support/testenv.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <qcorotimer.h>

using namespace brelo;
using namespace brelo::net;
using namespace std::chrono_literals;
using S = ConnectionDiagnosticStep;
using St = ConnectionDiagnosticStatus;

namespace {

// Stands in for the network: a test sets the answers in the public fields, and each connect,
// probe, lookup and apply leaves one entry in calls, so a test can check what ran and in which
// order. Reading the interface addresses leaves no entry.
class FakeEnvironment : public DiagnosticsEnvironment {
public:
    QList<QHostAddress> addresses{QHostAddress("192.168.1.5")};
    TcpConnectResult server{true, false, 0};
    bool internet = true;
    bool dns = true;
    ServiceProbeOutcome service{ServiceProbeOutcome::Kind::accepted, 200};
    QStringList calls;
    core::ScaledClock fast{0.0};

    QList<QHostAddress> interfaceAddresses() const override { return addresses; }
    QCoro::Task<TcpConnectResult> connectTcp(QString host, int port, std::chrono::milliseconds timeout) override
    {
        calls << QStringLiteral("tcp %1:%2 %3").arg(host).arg(port).arg(timeout.count());
        // The wait makes the coroutine really suspend. Without it a whole run could finish inside
        // the first call, and secondRunIgnoredWhileRunning could not catch the runner while it is
        // still running.
        co_await QCoro::sleepFor(1ms);
        // The server step and the internet step both come through here, and the host alone tells
        // them apart. With internet set to false the answer carries 101, the code the reasons
        // table calls unreachable.
        if (host == internetHost())
            co_return TcpConnectResult{internet, false, internet ? 0 : 101};
        co_return server;
    }
    // The time limit is left unnamed and out of the entry, unlike in connectTcp; the entry ends
    // with the database name instead.
    QCoro::Task<ServiceProbeOutcome> probeService(QString host, int port, QString dbName,
                                                 std::chrono::milliseconds) override
    {
        calls << QStringLiteral("api %1:%2 %3").arg(host).arg(port).arg(dbName);
        co_return service;
    }
    QCoro::Task<bool> resolve(QString name, std::chrono::milliseconds) override
    {
        calls << "dns " + name;
        co_return dns;
    }
    // Hands out a reference to a member, so the environment has to outlive whoever uses the clock.
    const core::Clock &clock() const override { return fast; }
};

// One runner with its fake environment and a record of what was applied. The environment is shared
// with the runner, so a test can still change the answers between construction and run().
struct Run {
    std::shared_ptr<FakeEnvironment> env = std::make_shared<FakeEnvironment>();
    QList<QPair<QString, QString>> applied;
    bool applyThrows = false;
    std::unique_ptr<ConnectionDiagnostics> d;

    // The apply callback captures this, so a Run must stay where it was built; copying or moving
    // it would leave the callback pointing at the old object.
    Run(const QString &host, const QString &port)
    {
        DiagnosticsOptions o;
        o.host = host;
        o.port = port;
        o.dbName = "fy";
        o.environment = env;
        o.onApply = [this](const QString &h, const QString &p) -> QCoro::Task<> {
            // Logged before the possible throw, so a refused apply still shows up in calls, and
            // its host and port still land in applied.
            env->calls << "apply";
            applied << qMakePair(h, p);
            // Read at call time, so a test may set applyThrows after the constructor has handed
            // the callback over.
            if (applyThrows)
                throw std::runtime_error("refused");
            co_return;
        };
        d = std::make_unique<ConnectionDiagnostics>(o);
    }
    // Spins the event loop until the runner is done. An exception that escaped the runner would
    // come out here and fail the test.
    void run() { QCoro::waitFor(d->runConnectionDiagnostics()); }
    QList<S> order() const
    {
        QList<S> out;
        for (const auto &r : d->results())
            out << r.step;
        return out;
    }
    St status(S s) const { return d->stepResultFor(s).status; }
    QString message(S s) const { return d->stepResultFor(s).message; }
};

// For a local server its port and service are checked before the internet and DNS; for a remote
// one the internet and DNS come first, since the server is reached through them.
const QList<S> localOrder{S::address, S::networkAdapter, S::serverPort, S::serverApi, S::internet, S::dns};
const QList<S> remoteOrder{S::address, S::networkAdapter, S::internet, S::dns, S::serverPort, S::serverApi};

} // namespace

class TestDiagnostics : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english); }

    void stepOrder_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("private") << "192.168.1.10" << true;
        QTest::newRow("public") << "5.6.7.8" << false;
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("cgnat") << "100.64.1.1" << true;
    }
    void stepOrder()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        Run r(host, "36366");
        QCOMPARE(r.order(), local ? localOrder : remoteOrder);
        // The results are there before the run, already in display order, each step checked here
        // with its waiting text.
        QCOMPARE(r.message(S::dns), QStringLiteral("Waiting to be checked"));
        r.run();
        QCOMPARE(r.order(), local ? localOrder : remoteOrder);
        // The calls run in display order too.
        QStringList kinds;
        for (const QString &c : r.env->calls)
            kinds << c.section(' ', 0, 0);
        // The address and adapter steps leave no entry, so six steps give four entries plus the
        // apply. In the local list the first "tcp" is the server and the second the internet; in
        // the remote list it is the other way round.
        const QStringList expected = local ? QStringList{"tcp", "api", "tcp", "dns", "apply"}
                                           : QStringList{"tcp", "dns", "tcp", "api", "apply"};
        QCOMPARE(kinds, expected);
    }

    void validationAndSkips_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("addressError");
        QTest::addColumn<bool>("portError");
        QTest::newRow("leading zero") << "192.168.01.10" << "36366" << true << false;
        QTest::newRow("port 0") << "192.168.1.10" << "0" << false << true;
        QTest::newRow("port 70000") << "192.168.1.10" << "70000" << false << true;
        QTest::newRow("port text") << "192.168.1.10" << "abc" << false << true;
        QTest::newRow("both") << "host" << "" << true << true;
    }
    // A bad address or port fails the address step and skips both server steps, but the adapter,
    // internet and DNS steps still run and nothing is applied.
    void validationAndSkips()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, addressError);
        QFETCH(bool, portError);
        Run r(host, port);
        r.run();
        QCOMPARE(r.d->addressError().has_value(), addressError);
        if (addressError)
            QCOMPARE(*r.d->addressError(), QStringLiteral("The IP is not valid"));
        QCOMPARE(r.d->portError().has_value(), portError);
        if (portError)
            QCOMPARE(*r.d->portError(), QStringLiteral("The port must be a number between 1 and 65535"));
        // Holds for a bad port too: with port 70000 the address error is empty, yet the address
        // step is the one that fails.
        QCOMPARE(r.status(S::address), St::failure);
        QCOMPARE(r.message(S::address), QStringLiteral("Could not be checked"));
        QCOMPARE(r.status(S::serverPort), St::skipped);
        QCOMPARE(r.status(S::serverApi), St::skipped);
        QCOMPARE(r.message(S::serverApi), QStringLiteral("Could not be checked"));
        QCOMPARE(r.status(S::networkAdapter), St::success);
        QCOMPARE(r.status(S::internet), St::success);
        QCOMPARE(r.status(S::dns), St::success);
        QVERIFY(!r.d->running());
        QVERIFY(r.applied.isEmpty());
    }

    void reasons_data()
    {
        QTest::addColumn<int>("osError");
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<int>("service"); // -1: port fails
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("text");
        const QString refused = "The connection was refused; the service may be stopped or the port may be incorrect";
        const QString route = "The network route to the server is not available";
        const QString timeout = "The connection timed out; the server or network route may be unavailable";
        const QString generic = "The server port is not reachable; check the address, server, and firewall";
        QTest::newRow("refused 111") << 111 << false << -1 << 0 << "port" << refused;
        QTest::newRow("refused 10061") << 10061 << false << -1 << 0 << "port" << refused;
        QTest::newRow("unreachable 101") << 101 << false << -1 << 0 << "port" << route;
        QTest::newRow("host unreachable 113") << 113 << false << -1 << 0 << "port" << route;
        QTest::newRow("code 110") << 110 << false << -1 << 0 << "port" << timeout;
        QTest::newRow("our time-out") << 0 << true << -1 << 0 << "port" << timeout;
        QTest::newRow("other code") << 13 << false << -1 << 0 << "port" << generic;
        QTest::newRow("no code") << 0 << false << -1 << 0 << "port" << generic;
        QTest::newRow("http 503") << 0 << false << int(ServiceProbeOutcome::Kind::httpStatus) << 503 << "api"
                                  << "The Brelo service returned HTTP status 503";
        QTest::newRow("wrong reply") << 0 << false << int(ServiceProbeOutcome::Kind::notAccepted) << 200 << "api"
                                     << "The port is available, but the Brelo service did not respond correctly";
        QTest::newRow("api time-out") << 0 << false << int(ServiceProbeOutcome::Kind::timedOut) << 0 << "api" << timeout;
    }
    // Each row breaks one step and expects its text. A negative service value fails the port with
    // the given code or time-out; otherwise the port connects and the value is cast back to the
    // probe's Kind, so osError and timedOut play no part.
    void reasons()
    {
        QFETCH(int, osError);
        QFETCH(bool, timedOut);
        QFETCH(int, service);
        QFETCH(int, status);
        QFETCH(QString, step);
        QFETCH(QString, text);
        Run r("192.168.1.10", "36366");
        if (service < 0)
            r.env->server = TcpConnectResult{false, timedOut, osError};
        else
            r.env->service = ServiceProbeOutcome{ServiceProbeOutcome::Kind(service), status};
        r.run();
        const S failed = step == "port" ? S::serverPort : S::serverApi;
        QCOMPARE(r.status(failed), St::failure);
        QCOMPARE(r.message(failed), text);
        // With the port closed there is nothing to ask, so the service step is skipped, not
        // failed.
        if (failed == S::serverPort)
            QCOMPARE(r.status(S::serverApi), St::skipped);
        QVERIFY(r.applied.isEmpty());
        QVERIFY(!r.d->succeeded());
    }

    void successAppliesAndCloses()
    {
        Run r(" 192.168.1.10 ", "36366 ");
        // The spy has to be connected before the run, as signals sent earlier would be missed.
        QSignalSpy closed(r.d.get(), &ConnectionDiagnostics::closeRequested);
        r.run();
        QCOMPARE(r.applied, (QList<QPair<QString, QString>>{{"192.168.1.10", "36366"}}));
        QCOMPARE(r.env->calls.last(), QStringLiteral("apply"));
        QVERIFY(r.d->succeeded());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(r.env->calls.first(), QStringLiteral("tcp 192.168.1.10:36366 4000"));
        QCOMPARE(r.env->calls.at(1), QStringLiteral("api 192.168.1.10:36366 fy"));
    }

    // All checks pass but the apply throws: the runner keeps the exception to itself, ends the run
    // without success and leaves the dialog open.
    void failingApplyGoesOn()
    {
        Run r("192.168.1.10", "36366");
        r.applyThrows = true;
        QSignalSpy closed(r.d.get(), &ConnectionDiagnostics::closeRequested);
        r.run();
        QVERIFY(!r.d->succeeded());
        QVERIFY(!r.d->running());
        QCOMPARE(closed.size(), 0);
    }

    void adapterStep_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("ok");
        QTest::newRow("loopback needs none") << "127.0.0.1" << QStringList{} << true;
        QTest::newRow("only loopback") << "192.168.1.10" << QStringList{"127.0.0.1", "::1"} << false;
        QTest::newRow("link-local counts") << "192.168.1.10" << QStringList{"169.254.1.1"} << true;
        QTest::newRow("invalid host, an adapter") << "x" << QStringList{"10.0.0.2"} << true;
    }
    void adapterStep()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, addresses);
        QFETCH(bool, ok);
        Run r(host, "36366");
        // The default address would let every row pass, so it is cleared first.
        r.env->addresses.clear();
        for (const QString &a : addresses)
            r.env->addresses << QHostAddress(a);
        r.run();
        QCOMPARE(r.status(S::networkAdapter), ok ? St::success : St::failure);
    }

    void secondRunIgnoredWhileRunning()
    {
        Run r("192.168.1.10", "36366");
        r.applyThrows = true;
        // The task runs up to its first suspension and returns, so the runner is busy when the
        // second call comes. It must be waited for before r goes away, because it still uses r.
        auto first = r.d->runConnectionDiagnostics();
        QVERIFY(r.d->running());
        QCoro::waitFor(r.d->runConnectionDiagnostics());
        QCoro::waitFor(first);
        // A second pass would have looked the name up again and made the count 2.
        QCOMPARE(r.env->calls.count("dns example.com"), 1);
    }

    void persianTexts()
    {
        core::setCurrentLanguage(core::Language::Persian);
        Run r("192.168.1.10", "36366");
        r.env->service = ServiceProbeOutcome{ServiceProbeOutcome::Kind::httpStatus, 503};
        r.run();
        // The language is set back before the comparisons, as a failing one leaves the function at
        // once and would leave Persian on for later tests. The messages still read Persian: their
        // text is fixed when the step runs.
        core::setCurrentLanguage(core::Language::English);
        QCOMPARE(r.message(S::serverApi), QString::fromUtf8("سرویس برلو کد HTTP 503 را برگرداند"));
        QCOMPARE(r.message(S::serverPort), QString::fromUtf8("پورت سرور در دسترس است"));
    }

    // Real connects on loopback keep the system's error code.
    void osErrorCodes()
    {
        QTcpServer listening;
        // Port 0 lets the system pick a free port.
        QVERIFY(listening.listen(QHostAddress::LocalHost, 0));
        auto open = QCoro::waitFor(connectWithOsError("127.0.0.1", listening.serverPort(), 2000ms));
        QVERIFY(open.connected);
        // The number is read before close(), after which serverPort() gives 0. With the listener
        // gone, a connect to that port is refused.
        const int closedPort = listening.serverPort();
        listening.close();
        auto refused = QCoro::waitFor(connectWithOsError("127.0.0.1", closedPort, 2000ms));
        QVERIFY(!refused.connected);
        QCOMPARE(refused.osError, ECONNREFUSED);
        QCOMPARE(portFailureReason(refused), QStringLiteral("The connection was refused; the service may be stopped or the port may be incorrect"));
    }

    // With loopback as the only interface, an outside address has no route: the code comes back
    // at once and nothing leaves. Elsewhere the case is skipped (it would reach a real network).
    void noRouteInsideLoopbackOnlyNamespace()
    {
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
            if (!(i.flags() & QNetworkInterface::IsLoopBack))
                QSKIP("not inside a loopback-only network namespace");
        auto r = QCoro::waitFor(connectWithOsError("10.0.0.1", 36366, 2000ms));
        QVERIFY(!r.connected);
        QCOMPARE(r.osError, ENETUNREACH);
    }

    // The real service check through the environment, against scripted peers.
    void serviceCheckAgainstPeers()
    {
        test::ScriptedHttpPeer down;
        down.head = test::ScriptedHttpPeer::headFor("busy", 503);
        down.body = "busy";
        // The base class itself, not the fake, so the probe and the lookup do real work on
        // loopback.
        DiagnosticsEnvironment env;
        const auto o = QCoro::waitFor(env.probeService("127.0.0.1", down.port(), "fy", 2000ms));
        QCOMPARE(serviceFailureReason(o), QStringLiteral("The Brelo service returned HTTP status 503"));
        test::ScriptedHttpPeer up;
        up.body = R"({"service":"brelo-api"})";
        // The head is built from the body, so the body has to be set first.
        up.head = test::ScriptedHttpPeer::headFor(up.body);
        QVERIFY(QCoro::waitFor(env.probeService("127.0.0.1", up.port(), "fy", 2000ms)).ok());
        QVERIFY(QCoro::waitFor(env.resolve("localhost", 2000ms)));
    }
};

// No GUI is needed, but the coroutines need the event loop of the core application this sets up.
QTEST_GUILESS_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
