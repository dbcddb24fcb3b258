// The REST client against the simulator and hostile peers on loopback: headers, the body and path
// rules, the retry and log table, the phase time-outs, the deadline and size cap, cancellation,
// decoding, the redirect rule and requests that must arrive at most once.
#include "core/applog.h"
#include "core/objectid.h"
#include "net/restclient.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "net/signinapi.h"
#include "scriptedhttppeer.h"
#include "sim/server/rawlistener.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using sim::ScriptedReply;
using Fault = sim::ScriptedReply::Fault;

// The data tables below use these types as columns. QTest stores a column's values by meta type,
// and the macro specialises a Qt template, so the declarations stand at global scope, ahead of the
// functions that name the types.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<brelo::core::Json>)
Q_DECLARE_METATYPE(brelo::core::Json)
Q_DECLARE_METATYPE(brelo::sim::ScriptedReply)

class TestRestClient : public QObject {
    Q_OBJECT

private slots:
    // QTest runs initTestCase() once, but init() before every test function and again for each row
    // of its table. Whatever a row changes in the shared connection globals therefore meets a
    // fresh test::setUpTest() before the next row.
    void initTestCase() { test::setUpTestCase(); }
    void init() { test::setUpTest(); }

    // QTest pairs these by name: it runs headers_data() to fill the table, then headers() once for
    // each row. A renamed test without its renamed _data partner would run without a table, and
    // QFETCH would fail.
    void headers_data();
    void headers();
    void baseAddress_data();
    void baseAddress();
    void serverOnIpv6Loopback();
    void bodyAndPath_data();
    void bodyAndPath();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void retryAndLog_data();
    void retryAndLog();
    void retryWaitsTheDelay();
    void phaseTimeouts_data();
    void phaseTimeouts();
    void timeoutsAreReadWhenBuilt();
    void unsetTimeoutsAreBounded();
    void hangOnKeptAliveConnection();
    void cancellation();
    void cancelDuringRetryDelayGivesFirstError();
    void decoding_data();
    void decoding();
    void redirects();
    void limits_data();
    void limits();
    void sendOnceReachesTheServerOnce_data();
    void sendOnceReachesTheServerOnce();
    void arrivalsWhenTheServerClosesAfterReading_data();
    void arrivalsWhenTheServerClosesAfterReading();
    void logHoldsNoSecrets();
    void negativeRetriesRefused();
    void streamedDownload();
    void streamedDownloadPastItsCap();
};

void TestRestClient::headers_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("databaseName");
    // An unset optional means that the Authorization header must be absent, which is not the same
    // as present and empty.
    QTest::addColumn<std::optional<QString>>("authorization");

    QTest::newRow("no token, no database") << QString() << QString() << std::optional<QString>();
    // A token of blanks counts as no token. The header is left out altogether, where a plain
    // emptiness test would have sent "Bearer" followed by blanks.
    QTest::newRow("blank token sends none") << QStringLiteral("   ") << QStringLiteral("brelo_1405")
                                            << std::optional<QString>();
    QTest::newRow("token as bearer") << QStringLiteral("abc123") << QStringLiteral("brelo_1405")
                                     << std::optional<QString>(QStringLiteral("Bearer abc123"));
    QTest::newRow("token trimmed") << QStringLiteral(" abc123 ") << QStringLiteral("db")
                                   << std::optional<QString>(QStringLiteral("Bearer abc123"));
}

// Sets the two globals, makes one call through a newly built client and reads the headers back
// from the request the simulator recorded. The shop's token demand is switched off so that the
// rows without a token still get a response.
void TestRestClient::headers()
{
    QFETCH(QString, token);
    QFETCH(QString, databaseName);
    QFETCH(std::optional<QString>, authorization);
    test::SimFixture f;
    f.sim.shop().setRequireToken(false);
    core::connectionGlobals().databaseName = databaseName;
    core::connectionGlobals().apiToken = token;

    const auto outcome = test::callNow(net::createApiClient().post(QStringLiteral("GlobalSettings/getSettings")));
    QVERIFY(outcome.response);
    QCOMPARE(f.sim.requests().size(), 1);
    const auto &seen = f.sim.requests().front();
    QCOMPARE(seen.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    // Presence is checked apart from the value. In the row without a database name the header must
    // still be sent, with an empty value, and comparing the values alone might not tell that from
    // a missing header.
    QVERIFY(seen.hasHeader("dbName"));
    QCOMPARE(QString::fromUtf8(seen.header("dbName")), databaseName);
    // Presence is compared first, in both directions. The value is read only where the row expects
    // one, since an unset optional must not be dereferenced.
    QCOMPARE(seen.hasHeader("Authorization"), authorization.has_value());
    if (authorization)
        QCOMPARE(QString::fromUtf8(seen.header("Authorization")), *authorization);
}

void TestRestClient::baseAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("base");

    QTest::newRow("nothing set") << QString() << QString() << QStringLiteral("http://:/");
    QTest::newRow("host only") << QStringLiteral("192.168.1.20") << QString() << QStringLiteral("http://192.168.1.20:/");
    QTest::newRow("port only") << QString() << QStringLiteral("36366") << QStringLiteral("http://:36366/");
    QTest::newRow("IPv4") << QStringLiteral("192.168.1.20") << QStringLiteral("36366")
                          << QStringLiteral("http://192.168.1.20:36366/");
    QTest::newRow("host name") << QStringLiteral("kiosk-server.local") << QStringLiteral("80")
                               << QStringLiteral("http://kiosk-server.local:80/");
    QTest::newRow("IPv6 in brackets") << QStringLiteral("fd00::20") << QStringLiteral("36366")
                                      << QStringLiteral("http://[fd00::20]:36366/");
}

// Sends nothing. The free function and a client built from the same globals must agree on the
// address, so a change to one way of building it cannot drift from the other.
void TestRestClient::baseAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, base);
    auto &globals = core::connectionGlobals();
    globals.host = host;
    globals.port = port;
    QCOMPARE(net::apiBaseUrl(), base);
    QCOMPARE(net::createApiClient().baseUrl(), base);
}

