// Discovery's order of work, driven through a scripted network environment on loopback: which
// search runs, what wins the race, what the result holds, and the scan's concurrency cap.
#include "net/discovery.h"
#include "net/discoveryprotocol.h"
#include "sim/server/discoveryresponder.h"
#include "support/testenv.h"

#include <QPointer>
#include <QtTest>
#include <qcorotimer.h>

using namespace brelo;
using namespace brelo::net;
using namespace std::chrono_literals;

namespace {

// Answers checks from a script ("host:port" -> name or none after a delay), forwards the query
// datagrams to loopback responders, and records everything.
class ScriptedEnvironment : public NetworkEnvironment {
public:
    // One check as it was asked for. Entries are added before the wait, so the list also holds
    // checks that missed or whose answer came too late to matter.
    struct Call {
        QString host;
        int port;
        std::chrono::milliseconds timeout;
        std::optional<QString> name;
    };
    QList<QHostAddress> addresses;
    QHash<QString, int> answerAfterMs; // "host:port" -> delay before it answers
    // Real milliseconds, like the delays above: check() sleeps on an ordinary timer and does not
    // use scaledClock.
    int missDelayMs = 2;
    QList<QPair<QHostAddress, quint16>> responders;
    QStringList targetsSent;
    QList<Call> calls;
    int inFlight = 0;
    int maxInFlight = 0;
    // Becomes null by itself when the socket is destroyed. The caller of openDiscoverySocket()
    // owns the socket, so this lets a test see when it was let go without keeping it alive.
    QPointer<QUdpSocket> lastSocket;
    core::ScaledClock scaledClock{0.1};

    QList<QHostAddress> interfaceAddresses() const override { return addresses; }
    std::unique_ptr<QUdpSocket> openDiscoverySocket() override
    {
        auto s = std::make_unique<QUdpSocket>();
        // Port 0 lets the system choose a free port, and binding to loopback lets the responders'
        // replies come back to this socket.
        if (!s->bind(QHostAddress::LocalHost, 0))
            return nullptr;
        lastSocket = s.get();
        return s;
    }
    bool sendQuery(QUdpSocket &socket, const QByteArray &query, const QString &target) override
    {
        // The target is only noted down. The datagram goes once to each responder instead, so a
        // responder sees as many queries as there are entries in targetsSent.
        targetsSent << target;
        for (const auto &[address, port] : responders)
            socket.writeDatagram(query, address, port);
        return true;
    }
    QCoro::Task<std::optional<DiscoveredServer>> check(int port, QString dbName, QString host,
                                                       std::optional<QString> name,
                                                       std::chrono::milliseconds timeout) override
    {
        // Recorded before the first suspension, so the order of calls is the order in which checks
        // were started, not the order in which they ended.
        calls << Call{host, port, timeout, name};
        ++inFlight;
        // The peak is taken right after the increment. The matching decrement comes after the
        // wait, so the counter covers exactly the checks that are still sleeping.
        maxInFlight = std::max(maxInFlight, inFlight);
        const QString key = host + ":" + QString::number(port);
        const bool answers = answerAfterMs.contains(key);
        co_await QCoro::sleepFor(std::chrono::milliseconds(answers ? answerAfterMs[key] : missDelayMs));
        --inFlight;
        if (!answers)
            co_return std::nullopt;
        // The name is handed back as it came in. A name in a result therefore comes from the
        // caller, for example from an offer, and not from this script.
        co_return DiscoveredServer{host, port, name};
    }
    const core::Clock &clock() const override { return scaledClock; }

    int callsTo(const QString &host) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const Call &c) { return c.host == host; }));
    }
};

// Runs one whole discovery and turns the event loop until its result arrives, which the
// coroutine's timers and sockets need in order to progress.
QList<DiscoveredServer> runDiscovery(const std::shared_ptr<ScriptedEnvironment> &env, const QString &port,
                                     const QString &saved)
{
    QList<DiscoveredServer> result;
    bool finished = false;
    QCoro::connect(discoverServers(port, saved, QStringLiteral("db1"), env), QCoreApplication::instance(),
                   [&](QList<DiscoveredServer> r) {
                       result = r;
                       finished = true;
                   });
    // The callback writes to locals of this function by reference. Ending the process on a
    // timeout, rather than returning, keeps a late result from writing to variables that are gone.
    if (!QTest::qWaitFor([&] { return finished; }, 20000))
        qFatal("discovery did not end");
    return result;
}

QStringList hosts(const QList<DiscoveredServer> &list)
{
    QStringList out;
    for (const auto &s : list)
        out << s.host + ":" + QString::number(s.port) + (s.name ? "/" + *s.name : QString());
    return out;
}

} // namespace

