/*
 * Checks the widgets around the kiosk's pages: the gate that swaps the connection screen for the
 * frame, the root view that follows the language, the toolkit theme, the exit question and the
 * process-wide services. Screens and frames are handed in as factory functions that return plain
 * labels, so counting factory calls shows when something is made anew. Language and theme are
 * shared by the whole process; a test changes them and, where a living view has to react, calls
 * appState().notify(). Several tests therefore put language "fa" or mode 1 back at their end for
 * those that follow.
 */
#include "app/appstate.h"
#include "app/kioskframe.h"
#include "app/kioskservices.h"
#include "app/rootview.h"
#include "app/signingate.h"
#include "app/toolkittheme.h"
#include "core/language.h"
#include "net/sharedcalls.h"
#include "core/theme.h"
#include "support/testenv.h"

#include <QLabel>
#include <QtTest>

using namespace brelo;
using namespace brelo::app;

namespace {
// Stands for the connection screen: counts the language changes it is told of.
class LanguageProbe : public QLabel {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        // The label still has to handle the event itself, whatever its type; the probe only
        // counts.
        QLabel::changeEvent(event);
    }
};
} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }

    // The test keeps the gate's callback in complete and so decides itself when the connection is
    // made, and can call it a second time.
    void gateShowsScreenUntilSignedInThenNeverBack()
    {
        std::function<void()> complete;
        int framesMade = 0;
        SignInGate gate(
            [&](std::function<void()> onConnected) {
                // This factory has run by the time the constructor returns, which is why complete
                // can be called below.
                complete = onConnected;
                auto *screen = new QLabel("connection");
                screen->setObjectName("connectionScreen");
                return screen;
            },
            [&] {
                // The count must stay 0 until complete() runs: the frame is made on connection,
                // not in advance.
                ++framesMade;
                auto *frame = new QLabel("frame");
                frame->setObjectName("kioskFrame");
                return frame;
            });
        QCOMPARE(gate.currentWidget()->objectName(), QStringLiteral("connectionScreen"));
        QCOMPARE(framesMade, 0);
        QVERIFY(!gate.serverChosen());

        complete();
        QCOMPARE(gate.currentWidget()->objectName(), QStringLiteral("kioskFrame"));
        QVERIFY(gate.serverChosen());
        // The old screen may be deleted later by the event loop, so the check retries instead of
        // looking once.
        QTRY_VERIFY(!gate.connectionScreen()); // the screen is released

        complete(); // a late second completion changes nothing
        QCOMPARE(framesMade, 1);
        QCOMPARE(gate.currentWidget()->objectName(), QStringLiteral("kioskFrame"));
    }

    // The "de" row shows what a code without texts of its own gives: the English title and a
    // left-to-right layout.
    void languageFollowsCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("persian");
        QTest::newRow("en") << "en" << "BRELO" << false;
        QTest::newRow("fa") << "fa" << "برلو" << true;
        QTest::newRow("de") << "de" << "BRELO" << false;
    }
    void languageFollowsCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(bool, persian);
        QWidget window;
        appState().setLanguageCode(code);
        // The root is a child of window and is deleted with it at the end of each row.
        auto *root = new RootView([](std::function<void()>) { return new QLabel("screen"); },
                                  [] { return new QLabel("frame"); }, &window);
        Q_UNUSED(root);
        appState().notify(); // the root follows the app state
        QCOMPARE(window.windowTitle(), title);
        // One notify has to move four things together: the window title, the core language, the
        // layout direction of the application and the text that pick() chooses.
        QCOMPARE(core::isPersian(), persian);
        QCOMPARE(QGuiApplication::layoutDirection(), persian ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(core::pick("بستن", "Close"), persian ? QStringLiteral("بستن") : QStringLiteral("Close"));
        appState().setLanguageCode("fa");
    }

    // The screen stays across the root's rebuild, so it must be told when the language changed,
    // and only then (a theme change keeps its texts).
    void rootTellsTheScreenOfALanguageChange()
    {
        QWidget window;
        appState().setLanguageCode("en");
        // The factory fills this pointer. Being a QPointer, it would turn null if a rebuild
        // destroyed the screen.
        QPointer<LanguageProbe> probe;
        new RootView([&](std::function<void()>) { return probe = new LanguageProbe; },
                     [] { return new QLabel("frame"); }, &window);
        QVERIFY(probe);
        // Building the root is not a language change, so the count starts at 0. It stays 0 after a
        // notify with the same language, becomes 1 after the switch to "fa" and 2 after the switch
        // back to "en".
        QCOMPARE(probe->changes, 0);
        appState().notify(); // same language
        QCOMPARE(probe->changes, 0);
        appState().setLanguageCode("fa");
        appState().notify();
        QCOMPARE(probe->changes, 1);
        appState().setLanguageCode("en");
        appState().notify();
        QCOMPARE(probe->changes, 2);
        appState().setLanguageCode("fa");
        appState().notify();
    }

    void brightnessFollowsBaseMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("1 dark") << 1 << true;
        QTest::newRow("2 light") << 2 << false;
        QTest::newRow("3 light") << 3 << false;
    }
    void brightnessFollowsBaseMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, dark);
        // The returned theme is not needed: the call also sets the current theme, which
        // themeBrightness() and the core colours below read.
        core::builtInThemeFor(mode);
        QCOMPARE(themeBrightness() == Brightness::Dark, dark);
        const ToolkitTheme theme = buildToolkitTheme(themeBrightness());
        // The highlight is the same accent colour in each mode, while the other colours are
        // compared with those of the current theme.
        QCOMPARE(theme.palette.color(QPalette::Highlight).rgba(), appAccentColor);
        QCOMPARE(theme.palette.color(QPalette::Window), core::backgroundColor());
        QCOMPARE(theme.palette.color(QPalette::Base), core::cardBackgroundColor());
        QCOMPARE(theme.palette.color(QPalette::Disabled, QPalette::Text), core::inactiveColor());
        // Text must stand out of the background it sits on.
        const qreal textL = theme.palette.color(QPalette::Text).lightnessF();
        const qreal backL = theme.palette.color(QPalette::Window).lightnessF();
        // lightnessF() runs from 0 to 1. Text at 0.9 on a window at 0.1 differs by 0.8 and passes;
        // 0.5 on 0.2 differs by 0.3 and fails.
        QVERIFY2(std::abs(textL - backL) > 0.4, qPrintable(QString("%1 vs %2").arg(textL).arg(backL)));
        QVERIFY(theme.styleSheet.contains(core::themeFontFamily()));
        core::builtInThemeFor(1);
    }

    // -1 means that the exit callback was not called. An empty answer, a dialog closed without a
    // choice, must count as "no".
    void kioskFrameAsksBeforeExit_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("yes") << std::optional<bool>(true) << 0;
        QTest::newRow("no") << std::optional<bool>(false) << -1;
        QTest::newRow("cancel") << std::optional<bool>() << -1;
    }
    void kioskFrameAsksBeforeExit()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(int, exitCode);
        core::RecordingPresenter dialogs;
        // The answer has to be queued before the question is asked, since the presenter replies
        // from this list.
        dialogs.answers.push_back(answer);
        int exited = -1;
        // The expected question below is the English text, so the language is set here and not
        // left to an earlier test.
        core::setCurrentLanguage(core::Language::English);
        KioskFrame frame(nullptr, &dialogs, [&](int code) { exited = code; });
        // confirmExitApplication() is a coroutine; waitFor runs the event loop until it has
        // finished.
        QCoro::waitFor(frame.confirmExitApplication());
        QCOMPARE(dialogs.questions, std::vector<QString>{"Closing Application: Do you want to leave Brelo?"});
        QCOMPARE(exited, exitCode);
    }

    // The frame's start loads the shop's data once, and not again when its subtree is made anew.
    void kioskFrameLoadsTheShopDataOnce()
    {
        int loads = 0;
        KioskFrame frame([](QWidget *parent) { return new QLabel("page", parent); }, nullptr, [](int) {}, {}, {},
                         [&loads]() -> QCoro::Task<> {
                             ++loads;
                             // co_return makes this lambda a coroutine, as its Task return type
                             // requires, although it waits for nothing.
                             co_return;
                         });
        QCOMPARE(loads, 1);
        // This notify remakes the frame's subtree, but the load belongs to the frame itself and
        // must not run again.
        appState().notify();
        QCOMPARE(loads, 1);
    }

    void kioskFrameRemakesItsSubtreeOnNotify()
    {
        int made = 0;
        KioskFrame frame([&](QWidget *parent) { ++made; return new QLabel("page", parent); }, nullptr,
                         [](int) {});
        // A QPointer shows both facts checked below: the new area is another widget, and the old
        // one is deleted in the end, perhaps only once the event loop runs.
        QPointer<QWidget> first = frame.kioskArea();
        QCOMPARE(made, 1);
        appState().notify();
        QCOMPARE(made, 2);
        QVERIFY(frame.kioskArea() != first.data());
        QTRY_VERIFY(!first);
    }

    // The code under the screens reads the session and the dispatcher through the two lookups
    // that remain process-wide; the services point them at themselves, and take them back.
    void servicesWireTheRemainingLookups()
    {
        {
            // The inner block matters: the end of services is what takes the lookups back, and the
            // checks after the block depend on it.
            KioskServices services;
            services.installProcessWide();
            QCOMPARE(payment::paymentDispatcher(), &services.paymentDispatcher);
            QVERIFY(!net::hasSalePermission()); // nobody signed in yet
            services.session.signIn(net::CashDesk{"d1", "Kiosk 1", std::nullopt, ""}, net::SignInSession::kioskUser(), 36369);
            QVERIFY(net::hasSalePermission());
            QCOMPARE(services.session.warehouseId(), std::optional<QString>("66c9d8bbdd64788ffa011639"));
            // The second sign-in replaces the first without a sign-out between them, so the
            // permission of the kiosk user must not linger.
            services.session.signIn(net::CashDesk{"d1", "Kiosk 1", std::nullopt, ""},
                                    net::SignedInUser{"u2", "Clerk", QStringList{"sale"}}, std::nullopt);
            QVERIFY(!net::hasSalePermission()); // a listed permission is the server's to judge
        }
        QVERIFY(!net::signedInPermissionsSource());
        // The dispatcher lookup never ends up null: without installed services it falls back to a
        // default, while the permissions source is simply empty.
        QVERIFY(payment::paymentDispatcher()); // the default one again
    }
};

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
