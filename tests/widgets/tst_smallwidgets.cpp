/*
 * Checks the timing and lifetime rules of four small widgets. The easing and pulse curves are read
 * as pure functions at exact times, while the widgets themselves run on the real clock with qWait
 * turning the event loop so that their animations and timers advance. The scroll pane is tested
 * with a bar lent by the caller and with one of its own, because the two must end differently. The
 * refresh tests pass in hooks that record or rebuild, then look at how often the refresh ran and
 * where the list's scroll bar came to rest.
 */
#include "support/testenv.h"
#include "widgets/popuppanel.h"
#include "widgets/pulsingtitle.h"
#include "widgets/scrollpane.h"
#include "widgets/windowchangerefresh.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace brelo::widgets;

class TestSmallWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void panelValue_data()
    {
        QTest::addColumn<double>("curvedTime"); // the time after the cubic(0, 0, 0.58, 1) easing
        QTest::addColumn<double>("value");
        QTest::newRow("start") << 0.0 << 0.0;
        QTest::newRow("quarter") << 0.25 << 0.5;
        QTest::newRow("first peak") << 0.5 << 1.0;
        QTest::newRow("trough") << 0.7 << 0.9;
        QTest::newRow("end") << 1.0 << 1.0;
    }
    // The table gives eased times but popUpPanelValue takes the raw time, so the easing is
    // inverted first by bisection.
    void panelValue()
    {
        QFETCH(double, curvedTime);
        QFETCH(double, value);
        // Find the controller time whose eased value is curvedTime, then read the panel there.
        double lo = 0, hi = 1;
        // Halving works because the easing rises steadily from 0 to 1. Sixty halvings shrink the
        // interval to about 1e-18, as fine as a double can tell. For 1.0 hi stays at or next to 1,
        // and for 0.0 it closes in on 0.
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (cubicCurve(0, 0, 0.58, 1, mid) < curvedTime ? lo : hi) = mid;
        }
        QVERIFY(qAbs(popUpPanelValue(hi) - value) < 1e-6);
        // The same check in pixels. At the full height of 236 a tolerance of 1e-4 allows the value
        // to be off by about 4e-7.
        QVERIFY(qAbs(PopUpPanel::fullHeight * popUpPanelValue(hi) - PopUpPanel::fullHeight * value) < 1e-4);
    }

    void panelSprings()
    {
        PopUpPanel closed(false, new QLabel("basket"));
        QCOMPARE(closed.height(), 0);
        PopUpPanel panel(true, new QLabel("basket"));
        // Starts above any value the panel takes, so the first sample after the peak replaces it.
        double lowestAfterPeak = 2;
        bool peaked = false;
        QElapsedTimer clock;
        clock.start();
        // Samples about every 5 ms. The 700 ms must cover the whole motion, since the final height
        // is compared right after the loop.
        while (clock.elapsed() < 700) {
            QTest::qWait(5);
            // 0.97 instead of 1 because a sample may miss the exact top. Lows count from the peak
            // on, otherwise the rise from 0 would pass for the dip.
            peaked = peaked || panel.value() > 0.97;
            if (peaked)
                lowestAfterPeak = std::min(lowestAfterPeak, panel.value());
        }
        QVERIFY(peaked);
        QVERIFY(lowestAfterPeak < 0.95); // sinks towards 0.9 (212.4 high) on the way back
        QCOMPARE(panel.height(), 236);
        // Hiding has no animation: the height is 0 at once, without a wait.
        panel.setShow(false);
        QCOMPARE(panel.height(), 0);
    }

    // One pulse lasts 1800 ms, 900 up and 900 down. The row at 2700 ms is thus the top of the
    // second pulse and shows that the motion repeats.
    void pulse_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("start") << 0 << 0.7 << 0.96;
        QTest::newRow("900 ms") << 900 << 1.0 << 1.08;
        QTest::newRow("1800 ms") << 1800 << 0.7 << 0.96;
        QTest::newRow("2700 ms") << 2700 << 1.0 << 1.08;
        // Half way up, the opacity is the mean of its ends, (0.7 + 1.0) / 2 = 0.85. NaN marks the
        // scale as not compared in this row.
        QTest::newRow("middle, opacity only") << 450 << 0.85 << qQNaN();
    }
    void pulse()
    {
        QFETCH(int, ms);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        const PulseLook look = pulseAt(ms);
        QVERIFY2(qAbs(look.opacity - opacity) < 1e-6, qPrintable(QString::number(look.opacity)));
        if (!qIsNaN(scale))
            QVERIFY2(qAbs(look.scale - scale) < 1e-6, qPrintable(QString::number(look.scale)));
    }

    void scaleOvershoots()
    {
        // The scale curve leaves its range at both ends, then settles.
        double lowest = 2, highest = 0;
        // The rising half is enough to see both the dip below 0.96 and the overshoot above 1.08.
        for (int ms = 0; ms <= 900; ms += 5) {
            lowest = std::min(lowest, pulseAt(ms).scale);
            highest = std::max(highest, pulseAt(ms).scale);
        }
        QVERIFY(lowest < 0.96);
        QVERIFY(highest > 1.08);
    }

    void titleKeepsPulsing()
    {
        PulsingTitle title("Please swipe your bank card", Qt::white);
        title.show();
        const PulseLook first = title.look();
        QTest::qWait(200);
        QVERIFY(title.look().opacity != first.opacity);
    }

    void paneLeavesTheOwnersController()
    {
        // Lives outside the inner scope, so it outlasts the pane that borrows it.
        QScrollBar owners(Qt::Vertical);
        {
            auto *list = new QWidget;
            // 2000 pixels of content in a pane 300 high leave about 1700 to scroll, enough for the
            // values 500 and 700 below.
            list->setMinimumHeight(2000);
            ScrollPane pane(Qt::Vertical, list, &owners);
            pane.resize(200, 300);
            pane.show();
            // Gives the pane time to lay out its content, as the bar's range must be known before
            // values are set.
            QTest::qWait(20);
            QCOMPARE(pane.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QVERIFY(owners.maximum() > 0);
            owners.setValue(500);
            QCOMPARE(pane.bar()->value(), 500);
            pane.bar()->setValue(700);
            QCOMPARE(owners.value(), 700);
        }
        owners.setValue(10); // still alive after the pane went away
        QCOMPARE(owners.value(), 10);
        // A QPointer turns null when its object is destroyed, which makes the end of the pane's
        // own bar visible from outside.
        QPointer<QScrollBar> own;
        {
            ScrollPane pane(Qt::Horizontal, new QLabel("row"));
            own = pane.bar();
            QCOMPARE(pane.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        QVERIFY(!own); // its own bar goes with it
    }

    void burstGivesOneRefresh()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList steps;
        // The second hook returns no list here, so there is no scroll position to bring back. The
        // last two record the order: the waiting step comes before the rebuild.
        WindowChangeRefresh refresh(&window, {[] { return true; }, [] { return nullptr; },
                                              [&] { steps << "waits"; }, [&] { steps << "rebuild"; }});
        QElapsedTimer clock;
        clock.start();
        // The changes come a few milliseconds apart, far closer than the refresh delay, so a
        // change must push the pending refresh back instead of adding another.
        for (int i = 0; i < 10; ++i) {
            window.resize(400 + i * 10, 300);
            QTest::qWait(4);
        }
        const qint64 lastChange = clock.elapsed();
        QTRY_COMPARE_WITH_TIMEOUT(refresh.refreshCount(), 1, 1000);
        QVERIFY(clock.elapsed() - lastChange >= 90);
        // Long enough for a second refresh to show up if one were still pending.
        QTest::qWait(150);
        QCOMPARE(refresh.refreshCount(), 1);
        QCOMPARE(steps, (QStringList{"waits", "rebuild"}));
    }

    void refreshKeepsOffsetOrLandsAtEnd_data()
    {
        QTest::addColumn<int>("newItems");
        QTest::addColumn<bool>("atOffset");
        QTest::newRow("as long") << 200 << true;
        // With 40 rows the bar's maximum lies below the old offset of 150, so the list has to end
        // at its last position.
        QTest::newRow("shorter") << 40 << false;
    }
    void refreshKeepsOffsetOrLandsAtEnd()
    {
        QFETCH(int, newItems);
        QFETCH(bool, atOffset);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *list = new QListWidget(&window);
        layout->addWidget(list);
        for (int i = 0; i < 200; ++i)
            list->addItem(QString::number(i));
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->verticalScrollBar()->setValue(150);
        // Read back rather than assumed, because a scroll bar clamps the value it is given.
        const int offset = list->verticalScrollBar()->value();
        WindowChangeRefresh refresh(&window, {[] { return true; }, [list] { return list; }, {}, [&] {
                                                  list->clear();
                                                  for (int i = 0; i < newItems; ++i)
                                                      list->addItem(QString::number(i));
                                              }});
        refresh.setDelay(10);
        // Reports the change directly, so the result does not depend on resize events from the
        // platform.
        refresh.windowChanged();
        QTRY_COMPARE(refresh.refreshCount(), 1);
        // The position is allowed to settle shortly after the rebuild has been counted.
        QTest::qWait(30);
        QScrollBar *bar = list->verticalScrollBar();
        if (atOffset)
            QCOMPARE(bar->value(), offset);
        else
            QCOMPARE(bar->value(), bar->maximum());
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
