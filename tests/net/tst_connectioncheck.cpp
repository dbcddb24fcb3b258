// The connection check against a scripted HTTP peer on loopback: which replies count, the three
// waits, failures that must end as "none", and the forced close.
#include "core/connectionglobals.h"
#include "net/connectioncheck.h"
#include "scriptedhttppeer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace brelo::net;
using namespace std::chrono_literals;

namespace {

using ScriptedPeer = brelo::test::ScriptedHttpPeer;

// The Content-Length comes from the size of `body`, so a test must hand in the same bytes it gives
// the peer; bodyCutShort() writes its own head to break that.
QByteArray okHead(const QByteArray &body, int status = 200) { return ScriptedPeer::headFor(body, status); }

// Runs one check to its end while the event loop turns: the peer lives in this same thread and
// could not answer during a blocking wait. The default database name has a letter outside ASCII,
// whose bytes acceptance() looks for in the request.
ServiceProbeOutcome probe(QString host, int port, std::chrono::milliseconds timeout, qint64 *elapsed = nullptr,
                          QString dbName = QStringLiteral("db \u0645"))
{
    ServiceProbeOutcome out;
    bool done = false;
    QElapsedTimer t;
    t.start();
    QCoro::connect(probeServiceEndpoint(host, port, dbName, timeout), QCoreApplication::instance(),
                   [&](ServiceProbeOutcome o) {
                       out = o;
                       done = true;
                   });
    // Returning early would leave the callback with references to dead locals, so a check that
    // does not end aborts the run. 10 s is well above the timeouts passed in.
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qFatal("check did not end");
    if (elapsed)
        *elapsed = t.elapsed();
    return out;
}

} // namespace

