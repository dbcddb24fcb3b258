// The server-link gate: its transition table, one recovery and at most one notice at a time, the
// permit that settles the recovery on every way out, and the checkout's check of the server.
#include "kiosk/kioskrequestcontroller.h"
#include "kiosk/kiosktesting.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QTcpServer>
#include <QtTest>

using namespace brelo;
using kiosk::KioskLinkState;
using kiosk::RequestOutcome;

namespace {

const QString unreachable = QStringLiteral("Could not connect to the server!");

// A connection check the test answers by hand.
struct ManualCheck {
    int calls = 0;
    kiosk::Completion<bool> answer;
    kiosk::KioskRequestController::ConnectionCheck function()
    {
        return [this]() -> QCoro::Task<bool> {
            ++calls;
            const kiosk::Completion<bool> a = answer;
            co_return co_await a.wait();
        };
    }
};

QString stateName(KioskLinkState s)
{
    switch (s) {
    case KioskLinkState::online: return QStringLiteral("online");
    case KioskLinkState::offline: return QStringLiteral("offline");
    case KioskLinkState::recovering: return QStringLiteral("recovering");
    }
    return {};
}

QString outcomeName(RequestOutcome o)
{
    switch (o) {
    case RequestOutcome::go: return QStringLiteral("go");
    case RequestOutcome::goAndRecover: return QStringLiteral("goAndRecover");
    case RequestOutcome::refused: return QStringLiteral("refused");
    }
    return {};
}

// Runs ensureServerReachable in the background; its answer lands in `out`.
void ensureInBackground(kiosk::KioskRequestController &gate, std::optional<bool> &out)
{
    auto run = [](kiosk::KioskRequestController &g, std::optional<bool> &o) -> QCoro::Task<> {
        o = co_await g.ensureServerReachable();
    };
    core::launch(run(gate, out), QStringLiteral("test"));
}

void showNoticeInBackground(kiosk::KioskRequestController &gate)
{
    core::launch(gate.showServerUnreachableDialog(), QStringLiteral("test"));
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestLinkGate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initKioskTests(); }
    void init() { test::clearAppLog(); }

    void transitions_data()
    {
        QTest::addColumn<QString>("from");   // online, offline, noticeOpen (offline, notice on screen), recovering
        QTest::addColumn<QString>("event");  // begin, lostNotOwner, lostOwner, online, bodyEnd
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result"); // the outcome, "tell", "silent" or "-"
        QTest::addColumn<QString>("waiter"); // what a waiter of the recovery gets: "", "true", "false", "waiting"

        QTest::newRow("online, begin") << "online" << "begin" << "online" << "go" << "";
        QTest::newRow("online, lost (not owner)") << "online" << "lostNotOwner" << "offline" << "tell" << "";
        QTest::newRow("online, lost (owner)") << "online" << "lostOwner" << "offline" << "tell" << "";
        QTest::newRow("online, online") << "online" << "online" << "online" << "-" << "";
        QTest::newRow("offline, begin") << "offline" << "begin" << "recovering" << "goAndRecover" << "waiting";
        QTest::newRow("offline, begin with the notice open") << "noticeOpen" << "begin" << "offline" << "refused" << "";
        QTest::newRow("offline, lost (not owner)") << "offline" << "lostNotOwner" << "offline" << "tell" << "";
        QTest::newRow("offline, lost (owner)") << "offline" << "lostOwner" << "offline" << "tell" << "";
        QTest::newRow("offline, online") << "offline" << "online" << "online" << "-" << "";
        QTest::newRow("recovering, begin") << "recovering" << "begin" << "recovering" << "refused" << "waiting";
        QTest::newRow("recovering, lost (not owner)") << "recovering" << "lostNotOwner" << "recovering" << "silent"
                                                      << "waiting";
        QTest::newRow("recovering, lost (owner)") << "recovering" << "lostOwner" << "offline" << "tell" << "false";
        QTest::newRow("recovering, online") << "recovering" << "online" << "online" << "-" << "true";
        QTest::newRow("recovering, body end") << "recovering" << "bodyEnd" << "recovering" << "-" << "false";
    }
    void transitions()
    {
        QFETCH(QString, from);
        QFETCH(QString, event);
        QFETCH(QString, to);
        QFETCH(QString, result);
        QFETCH(QString, waiter);
        test::HoldingPresenter presenter;
        presenter.hold = true;
        kiosk::KioskRequestController gate(&presenter);
        if (from != QLatin1String("online"))
            QVERIFY(gate.markLinkOffline(false));
        if (from == QLatin1String("noticeOpen")) {
            showNoticeInBackground(gate);
            QVERIFY(gate.noticeOpen());
        }
        if (from == QLatin1String("recovering"))
            QCOMPARE(gate.beginRequestOrWait(), RequestOutcome::goAndRecover);
        std::optional<bool> waited;
        if (from == QLatin1String("recovering"))
            ensureInBackground(gate, waited);

        QString got = QStringLiteral("-");
        if (event == QLatin1String("begin"))
            got = outcomeName(gate.beginRequestOrWait());
        else if (event.startsWith(QLatin1String("lost")))
            got = gate.markLinkOffline(event == QLatin1String("lostOwner")) ? QStringLiteral("tell") : QStringLiteral("silent");
        else if (event == QLatin1String("online"))
            gate.markLinkOnline();
        else
            gate.dispose();
        QCOMPARE(got, result);
        QCOMPARE(stateName(gate.linkState()), to);
        if (event == QLatin1String("begin") && to == QLatin1String("recovering") && from == QLatin1String("offline"))
            ensureInBackground(gate, waited);
        test::spin(20);
        if (waiter.isEmpty() || waiter == QLatin1String("waiting")) {
            QVERIFY(!waited.has_value());
            QCOMPARE(gate.recoveryRunning(), waiter == QLatin1String("waiting"));
        } else {
            QCOMPARE(waited, std::optional<bool>(waiter == QLatin1String("true")));
            QVERIFY(!gate.recoveryRunning());
        }
        // Let every waiter of this row finish while its locals are still here.
        gate.dispose();
        presenter.closeAll();
        test::spin(10);
    }