class TestDiscovery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }

    void remoteSavedAddress_data()
    {
        QTest::addColumn<QStringList>("answering");
        QTest::addColumn<QStringList>("expected");
        // The answer is on the second default port, so a silent first port must not end the
        // search.
        QTest::newRow("answers") << QStringList{"5.6.7.8:36367"} << QStringList{"5.6.7.8:36367"};
        QTest::newRow("loopback preferred") << QStringList{"5.6.7.8:36366", "127.0.0.1:36366"}
                                            << QStringList{"127.0.0.1:36366"};
        // Loopback answers here, yet nothing is found: loopback is preferred only when the saved
        // remote address answers too.
        QTest::newRow("silent: stop, no LAN search") << QStringList{"127.0.0.1:36366"} << QStringList{};
    }
    void remoteSavedAddress()
    {
        QFETCH(QStringList, answering);
        QFETCH(QStringList, expected);
        auto env = std::make_shared<ScriptedEnvironment>();
        env->addresses = {QHostAddress("192.168.1.5")};
        for (const QString &a : answering)
            env->answerAfterMs[a] = 1;
        // The blanks around the saved address must be trimmed, or no key in the script would
        // match.
        QCOMPARE(hosts(runDiscovery(env, "", " 5.6.7.8 ")), expected);
        QVERIFY(env->targetsSent.isEmpty());
        QCOMPARE(env->callsTo("192.168.1.5"), 0);
        for (const auto &c : env->calls)
            QCOMPARE(c.timeout, 650ms);
    }

    void candidatesWinAndBroadcastStops()
    {
        auto env = std::make_shared<ScriptedEnvironment>();
        env->addresses = {QHostAddress("127.0.0.1"), QHostAddress("169.254.9.9"), QHostAddress("10.1.2.3"),
                          QHostAddress("8.8.4.4"), QHostAddress("10.1.2.3"), QHostAddress("fe80::1")};
        env->answerAfterMs["192.168.1.20:8080"] = 30;
        QCOMPARE(hosts(runDiscovery(env, "8080", "192.168.1.20")), QStringList{"192.168.1.20:8080"});
        // Candidates: loopback, the one private local address, the private saved address.
        QStringList probed;
        // The 450 ms timeout picks out the candidate checks; offers use 1500 ms and the subnet
        // scan 300 ms. Hosts are collected once because each is tried on several ports.
        for (const auto &c : env->calls)
            if (c.timeout == 450ms && !probed.contains(c.host))
                probed << c.host;
        QCOMPARE(probed, (QStringList{"127.0.0.1", "10.1.2.3", "192.168.1.20"}));
        // The broadcast branch lost: its socket is closed at its next look at the flag.
        QVERIFY(QTest::qWaitFor([&] { return env->lastSocket.isNull(); }, 3000));
        QVERIFY(env->targetsSent.size() < 3 * 2 + 1);
    }

    void offersFromTwoServers()
    {
        sim::DiscoveryResponder a, b;
        a.setOffer("  Shop B ", 36367);
        b.setOffer("Shop A", 36366);
        // Each responder has its own loopback address because an offer's host is taken from the
        // sender. Listening comes before the ports are read, as port 0 is only resolved then.
        QVERIFY(a.listen(QHostAddress("127.0.0.3"), 0));
        QVERIFY(b.listen(QHostAddress("127.0.0.2"), 0));
        auto env = std::make_shared<ScriptedEnvironment>();
        env->addresses = {QHostAddress("192.168.1.5")};
        env->responders = {{QHostAddress("127.0.0.3"), a.port()}, {QHostAddress("127.0.0.2"), b.port()}};
        env->answerAfterMs["127.0.0.3:36367"] = 5;
        // The server that should be listed first answers last, 20 ms against 5 ms, so the expected
        // order can only come from sorting by address.
        env->answerAfterMs["127.0.0.2:36366"] = 20;
        QCOMPARE(hosts(runDiscovery(env, "", "")), (QStringList{"127.0.0.2:36366/Shop A", "127.0.0.3:36367/Shop B"}));
        // Three rounds of two targets, the general broadcast and the one of the local subnet, make
        // the six queries that the responder counts below.
        QCOMPARE(env->targetsSent, (QStringList{"255.255.255.255", "192.168.1.255", "255.255.255.255",
                                                "192.168.1.255", "255.255.255.255", "192.168.1.255"}));
        QCOMPARE(a.queriesSeen(), 6);
        // Each offer, sent three times, is checked once; first the offered ports on loopback.
        int offerChecks = 0;
        for (const auto &c : env->calls)
            offerChecks += c.timeout == 1500ms;
        QCOMPARE(offerChecks, 2);
        QCOMPARE(env->callsTo("127.0.0.2") + env->callsTo("127.0.0.3"), 2);
    }

    void offeredPortOnLoopbackWins()
    {
        sim::DiscoveryResponder a, b;
        a.setOffer("Far", 36366);
        b.setOffer("Here", 36370);
        QVERIFY(a.listen(QHostAddress("127.0.0.2"), 0));
        QVERIFY(b.listen(QHostAddress("127.0.0.3"), 0));
        auto env = std::make_shared<ScriptedEnvironment>();
        env->responders = {{QHostAddress("127.0.0.2"), a.port()}, {QHostAddress("127.0.0.3"), b.port()}};
        // The far server answers as well, so the single result shows that loopback is preferred
        // and not merely the only one left.
        env->answerAfterMs["127.0.0.2:36366"] = 1;
        env->answerAfterMs["127.0.0.1:36370"] = 1;
        // 36370 is not a candidate port, so only the offer leads to it.
        QCOMPARE(hosts(runDiscovery(env, "", "")), QStringList{"127.0.0.1:36370/Here"});
    }

    void nothingAnywhere()
    {
        auto env = std::make_shared<ScriptedEnvironment>();
        // Neither address is private, so neither adds a subnet broadcast: the three rounds go to
        // the general target alone.
        env->addresses = {QHostAddress("8.8.8.8"), QHostAddress("127.0.0.1")};
        QElapsedTimer t;
        t.start();
        QCOMPARE(hosts(runDiscovery(env, "", "")), QStringList{});
        QCOMPARE(env->targetsSent, (QStringList{"255.255.255.255", "255.255.255.255", "255.255.255.255"}));
        // The candidate window bounds the run (scaled to a tenth here).
        QVERIFY(t.elapsed() >= 450);
        QCOMPARE(env->callsTo("8.8.8.8"), 0);
    }

    // One /24 on three ports: every address checked once per port, never more than 32 at once.
    void scanConcurrencyCap()
    {
        auto env = std::make_shared<ScriptedEnvironment>();
        // Misses must take some time, or checks would end before others start and the cap would
        // never be reached.
        env->missDelayMs = 3;
        // The scan is never told to stop, which the full count of 762 checks below relies on.
        const auto never = [] { return false; };
        // Starts with a dummy entry, so that an empty list afterwards proves the scan delivered
        // it.
        QList<DiscoveredServer> result{{"x", 1, {}}};
        bool finished = false;
        QCoro::connect(scanLocalSubnets(env, never, {"10.1.2.3"}, {36366, 36367, 36368}, "db"), QCoreApplication::instance(),
                       [&](QList<DiscoveredServer> r) {
                           result = r;
                           finished = true;
                       });
        QVERIFY(QTest::qWaitFor([&] { return finished; }, 20000));
        QVERIFY(result.isEmpty());
        QCOMPARE(env->calls.size(), 3 * 254);
        // Equality tests both sides: the scan uses all 32 places and does not exceed them.
        QCOMPARE(env->maxInFlight, 32);
        QCOMPARE(env->calls.first().host, QStringLiteral("10.1.2.3"));
        QCOMPARE(env->calls.first().timeout, 300ms);
    }

    void scanFindsServersFinishingTogether()
    {
        auto env = std::make_shared<ScriptedEnvironment>();
        env->addresses = {QHostAddress("10.1.2.3")};
        // Both answer after the same delay on the same port, so the first hit must not discard the
        // second. The higher address is scripted first to show that the result is sorted.
        env->answerAfterMs["10.1.2.41:36367"] = 20;
        env->answerAfterMs["10.1.2.40:36367"] = 20;
        env->answerAfterMs["10.1.2.200:36368"] = 1; // a later port is never reached
        QCOMPARE(hosts(runDiscovery(env, "36367", "")), (QStringList{"10.1.2.40:36367", "10.1.2.41:36367"}));
    }

    void scanCandidates()
    {
        // Both addresses lie in one /24, so its hosts .1 to .254 appear once. The machine's own
        // addresses lead, then counting starts at .1 and skips those already listed.
        const QStringList c = subnetScanCandidates({"10.1.2.3", "10.1.2.9"});
        QCOMPARE(c.size(), 254);
        QCOMPARE(c.mid(0, 3), (QStringList{"10.1.2.3", "10.1.2.9", "10.1.2.1"}));
        QCOMPARE(c.count("10.1.2.3"), 1);
        QVERIFY(!c.contains("10.1.2.0") && !c.contains("10.1.2.255"));
    }
};

// Gives the tests a QCoreApplication without a GUI; runDiscovery() uses it as the context for its
// callback.
QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