void TestRestClient::serverOnIpv6Loopback()
{
    // The settings accept an IPv6 server address; every call must reach it.
    sim::SimServer server(sim::SimShop::sample());
    // A port of 0 means that the server could not listen. On a machine without IPv6 the test is
    // skipped and not failed.
    if (server.start(QHostAddress::LocalHostIPv6) == 0)
        QSKIP("no IPv6 loopback here");
    server.shop().setRequireToken(false);
    test::pointConnectionAt(server.port());
    // The host is set after pointConnectionAt(), so that it replaces the host and keeps the port.
    // It is written without brackets, as a user would enter it; the client has to add them.
    core::connectionGlobals().host = QStringLiteral("::1");
    const auto outcome = test::callNow(net::createApiClient().post(QStringLiteral("GlobalSettings/getSettings")));
    QVERIFY2(outcome.response, qPrintable(test::readAppLog()));
    QVERIFY(outcome.response->body.contains("priceType"));
    QCOMPARE(server.requests().size(), 1);
}

// Each row gives the body handed to the client and the exact bytes the server must see. Maps and
// lists are written as JSON, a text value goes out raw, and an unset body sends no bytes at all.
void TestRestClient::bodyAndPath_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<core::Json>>("body");
    QTest::addColumn<QString>("seenPath");
    QTest::addColumn<QByteArray>("seenBody");

    const auto id = *core::ObjectId::fromHex(QStringLiteral("66c9d8bbdd64788ffa011639"));
    // One map covers several rules of the encoding. The id is written as its hex text, 19 and 19.0
    // keep their different forms, and the keys stay in the order given: sorted by name, "n" would
    // come before "when".
    core::Json map = {{"id", id}, {"when", "2024-03-20 10:05:00.000"}, {"n", 19}, {"x", 19.0}};
    QTest::newRow("map as JSON text") << QByteArray("POST") << QStringLiteral("Bank/getAll")
                                      << std::optional<core::Json>(map) << QStringLiteral("Bank/getAll")
                                      << QByteArray(R"({"id":"66c9d8bbdd64788ffa011639","when":"2024-03-20 10:05:00.000","n":19,"x":19.0})");
    QTest::newRow("map to the kiosk settings") << QByteArray("POST") << QStringLiteral("QuickGoodsSelection/saveKioskSettings")
                                               << std::optional<core::Json>(core::Json{{"lineCount", 3}})
                                               << QStringLiteral("QuickGoodsSelection/saveKioskSettings")
                                             << QByteArray(R"({"lineCount":3})");
    QTest::newRow("list") << QByteArray("POST") << QStringLiteral("Good/getGoodByIDs")
                          << std::optional<core::Json>(core::Json::array({"a", "b"}))
                          << QStringLiteral("Good/getGoodByIDs") << QByteArray(R"(["a","b"])");
    // The text is the whole body, without JSON quotes around it. Dumping it as a JSON value would
    // add two quote characters, and the server would no longer see the bare id.
    QTest::newRow("text raw and unquoted") << QByteArray("POST") << QStringLiteral("Partner/getPartner")
                                           << std::optional<core::Json>(core::Json("67e4f9f8debd87f09c001619"))
                                           << QStringLiteral("Partner/getPartner") << QByteArray("67e4f9f8debd87f09c001619");
    // A text that already holds JSON is not encoded a second time. The server gets {"a":1} as an
    // object, not a quoted string with escaped quotes inside.
    QTest::newRow("text that is JSON stays as it is") << QByteArray("POST") << QStringLiteral("Sale/save")
                                                      << std::optional<core::Json>(core::Json(R"({"a":1})"))
                                                      << QStringLiteral("Sale/save") << QByteArray(R"({"a":1})");
    QTest::newRow("no body") << QByteArray("POST") << QStringLiteral("GlobalSettings/getSettings")
                             << std::optional<core::Json>() << QStringLiteral("GlobalSettings/getSettings")
                             << QByteArray();
    // The body must go out with GET too; a client that drops bodies for that method fails here.
    QTest::newRow("GET with a JSON body") << QByteArray("GET") << QStringLiteral("Updater/allowKioskVersion")
                                          << std::optional<core::Json>(core::Json{{"kioskMajorVersion", 1}})
                                          << QStringLiteral("Updater/allowKioskVersion")
                                          << QByteArray(R"({"kioskMajorVersion":1})");
    // The path holds "http" but does not begin with a scheme. A test for "http" anywhere in the
    // text would take it for an absolute address and leave out the base.
    QTest::newRow("relative path holding http is prefixed") << QByteArray("POST") << QStringLiteral("Support/httpStatus")
                                                            << std::optional<core::Json>()
                                                            << QStringLiteral("Support/httpStatus") << QByteArray();
    // The port is not known while the table is being filled, because the simulator starts inside
    // the test function. The row carries %1 and bodyAndPath() puts the port in.
    QTest::newRow("absolute address on the server's origin") << QByteArray("POST")
                                                             << QStringLiteral("http://127.0.0.1:%1/Bank/getAll")
                                                             << std::optional<core::Json>()
                                                             << QStringLiteral("Bank/getAll") << QByteArray();
}

void TestRestClient::bodyAndPath()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(std::optional<core::Json>, body);
    QFETCH(QString, seenPath);
    QFETCH(QByteArray, seenBody);
    test::SimFixture f;
    f.sim.shop().setRequireToken(false);
    // Only the absolute rows hold a place for the port. QString::arg() on a text without a place
    // marker prints a warning, so the other paths are left alone.
    if (path.contains(QLatin1String("%1")))
        path = path.arg(f.sim.port());

    // The outcome is dropped on purpose: the rows are about what reached the server, whatever the
    // shop answers to it. The recorded request is complete once callNow() returns.
    const auto outcome = test::callNow(net::createApiClient().send(method, path, body, {}, {}));
    Q_UNUSED(outcome);
    QCOMPARE(f.sim.requests().size(), 1);
    const auto &seen = f.sim.requests().front();
    QCOMPARE(seen.method, method);
    QCOMPARE(seen.path, seenPath);
    QCOMPARE(seen.body, seenBody);
}

