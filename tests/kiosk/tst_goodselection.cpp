// The good selection against brelo-sim: taps become lines in tap order whatever order the replies
// come back in, a lookup is cut at its limit, a vanished good shows one notice per burst, the
// checkout's hold, and a body that goes while lookups are in flight.
#include "kiosk/basket.h"
#include "kiosk/goodselection.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/saleprice.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using sim::ScriptedReply;

Q_DECLARE_METATYPE(std::optional<brelo::sim::ScriptedReply>)

namespace {

const QString lookupPath = QStringLiteral("Good/getGoodById");
const QString notFound = QStringLiteral("Product Not Found");
const QString unreachable = QStringLiteral("Could not connect to the server!");

// The kiosk body as the selection sees it: a basket behind a footer that may be hidden, the link
// gate, and the 3 s lookup limit shrunk to 600 ms.
struct Body : kiosk::SelectionHost {
    test::HoldingPresenter presenter;
    core::ScaledClock clock{0.2};
    kiosk::KioskRequestController gate{&presenter};
    kiosk::Basket basket{kiosk::BasketServices{[] { return std::optional(test::cafeCashDesk()); }, {},
                                               [] { return QStringLiteral("atb|1002"); }}};
    bool footer = true;
    bool footerRequested = false;
    bool footerAppears = true;
    int idleRestarts = 0;
    std::vector<qint64> endedBursts;
    QStringList flown;
    kiosk::GoodSelectionQueue queue{gate, *this, &presenter, &clock};

    Body() { basket.setPresenter(&presenter); }

