/*
 * Tests the server finder and the connection diagnostics dialog as real widgets: what they show,
 * when they lock or close and what they report back, along with the size, button and hint rules
 * behind them. Diagnostics run against FakeNetwork, whose delayed answers need the event loop, so
 * the tests wait with the QTRY macros or QCoro::waitFor(). Language, style sheet, layout direction
 * and keyboard source are process-wide, so a test that changes one has to put it back for the
 * tests after it.
 */
#include "core/clock.h"
#include "core/language.h"
#include "core/theme.h"
#include "net/ui/connectiondiagnosticsdialog.h"
#include "net/ui/serverfinderdialog.h"
#include "widgets/dialogs.h"
#include "widgets/touchkeyboard.h"
#include "support/inkbounds.h"
#include "support/testenv.h"

#include <QAbstractAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace brelo;
using namespace brelo::net::ui;
using S = DiagnosticStep;
using St = DiagnosticStatus;

namespace {

// A network where the server port takes a while to answer and the service answers as told; the
// outside world (internet, DNS) is unreachable.
class FakeNetwork : public net::DiagnosticsEnvironment {
public:
    // False at first: the port still opens, but the service replies 503, so the failure lies with
    // the service and not with the connection. One test flips it between two runs of the same
    // dialog.
    bool serviceUp = false;
    QList<QHostAddress> interfaceAddresses() const override { return {QHostAddress("192.168.1.5")}; }
    QCoro::Task<net::TcpConnectResult> connectTcp(QString host, int port, std::chrono::milliseconds) override
    {
        // Long enough for a run to be seen under way: the locked buttons and the turning ring are
        // checked in mid-run. With answers at once the run could be over before the test gets to
        // look.
        co_await core::sleepFor(core::Clock::system(), std::chrono::milliseconds(40));
        co_return net::TcpConnectResult{host != "1.1.1.1", false, host == "1.1.1.1" ? 101 : 0};
    }
    QCoro::Task<net::ServiceProbeOutcome> probeService(QString, int, QString, std::chrono::milliseconds) override
    {
        net::ServiceProbeOutcome outcome;
        outcome.kind = serviceUp ? net::ServiceProbeOutcome::Kind::accepted : net::ServiceProbeOutcome::Kind::httpStatus;
        outcome.status = 503;
        co_return outcome;
    }
    QCoro::Task<bool> resolve(QString, std::chrono::milliseconds) override { co_return false; }
};

// Whether a picture shows anything: a glyph missing from the machine's fonts draws nothing.
bool hasInk(const QPixmap &pixmap)
{
    // A pixel more than half opaque counts as ink, so a blank picture and one with a faint haze
    // both come out as empty; a null pixmap has no pixels and does too.
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

} // namespace

class TestConnectionDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english | test::theme); }

    void finderChoosesOrCloses()
    {
        const QList<DiscoveredServer> servers{{"127.0.0.1", 36366, "<b>Shop</b>"}, {"127.0.0.2", 36367, std::nullopt}};
        std::optional<DiscoveredServer> picked;
        QWidget window;
        window.resize(1000, 700);
        window.show();
        {
            auto *finder = new ServerFinderDialog(servers, [&](const DiscoveredServer &s) { picked = s; });
            // The handle may be deleted when the dialog closes. The QPointer then turns null,
            // which is why the checks below take either null or isClosed() as closed.
            QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(&window, finder);
            const auto labels = finder->findChildren<QLabel *>();
            const auto named = std::find_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "<b>Shop</b>"; });
            QVERIFY(named != labels.end());
            QCOMPARE((*named)->textFormat(), Qt::PlainText); // a server name is never markup
            // A server without a name (found by probing) shows its address in the name's place, once;
            // the title stays the dialog's own.
            const auto names = finder->findChildren<QLabel *>("serverName");
            QCOMPARE(names.size(), 2);
            QCOMPARE(names[1]->text(), QStringLiteral("127.0.0.2:36367"));
            QCOMPARE(std::count_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "127.0.0.2:36367"; }), 1);
            QCOMPARE(std::count_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == "Find Brelo server"; }), 1);
            for (QLabel *l : labels) // no text in the finder is read as markup
                QVERIFY2(l->text().isEmpty() || l->textFormat() == Qt::PlainText, qPrintable(l->text()));
            // The header's server icon is drawn in the success colour.
            const QImage icon = finder->findChild<QLabel *>("headerIcon")->pixmap().toImage();
            // Just the fully opaque pixels are compared, since smoothed edges have partial alpha;
            // the mask drops the alpha byte and leaves the RGB value.
            QList<QRgb> solid;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) == 255)
                        solid << (icon.pixel(x, y) & 0xFFFFFF);
            // all_of() is true for an empty list, so an icon that drew nothing would pass the
            // colour check without this line.
            QVERIFY(!solid.isEmpty());
            QVERIFY(std::all_of(solid.begin(), solid.end(), [](QRgb c) { return c == (core::successColor().rgb() & 0xFFFFFF); }));
            finder->findChild<QPushButton *>("closeButton")->click();
            QVERIFY(!handle || handle->isClosed());
            QVERIFY(!picked);
        }
        // A second finder, since the first is closed: this one is left by choosing. The buttons
        // come in the order of the servers, so at(1) belongs to servers[1].
        auto *finder = new ServerFinderDialog(servers, [&](const DiscoveredServer &s) { picked = s; });
        QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(&window, finder);
        finder->findChildren<QPushButton *>("selectButton").at(1)->click();
        QCOMPARE(picked, servers[1]);
        QVERIFY(!handle || handle->isClosed());
    }

    // A Latin server name in a Persian card starts at the right, as every other text there, and
    // keeps its Latin digits.
    void finderNameReadsInTheScreensDirection()
    {
        core::setCurrentLanguage(core::Language::Persian);
        QWidget window;
        window.resize(1000, 700);
        window.show();
        auto *finder = new ServerFinderDialog({{"127.0.0.1", 36366, "Brelo-Server-2"}}, [](const DiscoveredServer &) {});
        QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(&window, finder);
        QTest::qWait(50);
        auto *name = finder->findChild<QLabel *>("serverName");
        // A label just as wide as its text would have its ink at the left edge whatever the
        // alignment, so the half-width test below needs this spare room.
        QVERIFY(name->width() > 200);
        const QRect ink = test::inkBounds(name);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.left() > name->width() / 2, qPrintable(QStringLiteral("the name starts at %1 of %2").arg(ink.left()).arg(name->width())));
        QCOMPARE(name->font().family(), core::ownDigitsFontFamily());
        handle->close();
        // Later tests compare English texts, so the Persian chosen above must not outlive this
        // one.
        test::setUpTest();
    }

    void finderSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("expected");
        // The middle row's 605 x 520 is 55 % of the screen's width and 65 % of its height. The
        // same shares would give 440 x 312 on the small screen and 1056 x 702 on the large one;
        // the sizes expected there are 520 x 360 and 690 x 590 instead.
        QTest::newRow("small") << QSize(800, 480) << QSize(520, 360);
        QTest::newRow("middle") << QSize(1100, 800) << QSize(605, 520);
        QTest::newRow("large") << QSize(1920, 1080) << QSize(690, 590);
    }
    void finderSize()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, expected);
        QCOMPARE(ServerFinderDialog::sizeFor(screen), expected);
    }

    void buttonLayout_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("perLine");
        QTest::addColumn<qreal>("buttonWidth");
        // The numbers fit buttons of 150 to 190 with 9 between them. Two need 2 * 150 + 9 = 309
        // and three need 3 * 150 + 18 = 468, and both thresholds are rows here. At 350 two buttons
        // get (350 - 9) / 2 = 170.5 each; at 400 they would get 195.5 and stop at 190.
        QTest::newRow("250") << 250.0 << 1 << 190.0;
        QTest::newRow("150") << 150.0 << 1 << 150.0;
        QTest::newRow("309") << 309.0 << 2 << 150.0;
        QTest::newRow("350") << 350.0 << 2 << 170.5;
        QTest::newRow("400") << 400.0 << 2 << 190.0;
        QTest::newRow("468") << 468.0 << 3 << 150.0;
        QTest::newRow("600") << 600.0 << 3 << 190.0;
    }
    void buttonLayout()
    {
        QFETCH(qreal, width);
        QFETCH(int, perLine);
        QFETCH(qreal, buttonWidth);
        const ButtonRowLayout row = diagnosticsButtonLayout(width);
        QCOMPARE(row.perLine, perLine);
        QCOMPARE(row.buttonWidth, buttonWidth);
    }

    void summaryHint_data()
    {
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QList<int>>("failures");
        QTest::addColumn<QString>("hint");
        const QString ready = "The connection is ready. You can close this window.";
        const QString firewall = "Check that the server is on, the entered IP and port are correct, and the port is allowed by the firewall.";
        const QString correct = "Correct the highlighted items and run the diagnostics again.";
        const QString network = "Check the network cable, Wi-Fi, VPN, proxy, and DNS settings, then try again.";
        // Success wins over failed steps: an unreachable internet does not change the hint.
        QTest::newRow("succeeded") << true << true << QList<int>{int(S::internet)} << ready;
        QTest::newRow("port and internet failed") << false << false << QList<int>{int(S::serverPort), int(S::internet), int(S::dns)} << firewall;
        QTest::newRow("address failed") << false << true << QList<int>{int(S::address)} << firewall;
        QTest::newRow("api failed") << false << true << QList<int>{int(S::serverApi)} << firewall;
        // With no server step failed, internet and DNS failures point to the network only when the
        // server is a public one; for a local server the same failures give the general hint, as
        // the next row shows.
        QTest::newRow("public, internet and dns failed") << false << false << QList<int>{int(S::internet), int(S::dns)} << network;
        QTest::newRow("local, internet and dns failed") << false << true << QList<int>{int(S::internet), int(S::dns)} << correct;
        QTest::newRow("public, adapter failed") << false << false << QList<int>{int(S::networkAdapter)} << correct;
    }
    void summaryHint()
    {
        QFETCH(bool, succeeded);
        QFETCH(bool, local);
        QFETCH(QList<int>, failures);
        QFETCH(QString, hint);
        QList<net::DiagnosticStepResult> results;
        // Builds a result for each step number from 0 up to dns, which relies on the enum running
        // without gaps and on no step used in the rows coming after dns.
        for (int step = 0; step <= int(S::dns); ++step)
            results.push_back({S(step), failures.contains(step) ? St::failure : St::success, {}});
        QCOMPARE(diagnosticSummaryHint(succeeded, local, results), hint);
    }

    // Palette 1 is active: running amber, success green, failure red, pending and skipped the hint colour.
    void stepRowFadesToStatusColour_data()
    {
        QTest::addColumn<St>("from");
        QTest::addColumn<St>("to");
        QTest::addColumn<QColor>("start");
        QTest::addColumn<QColor>("end");
        QTest::addColumn<bool>("spins"); // the mark of a running step is a turning ring
        const QColor amber(0xDF, 0x70, 0x34), green(0x16, 0xB2, 0x26), red(0xFA, 0x0F, 0x0F), hint(0x95, 0xDD, 0xE3);
        QTest::newRow("pending to running") << St::pending << St::running << hint << amber << true;
        QTest::newRow("running to success") << St::running << St::success << amber << green << false;
        QTest::newRow("running to failure") << St::running << St::failure << amber << red << false;
        QTest::newRow("running to skipped") << St::running << St::skipped << amber << hint << false;
        QTest::newRow("failure to pending (run again)") << St::failure << St::pending << red << hint << false;
    }
    void stepRowFadesToStatusColour()
    {
        QFETCH(St, from);
        QFETCH(St, to);
        QFETCH(QColor, start);
        QFETCH(QColor, end);
        QFETCH(bool, spins);
        DiagnosticStepRow row;
        row.setResult({S::serverPort, from, {}});
        QCOMPARE(row.colour(), start); // a new row has no colour to fade from
        QCOMPARE(row.spinner().state() == QAbstractAnimation::Running, from == St::running);
        row.setResult({S::serverPort, to, "message"});
        // The new colour is not taken at once: the fade is already running when setResult()
        // returns, and the end colour is reached only as the event loop turns, hence the
        // QTRY_COMPARE below.
        QCOMPARE(row.fade().state(), QAbstractAnimation::Running);
        QCOMPARE(row.fade().duration(), 180);
        QTRY_COMPARE(row.colour(), end);
        QCOMPARE(row.fade().state(), QAbstractAnimation::Stopped);
        QCOMPARE(row.spinner().state() == QAbstractAnimation::Running, spins);
        row.setResult({S::serverPort, to, "message"}); // same status again: nothing to animate
        QCOMPARE(row.fade().state(), QAbstractAnimation::Stopped);
    }

    void dialogLocksWhileRunningAndClosesAfterSuccess()
    {
        // Shared with the options, so that the test can switch the service on later while the
        // dialog keeps using the same network.
        auto network = std::make_shared<FakeNetwork>();
        QStringList applied;
        bool exited = false;
        QWidget window;
        window.resize(1000, 800);
        window.show();
        net::DiagnosticsOptions options;
        options.host = "192.168.1.10";
        options.port = "36366";
        options.environment = network;
        options.onApply = [&](const QString &h, const QString &p) -> QCoro::Task<> { applied << h + ":" + p; co_return; };
        auto *dialog = new ConnectionDiagnosticsDialog(options, [&] { exited = true; });
        QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(&window, dialog);

        // The task is kept and waited for further down: the run has already begun when this
        // returns, and the lines between look at the dialog in mid-run.
        auto run = dialog->startFirstRun();
        QVERIFY(dialog->diagnostics().running());
        for (const char *name : {"tryAgainButton", "closeButton", "exitButton", "headerClose"})
            QVERIFY2(!dialog->findChild<QPushButton *>(name)->isEnabled(), name);
        QVERIFY(!dialog->findChild<QWidget *>("addressField")->isEnabled());
        const auto spinning = [dialog] {
            const auto rows = dialog->findChildren<QFrame *>("stepRow");
            return std::count_if(rows.begin(), rows.end(), [](QFrame *r) {
                const auto *row = dynamic_cast<DiagnosticStepRow *>(r);
                return row && row->spinner().state() == QAbstractAnimation::Running;
            });
        };
        // QTRY_COMPARE turns the event loop, which the run needs to move on. Exactly one turning
        // ring means that the steps are checked one at a time.
        QTRY_COMPARE(spinning(), 1); // the step being checked turns
        dialog->requestClose(); // while running: stays open
        QVERIFY(handle && !handle->isClosed());
        QCoro::waitFor(std::move(run));
        QVERIFY(handle && !handle->isClosed()); // no success: the operator reads the results
        QVERIFY(dialog->findChild<QPushButton *>("tryAgainButton")->isEnabled());
        // The port opened but the service replied 503, so a server step failed, and the hint is
        // the firewall one although internet and DNS are unreachable as well.
        QVERIFY(dialog->findChild<QLabel *>("summaryHint")->text().contains("firewall"));
        for (const char *name : {"summaryIcon", "headerIcon"})
            QVERIFY2(hasInk(dialog->findChild<QLabel *>(name)->pixmap()), name);
        QCOMPARE(spinning(), 0);
        const QList<QFrame *> rows = dialog->findChildren<QFrame *>("stepRow");
        QCOMPARE(rows.size(), 6);
        QVERIFY(applied.isEmpty());
        // The button calls the exit callback and leaves the dialog in place; the second run below
        // still uses it.
        dialog->findChild<QPushButton *>("exitButton")->click();
        QVERIFY(exited);

        network->serviceUp = true;
        auto second = dialog->startFirstRun();
        // The rows stay for the second run (their colours fade rather than being made anew).
        for (QFrame *row : rows)
            QVERIFY(dialog->findChildren<QFrame *>("stepRow").contains(row));
        QCoro::waitFor(std::move(second));
        // Applied once, although FakeNetwork still has no internet or DNS: for this local server
        // they do not stand in the way of success.
        QCOMPARE(applied, QStringList{"192.168.1.10:36366"});
        // The dialog may close a moment after the run ends, so this is waited for.
        QTRY_VERIFY(!handle || handle->isClosed());
    }

    // The address and port as a shop owner types them: Persian or Arabic-Indic digits from a
    // Persian keyboard layout, or the built-in touch keyboard on a kiosk without a hardware one.
    void dialogFieldsTakeEveryKindOfDigit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("touch");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Two sets of digits that look much alike but have different code points, U+06F0 onwards
        // for Persian and U+0660 onwards for Arabic-Indic; both must end up as ASCII in the field.
        QTest::newRow("port, Persian digits") << "portField" << false << QString::fromUtf8("۳۶۴۰۰") << "36400";
        QTest::newRow("port, Arabic-Indic digits") << "portField" << false << QString::fromUtf8("٣٦٤٠٠") << "36400";
        QTest::newRow("port, a letter is refused") << "portField" << false << "36a" << "36";
        QTest::newRow("address, Persian digits") << "addressField" << false << QString::fromUtf8("۱۰.۰.۰.۷") << "10.0.0.7";
        QTest::newRow("port, touch keyboard") << "portField" << true << QString::fromUtf8("۳۶۳۶۶") << "36366";
        QTest::newRow("address, touch keyboard") << "addressField" << true << "10.0.0.7" << "10.0.0.7";
    }
    void dialogFieldsTakeEveryKindOfDigit()
    {
        QFETCH(QString, field);
        QFETCH(bool, touch);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The source is process-wide and is called after this line, so it takes `touch` by value;
        // it is taken out again at the end.
        widgets::setUseLocalKeyboardSource([touch] { return touch; });
        QWidget window;
        window.resize(1000, 800);
        window.show();
        net::DiagnosticsOptions options;
        options.environment = std::make_shared<FakeNetwork>();
        options.onApply = [](const QString &, const QString &) -> QCoro::Task<> { co_return; };
        auto *dialog = new ConnectionDiagnosticsDialog(options, [] {});
        QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(&window, dialog);
        auto *edit = dialog->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // Keyboard focus belongs to the active window, and the touch keyboard takes the focused
        // field as its target.
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        if (touch) {
            auto &keyboard = widgets::TouchKeyboardOverlay::instance();
            // Without this wait insertText() could run before the field is the target. QCOMPARE
            // wants the same type on both sides, hence the cast.
            QTRY_COMPARE(keyboard.targetField(), static_cast<QWidget *>(edit));
            for (QChar c : typed)
                keyboard.insertText(QString(c));
            widgets::hideTouchKeyboard();
        } else {
            // Key by key as a keyboard layout sends them (QTest's own typing knows only ASCII).
            for (QChar c : typed) {
                // QLineEdit inserts the text the event carries, so the key code can stay unknown.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(edit, &press);
            }
        }
        QCOMPARE(edit->text(), expected);
        const auto &session = dialog->diagnostics();
        QCOMPARE(field == "portField" ? session.portText : session.addressText, expected);
        widgets::setUseLocalKeyboardSource(nullptr);
        if (handle)
            handle->close();
    }

    void dialogShowsErrorsAndBanner()
    {
        net::DiagnosticsOptions options;
        options.host = "5.6.7.8";
        // Above 65535, so the run ends with the port error; the host is a public address, for the
        // banner.
        options.port = "70000";
        options.environment = std::make_shared<FakeNetwork>();
        ConnectionDiagnosticsDialog dialog(options, nullptr);
        QCoro::waitFor(dialog.startFirstRun());
        QVERIFY(dialog.findChild<QLabel *>("serverKindBanner")->text().contains("Internet server detected"));
        const auto labels = dialog.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *l) { return l->text() == "The port must be a number between 1 and 65535"; }));
        core::setCurrentLanguage(core::Language::Persian);
        options.host = "192.168.1.10";
        ConnectionDiagnosticsDialog persian(options, nullptr);
        QCOMPARE(persian.layoutDirection(), Qt::RightToLeft);
        QVERIFY(persian.findChild<QLabel *>("serverKindBanner")->text().contains("سرور شبکه داخلی شناسایی شد"));
        // Right to left, a button's icon and text stay together in its middle: under a style sheet
        // in a right-to-left application, as the kiosk runs in Persian, Qt's own label pushes the
        // text to the far edge.
        qApp->setStyleSheet(QStringLiteral("QPushButton{font-size:14px;}"));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        persian.resize(700, 640);
        persian.show();
        QVERIFY(QTest::qWaitForWindowExposed(&persian));
        for (const char *name : {"exitButton", "tryAgainButton"}) {
            auto *button = persian.findChild<QPushButton *>(name);
            const QImage picture = button->grab().toImage();
            // The background is sampled near the left edge at half height, clear of an icon and
            // text that sit in the middle.
            const QColor back = picture.pixelColor(3, picture.height() / 2);
            // Start values the wrong way round: the first ink pixel sets both, and with none at
            // all `right` stays -1 and the first check below fails.
            int left = picture.width(), right = -1;
            // The outer 6 pixels are left out, so that a border or rounded corners would not count
            // as ink.
            for (int y = 6; y < picture.height() - 6; ++y)
                for (int x = 6; x < picture.width() - 6; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    if (std::abs(c.lightness() - back.lightness()) > 80) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            QVERIFY2(right > left, name);
            // Compares the middle of the ink with that of the button: ink from 60 to 134 in 190
            // pixels gives 97 against 95 and passes, while 10 to 120 gives 65 and fails.
            QVERIFY2(std::abs((left + right) / 2 - picture.width() / 2) <= 6,
                     qPrintable(QStringLiteral("%1: ink %2..%3 of %4").arg(name).arg(left).arg(right).arg(picture.width())));
        }
        // Style sheet, direction and language belong to the whole application, so they are put
        // back for whatever runs after.
        qApp->setStyleSheet(QString());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        core::setCurrentLanguage(core::Language::English);
    }
};

QTEST_MAIN(TestConnectionDialogs)
#include "tst_connectiondialogs.moc"