// Each row must fail in the client, before any byte leaves it. Two rows name an origin other than
// the configured one, and three put a control character into a value that becomes a header.
void TestRestClient::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("token");

    // The port filled in here is the simulator's own, so the host alone differs. The next row does
    // the reverse: same host, another port. Together they show that both parts count towards the
    // origin.
    QTest::newRow("absolute address on another host") << QStringLiteral("http://127.0.0.2:%1/Bank/getAll")
                                                      << QStringLiteral("db") << QStringLiteral("tok");
    QTest::newRow("absolute address on another port") << QStringLiteral("http://127.0.0.1:1/Bank/getAll")
                                                      << QStringLiteral("db") << QStringLiteral("tok");
    // A line break ends a header, so this value, sent as it is, would add a header line of its own
    // to the request.
    QTest::newRow("database name with a line break") << QStringLiteral("Bank/getAll")
                                                     << QStringLiteral("db\r\nX-Injected: 1") << QString();
    QTest::newRow("database name with NUL") << QStringLiteral("Bank/getAll") << QStringLiteral("db") + QChar(0)
                                            << QString();
    QTest::newRow("token with a line feed") << QStringLiteral("Bank/getAll") << QStringLiteral("db")
                                            << QStringLiteral("tok\nen");
}

void TestRestClient::refusedBeforeSending()
{
    QFETCH(QString, path);
    QFETCH(QString, databaseName);
    QFETCH(QString, token);
    test::SimFixture f;
    core::connectionGlobals().databaseName = databaseName;
    core::connectionGlobals().apiToken = token;
    if (path.contains(QLatin1String("%1")))
        path = path.arg(f.sim.port());

    const auto outcome = test::callNow(net::createApiClient().post(path));
    // The refusal arrives as an ordinary error in the outcome, not as an exception. It must not be
    // retryable: the same path or header value would be refused again, after a useless delay.
    QVERIFY(outcome.error);
    QVERIFY(!outcome.error->isRetryable());
    QCOMPARE(f.sim.requests().size(), 0);
    const QString log = test::readAppLog();
    // One refusal leaves exactly one line, even though the client is built with its default retry
    // count.
    QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), 1);
    QVERIFY(!log.contains(QStringLiteral("X-Injected")));
    // Every text contains the empty text, so the rows without a token have to pass by the first
    // half of the condition.
    QVERIFY(token.isEmpty() || !log.contains(token));
}

struct RetryRow {
    QList<ScriptedReply> script; // the first replies; later requests get the last one again
    // Counts the sends after the first, so 1 allows two attempts and 0 allows one.
    int retries = 1;
};
Q_DECLARE_METATYPE(RetryRow)

void TestRestClient::retryAndLog_data()
{
    QTest::addColumn<RetryRow>("row");
    // The number of requests the server must have seen; -1 leaves it unchecked.
    QTest::addColumn<int>("attempts");
    // Each failed attempt writes one line, and a success writes none. A call that fails twice
    // leaves two lines, and one that fails and then succeeds leaves one.
    QTest::addColumn<int>("logLines");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("logPart"); // found in the last log line

    const auto status = [](int s) { return ScriptedReply::json(s, core::Json{{"message", "failed"}}); };
    // These statuses are taken as passing trouble. The script holds a single reply, which is given
    // again to the second request, so the call fails twice: two attempts and two log lines.
    for (int s : {408, 440, 460, 499, 500, 502, 503, 504, 520, 521, 522, 523, 524, 525, 527, 598, 599})
        QTest::addRow("status %d retried once", s)
            << RetryRow{{status(s)}, 1} << 2 << 2 << false << QStringLiteral("type=badResponse status=%1").arg(s);
    // A status in the 500 range is not enough for a retry: 501 and 505 end the call at once, as
    // the 4xx ones listed here do. A rule of "500 and above" would fail on those two.
    for (int s : {400, 401, 403, 404, 501, 505})
        QTest::addRow("status %d not retried", s)
            << RetryRow{{status(s)}, 1} << 1 << 1 << false << QStringLiteral("type=badResponse status=%1").arg(s);
    QTest::newRow("429 never retried") << RetryRow{{status(429)}, 1} << 1 << 1 << false
                                       << QStringLiteral("type=badResponse status=429");
    // once() uses the first reply up, so the second request gets the 200. The call succeeds, but
    // the line of the failed attempt stays in the log.
    QTest::newRow("500 then 200 leaves one line") << RetryRow{{status(500).once(), ScriptedReply::json(200, {{"ok", 1}})}, 1}
                                                  << 2 << 1 << true << QStringLiteral("status=500");
    QTest::newRow("500 without retries") << RetryRow{{status(500)}, 0} << 1 << 1 << false << QStringLiteral("status=500");
    // QtNetwork itself sends a request again once when the connection closes before any reply
    // byte (a stale kept-alive connection looks the same), so the server count is not checked.
    QTest::newRow("dropped before the reply") << RetryRow{{ScriptedReply::withFault(Fault::dropBeforeReply)}, 1} << -1 << 2
                                              << false << QStringLiteral("type=connectionError status=null");
    // The head arrived before the connection broke, so the log can name status 200 even though the
    // call failed. Unlike the next row, which has the same type and status, this failure is sent
    // again.
    QTest::newRow("closed mid-body") << RetryRow{{ScriptedReply::withFault(Fault::dropMidBody)}, 1} << 2 << 2 << false
                                     << QStringLiteral("type=unknown status=200");
    // The reply came in full and merely cannot be decoded. Asking again would bring the same text,
    // so there is one attempt in spite of the allowed retry.
    QTest::newRow("body not JSON is not retried") << RetryRow{{ScriptedReply::malformed()}, 1}
                                                  << 1 << 1 << false << QStringLiteral("type=unknown status=200");
    // No reply head ever came, hence status=null. In the next row the head came and the body
    // stopped, so the same time-out is logged with status=200.
    QTest::newRow("hang, no retries") << RetryRow{{ScriptedReply::withFault(Fault::hang)}, 0} << 1 << 1 << false
                                      << QStringLiteral("type=receiveTimeout status=null");
    QTest::newRow("stall mid-body, no retries") << RetryRow{{ScriptedReply::withFault(Fault::stallMidBody)}, 0} << 1 << 1
                                                << false << QStringLiteral("type=receiveTimeout status=200");
}