    void restartIdleTimer() override { ++idleRestarts; }
    std::optional<kiosk::KioskGroup> selectedGroup() const override
    {
        return kiosk::KioskGroup{core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60100000001")), QStringLiteral("Hot Coffee")};
    }
    bool footerOnScreen() const override { return footer; }
    void showFooter() override { footerRequested = true; }
    QCoro::Task<> nextFrame() override
    {
        co_await core::sleepFor(core::Clock::system(), 0ms);
        footer = footerRequested && footerAppears;
    }
    QCoro::Task<bool> addGoodToBasket(core::KioskGood good, std::optional<kiosk::KioskGroup> group, qint64 burst) override
    {
        const auto change = co_await basket.addGoodToBasket(std::move(good), std::move(group), burst);
        co_return change.changed;
    }
    void endSelectionBurst(qint64 burst) override
    {
        endedBursts.push_back(burst);
        basket.endSelectionBurst(burst);
    }
    void goodAdded(const core::KioskGood &good, QPointF) override { flown << good.goodName; }

    void tap(const core::KioskGood &good, QPointF at = {100, 200})
    {
        queue.beginTilePress(good, at);
        queue.onGoodTileTap(good);
    }
    QStringList lineNames() const
    {
        QStringList names;
        for (const auto &line : basket.lines())
            names << line.good->goodName + QLatin1Char('x') + QString::number(line.count);
        return names;
    }
    bool idle() const { return !queue.hasPendingSelections(); }
};

QString name(const char *english) { return test::cafeGood(english).goodName; }

// The shop answers this good's lookups after `delay`.
void delayLookup(test::SimFixture &f, const char *english, std::chrono::milliseconds delay)
{
    f.sim.scriptFor(lookupPath, test::cafeGoodId(english).toUtf8(), ScriptedReply{}.afterTheShop().after(delay));
}

} // namespace

class TestGoodSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initKioskTests(); }
    void init()
    {
        test::clearAppLog();
        net::globalSettingsCache().reset();
    }

    // What one lookup makes of each server answer.
    void lookupReplies_data()
    {
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("logged");
        using core::Json;
        const Json atbs = test::cafeData()["attributes"];
        const Json good = test::cafeData()["goods"][0];
        QTest::newRow("the shop's good") << std::optional<ScriptedReply>() << "none" << false;
        QTest::newRow("good null") << std::optional(ScriptedReply::json(200, Json{{"atbs", atbs}, {"good", nullptr}})) << "notFound"
                                   << false;
        QTest::newRow("no good key") << std::optional(ScriptedReply::json(200, Json{{"atbs", atbs}})) << "notFound" << false;
        QTest::newRow("no atbs") << std::optional(ScriptedReply::json(200, Json{{"good", good}})) << "none" << false;
        QTest::newRow("groupIsActive as text")
            << std::optional(ScriptedReply::json(200, Json{{"good", good}, {"groupIsActive", "yes"}})) << "serverException" << true;
        QTest::newRow("atbs as a map") << std::optional(ScriptedReply::json(200, Json{{"atbs", Json::object()}, {"good", good}}))
                                       << "serverException" << true;
        QTest::newRow("good without groupID")
            << std::optional(ScriptedReply::json(200, Json{{"good", Json{{"_id", "67a1b2c3d4e5f60200000001"}}}})) << "serverException"
            << true;
        QTest::newRow("good as a list") << std::optional(ScriptedReply::json(200, Json{{"good", Json::array()}})) << "serverException"
                                        << true;
        QTest::newRow("200 without a body") << std::optional(ScriptedReply::empty(200)) << "serverException" << false;
        QTest::newRow("203") << std::optional(ScriptedReply::json(203, Json{{"message", "notFound"}})) << "serverException" << false;
        QTest::newRow("500, no retry") << std::optional(ScriptedReply::empty(500)) << "serverException" << true;
        QTest::newRow("not JSON") << std::optional(ScriptedReply::malformed()) << "serverException" << true;
    }
    void lookupReplies()
    {
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(QString, status);
        QFETCH(bool, logged);
        test::SimFixture f;
        f.signIn();
        if (reply)
            f.sim.script(lookupPath, *reply);
        const core::KioskGood espresso = test::cafeGood("Espresso");
        const auto got = QCoro::waitFor(kiosk::getGoodById(espresso.id, {}));
        QCOMPARE(core::apiStatusName(got.status), status);
        QCOMPARE(got.good.has_value(), status == QLatin1String("none"));
        if (got.good && !reply) {
            QCOMPARE(got.good->goodName, espresso.goodName);
            QCOMPARE(kiosk::unitPriceOfGood(*got.good, 1, QStringLiteral("atb|1002")), qint64(950000));
        }
        QCOMPARE(test::readAppLog().contains(QStringLiteral("Get Good By Id Exception: ")), logged);
        QCOMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(1));
        QCOMPARE(QCoro::waitFor(kiosk::getGoodById(std::nullopt, {})).status, core::ApiStatus::notFound);
        QCOMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(1)); // no id: the server is not asked
    }

    // Every lookup starts at the tap; the basket changes in tap order whatever order they end in.
    void tapOrderWhateverTheReplyOrder_data()
    {
        QTest::addColumn<QList<int>>("delays");
        QTest::newRow("replies in order") << QList<int>{50, 150, 250};
        QTest::newRow("replies reversed") << QList<int>{300, 200, 50};
        QTest::newRow("the middle one last") << QList<int>{50, 300, 150};
    }
    void tapOrderWhateverTheReplyOrder()
    {
        QFETCH(QList<int>, delays);
        test::SimFixture f;
        f.signIn();
        Body body;
        const char *goods[] = {"Espresso", "Doppio", "Americano"};
        for (int i = 0; i < 3; ++i)
            delayLookup(f, goods[i], std::chrono::milliseconds(delays[i]));
        for (const char *g : goods)
            body.tap(test::cafeGood(g));
        QCOMPARE(body.queue.pendingSelections(), 3);
        QTRY_COMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(3)); // side by side on the wire
        QCOMPARE(f.sim.requestsTo(lookupPath).at(0).body, test::cafeGoodId("Espresso").toUtf8()); // bare, unquoted
        QTRY_VERIFY_WITH_TIMEOUT(body.idle(), 5000);
        QCOMPARE(body.lineNames(), QStringList({name("Espresso") + "x1", name("Doppio") + "x1", name("Americano") + "x1"}));
        QCOMPARE(body.flown.size(), 3);
        QCOMPARE(body.queue.selectionGeneration(), 1);
        QCOMPARE(body.endedBursts, std::vector<qint64>{1});
        QCOMPARE(body.basket.lines().at(0).kioskGroupName, QStringLiteral("Hot Coffee"));
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::online);
        QVERIFY(body.presenter.messages.empty());
    }

    // Three taps on one good: three lookups, one line of 3 (a new line, then two raises).
    void threeTapsOnOneGood()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        delayLookup(f, "Caffe Latte", 100ms);
        const core::KioskGood latte = test::cafeGood("Caffe Latte");
        for (int i = 0; i < 3; ++i)
            body.tap(latte);
        QTRY_VERIFY_WITH_TIMEOUT(body.idle(), 5000);
        QCOMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(3));
        QCOMPARE(body.lineNames(), QStringList{name("Caffe Latte") + "x3"});
        QCOMPARE(body.flown.size(), 3);
        QCOMPARE(body.idleRestarts, 3);
    }

    // The server stops answering mid-burst: the first lookup past the limit takes the link offline
    // and shows the notice; a later one fails without a second notice; taps meanwhile are refused.
    void timeOutMidBurst()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        body.presenter.hold = true;
        delayLookup(f, "Espresso", 50ms);
        for (const char *g : {"Doppio", "Americano"})
            f.sim.scriptFor(lookupPath, test::cafeGoodId(g).toUtf8(), ScriptedReply::withFault(ScriptedReply::Fault::hang));
        for (const char *g : {"Espresso", "Doppio", "Americano"})
            body.tap(test::cafeGood(g));
        QTRY_COMPARE_WITH_TIMEOUT(body.presenter.open, 1, 5000);
        QCOMPARE(body.lineNames(), QStringList{name("Espresso") + "x1"});
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::offline);
        QCOMPARE(body.presenter.count(unreachable), 1);
        QTRY_COMPARE(test::readAppLog().count(QStringLiteral("Kiosk Good Selection Timeout after 3s")), 2);
        QCOMPARE(body.queue.lookupsInFlight(), 0);

        body.tap(test::cafeGood("Mocha")); // the notice is open: refused, no request
        QCOMPARE(body.queue.pendingSelections(), 2); // Doppio at its notice, Americano behind it
        body.presenter.closeAll();
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.presenter.count(unreachable), 1);
        QCOMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(3));

        // The next tap tries the server again and finds it.
        f.sim.clearScripts();
        body.tap(test::cafeGood("Mocha"));
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::recovering);
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::online);
        QCOMPARE(body.lineNames(), QStringList({name("Espresso") + "x1", name("Mocha") + "x1"}));
        QVERIFY(!test::readAppLog().contains(QStringLiteral("Get Good By Id Exception: "))); // cancelled: not logged
    }

    // A good the server no longer has, tapped five times: one notice for the burst; the link is
    // online; other goods of the burst still go in; a later burst tells again.
    void vanishedGood()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        body.presenter.hold = true;
        core::KioskGood vanished = test::cafeGood("Espresso");
        vanished.id = core::ObjectId::generate();
        for (int i = 0; i < 5; ++i)
            body.tap(vanished);
        body.tap(test::cafeGood("Doppio"));
        QTRY_COMPARE_WITH_TIMEOUT(body.presenter.open, 1, 5000);
        QCOMPARE(body.presenter.messages.size(), size_t(1));
        QCOMPARE(body.presenter.messages[0].title, QStringLiteral("Inventory"));
        QCOMPARE(body.presenter.messages[0].text, notFound);
        QVERIFY(body.presenter.messages[0].warningIcon);
        body.presenter.closeAll();
        QTRY_VERIFY_WITH_TIMEOUT(body.idle(), 5000);
        QCOMPARE(body.presenter.count(notFound), 1);
        QCOMPARE(body.lineNames(), QStringList{name("Doppio") + "x1"});
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::online);

        body.presenter.hold = false;
        body.tap(vanished);
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.presenter.count(notFound), 2);
    }

    // The checkout holds the basket: it waits for the held tile and the queued selections; new
    // presses meanwhile restart the idle timer and make no selection.
    void checkoutHoldsTheBasket()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        delayLookup(f, "Espresso", 200ms);
        body.tap(test::cafeGood("Espresso"));
        const core::KioskGood held = test::cafeGood("Doppio");
        body.queue.beginTilePress(held, {10, 10});
        QVERIFY(body.queue.hasPendingSelections());

        bool gathered = false;
        auto gather = [](kiosk::GoodSelectionQueue &q, bool &done) -> QCoro::Task<> {
            co_await q.awaitPendingRequests();
            done = true;
        };
        core::launch(gather(body.queue, gathered), QStringLiteral("test"));
        QVERIFY(body.gate.checkoutHold());
        const int restarts = body.idleRestarts;
        body.tap(test::cafeGood("Americano"));
        QCOMPARE(body.idleRestarts, restarts + 1);
        test::spin(400);
        QVERIFY(!gathered); // the finger is still on Doppio
        QCOMPARE(body.lineNames(), QStringList{name("Espresso") + "x1"});
        body.queue.cancelTilePress(held);
        QTRY_VERIFY(gathered);
        QCOMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(1));

        body.gate.endCheckoutHold();
        body.tap(test::cafeGood("Americano"));
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.basket.lines().size(), size_t(2));
    }

    // Presses that do not end as a tap, and window changes, make no selection.
    void pressesWithoutATap()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        const core::KioskGood espresso = test::cafeGood("Espresso");
        body.queue.beginTilePress(espresso, {});
        body.queue.cancelTilePress(espresso);
        body.queue.onGoodTileTap(espresso);
        body.queue.beginTilePress(espresso, {});
        body.queue.releasePendingPresses();
        body.queue.onGoodTileTap(espresso);
        // A good without an id: keyed by the tile's record; the server is not asked.
        core::KioskGood noId = espresso;
        noId.id.reset();
        body.tap(noId);
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.presenter.count(notFound), 1);
        QVERIFY(f.sim.requestsTo(lookupPath).isEmpty());
        QVERIFY(body.basket.lines().empty());
    }

    // A tap while the footer is hidden shows it; the good goes in once it is built. A footer that
    // never comes is logged and leaves the link as it was.
    void hiddenFooter()
    {
        test::SimFixture f;
        f.signIn();
        Body body;
        body.footer = false;
        body.tap(test::cafeGood("Espresso"));
        QVERIFY(body.footerRequested);
        QTRY_VERIFY(body.idle());
        QCOMPARE(body.lineNames(), QStringList{name("Espresso") + "x1"});

        body.footer = body.footerRequested = false;
        body.footerAppears = false;
        body.gate.markLinkOffline(false);
        body.tap(test::cafeGood("Doppio")); // owns the recovery, then cannot add
        QTRY_VERIFY(body.idle());
        QVERIFY(test::readAppLog().contains(QStringLiteral("Kiosk Body Add Good: Footer was not mounted after visibility changed.")));
        QCOMPARE(body.gate.linkState(), kiosk::KioskLinkState::offline); // not stuck recovering
        QVERIFY(!body.gate.recoveryRunning());
    }

    // The body goes while its lookups are in flight: they are cancelled, and nothing of the body
    // is touched afterwards (ASan watches).
    void bodyGoesDuringLookups()
    {
        test::SimFixture f;
        f.signIn();
        auto body = std::make_unique<Body>();
        delayLookup(f, "Espresso", 300ms);
        f.sim.scriptFor(lookupPath, test::cafeGoodId("Doppio").toUtf8(), ScriptedReply::withFault(ScriptedReply::Fault::hang));
        body->tap(test::cafeGood("Espresso"));
        body->tap(test::cafeGood("Doppio"));
        body->tap(test::cafeGood("Espresso"));
        bool gathered = false;
        auto gather = [](kiosk::GoodSelectionQueue &q, bool &done) -> QCoro::Task<> {
            co_await q.awaitPendingRequests();
            done = true;
        };
        core::launch(gather(body->queue, gathered), QStringLiteral("test"));
        QTRY_COMPARE(f.sim.requestsTo(lookupPath).size(), qsizetype(3));
        body.reset();
        QTRY_VERIFY(gathered);
        test::spin(1000); // past the replies and the lookup limit
        const QString log = test::readAppLog();
        QVERIFY2(!log.contains(QStringLiteral("Exception")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Timeout")));
    }
};

QTEST_GUILESS_MAIN(TestGoodSelection)
#include "tst_goodselection.moc"