    // Server down, three quick taps: one request goes out, two are refused, one notice; while the
    // notice is open every request is refused; after it closes the next request tries again.
    void oneNoticePerFailedRecovery()
    {
        test::HoldingPresenter presenter;
        presenter.hold = true;
        kiosk::KioskRequestController gate(&presenter);
        QVERIFY(gate.markLinkOffline(false));
        kiosk::LinkRequest first = gate.beginRequest();
        kiosk::LinkRequest second = gate.beginRequest();
        kiosk::LinkRequest third = gate.beginRequest();
        QVERIFY(first.ownsRecovery());
        QVERIFY(second.refused() && third.refused());
        QVERIFY(first.lostServer());
        QCOMPARE(gate.linkState(), KioskLinkState::offline);
        showNoticeInBackground(gate);
        showNoticeInBackground(gate); // a second failure of the same recovery: no second dialog
        QCOMPARE(presenter.messages.size(), size_t(1));
        QCOMPARE(presenter.messages[0].title, QStringLiteral("Error!"));
        QCOMPARE(presenter.messages[0].text, unreachable);
        QVERIFY(presenter.messages[0].errorIcon);
        QVERIFY(gate.beginRequest().refused());
        QVERIFY(gate.noticeShown() && gate.noticeOpen());

        presenter.closeAll();
        QTRY_VERIFY(!gate.noticeOpen());
        QVERIFY(gate.noticeShown()); // still offline: a later failure of this period stays silent
        showNoticeInBackground(gate);
        QCOMPARE(presenter.messages.size(), size_t(1));

        kiosk::LinkRequest retry = gate.beginRequest();
        QVERIFY(retry.ownsRecovery());
        QVERIFY(!gate.noticeShown()); // a new recovery may tell again
        QVERIFY(retry.lostServer());
        showNoticeInBackground(gate);
        QCOMPARE(presenter.messages.size(), size_t(2));

        // Online while the notice is open: the latch holds until it closes, then clears.
        gate.markLinkOnline();
        QVERIFY(gate.noticeShown());
        presenter.closeAll();
        QTRY_VERIFY(!gate.noticeOpen());
        QVERIFY(!gate.noticeShown());
    }

    // A request that began while online fails while another request owns the recovery: no change.
    void lateFailureOfAnOlderRequest()
    {
        test::HoldingPresenter presenter;
        kiosk::KioskRequestController gate(&presenter);
        kiosk::LinkRequest older = gate.beginRequest();
        QCOMPARE(older.outcome(), RequestOutcome::go);
        QVERIFY(gate.markLinkOffline(false));
        kiosk::LinkRequest owner = gate.beginRequest();
        QVERIFY(owner.ownsRecovery());
        QVERIFY(!older.lostServer());
        QCOMPARE(gate.linkState(), KioskLinkState::recovering);
        owner.reachedServer();
        QCOMPARE(gate.linkState(), KioskLinkState::online);
    }