// Runs one call against the row's script and checks three things: whether it succeeded, how many
// requests arrived, and how many error lines it left and in what form.
void TestRestClient::retryAndLog()
{
    QFETCH(RetryRow, row);
    QFETCH(int, attempts);
    QFETCH(int, logLines);
    QFETCH(bool, succeeds);
    QFETCH(QString, logPart);
    test::SimFixture f;
    // Keeps the hang and stall rows short. The limit has to be set before createApiClient(),
    // because a client takes its time-outs when it is built.
    core::connectionGlobals().receiveTimeout = 300ms;
    for (const auto &reply : row.script)
        f.sim.script(QStringLiteral("Bank/getAll"), reply);

    const auto outcome = test::callNow(net::createApiClient(row.retries).post(QStringLiteral("Bank/getAll"), core::Json::object()));
    QCOMPARE(outcome.response.has_value(), succeeds);
    if (attempts >= 0)
        QCOMPARE(f.sim.requestsTo(QStringLiteral("Bank/getAll")).size(), attempts);
    const QString log = test::readAppLog();
    QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), logLines);
    // The trim removes the newline that ends the log, without which the last section would be
    // empty. Where a retry succeeded, this is the line of the attempt before it.
    const QString last = log.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(last.contains(logPart), qPrintable(last));
    const QString prefix = QStringLiteral("HTTP ERROR POST http://127.0.0.1:%1/Bank/getAll type=").arg(f.sim.port());
    QVERIFY2(last.contains(prefix), qPrintable(last));
    // Fixes the order of the closing fields and asks for a whole number of milliseconds and a
    // message that is not empty.
    QVERIFY(QRegularExpression(QStringLiteral(" elapsed=\\d+ms message=.+ error=")).match(last).hasMatch());
}

void TestRestClient::retryWaitsTheDelay()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::empty(503));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    // The times are taken on the server's side as requests arrive, so they measure the gap the
    // server sees and not what the client believes it waited.
    f.sim.onRequest = [&](const sim::RecordedRequest &) { arrivals.append(clock.elapsed()); };
    test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll")));
    // Must come before the indexing below: with fewer than two arrivals QCOMPARE leaves the
    // function here, and arrivals[1] is never read.
    QCOMPARE(arrivals.size(), 2);
    // 6 s on the scaled clock (1 %) is 60 ms.
    QVERIFY2(arrivals[1] - arrivals[0] >= 55, qPrintable(QString::number(arrivals[1] - arrivals[0])));
}

void TestRestClient::phaseTimeouts_data()
{
    QTest::addColumn<int>("peer"); // 0: connect never completes, 1: never reads, 2: answers never
    QTest::addColumn<int>("bodyBytes");
    QTest::addColumn<QString>("kind");

    QTest::newRow("connect phase") << 0 << 0 << QStringLiteral("connectionTimeout");
    // The body has to be far larger than the socket buffers on both ends. As the peer reads
    // nothing, the buffers fill and the sending never finishes, so the send limit is the one that
    // runs out.
    QTest::newRow("send phase") << 1 << 48 * 1024 * 1024 << QStringLiteral("sendTimeout");
    // Ten bytes fit into the socket buffers, so sending ends although the peer never reads them.
    // The client is then waiting for the reply, and the error must say so.
    QTest::newRow("receive phase, peer never reads a small request") << 1 << 10 << QStringLiteral("receiveTimeout");
    QTest::newRow("receive phase, server never answers") << 2 << 10 << QStringLiteral("receiveTimeout");
}

// Holds the call in one phase and checks that the error and the log line both name that phase. No
// retries are allowed, so there is exactly one line.
void TestRestClient::phaseTimeouts()
{
    QFETCH(int, peer);
    QFETCH(int, bodyBytes);
    QFETCH(QString, kind);
    test::SimFixture f;
    // Only peers 0 and 1 need the raw listener. It is declared outside the branch so that it lives
    // until the call has ended.
    std::optional<sim::RawListener> raw;
    if (peer < 2) {
        raw.emplace(peer == 0 ? sim::RawListener::Mode::connectHangs : sim::RawListener::Mode::neverReads);
        QVERIFY(raw->isListening());
        // Points the connection away from the fixture's simulator, which plays no part in these
        // rows.
        test::pointConnectionAt(raw->port());
    } else {
        f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::withFault(Fault::hang));
    }
    auto &globals = core::connectionGlobals();
    // All three limits are set before the client is built, and they add up to 1.2 s. The 5 s bound
    // below thus leaves room for a slow machine and still catches a phase without a limit.
    globals.connectTimeout = 300ms;
    globals.sendTimeout = 400ms;
    globals.receiveTimeout = 500ms;
    // A text body is sent raw, without quotes or escapes, so bodyBytes is the exact number of
    // bytes to be sent.
    const core::Json body(std::string(std::size_t(bodyBytes), 'x'));

    QElapsedTimer took;
    took.start();
    const auto outcome = test::callNow(net::createApiClient(0).post(QStringLiteral("Bank/getAll"), body));
    QVERIFY(outcome.error);
    QCOMPARE(net::httpErrorKindName(outcome.error->kind()), kind);
    QVERIFY(took.elapsed() < 5000);
    const QString log = test::readAppLog();
    QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), 1);
    QVERIFY2(log.contains(QStringLiteral("type=%1 status=null").arg(kind)), qPrintable(log));
}

void TestRestClient::timeoutsAreReadWhenBuilt()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::withFault(Fault::hang));
    core::connectionGlobals().receiveTimeout = 200ms;
    // The client is built under the 200 ms limit, and the global is raised to 60 s before the
    // call. If the client read the global at call time, the hang would outlast the 5 s bound
    // below.
    const auto client = net::createApiClient(0);
    core::connectionGlobals().receiveTimeout = 60s;
    QElapsedTimer took;
    took.start();
    const auto outcome = test::callNow(client.post(QStringLiteral("Bank/getAll")));
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), net::HttpErrorKind::receiveTimeout);
    QVERIFY(took.elapsed() < 5000);
}

// Without configured time-outs a call must still end. The environment's bound takes their place,
// so a server that never answers gives an ordinary receiveTimeout.
void TestRestClient::unsetTimeoutsAreBounded()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::withFault(Fault::hang));
    core::connectionGlobals().clearTimeouts();
    // The environment is shared with later tests, so the old bound is kept and put back.
    const auto bound = net::restEnvironment().unsetTimeoutBound;
    net::restEnvironment().unsetTimeoutBound = 250ms;
    const auto client = net::createApiClient(0);
    // Put back before the call, for two reasons: a failing check below would leave the function
    // early and skip it, and a call that still ends soon shows that the bound, like the time-outs,
    // is taken when the client is built.
    net::restEnvironment().unsetTimeoutBound = bound;
    const auto outcome = test::callNow(client.post(QStringLiteral("Bank/getAll")));
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), net::HttpErrorKind::receiveTimeout);
}

