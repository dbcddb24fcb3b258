// The event channel against the event-port peer on loopback: events in, bad texts logged,
// reconnects paced, closing for good, and the kiosk's reactions to each kind.
#include "net/servereventhandler.h"
#include "net/serverpushlistener.h"
#include "sim/server/eventportserver.h"
#include "core/language.h"
#include "support/testenv.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

using namespace brelo;
using namespace brelo::net;
using namespace std::chrono_literals;

namespace {

// Records like RecordingPresenter; its message stays open for `openFor`.
struct HeldPresenter : core::RecordingPresenter {
    // Zero, the default, ends the message at once. The hold runs on the system clock and not on
    // the channel's scaled one, so 300ms here are 300 real milliseconds.
    std::chrono::milliseconds openFor{0};
    QCoro::Task<> showMessage(QString title, QString text, bool error, bool warning,
                              std::optional<QString> closeLabel = std::nullopt) override
    {
        // The text is recorded before the hold starts, so a test that sees a new entry in messages
        // knows the message is still open.
        co_await RecordingPresenter::showMessage(title, text, error, warning, closeLabel);
        if (openFor.count())
            co_await core::sleepFor(core::Clock::system(), openFor);
    }
};

// The listener gets pointers to the clock and the presenter and a callback reading port. It is
// declared last, so it is destroyed first, while everything it points to is still alive.
struct Channel {
    sim::EventPortServer server;
    core::ScaledClock clock{0.05}; // the 3 s pause lasts 150 ms
    HeldPresenter presenter;
    std::optional<int> port;
    QList<ServerEventKind> events;
    std::unique_ptr<ServerPushListener> listener;

    explicit Channel(bool listen = true, std::chrono::milliseconds connectTimeout = 5000ms)
    {
        // Port 0 lets the system pick a free port. Tests that need a dead or special port pass
        // false and set port themselves.
        if (listen)
            server.listen(QHostAddress::LocalHost, 0);
        port = server.port();
        PushListenerOptions o;
        o.host = [] { return QStringLiteral("127.0.0.1"); };
        // Read at call time, so a test may assign port after construction, as long as it does so
        // before start().
        o.port = [this] { return port; };
        o.clock = &clock;
        o.presenter = &presenter;
        o.contextShown = [] { return true; };
        // Must stay well above the 30 ms that eventsArriveWhateverTheSegments leaves between the
        // two halves of one name.
        o.quietFlush = 100ms;
        o.connectTimeout = connectTimeout;
        listener = std::make_unique<ServerPushListener>(o);
        listener->setOnEvent([this](ServerEventKind k) { events << k; });
    }
    // The two ends notice a connection at different moments, so both are awaited. Gives false
    // after 5 seconds, hence the QVERIFY around each call.
    bool waitConnected() { return QTest::qWaitFor([&] { return server.clientCount() == 1 && listener->connected(); }, 5000); }
};

// Stands in for the admin check before an exit. asked counts each request for approval, which
// tells a refusal apart from never having been asked.
class Gate : public AdminExitGate {
public:
    bool payment = false;
    bool admin = true;
    int asked = 0;
    bool paymentInProgress() const override { return payment; }
    QCoro::Task<bool> adminApproved() override
    {
        ++asked;
        co_return admin;
    }
};

} // namespace

