// The screen's own widgets over fake seams: what the operator types and sees.
#include "core/language.h"
#include "core/theme.h"
#include "net/connectionfakes.h"
#include "net/ui/downloadprogressoverlay.h"
#include "net/ui/serverconnectionscreen.h"
#include "support/testenv.h"
#include "widgets/dialogs.h"
#include "widgets/labelledswitch.h"
#include "widgets/textbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace brelo;
using namespace brelo::net::ui;

namespace {

// Nothing answers and nothing leaves the process: the diagnostics that follow a failed discovery.
class SilentNetwork : public net::DiagnosticsEnvironment {
public:
    QList<QHostAddress> interfaceAddresses() const override { return {}; }
    QCoro::Task<net::TcpConnectResult> connectTcp(QString, int, std::chrono::milliseconds) override
    {
        co_return net::TcpConnectResult{false, false, 111};
    }
    QCoro::Task<net::ServiceProbeOutcome> probeService(QString, int, QString, std::chrono::milliseconds) override
    {
        co_return net::ServiceProbeOutcome{};
    }
    QCoro::Task<bool> resolve(QString, std::chrono::milliseconds) override { co_return false; }
};

// The screen's seams, all fake.
struct ScreenFakes {
    test::FakeFinder finder;
    test::FakeApi api;
    test::FakeSettings settings;
    net::SignInSession session;
    core::RecordingPresenter dialogs;
    ConnectionScreenServices services()
    {
        ConnectionScreenServices s;
        s.finder = &finder;
        s.api = &api;
        s.settings = &settings;
        s.session = &session;
        s.dialogs = &dialogs;
        return s;
    }
};

} // namespace

class TestConnectionScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english | test::theme); }

    void screenDrivesTheController()
    {
        ScreenFakes f;
        net::UpdateProgress progress;
        ConnectionScreenServices services = f.services();
        services.updateProgress = &progress;
        int exitCode = -1;
        services.exitProcess = [&](int code) { exitCode = code; };
        ServerConnectionScreen screen(services, [] {});
        screen.setAutoStart(false);
        screen.resize(1280, 800);
        screen.show();

        QCOMPARE(screen.findChild<QLabel *>("versionLine")->text(), QStringLiteral("Kiosk Version: 1.30.0"));
        QCOMPARE(screen.addressText(), QStringLiteral("127.0.0.1"));
        QCOMPARE(screen.portText(), QStringLiteral("36366"));

        // The address box takes digits and dots only.
        auto *address = qobject_cast<QLineEdit *>(screen.findChild<widgets::TextBox *>("addressField")->editor());
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, "10.0.0.5x");
        QCOMPARE(screen.addressText(), QStringLiteral("10.0.0.5"));
        screen.setAddressFields("10.0.0", "36366");
        screen.findChild<widgets::ProgressButton *>("connectButton")->click();
        QCOMPARE(screen.connectState(), ButtonState::alarm);
        QVERIFY(f.finder.calls.isEmpty());

        // The lists show the server's names as they are, each with an icon that draws.
        QCoro::waitFor(screen.controller().loadFiscalYearsAndCashDesks());
        for (const auto &[name, text] : {std::pair{"cashDeskChoice", "Desk 1"}, std::pair{"fiscalYearChoice", "1402"}}) {
            auto *combo = screen.findChild<QComboBox *>(name);
            QCOMPARE(combo->currentText(), QString::fromUtf8(text));
            const QImage icon = combo->itemIcon(combo->currentIndex()).pixmap(20, 20).toImage();
            bool ink = false;
            for (int y = 0; y < icon.height() && !ink; ++y)
                for (int x = 0; x < icon.width() && !ink; ++x)
                    ink = qAlpha(icon.pixel(x, y)) > 128;
            QVERIFY2(ink, name);
        }

        auto *overlay = screen.findChild<DownloadProgressOverlay *>();
        QVERIFY(overlay && !overlay->isVisible());
        progress.onUpdateProgress(512, 1024);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->percent(), 50);
        progress.onUpdateProgress(1024, 1024);
        QVERIFY(!overlay->isVisible());

        screen.findChild<widgets::ProgressButton *>("exitButton")->click();
        QCOMPARE(exitCode, 0);
    }

    // A language change while the screen is up (the root view tells it) turns its texts and its
    // direction; the typed address stays.
    void screenFollowsALanguageChange_data()
    {
        QTest::addColumn<core::Language>("from");
        QTest::addColumn<core::Language>("to");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QStringList>("texts"); // connect, exit, ok, refresh, address, port, keyboard, version
        QTest::newRow("English to Persian")
            << core::Language::English << core::Language::Persian << Qt::RightToLeft
            << QStringList{"اتصال", "خروج", "تایید", "به روز رسانی", "آدرس سرور", "پورت",
                           "استفاده از صفحه کلید داخلی", "نسخه کیوسک: 1.30.0"};
        QTest::newRow("Persian to English")
            << core::Language::Persian << core::Language::English << Qt::LeftToRight
            << QStringList{"Connect", "Exit", "Ok", "Refresh", "Server Address", "Port", "Use built-in keyboard",
                           "Kiosk Version: 1.30.0"};
    }
    void screenFollowsALanguageChange()
    {
        QFETCH(core::Language, from);
        QFETCH(core::Language, to);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QStringList, texts);
        ScreenFakes f;
        ConnectionScreenServices services = f.services();
        core::setCurrentLanguage(from);
        ServerConnectionScreen screen(services, [] {});
        screen.setAutoStart(false);
        screen.show();
        screen.setAddressFields("10.0.0.7", "36367");
        QVERIFY(screen.layoutDirection() != direction);

        core::setCurrentLanguage(to);
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&screen, &change);

        QCOMPARE(screen.layoutDirection(), direction);
        QStringList shown;
        for (const char *name : {"connectButton", "exitButton", "okButton", "refreshButton"})
            shown << screen.findChild<widgets::ProgressButton *>(name)->shownText();
        for (const char *name : {"addressField", "portField"})
            shown << screen.findChild<widgets::TextBox *>(name)->caption()->text();
        shown << screen.findChild<widgets::LabelledSwitch *>("keyboardSwitch")->caption()->text();
        shown << screen.findChild<QLabel *>("versionLine")->text();
        QCOMPARE(shown, texts);
        QCOMPARE(screen.addressText(), QStringLiteral("10.0.0.7"));
        QCOMPARE(screen.portText(), QStringLiteral("36367"));
        core::setCurrentLanguage(core::Language::English);
    }

    // In Persian every caption reads from the right, also over the left-to-right address and port;
    // names from the server keep their Latin digits and are never markup; a list the server
    // failed to give says so in its empty combo.
    void persianFormShowsServerTextsAsTheyAre()
    {
        core::setCurrentLanguage(core::Language::Persian);
        ScreenFakes f;
        f.api.desks = {{"d1", "Kiosk 1", std::nullopt, "w"}, {"d2", "<b>x</b>", std::nullopt, "w"}};
        f.api.yearsFailed = true;
        ServerConnectionScreen screen(f.services(), [] {});
        screen.setAutoStart(false);
        screen.resize(1280, 800);
        screen.show();
        QCoro::waitFor(screen.controller().loadFiscalYearsAndCashDesks());
        QTest::qWait(20);

        for (const char *name : {"addressField", "portField"}) {
            auto *box = screen.findChild<widgets::TextBox *>(name);
            QLabel *caption = box->caption();
            QVERIFY2(caption->geometry().right() >= box->width() - 2, name);
        }
        auto *desks = screen.findChild<QComboBox *>("cashDeskChoice");
        QCOMPARE(desks->itemText(0), QStringLiteral("Kiosk 1"));
        QCOMPARE(desks->itemText(1), QStringLiteral("<b>x</b>"));
        QCOMPARE(desks->font().family(), core::ownDigitsFontFamily());
        QCOMPARE(desks->placeholderText(), QString());
        auto *years = screen.findChild<QComboBox *>("fiscalYearChoice");
        QCOMPARE(years->count(), 0);
        QCOMPARE(years->placeholderText(), fiscalYearListFailedText().fa);
        for (QLabel *label : screen.findChildren<QLabel *>())
            QVERIFY2(label->text().isEmpty() || label->textFormat() == Qt::PlainText, qPrintable(label->text()));

        // A warning that carries a server's text shows it as it is.
        ConnectionScreenServices kit = f.services();
        kit.dialogs = nullptr; // the kit's own dialogs
        ServerConnectionScreen own(kit, [] {});
        own.setAutoStart(false);
        own.resize(1280, 800);
        own.show();
        auto warning = own.showWarning(QStringLiteral("هشدار"), QStringLiteral("<b>x</b>"));
        auto *text = own.findChild<QLabel *>("text");
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(text->textFormat(), Qt::PlainText);
        own.findChild<QAbstractButton *>("closeButton")->click();
        QCoro::waitFor(std::move(warning));
        core::setCurrentLanguage(core::Language::English);
    }

    // The kit's handle goes away right after it reports: waiting on it must still end.
    void dialogWaitEnds()
    {
        QWidget w;
        w.resize(800, 600);
        w.show();
        QPointer<widgets::DialogHandle> h = widgets::showMessageDialog(&w, "t", "x", false, false);
        QTimer::singleShot(50, &w, [h] { if (h) h->close(QVariant(5)); });
        QCOMPARE(QCoro::waitFor(widgets::awaitDialog(h)).toInt(), 5);
    }

    void finderAnswersWithTheSelectedServer()
    {
        ScreenFakes f;
        ConnectionScreenServices services = f.services();
        ServerConnectionScreen screen(services, [] {});
        screen.setAutoStart(false);
        screen.resize(1280, 800);
        screen.show();
        const DiscoveredServer server{"127.0.0.1", 36366, std::nullopt};
        QTimer::singleShot(50, &screen, [&] { screen.findChild<QPushButton *>("selectButton")->click(); });
        QCOMPARE(QCoro::waitFor(screen.chooseServer({server})), std::optional<DiscoveredServer>(server));
    }

    // The screen closes while its "update required" warning is open: the warning's window goes
    // with it, and the sign-in that waited on it must stop there, with no update started (ASan
    // reports the freed controller otherwise).
    void warningOpenWhenTheScreenGoes()
    {
        ScreenFakes f;
        f.api.kioskAllowed = false;
        f.settings.chosen = true;
        ConnectionScreenServices services = f.services();
        services.dialogs = nullptr; // the kit's own dialogs
        int updates = 0;
        services.runKioskUpdater = [&updates]() -> QCoro::Task<> {
            ++updates;
            co_return;
        };
        auto *screen = new ServerConnectionScreen(services, [] {});
        screen->setAutoStart(false);
        screen->resize(1280, 800);
        screen->show();
        QCoro::waitFor(screen->controller().loadFiscalYearsAndCashDesks());
        auto signIn = screen->controller().signInToServer();
        QTRY_VERIFY(screen->findChild<QWidget *>("messageDialog"));
        delete screen;
        QCoro::waitFor(std::move(signIn));
        QCOMPARE(updates, 0);
    }

    // What a button starts and nobody awaits still reaches the log when it fails.
    void droppedTasksLogTheirErrors()
    {
        ScreenFakes f;
        f.api.desksError = QStringLiteral("the desks went away");
        ServerConnectionScreen screen(f.services(), [] {});
        screen.setAutoStart(false);
        screen.show();
        screen.findChild<widgets::ProgressButton *>("refreshButton")->click();
        QTRY_VERIFY(test::readAppLog().contains("Refresh Exception: the desks went away"));
    }

    void discoveryStartsAfterTheFirstFrame()
    {
        ScreenFakes f;
        ConnectionScreenServices services = f.services();
        services.diagnosticsEnvironment = std::make_shared<SilentNetwork>();
        ServerConnectionScreen screen(services, [] {});
        QVERIFY(f.finder.calls.isEmpty()); // nothing before the screen is on screen
        screen.show();
        QTRY_COMPARE(f.finder.calls.size(), 1);
        QVERIFY(f.finder.calls.front().startsWith("discover 36366 127.0.0.1"));
        // Nothing found: the diagnostics dialog opens over the screen.
        QTRY_VERIFY(screen.findChild<QWidget *>("connectionDiagnosticsDialog"));
    }
};

QTEST_MAIN(TestConnectionScreen)
#include "tst_connectionscreen.moc"
