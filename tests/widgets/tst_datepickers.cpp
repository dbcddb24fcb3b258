/*
 * Checks the date pickers from the calendar arithmetic up to the form field. The Jalali helpers
 * are compared both with Qt's calendar and with a second one computed here from a break table.
 * Above that, the picker model, the wheel motion and the widgets are driven by direct calls or
 * simulated mouse events, and the dates they report, their list lengths and their positions are
 * compared. Fixed dates and a counter that the test advances stand in for the clock. The display
 * language is global state, so a test that depends on it sets it before building or reading
 * widgets.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/datefield.h"
#include "widgets/datepicker.h"
#include "widgets/datepickerdialog.h"
#include "widgets/overlayhost.h"
#include "widgets/wheelpicker.h"
#include <QAbstractButton>
#include <QCalendar>
#include <QLabel>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;
// Test data columns store their values by meta-type, so addColumn and QFETCH need PickedDate to be
// known there. The macro has to stand at global scope.
Q_DECLARE_METATYPE(brelo::widgets::PickedDate)

namespace {

// An independent Jalali calendar: the astronomical break table (Borkowski's algorithm), giving the
// Julian day of a Jalali date and the leap flag. It agrees with Qt's arithmetic calendar up to
// 1435 AP.
int tdiv(int a, int b) { return a / b; }
// The remainder takes the sign of a: tmod(-1, 4) is -1, not 3. jalCal relies on this when it tests
// leap for -1.
int tmod(int a, int b) { return a % b; }
struct JalCal {
    // Years since the last leap year, 0 to 4; 0 means that the year itself is leap.
    int leap;
    // Gregorian year in which the Jalali year begins.
    int gy;
    // Day of March on which 1 Farvardin falls.
    int march;
};
// Counts the leap days of both calendars up to the year; their difference moves the new year
// around 20 March. For 1403 the loop ends with jp = 1210 and leapJ = 294, n = 193 adds 40 + 7 to
// make 341, and leapG for 2024 is 506 - 15 - 150 = 341, so march is 20.
JalCal jalCal(int jy)
{
    static const int breaks[] = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                 1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};
    const int gy = jy + 621;
    int leapJ = -14, jp = breaks[0], jump = 0;
    // Adds the leap years of each whole span before jy: 8 per 33 years and one per 4 of the rest.
    // The span holding jy is left out, but its length stays in jump for the corrections below.
    for (size_t i = 1; i < std::size(breaks); ++i) {
        const int jm = breaks[i];
        jump = jm - jp;
        if (jy < jm)
            break;
        leapJ += tdiv(jump, 33) * 8 + tdiv(tmod(jump, 33), 4);
        jp = jm;
    }
    int n = jy - jp;
    // The + 3 rounds up, so a leap year counts from the year after it: 1403 (n = 193) gives (28 +
    // 3) / 4 = 7, 1404 gives 8 and so begins a day later, on 21 March.
    leapJ += tdiv(n, 33) * 8 + tdiv(tmod(n, 33) + 3, 4);
    if (tmod(jump, 33) == 4 && jump - n == 4)
        ++leapJ;
    const int leapG = tdiv(gy, 4) - tdiv((tdiv(gy, 100) + 1) * 3, 4) - 150;
    const int march = 20 + leapJ - leapG;
    // Near the end of a span, n is shifted so that the leap cycle runs on into the next one. For
    // 1300 to 1435 jump is 425 and n at most 225, so neither this nor the correction above
    // applies.
    if (jump - n < 6)
        n = n - jump + tdiv(jump + 4, 33) * 33;
    int leap = tmod(tmod(n + 1, 33) - 1, 4);
    // In 1341 n is 131, 132 % 33 is 0 and -1 % 4 stays -1. It is the fourth year after leap year
    // 1337, with 1342 the next one, hence 4.
    if (leap == -1)
        leap = 4;
    return {leap, gy, march};
}
qint64 julianDayOfJalali(int jy, int jm, int jd)
{
    const JalCal c = jalCal(jy);
    // Every month counts 31 days, and the middle term takes back one for each 30-day month already
    // past. It is zero up to month 7; for Esfand 11 * 31 - 5 = 336 = 6 * 31 + 5 * 30.
    return QDate(c.gy, 3, c.march).toJulianDay() + (jm - 1) * 31 - tdiv(jm, 7) * (jm - 7) + jd - 1;
}

// The 31st, so that pressing Today from a shorter month shows whether the day survives the change.
PickedDate fixedToday() { return {2024, 8, 31}; }

} // namespace

// QtTest runs the private slots in the order declared here. A slot ending in _data is not a test:
// it fills the table for the slot it is named after, which then runs once per row.
class TestDatePickers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }
    void jalaliAgreesWithIndependentCalendar();
    void monthLengths_data();
    void monthLengths();
    void turningClampsTheDay_data();
    void turningClampsTheDay();
    void todayAndRange();
    void monthNamesAndErrors();
    void wheelsStayLeftToRight();
    void wheelMotion_data();
    void wheelMotion();
    void flungWheelReportsOnceAtRest();
    void dialogKeepsTheTimeOfDay();
    void dateFieldTextAndPick();
};

void TestDatePickers::jalaliAgreesWithIndependentCalendar()
{
    const QCalendar jalali(QCalendar::System::Jalali);
    int checked = 0;
    for (int y = 1300; y <= 1435; ++y) {
        QCOMPARE(jalaliIsLeapYear(y), jalCal(y).leap == 0);
        // Covers both ends of the year and the step from 31-day to 30-day months; only month 12
        // changes length with the leap year.
        for (int m : {1, 6, 7, 11, 12}) {
            const int length = monthLength(PickerCalendar::Jalali, y, m);
            for (int d : {1, 15, length}) {
                const QDate date = jalali.dateFromParts(y, m, d);
                QVERIFY2(date.isValid(), qPrintable(QStringLiteral("%1/%2/%3").arg(y).arg(m).arg(d)));
                QCOMPARE(date.toJulianDay(), julianDayOfJalali(y, m, d));
                ++checked;
            }
            // A length reported one day short would pass the loop above, so the day after the last
            // must not exist.
            if (m == 12)
                QVERIFY(!jalali.dateFromParts(y, 12, length + 1).isValid());
        }
    }
    // 136 years with 5 months and 3 days each make 2040 checks; the count shows that the loops
    // really ran.
    QVERIFY(checked > 1500);
    // Round trip through the helpers the dialogs use.
    const JalaliDateTime j = jalaliFromDateTime(QDateTime(QDate(2024, 3, 20), QTime(10, 5, 7)));
    QCOMPARE(j, (JalaliDateTime{1403, 1, 1, 10, 5, 7, 0}));
    QCOMPARE(dateTimeFromJalali(j), std::optional(QDateTime(QDate(2024, 3, 20), QTime(10, 5, 7))));
    // Esfand 1404 has 29 days: the 30th gives no value instead of rolling over into 1405.
    QVERIFY(!dateTimeFromJalali({1404, 12, 30}));
}

void TestDatePickers::monthLengths_data()
{
    QTest::addColumn<bool>("jalali");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("length");
    // Five years lie between 1403 and 1408, so a plain every-fourth-year rule, which would pick
    // 1407, fails here.
    for (int y : {1399, 1403, 1408})
        QTest::addRow("jalali leap %d esfand", y) << true << y << 12 << 30;
    for (int y : {1402, 1404})
        QTest::addRow("jalali common %d esfand", y) << true << y << 12 << 29;
    QTest::newRow("jalali mehr") << true << 1402 << 7 << 30;
    QTest::newRow("jalali bahman") << true << 1402 << 11 << 30;
    QTest::newRow("jalali farvardin") << true << 1402 << 1 << 31;
    QTest::newRow("jalali shahrivar") << true << 1402 << 6 << 31;
    QTest::newRow("gregorian feb leap") << false << 2024 << 2 << 29;
    QTest::newRow("gregorian feb 1900") << false << 1900 << 2 << 28;
    QTest::newRow("gregorian feb 2000") << false << 2000 << 2 << 29;
    QTest::newRow("gregorian april") << false << 2023 << 4 << 30;
}

void TestDatePickers::monthLengths()
{
    QFETCH(bool, jalali);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, length);
    QCOMPARE(monthLength(jalali ? PickerCalendar::Jalali : PickerCalendar::Gregorian, year, month), length);
}

void TestDatePickers::turningClampsTheDay_data()
{
    QTest::addColumn<bool>("jalali");
    QTest::addColumn<PickedDate>("start");
    QTest::addColumn<QString>("wheel");
    QTest::addColumn<int>("to"); // the new value (year or month number)
    QTest::addColumn<PickedDate>("expected");
    QTest::addColumn<int>("dayCount");
    QTest::newRow("31 into a 30-day month") << false << PickedDate{2023, 1, 31} << "month" << 4 << PickedDate{2023, 4, 30} << 30;
    QTest::newRow("29 Feb into a common year") << false << PickedDate{2024, 2, 29} << "year" << 2023 << PickedDate{2023, 2, 28} << 28;
    QTest::newRow("esfand 30 into a common year") << true << PickedDate{1403, 12, 30} << "year" << 1404 << PickedDate{1404, 12, 29} << 29;
    QTest::newRow("farvardin 31 into mehr") << true << PickedDate{1402, 1, 31} << "month" << 7 << PickedDate{1402, 7, 30} << 30;
    QTest::newRow("day only") << false << PickedDate{2023, 1, 5} << "day" << 17 << PickedDate{2023, 1, 17} << 31;
}

void TestDatePickers::turningClampsTheDay()
{
    QFETCH(bool, jalali);
    QFETCH(PickedDate, start);
    QFETCH(QString, wheel);
    QFETCH(int, to);
    QFETCH(PickedDate, expected);
    QFETCH(int, dayCount);
    DatePickerModel model(jalali ? PickerCalendar::Jalali : PickerCalendar::Gregorian, start);
    QList<PickedDate> reports;
    model.onDateChanged = [&reports](PickedDate d) { reports << d; };
    // The year wheel lists year numbers, so the index is looked up; months and days count from 1
    // and sit at number - 1.
    if (wheel == "year")
        model.turnYear(int(model.years().indexOf(to)));
    else if (wheel == "month")
        model.turnMonth(to - 1);
    else
        model.turnDay(to - 1);
    QCOMPARE(model.date(), expected);
    QCOMPARE(model.days().size(), dayCount);
    // One turn makes one report, with the day already clamped: 31 January turned to April must not
    // report 31 April first.
    QCOMPARE(reports, QList<PickedDate>{expected});
}

void TestDatePickers::todayAndRange()
{
    DatePickerModel model(PickerCalendar::Gregorian, PickedDate{2023, 2, 10}, fixedToday);
    // 99 years on either side of the starting year, plus that year.
    QCOMPARE(model.years().size(), 199);
    QCOMPARE(model.years().first(), 2023 - 99);
    QCOMPARE(model.years().last(), 2023 + 99);
    model.pressToday(); // today is the 31st while February is shown
    QCOMPARE(model.date(), (PickedDate{2024, 8, 31}));
    QCOMPARE(model.days().size(), 31);
    QVERIFY(model.todayPressed());
    QCOMPARE(model.years().first(), 2023 - 99); // made once
    DatePickerModel fresh(PickerCalendar::Gregorian, std::nullopt, fixedToday);
    // Without a start date the model opens on today, and the middle of 199 years is index 99.
    QCOMPARE(fresh.yearIndex(), 99);
    QCOMPARE(fresh.monthNames().at(fresh.monthIndex()), QStringLiteral("August"));
    // A last year before the first gives an empty list.
    QCOMPARE(yearRange(5, 4), QList<int>{});
}

void TestDatePickers::monthNamesAndErrors()
{
    QCOMPARE(gregorianMonthName(8), QStringLiteral("August"));
    QCOMPARE(jalaliMonthName(12), QString::fromUtf8("اسفند"));
    QCOMPARE(jalaliMonthNumber(QString::fromUtf8("مهر")), 7);
    // Returns the exception text, or an empty string when nothing is thrown, so a missing
    // exception also fails the comparison.
    auto message = [](auto f) {
        try {
            f();
        } catch (const std::invalid_argument &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    QCOMPARE(message([] { gregorianMonthName(13); }), QStringLiteral("Invalid month number(13)"));
    QCOMPARE(message([] { jalaliMonthNumber("x"); }), QStringLiteral("Invalid month name(x)"));
}

void TestDatePickers::wheelsStayLeftToRight()
{
    core::setCurrentLanguage(core::Language::Persian);
    QWidget window;
    // A right-to-left parent would normally mirror its children; year, month and day must keep
    // their order from the left all the same.
    window.setLayoutDirection(Qt::RightToLeft);
    QList<PickedDate> reports;
    auto *picker = new JalaliDatePicker(PickedDate{1403, 1, 1}, QString::fromUtf8("امروز"),
                                        [&reports](PickedDate d) { reports << d; }, {}, &window);
    window.resize(420, 300);
    window.show();
    QVERIFY(picker->yearWheel()->x() < picker->monthWheel()->x());
    QVERIFY(picker->monthWheel()->x() < picker->dayWheel()->x());
    QCOMPARE(picker->monthWheel()->items().at(picker->monthWheel()->currentIndex()), QString::fromUtf8("فروردین"));
    picker->monthWheel()->turnTo(11);
    QCOMPARE(picker->dayWheel()->items().size(), 30); // 1403 is leap
    // Years ascend, so the next index is 1404, a common year. The month stays on Esfand and only
    // the day list shrinks.
    picker->yearWheel()->turnTo(picker->yearWheel()->currentIndex() + 1);
    QCOMPARE(picker->dayWheel()->items().size(), 29);
    QCOMPARE(reports.last(), (PickedDate{1404, 12, 1}));
}

using FingerTrack = QList<QPointF>; // (ms, y): the press, the drag steps; the release at the last time

void TestDatePickers::wheelMotion_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<FingerTrack>("track");
    QTest::addColumn<int>("releaseMs");
    QTest::addColumn<int>("expected");
    // 40 px up, then the finger rests: no fling, the nearest item (40 / 33 ≈ 1.2).
    QTest::newRow("slow drag settles on the nearest item")
        << 199 << 10 << FingerTrack{{0, 150}, {60, 110}, {400, 110}} << 400 << 11;
    // 330 - 60 = 270 px, and 270 / 33 ≈ 8.2.
    QTest::newRow("slow drag down") << 199 << 10 << FingerTrack{{0, 100}, {80, 160}, {500, 160}} << 500 << 8;
    // 90 px in 30 ms (3 px/ms): it carries on 3 × 325 px beyond the finger: (90 + 975) / 33 ≈ 32.3.
    QTest::newRow("fling up carries on")
        << 199 << 0 << FingerTrack{{0, 150}, {10, 120}, {20, 90}, {30, 60}} << 30 << 32;
    // 3300 - 90 - 975 = 2235 px, and 2235 / 33 ≈ 67.7, which rounds to 68.
    QTest::newRow("fling down carries on")
        << 199 << 100 << FingerTrack{{0, 60}, {10, 90}, {20, 120}, {30, 150}} << 30 << 68;
    // The same fling would reach item 32, but 12 items end at index 11.
    QTest::newRow("fling stops at the last item")
        << 12 << 0 << FingerTrack{{0, 150}, {10, 120}, {20, 90}, {30, 60}} << 30 << 11;
    // 99 - 90 - 975 is below zero, so the target is held at the first item.
    QTest::newRow("fling stops at the first item")
        << 199 << 3 << FingerTrack{{0, 60}, {10, 90}, {20, 120}, {30, 150}} << 30 << 0;
    // A quick move long before the release does not count: the finger stood still since.
    QTest::newRow("old speed forgotten")
        << 199 << 0 << FingerTrack{{0, 150}, {10, 120}, {20, 90}, {30, 84}, {300, 84}} << 300 << 2;
}

void TestDatePickers::wheelMotion()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(FingerTrack, track);
    QFETCH(int, releaseMs);
    QFETCH(int, expected);
    const qreal extent = WheelPicker::itemHeight;
    WheelMotion m(extent);
    m.setCount(count);
    m.jumpTo(start);
    m.press(track.first().y(), qint64(track.first().x()));
    for (qsizetype i = 1; i < track.size(); ++i)
        m.drag(track.at(i).y(), qint64(track.at(i).x()));
    const qreal atRelease = m.position();
    m.release(releaseMs);
    // The target is settled at release, before any advance().
    QCOMPARE(m.targetIndex(), expected);
    // It glides there without turning back or overshooting, and rests exactly on the item.
    qreal last = atRelease;
    // The glide may run back against the drag: the slow drag from item 10 lets go at 330 + 40 =
    // 370 px and settles back to 363.
    const qreal direction = expected * extent >= atRelease ? 1 : -1;
    qint64 t = releaseMs;
    // Steps of 16 ms, about one screen frame. The 10 s limit inside makes a glide that never ends
    // fail instead of hang.
    while (m.advance(t += 16)) {
        QVERIFY((m.position() - last) * direction >= 0);
        QVERIFY((expected * extent - m.position()) * direction >= 0);
        last = m.position();
        QVERIFY(t < releaseMs + 10000);
    }
    QCOMPARE(m.position(), expected * extent);
    QVERIFY(!m.isGliding());
    // A finger on a gliding wheel holds it where it is.
    m.jumpTo(0);
    m.press(150, 0);
    m.drag(60, 30);
    m.release(30);
    QVERIFY(m.isGliding() || count == 1);
    m.advance(100);
    // Taken 70 ms into the glide. The press comes at the same moment, and the later advance() must
    // leave the position alone.
    const qreal caught = m.position();
    m.press(100, 100);
    QVERIFY(!m.isGliding());
    QVERIFY(!m.advance(2000) || m.isDragging());
    QCOMPARE(m.position(), caught);
}

// On the widget: a fling under the finger glides on and reports the item it comes to rest on
// once, not every item it passes.
void TestDatePickers::flungWheelReportsOnceAtRest()
{
    WheelPicker wheel;
    QStringList items;
    for (int i = 0; i < 199; ++i)
        items << QString::number(1900 + i);
    wheel.setItems(items, 99);
    qint64 now = 0;
    // The wheel reads its time from now, so the speed of the fling does not depend on how fast the
    // test machine runs.
    wheel.setClock([&now] { return now; });
    wheel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wheel));
    QSignalSpy turned(&wheel, &WheelPicker::currentIndexChanged);
    QTest::mousePress(&wheel, Qt::LeftButton, {}, QPoint(50, 150));
    // 30 px every 10 ms, the same 3 px/ms as the fling rows above.
    for (int y : {120, 90, 60}) {
        now += 10;
        QTest::mouseMove(&wheel, QPoint(50, y));
    }
    QTest::mouseRelease(&wheel, Qt::LeftButton, {}, QPoint(50, 60));
    QVERIFY(wheel.motion().isGliding());
    QCOMPARE(wheel.currentIndex(), 99); // still on its way
    now += 150;
    // Real waiting only lets the wheel's updates run; how far it has glided follows from now.
    QTest::qWait(40);
    QVERIFY(wheel.motion().position() > 99 * WheelPicker::itemHeight + 90); // beyond the finger
    QVERIFY(turned.isEmpty());
    now += 10000;
    QTRY_COMPARE(turned.size(), 1);
    QCOMPARE(turned.first().first().toInt(), 131); // (99 × 33 + 90 + 975) / 33 ≈ 131.3
    QCOMPARE(wheel.currentIndex(), 131);
    // A tap below the band glides one item on.
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(50, 199 / 2 + WheelPicker::itemHeight));
    now += 10000;
    QTRY_COMPARE(wheel.currentIndex(), 132);
}

void TestDatePickers::dialogKeepsTheTimeOfDay()
{
    // The Gregorian merge keeps hour and minute and drops the seconds; the Jalali one below keeps
    // the seconds and drops only the last field.
    QCOMPARE(mergeGregorianPick(QDateTime(QDate(2024, 5, 1), QTime(14, 30, 45, 9)), {2024, 5, 5}),
             QDateTime(QDate(2024, 5, 5), QTime(14, 30)));
    QCOMPARE(mergeJalaliPick({1403, 2, 1, 14, 30, 45, 9}, {1403, 2, 5}), (JalaliDateTime{1403, 2, 5, 14, 30, 45, 0}));
    QWidget window;
    window.resize(1000, 700);
    window.show();
    const QDateTime now(QDate(2024, 6, 7), QTime(9, 15, 20));
    // Confirmed at once without an initial date: now.
    DialogHandle *h = showGregorianDatePickerDialog(&window, std::nullopt, "Date", "Today", "Ok", [now] { return now; });
    QVariant result;
    connect(h, &DialogHandle::finished, this, [&result](const QVariant &r) { result = r; });
    h->panel()->findChild<QAbstractButton *>("confirmButton")->click();
    // The seconds survive here, whereas a merge would have given 09:15:00.
    QCOMPARE(result.toDateTime(), now);
    // Jalali: today from the same clock; a cancel has no result.
    h = showJalaliDatePickerDialog(&window, std::nullopt, "Date", "Today", "Ok", [now] { return now; });
    auto *content = h->panel()->findChild<DatePickerDialogContent *>();
    QCOMPARE(content->selected().value<JalaliDateTime>(), jalaliFromDateTime(now));
    // A valid value beforehand, so an invalid one afterwards must have come from finished.
    result = QStringLiteral("unset");
    connect(h, &DialogHandle::finished, this, [&result](const QVariant &r) { result = r; });
    h->panel()->findChild<QAbstractButton *>("cancelButton")->click();
    QVERIFY(!result.isValid());
}

void TestDatePickers::dateFieldTextAndPick()
{
    const QDateTime value(QDate(2024, 3, 20), QTime(10, 5));
    core::setCurrentLanguage(core::Language::Persian);
    // Persian shows the Jalali date without the time. U+202A and U+202C enclose the brackets as
    // left-to-right text, so they do not get reordered in a right-to-left line.
    QCOMPARE(dateFieldText("From", value), QStringLiteral("From \u202A(1403/01/01)\u202C"));
    core::setCurrentLanguage(core::Language::English);
    QCOMPARE(dateFieldText("From", value), QStringLiteral("From \u202A(2024-03-20 10:05)\u202C"));
    QCOMPARE(dateFieldText("From", std::nullopt), QStringLiteral("From"));

    QWidget window;
    window.resize(1000, 700);
    int calls = 0;
    QString textAtCall;
    // Declared before it is created because the callback reads it by reference.
    DateField *field = nullptr;
    field = new DateField("From", std::nullopt, value, [&](const QDateTime &) {
        ++calls;
        // Read inside the callback to show that the new text is in place before the change is
        // reported.
        textAtCall = field->shownText();
    }, &window);
    window.show();
    field->open();
    auto *content = field->openDialog()->panel()->findChild<DatePickerDialogContent *>();
    content->picker()->dayWheel()->turnTo(24); // the 25th
    content->cancelButton()->click();
    QCOMPARE(calls, 0);
    QCOMPARE(field->value(), std::optional(value));
    // The field stays the same; the next open() must follow the new language and show the Jalali
    // wheels.
    core::setCurrentLanguage(core::Language::Persian);
    field->open();
    content = field->openDialog()->panel()->findChild<DatePickerDialogContent *>();
    QCOMPARE(content->selected().value<JalaliDateTime>().day, 1); // opens on 1403/01/01
    // Index 4 is 5 Farvardin; with 1 Farvardin on 20 March this is 24 March.
    content->picker()->dayWheel()->turnTo(4);
    content->confirmButton()->click();
    QCOMPARE(calls, 1);
    QCOMPARE(*field->value(), QDateTime(QDate(2024, 3, 24), QTime(10, 5))); // hour and minute kept
    QCOMPARE(textAtCall, QStringLiteral("From \u202A(1403/01/05)\u202C"));
    field->clear();
    QCOMPARE(field->shownText(), QStringLiteral("From"));
}

// The class is declared in a .cpp file, so its generated meta-object code has to be included at
// the end.
QTEST_MAIN(TestDatePickers)
#include "tst_datepickers.moc"