void TestRestClient::hangOnKeptAliveConnection()
{
    test::SimFixture f;
    f.signIn();
    // This call leaves an open connection behind for the next one. It has to come before the hang
    // is scripted for the same path.
    QVERIFY(test::callNow(net::createApiClient().post(QStringLiteral("GlobalSettings/getSettings"))).response);
    f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::withFault(Fault::hang));
    auto &globals = core::connectionGlobals();
    // The connect limit is well below the receive limit. If the client counted the wait on a
    // reused connection as connecting, the call would end after about 200 ms with the wrong kind,
    // and the lower bound of 550 ms would fail too.
    globals.connectTimeout = 200ms;
    globals.receiveTimeout = 600ms;
    QElapsedTimer took;
    took.start();
    // No body, and the connection is already open: the wait is for the reply, with its own limit.
    const auto outcome = test::callNow(net::createApiClient(0).post(QStringLiteral("GlobalSettings/getSettings")));
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->kind(), net::HttpErrorKind::receiveTimeout);
    QVERIFY2(took.elapsed() >= 550, qPrintable(QString::number(took.elapsed())));
}

// Covers a cancel during the wait for a reply and a handle that is cancelled before the call. Both
// give a cancellation error.
void TestRestClient::cancellation()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::withFault(Fault::hang));
    net::CancelToken cancel;
    f.sim.onRequest = [&](const sim::RecordedRequest &) {
        // The cancel starts from the request's arrival, so the call is surely under way when it
        // comes. The lambda holds its own copy of the handle, and cancelling that copy ends the
        // call: copies share one state.
        QTimer::singleShot(20ms, [cancel]() mutable { cancel.cancel(QStringLiteral("superseded")); });
    };
    const auto outcome = test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll"), std::nullopt, cancel));
    QVERIFY(outcome.error);
    QVERIFY(outcome.error->isCancellation());
    QCOMPARE(f.sim.requests().size(), 1);
    // A cancellation is a choice of the caller and not a fault of the server, so it is neither
    // logged as an error nor retried.
    QCOMPARE(test::countOf(test::readAppLog(), QStringLiteral("HTTP ERROR ")), 0);

    // A handle cancelled before the call sends nothing.
    f.sim.clearRequests();
    // The handle is used again on purpose. Once cancelled it stays so, and every later call given
    // it ends before sending.
    const auto early = test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll"), std::nullopt, cancel));
    QVERIFY(early.error && early.error->isCancellation());
    QCOMPARE(f.sim.requests().size(), 0);
}

// A cancel that comes between two attempts stops the retry but does not hide what went wrong. The
// caller gets the status 500 of the first attempt, not a cancellation.
void TestRestClient::cancelDuringRetryDelayGivesFirstError()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::empty(500));
    // Without scaling the 6 s delay would make the test slow if the cancel were ignored.
    net::restEnvironment().clock = nullptr;
    net::CancelToken cancel;
    f.sim.onRequest = [&](const sim::RecordedRequest &) {
        // The 500 comes back at once, so 100 ms after the request arrived the client is already in
        // its 6 s delay.
        QTimer::singleShot(100ms, [cancel]() mutable { cancel.cancel(); });
    };
    QElapsedTimer took;
    took.start();
    const auto outcome = test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll"), std::nullopt, cancel));
    QVERIFY(took.elapsed() < 3000);
    QVERIFY(outcome.error);
    // One request and one log line belong to this: the second attempt was never made, so it could
    // neither arrive nor fail.
    QCOMPARE(outcome.error->kind(), net::HttpErrorKind::badResponse);
    QCOMPARE(outcome.error->status(), 500);
    QCOMPARE(f.sim.requests().size(), 1);
    QCOMPARE(test::countOf(test::readAppLog(), QStringLiteral("HTTP ERROR ")), 1);
}

void TestRestClient::decoding_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<core::Json>("body");

    // A whole number, a text outside ASCII and a fraction: a wrong charset or a lost number type
    // would show up in the comparison.
    const core::Json list = core::Json::array({1, "دو", 3.5});
    const QByteArray listText = QByteArray::fromStdString(list.dump());
    QTest::newRow("JSON") << ScriptedReply::json(200, list) << list;
    // An empty body is no decoding error. It becomes the null value, and isOkWithBody() is then
    // false although the status is 200.
    QTest::newRow("empty 200 is no result") << ScriptedReply::empty(200) << core::Json();
    ScriptedReply gzip = ScriptedReply::json(200, list);
    gzip.gzip = true;
    QTest::newRow("gzip") << gzip << list;
    ScriptedReply noLength = ScriptedReply::json(200, list);
    noLength.noContentLength = true;
    QTest::newRow("no content length") << noLength << list;
    // The text would be valid JSON, but it is sent as plain text and must arrive as the string
    // "true", not as the boolean.
    QTest::newRow("plain text stays text") << ScriptedReply::text(200, "true") << core::Json("true");
    // At 20 MB this is far above the standard cap of 4194304 bytes, so it can be read only with
    // the wider limits that decoding() sets.
    const std::string big(20 * 1024 * 1024, 'a');
    QTest::newRow("huge body") << ScriptedReply::json(200, core::Json::array({big})) << core::Json::array({big});
}

void TestRestClient::decoding()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(core::Json, body);
    test::SimFixture f;
    f.sim.script(QStringLiteral("Good/getGoodByIDs"), reply);
    // Under the cap of the largest honest replies, which the huge body needs.
    const auto client = net::createApiClient().withLimits(net::CallLimits::goodsList());
    const auto outcome = test::callNow(client.post(QStringLiteral("Good/getGoodByIDs")));
    QVERIFY(outcome.response);
    QCOMPARE(outcome.response->status, 200);
    QVERIFY(outcome.response->body == body);
    QCOMPARE(outcome.response->isOkWithBody(), !body.is_null());
    QCOMPARE(test::countOf(test::readAppLog(), QStringLiteral("HTTP ERROR ")), 0);
}

