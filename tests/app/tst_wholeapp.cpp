// The real brelo-kiosk against brelo-sim: a kiosk that signed in here before starts, finds the
// server, signs in with its stored token and opens the kiosk frame, whose event channel then
// connects to the server's event port.
#include "core/filekeyprotector.h"
#include "core/localsettings.h"
#include "net/apitokenstore.h"
#include "sim/server/eventportserver.h"
#include "sim/server/simserver.h"
#include "support/testenv.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;

namespace {

// Discovery broadcasts and probes this machine's addresses: never on a real network.
bool onlyLoopback()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if (!(i.flags() & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return false;
    return true;
}

} // namespace

class TestWholeApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase();
        if (!onlyLoopback())
            QSKIP("the whole client runs discovery: only inside a loopback-only network namespace");
    }

    void signsInAndShowsTheKioskFrame()
    {
        sim::SimServer sim(sim::SimShop::sample());
        QVERIFY(sim.start() != 0);
        // The simulator's own event port, as the demo serves it.
        sim::EventPortServer events;
        QVERIFY(events.listen(QHostAddress::LocalHost, 0));
        sim.shop().setEventPort(events.port());

        // The kiosk's folder: its executable, its assets and what a first sign-in left there.
        QTemporaryDir home;
        const QString kiosk = home.filePath("brelo-kiosk");
        QVERIFY(QFile::copy(BRELO_KIOSK_BINARY, kiosk));
        QVERIFY(QFile::link(BRELO_SOURCE_DIR "/assets", home.filePath("assets")));
        const QString host = "127.0.0.1", port = QString::number(sim.port());
        {
            core::LocalSettingsStore store{core::AppFolder(home.path())};
            core::LocalSettings &s = store.settings();
            s.serverIp = host;
            s.serverPort = port;
            s.firstLogin = false;
            s.selectedDbName = "brelo_1405";
            s.successfulServers.insert(core::hostEntryKey(host, port), core::HostEntry{host, port, "Sample café"});
            core::FileKeyProtector protector(home.filePath("data/brelo-kiosk/protector.key"));
            net::ApiTokenStore tokens(store, protector);
            QVERIFY(tokens.storeApiToken(host, port, sim.shop().issueToken()));
        }
        // What a save killed before its rename left behind.
        const QString leftover = home.filePath("localDB.dll.Ab12Cd");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"serverIp\":");
        }

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(kiosk, {});
        QVERIFY(process.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(events.clientCount() > 0 || process.state() == QProcess::NotRunning, 90000);
        const QString log = [&] {
            QFile f(home.filePath("app.log"));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        }();
        QVERIFY2(events.clientCount() > 0, qPrintable("no event channel; log:\n" + log));
        QTest::qWait(500);
        QCOMPARE(events.clientCount(), 1); // the channel stays up, and the kiosk opened only one
        QCOMPARE(events.acceptCount(), 1);
        QCOMPARE(sim.requestsTo("User/validateToken").size(), 1);
        QCOMPARE(sim.requestsTo("User/kioskToken").size(), 0);
        QCOMPARE(sim.requestsTo("Cash/assignCashToHWID").size(), 1);
        QVERIFY(sim.shop().hwidOfDesk("67a1b2c3d4e5f60300000001").has_value());
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(log.contains("] Unfinished save removed: localDB.dll.Ab12Cd\n"));
        // Qt's warnings (the offscreen platform gives some at every start) are one line each.
        QVERIFY2(!log.contains("currentStackText"), qPrintable(log));

        process.kill();
        process.waitForFinished(5000);
    }
};

QTEST_MAIN(TestWholeApp)
#include "tst_wholeapp.moc"