class TestServerPushListener : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }
    // Qt Test runs this before each test function and again before each data row.
    void init() { test::setUpTest(); }

    void eventsArriveWhateverTheSegments()
    {
        Channel c;
        c.listener->start();
        QVERIFY(c.waitConnected());
        c.server.push("globalSettings");
        QTRY_COMPARE(c.events, QList<ServerEventKind>{ServerEventKind::globalSettings});
        // Two names in one push with nothing between them must come out as two events, in order: 1
        // + 2 = 3.
        c.server.push("beginStockTakingbank");
        QTRY_COMPARE(c.events.size(), 3);
        QCOMPARE(c.events.mid(1), (QList<ServerEventKind>{ServerEventKind::beginStockTaking, ServerEventKind::bank}));
        // One name in two pushes. The wait lets the first half travel alone; it must be kept until
        // the rest comes and yield one event, the fourth.
        c.server.push("posRemo");
        QTest::qWait(30);
        c.server.push("vedHwid");
        QTRY_COMPARE(c.events.size(), 4);
        QCOMPARE(c.events.last(), ServerEventKind::posRemovedHwid);

        // Loading news leaves through this signal and not through the event callback, so the event
        // count stays at 4 below. The spy has to exist before the push.
        QSignalSpy loading(&ServerNotifiers::instance(), &ServerNotifiers::serverLoading);
        c.server.push("loadingSomething|{\"whatLoading\":\"backup\",\"process\":40}");
        QTRY_COMPARE(loading.size(), 1);
        c.server.push("loadingSomething|{\"whatLoading\":\"nothing\"}");
        // The capital G makes this an unknown name. The line break inside checks that a bad text
        // cannot start a log line of its own.
        c.server.push("GlobalSettings\r\n[2026-01-01] forged");
        QTRY_VERIFY(test::readAppLog().contains("Received invalid data Exception: "));
        const QString log = test::readAppLog();
        QVERIFY(log.contains("Autoupdate Exception: unknown whatLoading: nothing"));
        // The doubled backslashes match the escaped form: carriage return and line feed are logged
        // as visible characters, on one line.
        QVERIFY2(log.contains("Received invalid data Exception: GlobalSettings\\r\\n[2026-01-01] forged"), qPrintable(log));
        QCOMPARE(c.events.size(), 4);
        QCOMPARE(c.presenter.messages.size(), size_t(0));
    }

    void noPortNoConnection_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("none") << -1;
        QTest::newRow("zero") << 0;
        QTest::newRow("above 65535") << 70000;
    }
    void noPortNoConnection()
    {
        QFETCH(int, port);
        Channel c;
        // An int column cannot hold an empty optional, so -1 stands for no port at all.
        c.port = port < 0 ? std::nullopt : std::optional<int>(port);
        c.listener->start();
        // Checked straight after start(), with no event loop turn between: an unusable port ends
        // the attempt at once instead of entering the retry pause.
        QVERIFY(!c.listener->connecting());
        QTest::qWait(100);
        QCOMPARE(c.server.acceptCount(), 0);
    }

    void survivesServerRestart()
    {
        Channel c;
        // Kept because the server must come back on the same port; the listener goes on asking for
        // the old one.
        const quint16 port = c.server.port();
        c.listener->start();
        c.listener->start(); // a second start while the loop runs changes nothing
        QVERIFY(c.waitConnected());
        QCOMPARE(c.server.acceptCount(), 1);
        c.server.stop();
        // Down: each failed attempt shows the message, then waits.
        QTRY_VERIFY_WITH_TIMEOUT(c.presenter.messages.size() >= 2, 5000);
        QCOMPARE(c.presenter.messages.front().text, core::pick(QStringLiteral("ارتباط با سرور برقرار نشد!"),
                                                               QStringLiteral("Could not connect to the server!")));
        QVERIFY(c.presenter.messages.front().errorIcon);
        QVERIFY(c.server.listen(QHostAddress::LocalHost, port));
        // No new start() here: the running loop has to find the server again by itself.
        QVERIFY(c.waitConnected());
        c.server.push("finishStockTaking");
        QTRY_COMPARE(c.events, QList<ServerEventKind>{ServerEventKind::finishStockTaking});
    }

    // A port that accepts and closes at once gets one attempt per pause, not a tight loop.
    void acceptAndCloseIsPaced()
    {
        Channel c;
        c.server.setCloseOnAccept(true);
        c.listener->start();
        QTest::qWait(1000);
        const int accepts = c.server.acceptCount();
        // With a 150 ms pause about six or seven attempts fit into a second. The low bound leaves
        // room for a slow machine, the high one catches a loop without a pause.
        QVERIFY2(accepts >= 2 && accepts <= 8, qPrintable(QString::number(accepts)));
        // A connect that was accepted is no failure, even if it closes at once, so the user sees
        // no message.
        QVERIFY(c.presenter.messages.empty());
    }

    void closeStopsForGood()
    {
        Channel c;
        c.listener->start();
        QVERIFY(c.waitConnected());
        QSignalSpy gone(&c.server, &sim::EventPortServer::clientDisconnected);
        c.listener->close();
        QVERIFY(gone.wait(2000));
        c.server.push("bank");
        // Longer than two pauses of 150 ms, so a loop still trying would have connected again by
        // now.
        QTest::qWait(400);
        QCOMPARE(c.server.acceptCount(), 1);
        QVERIFY(c.events.isEmpty());
        QTRY_VERIFY(!c.listener->connecting());
        // close() is final: a later start() must not open a connection.
        c.listener->start();
        QTest::qWait(100);
        QCOMPARE(c.server.acceptCount(), 1);
    }

    // A port whose accept queue is full drops the handshake, like a host that drops packets:
    // the connect gives up after its own limit instead of the system's minutes.
    void connectGivesUpAfterItsLimit()
    {
        // A plain socket, because nothing may ever accept from its queue.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        QVERIFY(::listen(fd, 0) == 0);
        // The bind used port 0, so the port the system chose is read back here.
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
        // Takes up the queue and must stay open until the test ends, or the listener's handshake
        // could get through.
        QTcpSocket filler;
        filler.connectToHost(QHostAddress::LocalHost, ntohs(addr.sin_port));
        QVERIFY(filler.waitForConnected(2000));

        Channel c(false, 300ms);
        c.port = ntohs(addr.sin_port);
        QElapsedTimer t;
        t.start();
        c.listener->start();
        QTRY_VERIFY_WITH_TIMEOUT(!c.presenter.messages.empty(), 3000);
        // The low bound shows that the limit ran out and the connect was not simply refused. It
        // also shows that the 300 ms are real time: scaled by 0.05 they would be 15 ms.
        QVERIFY2(t.elapsed() >= 250 && t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        QVERIFY(!c.listener->connected());
        c.listener->close();
        ::close(fd);
    }

    void closeDuringFailedAttempts()
    {
        // Nothing listens: attempts fail, each followed by the message and the pause; closing
        // ends the loop.
        Channel c(false);
        c.port = 9; // discard port, closed on loopback
        c.listener->start();
        QTRY_VERIFY(c.presenter.messages.size() >= 1);
        c.listener->close();
        QTRY_VERIFY(!c.listener->connecting());
    }

    // The listener goes (its kiosk frame closed) while its loop waits: the loop ends there and
    // touches nothing of it.
    void listenerGoneWhileItWaits_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("connected, waiting for events") << "connected";
        QTest::newRow("failed-connect message open") << "message open";
        QTest::newRow("pause before the next try") << "pause";
    }
    void listenerGoneWhileItWaits()
    {
        QFETCH(QString, wait);
        Channel c(wait == "connected");
        // With 0ms the message closes at once, so in the pause row the loop is already in its
        // pause when the listener goes.
        c.presenter.openFor = wait == "message open" ? 300ms : 0ms;
        if (wait != "connected")
            c.port = 9; // discard port, closed on loopback
        c.listener->start();
        if (wait == "connected")
            QVERIFY(c.waitConnected());
        else
            QTRY_VERIFY(!c.presenter.messages.empty());
        const size_t shown = c.presenter.messages.size();
        c.listener.reset();
        // Outlasts the open message and the pause together, 300 + 150 = 450 ms, so a surviving
        // loop would show a second message.
        QTest::qWait(500);
        QCOMPARE(c.presenter.messages.size(), shown);
        QCOMPARE(c.server.acceptCount(), wait == "connected" ? 1 : 0);
    }

    void reactions()
    {
        int salesroom = 0, settings = 0, dropped = 0, banks = 0, exits = 0;
        QStringList order;
        Gate gate;
        core::RecordingPresenter presenter;
        ServerEventReactions r;
        r.refreshSalesroomInfo = [&]() -> QCoro::Task<> { ++salesroom; co_return; };
        r.refreshGlobalSettings = [&]() -> QCoro::Task<> { ++settings; order << "fetch"; co_return; };
        r.dropDispatcherSettings = [&] { ++dropped; order << "drop"; };
        r.refreshBanks = [&]() -> QCoro::Task<> { ++banks; co_return; };
        r.exitApplication = [&] { ++exits; };
        r.presenter = &presenter;
        r.exitGate = &gate;
        ServerEventHandler handler(r);
        // Blocks until the whole reaction has finished, so the counters can be compared right
        // after each call.
        auto run = [&](ServerEventKind k) { QCoro::waitFor(handler.handle(k)); };

        run(ServerEventKind::salesroomInfo);
        run(ServerEventKind::globalSettings);
        run(ServerEventKind::bank);
        // goods and partners have no reaction here; the counts below must stay at one each.
        run(ServerEventKind::goods);
        run(ServerEventKind::partners);
        QCOMPARE((QList<int>{salesroom, settings, dropped, banks}), (QList<int>{1, 1, 1, 1}));
        // The dispatcher's settings are dropped only after the new ones have been fetched.
        QCOMPARE(order, (QStringList{"fetch", "drop"}));

        QSignalSpy stock(&ServerNotifiers::instance(), &ServerNotifiers::stocktakingChanged);
        run(ServerEventKind::beginStockTaking);
        QVERIFY(ServerNotifiers::instance().underStocktaking());
        run(ServerEventKind::beginStockTaking);
        run(ServerEventKind::finishStockTaking);
        QVERIFY(!ServerNotifiers::instance().underStocktaking());
        // Three events but two signals: the second begin changes nothing and stays silent.
        QCOMPARE(stock.size(), 2);

        // versionUpdate: no admin, no question.
        gate.admin = false;
        run(ServerEventKind::versionUpdate);
        QCOMPARE(gate.asked, 1);
        QVERIFY(presenter.questions.empty());
        // During a payment: nothing now, asked when it ends.
        gate.admin = true;
        gate.payment = true;
        run(ServerEventKind::versionUpdate);
        // Still 1: a running payment is checked before the admin is asked, and the update is only
        // marked as pending.
        QCOMPARE(gate.asked, 1);
        QVERIFY(handler.versionUpdatePending());
        gate.payment = false;
        presenter.answers = {true};
        // Takes up the pending update: the admin is asked a second time, then the first question
        // appears and its yes leads to the exit.
        QCoro::waitFor(handler.paymentFinished());
        QCOMPARE(gate.asked, 2);
        QCOMPARE(presenter.questions.size(), size_t(1));
        QCOMPARE(presenter.questions.front(), core::pick(QStringLiteral("خروج: از برلو خارج می شوید؟"),
                                                         QStringLiteral("Closing Application: Do you want to leave Brelo?")));
        QCOMPARE(exits, 1);
        presenter.answers = {false};
        run(ServerEventKind::versionUpdate);
        // The admin approves but the answer is no, so the exit count does not move.
        QCOMPARE(exits, 1);
    }
};

QTEST_GUILESS_MAIN(TestServerPushListener)
#include "tst_serverpushlistener.moc"