// A redirect is followed only within the server's own origin. The first half sends the client to a
// second simulator, which must see no request at all; the second half stays on the same server.
void TestRestClient::redirects()
{
    test::SimFixture f;
    f.signIn();
    // Same host, but a port of its own, which is enough to make it another origin.
    sim::SimServer other(sim::SimShop::sample());
    other.start();
    ScriptedReply toOther = ScriptedReply::empty(302);
    toOther.extraHeaders.append(qMakePair(QByteArray("Location"), QByteArray(QStringLiteral("http://127.0.0.1:%1/Bank/getAll").arg(other.port()).toUtf8())));
    f.sim.script(QStringLiteral("Bank/getAll"), toOther.once());
    const auto refused = test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll")));
    QVERIFY(refused.error);
    QCOMPARE(other.requests().size(), 0);
    // The refused redirect is not retried either: the first server saw the one request.
    QCOMPARE(f.sim.requests().size(), 1);

    ScriptedReply sameOrigin = ScriptedReply::empty(307);
    // A Location without a host is resolved against the address of the request, so it stays on the
    // same origin.
    sameOrigin.extraHeaders.append(qMakePair(QByteArray("Location"), QByteArray("/GlobalSettings/getSettings")));
    f.sim.script(QStringLiteral("Bank/getAll"), sameOrigin.once());
    const auto followed = test::callNow(net::createApiClient().post(QStringLiteral("Bank/getAll")));
    QVERIFY(followed.response);
    QVERIFY(followed.response->body.contains("priceType"));
    QCOMPARE(f.sim.requests().back().path, QStringLiteral("GlobalSettings/getSettings"));
    // The sign-in has to travel with the followed request, or the server would see it as coming
    // from nobody.
    QVERIFY(f.sim.requests().back().hasHeader("Authorization"));
}

// One raw reply and the limits to read it under. The head holds everything up to and including the
// empty line, written by hand so that it can announce a length that the body does not have.
struct LimitRow {
    QByteArray head;
    QByteArray body;
    int dripIntervalMs = 0;
    bool endless = false;
    // The deadline for the whole call comes first, then the largest body in bytes:
    // {milliseconds(500), 4 << 20} is half a second and 4194304 bytes.
    net::CallLimits limits;
    int retries = 0;
};
Q_DECLARE_METATYPE(LimitRow)

void TestRestClient::limits_data()
{
    QTest::addColumn<LimitRow>("row");
    QTest::addColumn<QString>("kind"); // empty: the call succeeds
    QTest::addColumn<QString>("message");
    // An upper bound on the time of the whole call. It shows that the limit ended the call and not
    // some slower rule.
    QTest::addColumn<int>("withinMs");
    // Connections the peer counted. It is 1 in every row, including those that allow a retry, so a
    // reply over its cap is shown not to be fetched again.
    QTest::addColumn<int>("attempts");

    using namespace std::chrono;
    // The length argument brings its own line end. The last "\r\n" is the empty line that closes
    // the head.
    const auto jsonHead = [](const QByteArray &length) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + length + "\r\n";
    };
    // The idle receive limit is 2 s here and a byte comes every 20 ms: only a deadline ends it.
    QTest::newRow("drip under an announced length ends at the deadline")
        << LimitRow{jsonHead("Content-Length: 1000000\r\n"), QByteArray(1000, ' '), 20, false, {milliseconds(500), 4 << 20}, 0}
        << QStringLiteral("receiveTimeout") << QStringLiteral("longer than its deadline of 500 ms") << 1900 << 1;
    // The announced 104857600 bytes are over the cap, so the call is refused on the head alone. At
    // 100 ms a step, waiting for the body would break the bound of 1000 ms.
    QTest::newRow("announced 100 MB is refused at once")
        << LimitRow{jsonHead("Content-Length: 104857600\r\n"), QByteArray(1000, ' '), 100, false, net::CallLimits::standard(), 1}
        << QStringLiteral("unknown") << QStringLiteral("larger than its limit of 4194304 bytes") << 1000 << 1;
    // A chunked reply announces no length, so the client has to count what it has read. The count
    // passes 1 << 20, which is 1048576 bytes, long before the 10 s deadline.
    QTest::newRow("endless chunked body stops at the cap")
        << LimitRow{jsonHead("Transfer-Encoding: chunked\r\n"), {}, 0, true, {seconds(10), 1 << 20}, 1}
        << QStringLiteral("unknown") << QStringLiteral("larger than its limit of 1048576 bytes") << 5000 << 1;
    // Grows in steps of 11 bytes to just over 5 MB, above the standard cap of 4194304 bytes. The
    // closing "0]" follows the last comma, so the text is valid JSON and only its size can be the
    // reason for a refusal.
    QByteArray array = "[";
    while (array.size() < 5 * 1024 * 1024)
        array += "1234567890,";
    array += "0]";
    QTest::newRow("oversized array with its length")
        << LimitRow{jsonHead("Content-Length: " + QByteArray::number(array.size()) + "\r\n"), array, 0, false,
                    net::CallLimits::standard(), 1}
        << QStringLiteral("unknown") << QStringLiteral("larger than its limit of 4194304 bytes") << 3000 << 1;
    // Neither a length nor chunks: the body ends where the connection does. The cap must hold here
    // as well, by counting.
    QTest::newRow("oversized array up to the connection's end")
        << LimitRow{jsonHead("Connection: close\r\n"), array, 0, false, net::CallLimits::standard(), 1}
        << QStringLiteral("unknown") << QStringLiteral("larger than its limit of 4194304 bytes") << 3000 << 1;
    // The counterpart to the two rows above: the same bytes pass under the goods limits, so it was
    // the cap that refused them.
    QTest::newRow("a goods list of the same size is read")
        << LimitRow{jsonHead("Content-Length: " + QByteArray::number(array.size()) + "\r\n"), array, 0, false,
                    net::CallLimits::goodsList(), 1}
        << QString() << QString() << 5000 << 1;
    // The two quotes are part of the size: 1048574 letters and 2 quotes make exactly 1048576
    // bytes. The cap is inclusive, and one byte more would be refused.
    const QByteArray atCap = "\"" + QByteArray((1 << 20) - 2, 'a') + "\"";
    QTest::newRow("a reply just at the cap is read")
        << LimitRow{jsonHead("Content-Length: " + QByteArray::number(atCap.size()) + "\r\n"), atCap, 0, false,
                    {seconds(10), 1 << 20}, 1}
        << QString() << QString() << 5000 << 1;
}

