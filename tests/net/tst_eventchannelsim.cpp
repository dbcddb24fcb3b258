// The brelo-sim program itself: events pushed through its control route arrive and the event
// channel comes back after the simulator process is restarted; the tokens it issued outlive the
// restart when it has a state folder.
#include "net/serverpushlistener.h"
#include "support/testenv.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using namespace brelo::net;
using namespace std::chrono_literals;

namespace {

QString simProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../tools/sim/brelo-sim");
}

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// One brelo-sim process on 127.0.0.1 with the given event port; its REST port is read from its
// first line.
struct SimProcess {
    QProcess process;
    int restPort = 0;

    bool start(int eventPort) { return startWith({"--no-token-check", "--event-port", QString::number(eventPort)}); }
    bool startWith(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(simProgram(), QStringList{"--port", "0"} + arguments);
        if (!process.waitForStarted(10000))
            return false;
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QByteArray out;
        for (int i = 0; i < 200 && restPort == 0; ++i) {
            process.waitForReadyRead(100);
            out += process.readAll();
            if (const auto m = listening.match(QString::fromUtf8(out)); m.hasMatch())
                restPort = m.captured(1).toInt();
        }
        return restPort != 0;
    }
    void stop()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    // One request; the status and the body.
    std::pair<int, QByteArray> call(const QByteArray &method, const QString &path, const QByteArray &body,
                                    const QByteArray &token = {})
    {
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(restPort).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        done.wait(5000);
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }
    int push(const QByteArray &text)
    {
        const auto body = QJsonDocument::fromJson(call("POST", "Sim/pushEvent", text).second).object();
        return body.value("clients").toInt(-1);
    }
    // Pushes once the simulator has the client on its event port (it may see it a moment after
    // the client does); the number of clients reached.
    int pushWhenConnected(const QByteArray &text)
    {
        for (int i = 0; i < 100; ++i) {
            if (push(text) >= 1)
                return 1;
            QTest::qWait(50);
        }
        return 0;
    }
    ~SimProcess() { stop(); }
};

} // namespace

class TestEventChannelSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase();
        if (!QFileInfo::exists(simProgram()))
            QSKIP("brelo-sim is not built");
    }

    void survivesSimulatorRestart()
    {
        const int eventPort = freePort();
        core::ScaledClock clock(0.05);
        QList<ServerEventKind> events;
        PushListenerOptions o;
        o.host = [] { return QStringLiteral("127.0.0.1"); };
        o.port = [eventPort] { return std::optional<int>(eventPort); };
        o.clock = &clock;
        ServerPushListener listener(o);
        listener.setOnEvent([&](ServerEventKind k) { events << k; });

        auto sim = std::make_unique<SimProcess>();
        QVERIFY(sim->start(eventPort));
        listener.start();
        QTRY_VERIFY_WITH_TIMEOUT(listener.connected(), 10000);
        QCOMPARE(sim->pushWhenConnected("beginStockTaking"), 1);
        QTRY_COMPARE(events, QList<ServerEventKind>{ServerEventKind::beginStockTaking});

        sim.reset(); // the simulator goes away...
        QTRY_VERIFY_WITH_TIMEOUT(!listener.connected(), 5000);
        sim = std::make_unique<SimProcess>(); // ...and comes back on the same event port
        QVERIFY(sim->start(eventPort));
        QTRY_VERIFY_WITH_TIMEOUT(listener.connected(), 10000);
        QCOMPARE(sim->pushWhenConnected("finishStockTakingglobalSettings"), 1);
        QTRY_COMPARE(events, (QList<ServerEventKind>{ServerEventKind::beginStockTaking,
                                                     ServerEventKind::finishStockTaking,
                                                     ServerEventKind::globalSettings}));
        listener.close();
    }

    // The demo's second start signs in by itself: the token of the first run is still good.
    void tokensOutliveARestartWithAStateFolder()
    {
        QTemporaryDir state;
        auto sim = std::make_unique<SimProcess>();
        QVERIFY(sim->startWith({"--state-dir", state.path()}));
        const auto [status, body] = sim->call("POST", "User/kioskToken", R"({"userPass":"1234"})");
        QCOMPARE(status, 200);
        const QByteArray token = QJsonDocument::fromJson(body).object().value("apiToken").toString().toUtf8();
        QVERIFY(!token.isEmpty());
        QCOMPARE(sim->call("GET", "User/validateToken", {}, token).first, 200);
        sim = std::make_unique<SimProcess>();
        QVERIFY(sim->startWith({"--state-dir", state.path()}));
        QCOMPARE(sim->call("GET", "User/validateToken", {}, token).first, 200);
        QCOMPARE(sim->call("GET", "User/validateToken", {}, "forged").first, 401);
        // Without the folder the sample café keeps nothing.
        sim = std::make_unique<SimProcess>();
        QVERIFY(sim->startWith({}));
        QCOMPARE(sim->call("GET", "User/validateToken", {}, token).first, 401);
    }
};

QTEST_GUILESS_MAIN(TestEventChannelSim)
#include "tst_eventchannelsim.moc"
