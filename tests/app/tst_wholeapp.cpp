// The real brelo-kiosk against brelo-sim: a kiosk that signed in here before starts, finds the
// server, signs in with its stored token and opens the kiosk frame, whose event channel then
// connects to the server's event port.
#include "app/kioskhome.h"
#include "sim/server/eventportserver.h"
#include "sim/server/simserver.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using test::onlyLoopback;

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
        test::SimulatedShop shop;
        QVERIFY(shop.start());
        sim::SimServer &sim = shop.sim;
        sim::EventPortServer &events = shop.events;

        // The kiosk's folder: its executable, its assets and what a first sign-in left there.
        test::KioskHome home;
        QVERIFY(home.prepare(BRELO_KIOSK_BINARY, "brelo-kiosk", sim));
        // What a save killed before its rename left behind.
        const QString leftover = home.dir.filePath("localDB.dll.Ab12Cd");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"serverIp\":");
        }

        QProcess process;
        process.setProcessEnvironment(home.environment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(home.program, {});
        QVERIFY(process.waitForStarted(10000));

        QTRY_VERIFY_WITH_TIMEOUT(events.clientCount() > 0 || process.state() == QProcess::NotRunning, 90000);
        const QString log = home.log();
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
