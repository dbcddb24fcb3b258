// The event channel against the brelo-sim program itself: events pushed through the simulator's
// control route arrive, and the channel comes back after the simulator process is restarted.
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

    bool start(int eventPort)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(simProgram(), {"--port", "0", "--no-token-check", "--event-port", QString::number(eventPort)});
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
    int push(const QByteArray &text)
    {
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/Sim/pushEvent").arg(restPort)));
        std::unique_ptr<QNetworkReply> reply(nam.post(request, text));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        done.wait(5000);
        const auto body = QJsonDocument::fromJson(reply->readAll()).object();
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
};

QTEST_GUILESS_MAIN(TestEventChannelSim)
#include "tst_eventchannelsim.moc"