    // The permit settles the recovery it owns on every way out, so the link never sticks.
    void permitSettlesTheRecovery()
    {
        test::HoldingPresenter presenter;
        kiosk::KioskRequestController gate(&presenter);
        QVERIFY(gate.markLinkOffline(false));
        std::optional<bool> waited;
        {
            kiosk::LinkRequest owner = gate.beginRequest();
            ensureInBackground(gate, waited);
            kiosk::LinkRequest moved = std::move(owner); // handed on with the request
            QVERIFY(owner.refused());
        } // superseded, cancelled, or failed for a reason of its own: no report
        QCOMPARE(gate.linkState(), KioskLinkState::offline);
        QTRY_COMPARE(waited, std::optional<bool>(false));
        QVERIFY(presenter.messages.empty());

        // Given up after another request found the server: the link stays online.
        {
            kiosk::LinkRequest owner = gate.beginRequest();
            QVERIFY(owner.ownsRecovery());
            gate.markLinkOnline();
        }
        QCOMPARE(gate.linkState(), KioskLinkState::online);

        // An old permit does not end a later recovery.
        QVERIFY(gate.markLinkOffline(false));
        kiosk::LinkRequest stale = gate.beginRequest();
        QVERIFY(stale.ownsRecovery());
        gate.markLinkOnline(); // another request found the server...
        QVERIFY(gate.markLinkOffline(false)); // ...and the next one lost it again
        kiosk::LinkRequest current = gate.beginRequest();
        QVERIFY(current.ownsRecovery());
        stale = kiosk::LinkRequest();
        QCOMPARE(gate.linkState(), KioskLinkState::recovering);
        QVERIFY(gate.recoveryRunning());

        // The gate goes first: the permit outlives it quietly.
        auto gone = std::make_unique<kiosk::KioskRequestController>(&presenter);
        gone->markLinkOffline(false);
        kiosk::LinkRequest orphan = gone->beginRequest();
        gone.reset();
        orphan.release();
    }

    void ensureServerReachable()
    {
        test::HoldingPresenter presenter;
        ManualCheck check;
        kiosk::KioskRequestController gate(&presenter, check.function());
        QVERIFY(QCoro::waitFor(gate.ensureServerReachable()));
        QCOMPARE(check.calls, 0); // online: no check

        // Offline: one check; two checkout attempts share it.
        gate.markLinkOffline(false);
        std::optional<bool> first, second;
        ensureInBackground(gate, first);
        ensureInBackground(gate, second);
        QCOMPARE(check.calls, 1);
        QCOMPARE(gate.linkState(), KioskLinkState::recovering);
        check.answer.complete(true);
        QTRY_VERIFY(first && second);
        QVERIFY(*first && *second);
        QCOMPARE(gate.linkState(), KioskLinkState::online);

        // The server does not answer: one notice, false, offline.
        gate.markLinkOffline(false);
        check.answer = {};
        check.answer.complete(false);
        QVERIFY(!QCoro::waitFor(gate.ensureServerReachable()));
        QCOMPARE(gate.linkState(), KioskLinkState::offline);
        QCOMPARE(presenter.count(unreachable), 1);
    }

    // The body goes while a check runs: every waiter gets false and nothing is touched.
    void bodyEndsDuringACheck()
    {
        test::HoldingPresenter presenter;
        ManualCheck check;
        auto gate = std::make_unique<kiosk::KioskRequestController>(&presenter, check.function());
        gate->markLinkOffline(false);
        std::optional<bool> owner, other;
        ensureInBackground(*gate, owner);
        ensureInBackground(*gate, other);
        gate.reset();
        QTRY_COMPARE(other, std::optional<bool>(false));
        check.answer.complete(true);
        QTRY_COMPARE(owner, std::optional<bool>(false));
        QVERIFY(presenter.messages.empty());
    }

    // The real check against brelo-sim: the server in the connection globals, 3 s at most.
    void connectionCheck_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port"); // "sim", "closed" or a text
        QTest::addColumn<bool>("reachable");
        QTest::newRow("the simulator") << "127.0.0.1" << "sim" << true;
        QTest::newRow("nothing listening") << "127.0.0.1" << "closed" << false;
        QTest::newRow("empty host") << "" << "sim" << false;
        QTest::newRow("port not a number") << "127.0.0.1" << "80a" << false;
    }
    void connectionCheck()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, reachable);
        test::SimFixture f;
        auto &globals = core::connectionGlobals();
        globals.host = host;
        if (port == QLatin1String("closed"))
            globals.port = QString::number(closedPort());
        else if (port != QLatin1String("sim"))
            globals.port = port;
        test::HoldingPresenter presenter;
        kiosk::KioskRequestController gate(&presenter);
        QCOMPARE(QCoro::waitFor(gate.kioskConnectionCheck()), reachable);
        QVERIFY(!test::readAppLog().contains(QStringLiteral("Check Connection Exception: ")));
        QCOMPARE(f.sim.requestsTo(QStringLiteral("Support/checkClientConnection")).size(),
                 qsizetype(reachable ? 1 : 0));
    }
};

QTEST_GUILESS_MAIN(TestLinkGate)
#include "tst_linkgate.moc"
