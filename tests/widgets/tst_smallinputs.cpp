/*
 * Drives the small input widgets and their rule functions through Qt Test and compares what they
 * report with what they show. The number box rules are checked as plain functions over data tables
 * first, then once more through a real box with keys, clicks and the wheel. The widget tests hand
 * in callbacks that append to a local list or set a flag, so the order and number of reports can
 * be compared as well as the final state. The ring is judged by its painted pixels, and the
 * notifier by what a listener hears before and after its removal.
 */
#include "support/testenv.h"
#include "widgets/choicefields.h"
#include "widgets/labelledswitch.h"
#include "widgets/notifier.h"
#include "widgets/numberbox.h"
#include "widgets/progressring.h"
#include <QLabel>
#include <QToolButton>
#include <QtTest>

using namespace brelo::widgets;

class TestSmallInputs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }
    void numberBoxCommit_data();
    void numberBoxCommit();
    void numberBoxSteps_data();
    void numberBoxSteps();
    void numberBoxWidget();
    void triStateCycle();
    void comboDefaultChoice();
    void switchCaption_data();
    void switchCaption();
    void progressRingDraws();
    void notifierOnlyOnChange();
};

// The rows assume the limits 3 to 9 and the last value 7 that numberBoxCommit passes. "12" is
// therefore cut to 9, while text that cannot be read falls back to 7.
void TestSmallInputs::numberBoxCommit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QString>("shown"); // "" = unchanged
    QTest::newRow("above max") << "12" << 9 << "9";
    QTest::newRow("below min") << "1" << 3 << "3";
    QTest::newRow("inside") << "5" << 5 << "";
    QTest::newRow("empty brings back the last value") << "" << 7 << "7";
    QTest::newRow("not a number") << "abc" << 7 << "7";
    QTest::newRow("persian digits") << QString::fromUtf8("۴") << 4 << "";
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 7 << "7";
}

void TestSmallInputs::numberBoxCommit()
{
    QFETCH(QString, text);
    QFETCH(int, reported);
    QFETCH(QString, shown);
    const NumberBoxCommit c = numberboxrules::commit(text, 3, 9, 7);
    QCOMPARE(c.value, reported);
    // A commit that leaves the text alone carries no newText, and value_or turns that into the ""
    // of the table.
    QCOMPARE(c.newText.value_or(QString()), shown);
}

void TestSmallInputs::numberBoxSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected"); // -1 = nothing happens
    QTest::newRow("up") << "5" << 1 << 6;
    QTest::newRow("up at max") << "9" << 1 << -1;
    QTest::newRow("down at min") << "3" << -1 << -1;
    QTest::newRow("down") << "4" << -1 << 3;
    // Empty text has no number to step from, so the step starts at the last value: 7 + 1 = 8.
    QTest::newRow("unreadable steps from the last value") << "" << 1 << 8;
}

void TestSmallInputs::numberBoxSteps()
{
    QFETCH(QString, text);
    QFETCH(int, delta);
    QFETCH(int, expected);
    // The arguments after delta are min 3, max 9 and last value 7. A step that would leave the
    // range returns nothing, as "9" with +1 does.
    QCOMPARE(numberboxrules::step(text, delta, 3, 9, 7).value_or(-1), expected);
    QCOMPARE(numberboxrules::step("0", -1, -5, 9, 0).value_or(-1), -1); // never below 0 by stepping
}

void TestSmallInputs::numberBoxWidget()
{
    // Declared before the box because the callback holds a reference to it.
    QList<int> reports;
    NumberBox box(5, 3, 9, QStringLiteral("Columns"), [&reports](int v) { reports << v; });
    box.show();
    // End puts the cursor behind the 5, so the next key makes 52 rather than 25.
    QTest::keyClick(box.editor(), Qt::Key_End);
    QTest::keyClicks(box.editor(), "2");
    QCOMPARE(box.editor()->text(), QStringLiteral("9")); // 52 committed as it is typed
    box.decreaseButton()->click();
    QCOMPARE(box.editor()->text(), QStringLiteral("8"));
    // An angle delta of 120 is one notch of an ordinary mouse wheel. Turned away from the user it
    // steps up, here from 8 to 9.
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &up);
    QCOMPARE(box.editor()->text(), QStringLiteral("9"));
    // One report for the typed value, one for the button and one for the wheel.
    QCOMPARE(reports, (QList<int>{9, 8, 9}));
    // With the text gone, the commit has to bring back the last value, 9.
    box.editor()->clear();
    box.commit();
    QCOMPARE(reports.last(), 9);
    QCOMPARE(box.editor()->text(), QStringLiteral("9"));
}