void TestRestClient::limits()
{
    QFETCH(LimitRow, row);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, withinMs);
    QFETCH(int, attempts);
    test::ScriptedHttpPeer peer;
    peer.head = row.head;
    peer.body = row.body;
    peer.dripIntervalMs = row.dripIntervalMs;
    peer.endlessBody = row.endless;
    test::pointConnectionAt(quint16(peer.port()));
    // This limit is for silence between bytes, so a steady drip keeps putting it off. It is longer
    // than the 500 ms deadline and the drip row's bound of 1900 ms, so it cannot be what ends that
    // row.
    core::connectionGlobals().receiveTimeout = 2s;

    QElapsedTimer took;
    took.start();
    const auto client = net::createApiClient(row.retries).withLimits(row.limits);
    const auto outcome = test::callNow(client.post(QStringLiteral("Good/getGoodByIDs"), core::Json::array()));
    QVERIFY2(took.elapsed() < withinMs, qPrintable(QString::number(took.elapsed())));
    // Counts connections, so a retry or a resend on a new connection shows here.
    QCOMPARE(peer.connections, attempts);
    const QString log = test::readAppLog();
    // An empty kind marks the rows that must succeed. They end here, as the checks below read the
    // error, which is then not set.
    if (kind.isEmpty()) {
        QVERIFY2(outcome.response, qPrintable(log));
        QVERIFY(outcome.response->isOkWithBody());
        QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), 0);
        return;
    }
    QVERIFY(outcome.error);
    QCOMPARE(net::httpErrorKindName(outcome.error->kind()), kind);
    QVERIFY2(outcome.error->message().contains(message), qPrintable(outcome.error->message()));
    QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), attempts);
    // The head had arrived before either limit was reached, so the line names status 200 beside
    // the type of the failure.
    QVERIFY2(log.contains(QStringLiteral("type=%1 status=200").arg(kind)), qPrintable(log));
    if (kind == QLatin1String("unknown"))
        QVERIFY(!outcome.error->isRetryable()); // the same reply would come again
    // The client stopped taking the body soon after the cap. QtNetwork reads on a thread of its own
    // and does not honour a read-buffer size for HTTP, so how far it ran ahead of the handler that
    // judges the cap depends on how busy the machine is (over 100 MB on a loaded one): the bound
    // here says the reply ended, where an endless body used to grow the client by gigabytes.
    QVERIFY2(peer.bodyBytesSent < 512 * 1024 * 1024, qPrintable(QString::number(peer.bodyBytesSent)));
}

// The faults differ in whether the shop had stored the sale when the connection broke. The client
// cannot see that difference, so it must behave the same in all rows.
void TestRestClient::sendOnceReachesTheServerOnce_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("stored");

    QTest::newRow("dropped before the server reads") << ScriptedReply::withFault(Fault::dropBeforeReply) << false;
    // afterTheShop() lets the shop handle the request before the fault strikes, so the sale is
    // saved and only the answer is lost.
    QTest::newRow("stored, then the reply is lost") << ScriptedReply::withFault(Fault::dropBeforeReply).afterTheShop()
                                                    << true;
    QTest::newRow("stored, reply cut mid-body") << ScriptedReply::withFault(Fault::dropMidBody).afterTheShop() << true;
}

// A sale sent twice could be booked twice. So the client built by atMostOnce() must let one
// request through, whatever becomes of the reply, and must tell the caller that the outcome is
// open.
void TestRestClient::sendOnceReachesTheServerOnce()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, stored);
    test::SimFixture f;
    f.signIn();
    f.sim.script(QStringLiteral("Sale/save"), reply);
    const core::Json document = {{"header", {{"checkID", "67a1b2c3d4e5f6aa00000001"}}}, {"detail", core::Json::array()}};
    const auto outcome = test::callNow(net::ApiClient::atMostOnce().post(QStringLiteral("Sale/save"), document));
    QVERIFY(outcome.error);
    QVERIFY(outcome.error->outcomeUnknown()); // the server had it all: look it up, never resend
    QCOMPARE(f.sim.requestsTo(QStringLiteral("Sale/save")).size(), 1);
    // In the first row nothing was stored, yet the error is the same as in the other two. The
    // caller cannot read the state of the sale from it.
    QCOMPARE(f.sim.shop().savedSales().size(), stored ? 1 : 0);
    // The shop counts the saves it turned down as repeats. Zero shows that the single saved sale
    // is not merely the shop's own filter hiding a second send.
    QCOMPARE(f.sim.shop().refusedRepeatSaves(), 0);
}

void TestRestClient::arrivalsWhenTheServerClosesAfterReading_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("keptAlive"); // a pooled connection from an earlier call is at hand
    QTest::addColumn<int>("arrivals");

    // Every call runs on both kinds of connection, because a request on a pooled connection that
    // closes without a reply is the case in which an HTTP layer likes to send again by itself.
    for (const bool keptAlive : {false, true}) {
        const char *connection = keptAlive ? "kept-alive connection" : "new connection";
        QTest::addRow("admin password, %s", connection) << QStringLiteral("User/kioskToken") << keptAlive << 1;
        QTest::addRow("admin password check, %s", connection) << QStringLiteral("User/checkAdminPass") << keptAlive << 1;
        QTest::addRow("sale, %s", connection) << QStringLiteral("Sale/save") << keptAlive << 1;
        // An ordinary call: once, and once more by the retry rule after its delay.
        QTest::addRow("cash desks, %s", connection) << QStringLiteral("Cash/getAll") << keptAlive << 2;
    }
}

