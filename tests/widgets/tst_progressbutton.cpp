/*
 * Tests a button that shows the state of an action, at two levels. The fall back to idle and the
 * captions are checked on ProgressButtonModel alone, the former with a fake clock so that seconds
 * of delay cost no time. Taps, width, caption font and colour fades are checked on a real
 * ProgressButton, where QTRY_ macros keep the event loop running until timers and animations have
 * caught up. States travel through the data tables as int and are cast back to the enum before
 * use.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/progressbutton.h"
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <cstdlib>
#include <map>

using namespace brelo;
using namespace brelo::widgets;
using S = ProgressButtonState;
using TimeTable = QList<QPair<int, int>>;

namespace {
// Runs the button's delayed work when the test moves its clock.
struct FakeTimers {
    // Fake time in ms; it moves in advanceTo and nowhere else.
    int now = 0;
    // Keyed by the due time. A multimap keeps several jobs due at the same ms and runs them in the
    // order they were added.
    std::multimap<int, std::function<void()>> pending;
    // The function handed out holds a pointer to this object, so the timers must outlive the model
    // that uses it. It offers no way to cancel: a job stays pending until the clock reaches it.
    ProgressButtonModel::Scheduler scheduler()
    {
        return [this](int ms, std::function<void()> work) { pending.emplace(now + ms, std::move(work)); };
    }
    // Runs the work due up to and including t, earliest first, and leaves the clock at t. The
    // caller must pass times that do not go backwards.
    void advanceTo(int t)
    {
        // The front is looked up afresh each round because work may schedule more; a new job that
        // is also due by t still runs in this call.
        while (!pending.empty() && pending.begin()->first <= t) {
            // The work is moved out and its entry erased before the call, as the call may change
            // the map. The clock stands at the due time meanwhile: a job due at 3000 that asks for
            // 500 ms more gets 3500, even during advanceTo(5000).
            auto work = std::move(pending.begin()->second);
            now = pending.begin()->first;
            pending.erase(pending.begin());
            work();
        }
        now = t;
    }
};
} // namespace

class TestProgressButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }
    void fallsBackToIdle_data();
    void fallsBackToIdle();
    void captions_data();
    void captions();
    void tapsAndWidth();
    void captionSizeSurvivesTheAppStyleSheet();
    void colourTransitions_data();
    void colourTransitions();
};

void TestProgressButton::fallsBackToIdle_data()
{
    // Each step: the time in ms and the state set then; checks: a time and the state expected.
    QTest::addColumn<TimeTable>("steps");
    QTest::addColumn<TimeTable>("checks");
    // The fallback comes after 3000 ms: the state still holds at 2999 and is gone at 3000.
    QTest::newRow("success alone") << TimeTable{{0, int(S::success)}}
                                   << TimeTable{{2999, int(S::success)}, {3000, int(S::idle)}};
    // The fail set at 1000 would last until 4000 by its own timer, but the one started by the
    // success at 0 is still pending and resets it at 3000.
    QTest::newRow("success then fail: the older timer cuts the fail short")
        << TimeTable{{0, int(S::success)}, {1000, int(S::fail)}}
        << TimeTable{{2999, int(S::fail)}, {3000, int(S::idle)}, {4000, int(S::idle)}};
    // The timer left over from the success fires at 3000, finds the button loading and must leave
    // it so, as loading ends when the action does.
    QTest::newRow("success then loading stays loading")
        << TimeTable{{0, int(S::success)}, {1000, int(S::loading)}}
        << TimeTable{{3000, int(S::loading)}, {5000, int(S::loading)}};
    // Going through idle does not drop the alarm's timer either: it fires at 3000 and ends the
    // fail after 2000 ms.
    QTest::newRow("alarm then idle then fail")
        << TimeTable{{0, int(S::alarm)}, {500, int(S::idle)}, {1000, int(S::fail)}}
        << TimeTable{{3000, int(S::idle)}, {3500, int(S::idle)}};
}

void TestProgressButton::fallsBackToIdle()
{
    QFETCH(TimeTable, steps);
    QFETCH(TimeTable, checks);
    FakeTimers timers;
    ProgressButtonModel model(timers.scheduler());
    // Steps and checks are merged into one timeline. A step is stored as -1 - state, so state 0
    // becomes -1 and a negative number marks a step; this relies on enum values not being
    // negative.
    TimeTable events;
    for (auto s : steps)
        events << qMakePair(s.first, -1 - s.second);
    for (auto c : checks)
        events << qMakePair(c.first, c.second);
    // The sort must be stable: steps were added first, so a step at the same time as a check is
    // still carried out before it.
    std::stable_sort(events.begin(), events.end(), [](auto a, auto b) { return a.first < b.first; });
    for (auto e : events) {
        // The clock moves before the step or check, so work due at that very ms has already run;
        // that is why a check at 3000 sees idle.
        timers.advanceTo(e.first);
        if (e.second < 0)
            model.setState(S(-1 - e.second));
        else
            QCOMPARE(int(model.state()), e.second);
    }
}

void TestProgressButton::captions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("detailSize");
    QTest::newRow("loading default") << int(S::loading) << QString() << false << "In Progress..." << "" << 13;
    QTest::newRow("success fa") << int(S::success) << QString() << true << QString::fromUtf8("انجام شد") << "" << 13;
    // In this state a given text goes below the fixed heading as the detail, in size 9. In idle
    // the text replaces the heading and leaves the detail empty.
    QTest::newRow("fail with text") << int(S::fail) << "No route" << false << "Failed" << "No route" << 9;
    QTest::newRow("alarm with text") << int(S::alarm) << "Enter the required field values" << false << "Alarm"
                                     << "Enter the required field values" << 13;
    QTest::newRow("fail fa") << int(S::fail) << QString() << true << QString::fromUtf8("خطا") << "" << 9;
    QTest::newRow("idle with text") << int(S::idle) << "Retry" << false << "Retry" << "" << 13;
}

void TestProgressButton::captions()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(bool, persian);
    QFETCH(QString, heading);
    QFETCH(QString, detail);
    QFETCH(int, detailSize);
    core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
    // No scheduler is passed, since no row waits for the fallback to idle.
    ProgressButtonModel model(nullptr);
    // A null QString in the table means that no text is given and becomes nullopt. isNull is used
    // because an empty but non-null text would count as given.
    model.setState(S(state), text.isNull() ? std::nullopt : std::optional<QString>(text));
    QCOMPARE(model.currentCaption().heading, heading);
    QCOMPARE(model.currentCaption().detail, detail);
    QCOMPARE(model.currentCaption().detailSize, detailSize);
    QVERIFY(!model.currentCaption().useOwnLabel);
}

// The app's style sheet names a font family for every widget ("*{font-family:...}"); when a screen
// then gives one of its own panels a style sheet, Qt polishes the caption again with the app's font
// size. The caption keeps the size its state asked for.
void TestProgressButton::captionSizeSurvivesTheAppStyleSheet()
{
    // The style sheet, font and style belong to the whole application. They are saved here and put
    // back before the first check, because a failing check returns at once and would leave them
    // changed for later tests.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("*{font-family:\"%1\";}").arg(QApplication::font().family()));
    const QFont appFont = QApplication::font();
    QFont small(appFont.family());
    // 14 pixels is far from the 43 asked for below, so a caption that falls back to the app's font
    // cannot go unnoticed.
    small.setPixelSize(14);
    QApplication::setFont(small);
    // The name is kept, not the pointer: setStyle makes the application delete the style it
    // replaces.
    const QString styleBefore = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const core::TextStyle big{Qt::white, 43, 600};
    // The screen is already up when the button is made in it, as a review screen over the kiosk.
    QWidget window;
    window.resize(500, 200);
    window.show();
    const bool exposed = QTest::qWaitForWindowExposed(&window);
    ProgressButtonOptions options;
    options.label = QStringLiteral("Pay");
    options.width = 390;
    options.height = 130;
    auto *button = new ProgressButton(options, &window);
    button->setState(ProgressButtonState::idle, QStringLiteral("Pay"), big);
    // The screen styles a panel of its own by name after its buttons are made.
    window.setStyleSheet(QStringLiteral("#payablePanel { border-radius: 16px; }"));
    button->show();
    // Lets the event loop deliver pending polish and layout events before the font is read.
    QTest::qWait(20);
    QLabel *heading = nullptr;
    for (QLabel *label : button->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Pay"))
            heading = label;
    // The font is copied while the test's style sheet is still in force; restoring the
    // application's settings could polish the label again.
    const QFont shown = heading ? heading->font() : QFont();
    qApp->setStyleSheet(before);
    QApplication::setFont(appFont);
    QApplication::setStyle(QStyleFactory::create(styleBefore));
    QVERIFY(exposed);
    QVERIFY(heading);
    // A QFont reports -1 for the unit its size was not set in, so comparing both units catches a
    // change of unit as well as of number.
    QCOMPARE(shown.pixelSize(), big.font().pixelSize());
    QCOMPARE(shown.pointSizeF(), big.font().pointSizeF());
}

void TestProgressButton::tapsAndWidth()
{
    int taps = 0;
    ProgressButtonOptions o;
    o.label = QStringLiteral("Save");
    o.onPressed = [&taps] { ++taps; };
    o.finalDelayMs = 50;
    ProgressButton button(o);
    button.show();
    QCOMPARE(button.width(), 169);
    // Pairs each state with whether a click must reach onPressed: loading and inactive swallow it,
    // and the states that fall back to idle let it through.
    const QList<QPair<S, bool>> table{{S::idle, true}, {S::loading, false}, {S::inactive, false},
                                      {S::success, true}, {S::alarm, true}, {S::fail, true}};
    for (auto [state, runs] : table) {
        button.setState(state);
        const int before = taps;
        button.click();
        QCOMPARE(taps - before, runs ? 1 : 0);
    }
    button.setState(S::loading);
    // The model gives the target at once, 152.1, while the widget reaches it over time and in
    // whole pixels. Hence the exact check here and the waiting one for 152 next.
    QCOMPARE(button.model().width(), 169 * 0.9);
    QTRY_COMPARE(button.width(), 152);
    QCOMPARE(button.findChild<QLabel *>()->parentWidget()->geometry(), button.rect()); // the caption follows
    button.setState(S::idle, QStringLiteral("Again"));
    QCOMPARE(button.shownText(), QStringLiteral("Again"));
    button.setState(S::idle);
    QCOMPARE(button.shownText(), QStringLiteral("Save")); // the own label comes back
    QTRY_COMPARE(button.width(), 169);
    button.setState(S::fail, QStringLiteral("Port closed"));
    QTRY_COMPARE(button.state(), S::idle); // the injected delay
    QCOMPARE(button.currentColour().isValid(), true);
    QCOMPARE(progressButtonStateText(S::alarm), QStringLiteral("ProgressButtonState.alarm"));
}

namespace {
// How far two colours lie apart, summed over the channels.
int colourDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
        + std::abs(a.alpha() - b.alpha());
}
} // namespace

void TestProgressButton::colourTransitions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("idle to success") << int(S::idle) << int(S::success);
    QTest::newRow("loading to fail") << int(S::loading) << int(S::fail);
    QTest::newRow("alarm to loading") << int(S::alarm) << int(S::loading);
    // -1 means that no second state is set; the test waits for the button to fall back to idle.
    QTest::newRow("success back to idle by itself") << int(S::success) << -1;
}

void TestProgressButton::colourTransitions()
{
    // A state change fades from the colour of the state left to the new one; it never jumps.
    QFETCH(int, first);
    QFETCH(int, second);
    ProgressButtonOptions o;
    o.label = QStringLiteral("Save");
    // This delay has to outlast the fade to the first colour, or a success would be gone before
    // the test had seen it fully reached.
    o.finalDelayMs = 600;
    ProgressButton button(o);
    button.show();
    if (first != int(S::idle))
        button.setState(S(first));
    // The first fade must be over before the change, otherwise the button would not start from the
    // pure colour of the first state.
    QTRY_COMPARE(button.currentColour(), button.stateColour(S(first)));
    const S target = second < 0 ? S::idle : S(second);
    // With equal colours the distance check below could not tell a fade from a jump.
    QVERIFY(button.stateColour(S(first)) != button.stateColour(target));
    if (second >= 0)
        button.setState(target);
    else
        QTRY_COMPARE(button.state(), S::idle);
    // Read right after the change, the colour must still be nearer to the old state. Equality
    // would be too strict: when the fallback is awaited by polling, the fade may already have
    // begun.
    const QColor justAfter = button.currentColour();
    QVERIFY2(colourDistance(justAfter, button.stateColour(S(first)))
                 < colourDistance(justAfter, button.stateColour(target)),
             qPrintable(justAfter.name()));
    QTRY_COMPARE(button.currentColour(), button.stateColour(target));
}

QTEST_MAIN(TestProgressButton)
#include "tst_progressbutton.moc"
