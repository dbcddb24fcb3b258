// The kiosk page's logic without its widgets: the idle timer (its period, the holds of the admin
// menu and the settings page), the page data loaded one after the other, the refresh that runs one
// at a time, and where a chosen good's picture is at each moment of its flight.
#include "kiosk/completion.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/idletimer.h"
#include "kiosk/kioskpagedata.h"
#include "kiosk/motion.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;

namespace {

QCoro::Task<> after(kiosk::Completion<> gate, QStringList &log, QString step)
{
    log << step + " asked";
    co_await gate.wait();
    log << step + " done";
}

} // namespace

class TestPageLogic : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }

    void idlePeriod_data()
    {
        QTest::addColumn<qint64>("timeOfOut");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("the default") << qint64(3) << qint64(3);
        QTest::newRow("one minute") << qint64(1) << qint64(1);
        QTest::newRow("nine") << qint64(9) << qint64(9);
        QTest::newRow("zero would send everyone back at once") << qint64(0) << qint64(3);
        QTest::newRow("negative") << qint64(-5) << qint64(3);
    }
    void idlePeriod()
    {
        QFETCH(qint64, timeOfOut);
        QFETCH(qint64, minutes);
        QCOMPARE(kiosk::IdleTimer::effectiveMinutes(timeOfOut), minutes);
        kiosk::IdleTimer timer(nullptr, [timeOfOut] { return timeOfOut; });
        timer.restart();
        QVERIFY(timer.running());
        QCOMPARE(timer.interval(), std::chrono::milliseconds(std::chrono::minutes(minutes)));
    }

    // Held by the admin menu and by the settings page: nothing restarts it until the last release,
    // which starts a full period.
    void holds()
    {
        core::ScaledClock clock(0.0001); // 3 minutes: 18 ms
        kiosk::IdleTimer timer(&clock, [] { return qint64(3); });
        QSignalSpy expired(&timer, &kiosk::IdleTimer::expired);
        timer.restart();
        timer.hold();   // the admin menu
        QVERIFY(!timer.running());
        timer.restart(); // F5 under the menu
        QVERIFY(!timer.running());
        timer.hold();   // the settings page from the menu
        timer.release(); // the menu closed
        QVERIFY(!timer.running());
        test::spin(60);
        QCOMPARE(expired.size(), 0);
        timer.release(); // the settings page closed
        QVERIFY(timer.running());
        QTRY_COMPARE(expired.size(), 1);
        timer.release(); // one too many changes nothing
        QVERIFY(!timer.running());
        timer.restart(true);
        QVERIFY(!timer.running());
    }

    // The three loads one after the other, never side by side; loaded once all are in.
    void pageDataInOrder()
    {
        QStringList log;
        kiosk::Completion<> first, second, third;
        kiosk::PageDataLoaders loaders;
        loaders.globalSettings = [&]() -> QCoro::Task<core::GlobalSettings> {
            co_await after(first, log, "settings");
            co_return core::GlobalSettings{9, 2};
        };
        loaders.displaySettings = [&]() -> QCoro::Task<kiosk::KioskDisplaySettings> {
            co_await after(second, log, "display");
            co_return kiosk::emptyKioskDisplaySettings();
        };
        loaders.attributes = [&]() -> QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> {
            co_await after(third, log, "attributes");
            co_return std::nullopt; // failed: the grid still shows
        };
        kiosk::KioskPageData data(loaders);
        QSignalSpy changed(&data, &kiosk::KioskPageData::changed);
        core::launch(data.load(), QStringLiteral("test"));
        QCOMPARE(log, QStringList{"settings asked"});
        first.complete();
        QTRY_COMPARE(log.size(), 3);
        QCOMPARE(log.last(), QStringLiteral("display asked"));
        QVERIFY(!data.ready());
        QCOMPARE(data.globalSettings()->priceType, qint64(2));
        second.complete();
        QTRY_COMPARE(log.size(), 5);
        QVERIFY(!data.ready());
        third.complete();
        QTRY_VERIFY(data.ready());
        QCOMPARE(log, QStringList({"settings asked", "settings done", "display asked", "display done", "attributes asked",
                                   "attributes done"}));
        QVERIFY(!data.attributeDefinitions());
        QCOMPARE(changed.size(), 1);
    }

    // One refresh at a time; a failure clears the busy flag for the next.
    void refreshOneAtATime()
    {
        QStringList log;
        kiosk::Completion<> settings;
        bool fail = false;
        kiosk::PageRefreshSteps steps;
        steps.fetchGlobalSettings = [&]() -> QCoro::Task<> { co_await after(settings, log, "settings"); };
        steps.loadPageData = [&]() -> QCoro::Task<> {
            log << "page data";
            if (fail)
                throw std::runtime_error("the page data failed");
            co_return;
        };
        steps.buildGroups = [&]() -> QCoro::Task<> {
            log << "groups";
            co_return;
        };
        steps.dropPrintDesigns = [&] { log << "designs dropped"; };
        kiosk::PageRefresh refresh(steps);
        core::launch(refresh.reloadKioskPage(), QStringLiteral("test"));
        core::launch(refresh.reloadKioskPage(), QStringLiteral("test")); // a second F5: dropped
        QVERIFY(refresh.busy());
        settings.complete();
        QTRY_VERIFY(!refresh.busy());
        QCOMPARE(log, QStringList({"settings asked", "settings done", "page data", "groups", "designs dropped"}));
        QCOMPARE(refresh.refreshesRun(), 1);

        fail = true;
        log.clear();
        settings = {};
        settings.complete();
        // QCoro::waitFor never returns from a task that throws: the failure is caught inside.
        const bool thrown = QCoro::waitFor([&]() -> QCoro::Task<bool> {
            try {
                co_await refresh.reloadKioskPage();
            } catch (const std::runtime_error &) {
                co_return true;
            }
            co_return false;
        }());
        QVERIFY(thrown); // passed on to the caller
        QVERIFY(!refresh.busy());
        QCOMPARE(log, QStringList({"settings asked", "settings done", "page data"}));
    }

    // The flight: 32 up at 0.18, arcing over, full opacity until 0.72, gone at the end.
    void flightPath_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        const QPointF start(300, 500), end(640, 730);
        QTest::newRow("start") << 0.0 << start << 0.9 << 1.0;
        QTest::newRow("lifted") << 0.18 << QPointF(300, 468) << 0.9 - 0.62 * 0.18 << 1.0;
        QTest::newRow("end") << 1.0 << end << 0.28 << 0.0;
        QTest::newRow("past the end") << 1.5 << end << 0.28 << 0.0;
    }
    void flightPath()
    {
        QFETCH(double, t);
        QFETCH(QPointF, centre);
        QFETCH(double, scale);
        QFETCH(double, opacity);
        const kiosk::FlyFrame frame = kiosk::flyFrameAt(t, QPointF(300, 500), QPointF(640, 730));
        QVERIFY2(qAbs(frame.centre.x() - centre.x()) < 0.01 && qAbs(frame.centre.y() - centre.y()) < 0.01,
                 qPrintable(QStringLiteral("%1,%2").arg(frame.centre.x()).arg(frame.centre.y())));
        QVERIFY(qAbs(frame.scale - scale) < 1e-9);
        QVERIFY(qAbs(frame.opacity - opacity) < 1e-9);
        QCOMPARE(frame.topLeft, frame.centre - QPointF(109.5, 109.5));
    }

    void flightOpacityAndArc()
    {
        const QPointF start(300, 500), end(640, 730);
        QCOMPARE(kiosk::flyFrameAt(0.72, start, end).opacity, 1.0);
        QVERIFY(qAbs(kiosk::flyFrameAt(0.86, start, end).opacity - 0.5) < 1e-9);
        // Over the arc the picture rises above both ends before it drops into the basket.
        double highest = 1e9;
        for (double t = 0.18; t <= 1.0; t += 0.01)
            highest = std::min(highest, kiosk::flyFrameAt(t, start, end).centre.y());
        QVERIFY(highest < 468 - 15); // about 18 above the lifted point for these two ends
    }
};

QTEST_MAIN(TestPageLogic)
#include "tst_pagelogic.moc"