// Drops the connection after each request and counts how often the named call arrives. The calls
// go through the program's own functions where it can, so the test also covers which client each
// of them picks.
void TestRestClient::arrivalsWhenTheServerClosesAfterReading()
{
    QFETCH(QString, call);
    QFETCH(bool, keptAlive);
    QFETCH(int, arrivals);
    test::SimFixture f;
    f.signIn();
    net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };
    // Leaves an open connection for the call under test. It runs before the fault and the hook are
    // in place, so it neither fails nor counts.
    if (keptAlive)
        QVERIFY(test::callNow(net::createApiClient().post(QStringLiteral("GlobalSettings/getSettings"))).response);
    f.sim.script(call, ScriptedReply::withFault(Fault::dropBeforeReply));
    QElapsedTimer clock;
    clock.start();
    QList<qint64> at;
    f.sim.onRequest = [&](const sim::RecordedRequest &r) {
        // The hook sees every request to the simulator; only those to the path under test are
        // counted.
        if (r.path == call)
            at.append(clock.elapsed());
    };

    net::RestSignInApi api;
    if (call == QLatin1String("User/kioskToken")) {
        // A lost reply must not be read as a wrong password: the answer is that there was no
        // verdict.
        QCOMPARE(QCoro::waitFor(api.requestKioskToken(QStringLiteral("pa55word"))).kind, net::TokenReply::Kind::noVerdict);
    } else if (call == QLatin1String("User/checkAdminPass")) {
        const core::Json body = {{"userPass", "pa55word"}};
        QVERIFY(test::callNow(net::ApiClient::atMostOnce().post(call, body)).error);
    } else if (call == QLatin1String("Sale/save")) {
        auto header = core::newSaleHeader(core::ObjectId::generate(), core::adminUserId(), std::nullopt);
        const auto saved = QCoro::waitFor(net::saveSale(header, {}));
        QCOMPARE(saved.status, core::ApiStatus::serverException);
        // The status alone would look like a plain server error. The flag tells the caller that
        // the sale may already be stored.
        QVERIFY(saved.outcomeUnknown);
    } else {
        QVERIFY(QCoro::waitFor(api.fetchCashDesks()).failed);
    }
    // Checked before the indexing below, which needs two entries.
    QCOMPARE(at.size(), arrivals);
    // A second arrival is the retry rule's, after its delay (6 s, scaled to 60 ms here): never the
    // HTTP layer's resend a millisecond later.
    if (arrivals == 2)
        QVERIFY2(at[1] - at[0] >= 55, qPrintable(QString::number(at[1] - at[0])));
}

// Fails a call that carries a password in its body and a token in its header, then searches the
// log for both.
void TestRestClient::logHoldsNoSecrets()
{
    test::SimFixture f;
    core::connectionGlobals().apiToken = QStringLiteral("secret-token-value");
    f.sim.script(QStringLiteral("User/kioskToken"), ScriptedReply::empty(500));
    test::callNow(net::createApiClient().post(QStringLiteral("User/kioskToken"), core::Json{{"userPass", "pa55word"}}));
    const QString log = test::readAppLog();
    // The 500 is retried once, so there are two lines. This check comes first, because in an empty
    // log the searches below would find nothing and prove nothing.
    QCOMPARE(test::countOf(log, QStringLiteral("HTTP ERROR ")), 2);
    QVERIFY(!log.contains(QStringLiteral("pa55word")));
    QVERIFY(!log.contains(QStringLiteral("secret-token-value")));
    QVERIFY(!log.contains(QStringLiteral("brelo_1405")));
}

void TestRestClient::negativeRetriesRefused()
{
    try {
        // Must throw while the client is being built, before there is anything to send. QFAIL is
        // reached only if it does not, and an exception of another type is not caught here and
        // fails the test as well.
        net::createApiClient(-1);
        QFAIL("a negative retry count was accepted");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("[retries] cannot be less than 0"));
    }
}

// With a sink set, the body is handed over piece by piece while it arrives. The test joins the
// pieces and compares them with the file.
void TestRestClient::streamedDownload()
{
    test::SimFixture f;
    // Equal bytes throughout would hide a piece that was swapped or repeated in place of another.
    // So the first byte of each 4096-byte block is set to the block's number, which wraps after
    // 256 of the 768 blocks.
    QByteArray file(3 * 1024 * 1024, 'z');
    for (int i = 0; i < file.size(); i += 4096)
        file[i] = char(i / 4096);
    ScriptedReply archive = ScriptedReply::text(200, file, "application/zip");
    f.sim.script(QStringLiteral("Updater/downloadFile"), archive);
    QByteArray sunk;
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    net::RequestOptions options;
    // The lambdas write to locals of this function by reference. That holds because callNow()
    // returns only when the call has ended.
    options.sink = [&](const QByteArray &chunk) { sunk += chunk; };
    options.onProgress = [&](qint64 received, qint64 total) {
        lastReceived = received;
        lastTotal = total;
    };
    const auto outcome = test::callNow(
        net::createApiClient().get(QStringLiteral("Updater/downloadFile"), core::Json{{"partName", "kiosk"}}, {}, options));
    QVERIFY(outcome.response);
    QCOMPARE(outcome.response->status, 200);
    QVERIFY(outcome.response->rawBody.isEmpty()); // the body went to the sink, not into memory
    QCOMPARE(sunk, file);
    // The last report must have reached the full size, and its total must match it: 3145728 bytes
    // in both.
    QCOMPARE(lastReceived, qint64(file.size()));
    QCOMPARE(lastTotal, qint64(file.size()));
    QCOMPARE(f.sim.requests().front().method, QByteArray("GET"));
    QCOMPARE(f.sim.requests().front().body, QByteArray(R"({"partName":"kiosk"})"));
    // An attempt without a start stamp has no elapsed time.
    QCOMPARE(net::requestElapsedMs(net::ApiRequest{}), qint64(-1));
}

// The cap holds for a streamed body too, although it never lies in memory as a whole. The file has
// 3145728 bytes and the cap is 1048576, so the call must fail part of the way through.
void TestRestClient::streamedDownloadPastItsCap()
{
    test::SimFixture f;
    f.sim.script(QStringLiteral("Updater/downloadFile"),
                 ScriptedReply::text(200, QByteArray(3 * 1024 * 1024, 'z'), "application/zip"));
    qint64 sunk = 0;
    net::RequestOptions options;
    options.sink = [&](const QByteArray &chunk) { sunk += chunk.size(); };
    const auto client = net::createApiClient(0).withLimits({std::chrono::seconds(10), 1 << 20});
    const auto outcome = test::callNow(client.get(QStringLiteral("Updater/downloadFile"), std::nullopt, {}, options));
    QVERIFY(outcome.error);
    QVERIFY(outcome.error->message().contains(QStringLiteral("larger than its limit of 1048576 bytes")));
    // Pieces are handed over as they come, so the sink may hold the start of a file whose call
    // then fails. What it has is only of use once the outcome is a response.
    QVERIFY(sunk <= 1 << 20); // the sink never got more than the cap
}

// Gives the test an application object and event loop without a GUI, which the network calls and
// timers need.
QTEST_GUILESS_MAIN(TestRestClient)
#include "tst_restclient.moc"