void TestSmallInputs::triStateCycle()
{
    QList<std::optional<bool>> seen;
    CheckBoxField field(false, true, QStringLiteral("Active"), [&seen](std::optional<bool> v) { seen << v; });
    for (int i = 0; i < 4; ++i)
        field.checkBox()->click();
    // The three states form a cycle, so the fourth click reports the same as the first.
    QCOMPARE(seen, (QList<std::optional<bool>>{true, false, std::nullopt, true}));
    QCOMPARE(field.checkBox()->checkState(), Qt::Checked);
    QList<std::optional<bool>> two;
    // A two-state box may start without a value, but clicking moves it between true and false and
    // does not return to null.
    CheckBoxField plain(std::nullopt, false, QString(), [&two](std::optional<bool> v) { two << v; });
    plain.checkBox()->click();
    plain.checkBox()->click();
    QCOMPARE(two, (QList<std::optional<bool>>{true, false}));
}

void TestSmallInputs::comboDefaultChoice()
{
    QList<QVariant> reported;
    std::vector<ComboItem> items{{1, "One"}, {2, "Two"}};
    // Without a starting value and with the last argument true, the first item is chosen and
    // reported while the constructor runs.
    ComboBoxField first(items, std::nullopt, [&reported](const QVariant &v) { reported << v; }, "Kind", false, true);
    QCOMPARE(reported, QList<QVariant>{1});
    QCOMPARE(first.comboBox()->currentIndex(), 0);
    // A starting value selects its item silently: the list still holds the single report of the
    // box above.
    ComboBoxField given(items, QVariant(2), [&reported](const QVariant &v) { reported << v; });
    QCOMPARE(given.comboBox()->currentIndex(), 1);
    QCOMPARE(reported.size(), 1);
    // A failing owner on the default path is logged; the first item stays chosen.
    brelo::test::clearAppLog();
    ComboBoxField failing(items, std::nullopt, [](const QVariant &) { throw std::runtime_error("boom"); }, "", false,
                          true);
    QVERIFY(brelo::test::readAppLog().contains("Combo Set Default Value: boom"));
    QCOMPARE(failing.value(), std::optional<QVariant>(1));
    // choose takes a position, not a value: index 0 is the item whose value is 1.
    given.choose(0);
    QCOMPARE(reported.last(), QVariant(1));
    QCOMPARE(given.value(), std::optional<QVariant>(1));
}

void TestSmallInputs::switchCaption_data()
{
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");
    QTest::addColumn<QString>("shownOff");
    QTest::addColumn<QString>("shownOn");
    QTest::newRow("both texts") << "On" << "Off" << "Off" << "On";
    // Without an off text the caption stays hidden in both states, even though an on text is
    // given.
    QTest::newRow("no off text: no caption") << "On" << "" << "" << "";
}

void TestSmallInputs::switchCaption()
{
    QFETCH(QString, onText);
    QFETCH(QString, offText);
    QFETCH(QString, shownOff);
    QFETCH(QString, shownOn);
    bool valueAtCallback = false;
    bool reported = false;
    // The lambda needs the switch before it exists, so it goes through this pointer. The pointer
    // is set after construction, hence the callback must not run before then.
    LabelledSwitch *sw = nullptr;
    LabelledSwitch s(false, onText, offText, [&](bool v) {
        reported = v;
        valueAtCallback = sw->value(); // the state is stored before the callback
    });
    sw = &s;
    // isVisible is false for a child of a hidden window, so without show the caption would read as
    // missing.
    s.show();
    QCOMPARE(s.caption()->isVisible() ? s.caption()->text() : QString(), shownOff);
    s.toggle()->click();
    QVERIFY(reported && valueAtCallback);
    QCOMPARE(s.caption()->isVisible() ? s.caption()->text() : QString(), shownOn);
}

void TestSmallInputs::progressRingDraws()
{
    ProgressRing ring;
    QCOMPARE(ring.size(), QSize(34, 34));
    QCOMPARE(ring.stroke(), 4.5);
    const QImage image = ring.grab().toImage();
    int drawn = 0;
    // Scans the middle row from left to right and counts pixels that are neither transparent nor
    // the window's background colour. A ring that painted nothing would leave the count at 0.
    for (int x = 0; x < image.width(); ++x)
        drawn += image.pixelColor(x, image.height() / 2).alpha() > 0 && image.pixelColor(x, image.height() / 2) != ring.palette().window().color();
    QVERIFY(drawn > 0);
}

void TestSmallInputs::notifierOnlyOnChange()
{
    Notifier<int> rows;
    QList<int> heard;
    const int id = rows.addListener([&heard](const int &v) { heard << v; });
    // The notifier starts without a value, so even 0 differs from what it holds.
    QVERIFY(setNotifierValue(rows, 0)); // the first set always tells
    QVERIFY(!setNotifierValue(rows, 0));
    QVERIFY(setNotifierValue(rows, 3));
    rows.removeListener(id);
    // With the listener gone the new value is still stored, but heard ends at 3.
    setNotifierValue(rows, 4);
    QCOMPARE(heard, (QList<int>{0, 3}));
    QCOMPARE(rows.value(), std::optional<int>(4));
}

QTEST_MAIN(TestSmallInputs)
#include "tst_smallinputs.moc"