class TestConnectionCheck : public QObject {
    Q_OBJECT
private slots:
    void acceptance_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("service") << 200 << QByteArray(R"({"service":"brelo-api"})") << false << true;
        // An unusable version next to the right service name does not spoil the reply.
        QTest::newRow("service, odd version") << 200 << QByteArray(R"({"service":"brelo-api","protocolVersion":"abc"})") << false << true;
        QTest::newRow("service case") << 200 << QByteArray(R"({"service":"Brelo-API"})") << false << false;
        QTest::newRow("no service") << 200 << QByteArray(R"({"protocolVersion":1})") << false << false;
        QTest::newRow("service not text") << 200 << QByteArray(R"({"service":["brelo-api"]})") << false << false;
        QTest::newRow("plain OK with blanks") << 200 << QByteArray(" OK \n") << false << true;
        QTest::newRow("lower ok") << 200 << QByteArray("ok") << false << false;
        QTest::newRow("json OK") << 200 << QByteArray("\"OK\"") << false << true;
        // Blanks are trimmed around a plain text reply, as the row with blanks shows, but not
        // inside a JSON string.
        QTest::newRow("json OK padded") << 200 << QByteArray("\" OK\"") << false << false;
        QTest::newRow("401 good body") << 401 << QByteArray(R"({"service":"brelo-api"})") << false << false;
        // A success status is not enough: this body would do with 200, but 204 is refused.
        QTest::newRow("204 good body") << 204 << QByteArray("OK") << false << false;
        QTest::newRow("bad utf8") << 200 << QByteArray("OK\xff") << false << false;
        QTest::newRow("chunked") << 200 << QByteArray(R"({"service":"brelo-api"})") << true << true;
    }
    void acceptance()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, chunked);
        QFETCH(bool, accepted);
        ScriptedPeer peer;
        if (chunked) {
            peer.head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
            // Two chunks, which must be joined before the body is judged: the 23 bytes of this
            // JSON go out as 5 and 18, with the sizes written in hex as 5 and 12.
            peer.body = QByteArray::number(5, 16) + "\r\n" + body.left(5) + "\r\n" + QByteArray::number(body.size() - 5, 16)
                + "\r\n" + body.mid(5) + "\r\n0\r\n\r\n";
        } else {
            peer.head = okHead(body, status);
            peer.body = body;
        }
        const auto outcome = probe("127.0.0.1", peer.port(), 1500ms);
        QCOMPARE(outcome.ok(), accepted);
        // The status is judged apart from the body: the 401 and 204 rows carry a body that is
        // accepted with 200, and the caller still gets the code.
        if (status != 200) {
            QCOMPARE(outcome.kind, ServiceProbeOutcome::Kind::httpStatus);
            QCOMPARE(outcome.status, status);
        }
        QVERIFY(peer.request.startsWith("GET /Support/checkClientConnection HTTP/1.1\r\n"));
        // The name goes out as raw UTF-8, U+0645 as D9 85. The peer records the request before it
        // answers, so it is complete here.
        QVERIFY(peer.request.contains("\r\ndbName: db \xd9\x85\r\n"));
        QVERIFY(!peer.request.contains("Authorization"));
    }

    // Each wait has its own limit: two delays just under it pass, one over it fails in time.
    void phaseTimeouts_data()
    {
        QTest::addColumn<int>("headDelay");
        QTest::addColumn<int>("bodyDelay");
        QTest::addColumn<bool>("accepted");
        // 300 ms in all, above the 250 ms limit, yet accepted: the limit starts anew for the body.
        QTest::newRow("both under") << 150 << 150 << true;
        QTest::newRow("head over") << 400 << 0 << false;
        QTest::newRow("body over") << 0 << 400 << false;
    }
    void phaseTimeouts()
    {
        QFETCH(int, headDelay);
        QFETCH(int, bodyDelay);
        QFETCH(bool, accepted);
        ScriptedPeer peer;
        peer.body = "OK";
        peer.head = okHead(peer.body);
        peer.headDelayMs = headDelay;
        peer.bodyDelayMs = bodyDelay;
        qint64 elapsed = 0;
        const auto outcome = probe("127.0.0.1", peer.port(), 250ms, &elapsed);
        QCOMPARE(outcome.ok(), accepted);
        if (!accepted) {
            QCOMPARE(outcome.kind, ServiceProbeOutcome::Kind::timedOut);
            // In both failing rows one wait runs out after about 250 ms and the other takes next
            // to nothing; the bound allows two full waits and 150 ms of slack.
            QVERIFY2(elapsed < 250 + 250 + 150, qPrintable(QString::number(elapsed)));
        }
    }

    void bodyCutShort()
    {
        ScriptedPeer peer;
        // Promises 40 bytes, sends 2 and closes. Those 2 alone would be accepted, so the missing
        // rest must count, and as a rejected reply rather than a failed connection.
        peer.head = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n";
        peer.body = "OK";
        QCOMPARE(probe("127.0.0.1", peer.port(), 1000ms).kind, ServiceProbeOutcome::Kind::notAccepted);
    }

    void failuresAreNone_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("refused") << "127.0.0.1";
        QTest::newRow("bad address") << "300.1.1.1";
        QTest::newRow("empty") << "";
        QTest::newRow("space") << "a b";
    }
    void failuresAreNone()
    {
        QFETCH(QString, host);
        // Port 0 lets the system pick a free port; closing the server again leaves a number on
        // which nothing listens, for the refused row.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const int port = closed.serverPort();
        closed.close();
        qint64 elapsed = 0;
        const auto outcome = probe(host, port, 1500ms, &elapsed);
        QCOMPARE(outcome.kind, ServiceProbeOutcome::Kind::failed);
        // Below the 1500 ms limit, so the failure was reported early and not by a wait running
        // out.
        QVERIFY(elapsed < 1000);
    }

    // A database name that would break the request head is refused before any connection.
    void headerBreakingDbNameRefused_data()
    {
        QTest::addColumn<QString>("dbName");
        QTest::newRow("CR") << QStringLiteral("db\rX-Injected: 1");
        QTest::newRow("LF") << QStringLiteral("db\nX-Injected: 1");
        QTest::newRow("NUL") << QStringLiteral("db") + QChar(0);
    }
    void headerBreakingDbNameRefused()
    {
        QFETCH(QString, dbName);
        ScriptedPeer peer;
        peer.body = "OK";
        peer.head = okHead(peer.body);
        QCOMPARE(probe("127.0.0.1", peer.port(), 1000ms, nullptr, dbName).kind, ServiceProbeOutcome::Kind::failed);
        // A connection would be counted only when the event loop runs, so without this pause the
        // zero below could hold merely because it was read too early.
        QTest::qWait(50);
        QCOMPARE(peer.connections, 0);
    }

    // The kiosk page's check reads the connection globals and cuts the whole call at 3 s, even
    // when each of its waits stays within its own limit.
    void kioskQuickCheck_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port"); // "peer": the scripted peer's port
        QTest::addColumn<int>("phaseDelay");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("answers") << "127.0.0.1" << "peer" << 0 << true;
        QTest::newRow("no host") << "" << "peer" << 0 << false;
        QTest::newRow("port not a number") << "127.0.0.1" << "36x" << 0 << false;
        // 1700 ms for the head and again for the body make 3400 ms, so the 3 s cut falls while the
        // body is awaited.
        QTest::newRow("slow overall") << "127.0.0.1" << "peer" << 1700 << false;
    }
    void kioskQuickCheck()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(int, phaseDelay);
        QFETCH(bool, reachable);
        ScriptedPeer peer;
        peer.body = "OK";
        peer.head = okHead(peer.body);
        peer.headDelayMs = phaseDelay;
        peer.bodyDelayMs = phaseDelay;
        auto &g = brelo::core::connectionGlobals();
        g.host = host;
        g.port = port == "peer" ? QString::number(peer.port()) : port;
        QElapsedTimer t;
        t.start();
        QCOMPARE(QCoro::waitFor(kioskServerReachable()), reachable);
        QVERIFY(t.elapsed() < 3300);
        // The slow row must not end early either: it has to last until about 3 s, past the arrival
        // of the head.
        if (phaseDelay)
            QVERIFY2(t.elapsed() >= 2900, qPrintable(QString::number(t.elapsed())));
    }

    void hostKeptAndSocketClosed()
    {
        ScriptedPeer peer;
        peer.body = R"({"service":"brelo-api"})";
        peer.head = okHead(peer.body);
        peer.closeAfter = false; // the check itself must drop the connection
        std::optional<DiscoveredServer> found;
        bool done = false;
        QCoro::connect(checkClientConnection(peer.port(), "", "127.0.0.1", QStringLiteral("Main"), 1000ms),
                       QCoreApplication::instance(), [&](std::optional<DiscoveredServer> s) {
                           found = s;
                           done = true;
                       });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
        QVERIFY(found);
        QCOMPARE(*found, (DiscoveredServer{"127.0.0.1", peer.port(), QStringLiteral("Main")}));
        // The peer does not close here, so the disconnect has to come from the check. It may be
        // seen a little later, since the peer's signal needs the event loop.
        QVERIFY(QTest::qWaitFor([&] { return peer.clientClosed; }, 2000));
    }
};

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connectioncheck.moc"
