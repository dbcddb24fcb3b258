// brelo-kioskshots <folder> [theme]: the kiosk page as a customer sees it, with the sample café of
// brelo-sim run here on 127.0.0.1: the intro screen, the layout with the groups and the goods of the
// middle group, a chosen good flying to the basket, the admin menu and its answer to a wrong password,
// the basket footer, the invoice review screen and each state of the checkout (card prompt,
// countdown, decline, save refused and "save again", receipt to print again, card outcome unknown
// and the staff's password), in Persian and English. The card terminal and the receipt printer are
// played here, so each outcome can be asked for. Run it inside a loopback-only namespace (unshare -rn).
#include "shots/shotarguments.h"
#include "shots/shotloop.h"
#include "app/toolkittheme.h"
#include "core/connectionglobals.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "core/theme.h"
#include "kiosk/completion.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/receiptdata.h"
#include "kiosk/ui/adminmenu.h"
#include "kiosk/ui/checkoutscreen.h"
#include "kiosk/ui/footerpanel.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskheaderbar.h"
#include "kiosk/ui/kioskpage.h"
#include "net/sharedcalls.h"
#include "sim/server/simserver.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/widgetdialogpresenter.h"
#include "widgets/widgetstyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brelo;
using namespace brelo::kiosk::ui;

using shots::settle;
using shots::waitUntil;

namespace {

// The card terminal as the pictures need it: the outcome asked for, held until released.
class ShotTerminal : public payment::PaymentPort {
public:
    payment::PaymentOutcome outcome = payment::PaymentOutcome::Approved;
    std::optional<kiosk::Completion<>> hold;
    QCoro::Task<payment::TerminalResult> chargeRials(QPointer<QObject>, payment::PaymentTerminalSettings, qint64) override
    {
        ++running_;
        if (hold) {
            const kiosk::Completion<> held = *hold;
            co_await held.wait();
        }
        --running_;
        co_return payment::TerminalResult{outcome, QStringLiteral("picture")};
    }
    bool paymentInProgress() const override { return running_ > 0; }

private:
    int running_ = 0;
};

// A small receipt design; the printer itself is played by the print starter.
core::PrintDesign shotReceiptDesign()
{
    return core::printDesignFromJson(core::Json::parse(R"({"_id":"67a1b2c3d4e5f606000000a1","name":"receipt",
      "printType":"receiptWithoutCustomer","paperW":72,"paperH":60,"printerDPI":203,
      "textFields":[{"positionX":40,"positionY":6,"text":"Brelo Cafe","fontSize":14}]})"));
}

void closeDialogs(QWidget &window)
{
    while (auto *top = widgets::OverlayHost::of(&window)->topDialog()) {
        top->close();
        settle(2);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-kioskshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the kiosk page, its intro and its admin menu in both languages to PNG files, against a "
                            "simulator in the same process on 127.0.0.1."),
        QStringLiteral("kioskshots"));
    QDir().mkpath(args.folder);
    QTemporaryDir appData; // the settings file and the log go here
    core::setAppFolder(appData.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);

    sim::SimServer server(sim::SimShop::sample());
    if (!server.start()) {
        qCritical("brelo-kioskshots: the simulator could not listen on 127.0.0.1");
        return 1;
    }
    core::LocalSettings &settings = core::localSettings();
    settings.serverIp = QStringLiteral("127.0.0.1");
    settings.serverPort = QString::number(server.port());
    settings.selectedDbName = QStringLiteral("brelo_1405");
    auto &globals = core::connectionGlobals();
    globals.host = settings.serverIp;
    globals.port = settings.serverPort;
    globals.databaseName = settings.selectedDbName;
    globals.setStandardTimeouts();
    globals.apiToken = server.shop().issueToken();
    // The sample's admin may sell (the app reads this from its signed-in session).
    net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };

    for (auto language : {core::Language::Persian, core::Language::English}) {
        core::setCurrentLanguage(language);
        QApplication::setLayoutDirection(widgets::uiDirection());
        // The standard controls and the font of the language, as the app draws them.
        app::applyToolkitTheme(app::buildToolkitTheme(app::themeBrightness()));
        net::globalSettingsCache().reset();
        shots::Shots shots{args.folder, core::languageCode(language), QStringLiteral("kiosk-")};

        QWidget window;
        window.resize(1280, 800);
        window.setLayoutDirection(widgets::uiDirection());
        widgets::OverlayHost::ensure(&window);
        widgets::WidgetDialogPresenter dialogs(&window);
        ShotTerminal terminal;
        bool printerWorks = true;
        kiosk::ReceiptSources receiptSources;
        receiptSources.design = [](std::optional<net::ScreenContext>, QString) -> QCoro::Task<std::optional<core::PrintDesign>> {
            co_return shotReceiptDesign();
        };
        receiptSources.settings = [] {
            kiosk::ReceiptPrintSettings s;
            s.receiptDesignId = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f606000000a1"));
            return s;
        };
        receiptSources.print = [&printerWorks](std::optional<net::ScreenContext>, core::PrintDesign,
                                               printing::PrintJob) -> QCoro::Task<bool> { co_return printerWorks; };
        kiosk::ReceiptPrinter receipts(receiptSources);
        kiosk::PendingSaleJournal journal{core::AppFolder(appData.path())};
        const core::ScaledClock checkoutClock(0.3);
        KioskPageServices services;
        services.journal = &journal;
        services.checkout.payment = &terminal;
        services.checkout.terminals = []() -> QCoro::Task<payment::PaymentTerminalList> {
            payment::PaymentTerminalSettings t = payment::newDefaultPaymentTerminal();
            t.id = QStringLiteral("terminal-1");
            t.terminalId = payment::PspKind::NovinPardakht;
            t.bankId = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60400000001"));
            t.ip = QStringLiteral("127.0.0.1");
            t.port = QStringLiteral("1362");
            co_return payment::PaymentTerminalList{t};
        };
        services.checkout.underStocktaking = [] { return false; };
        services.checkout.goodCodeForTestPrint = [] { return std::optional<QString>(); };
        services.checkout.groupPrintStations = [] { return std::optional<QList<core::GroupPrintStation>>(); };
        services.checkout.receipts = &receipts;
        services.checkout.clock = &checkoutClock;
        services.checkAdminPassword = [](QString) -> QCoro::Task<kiosk::AdminVerdict> { co_return kiosk::AdminVerdict::granted; };
        services.dialogs = &dialogs;
        services.cashDesk = [] { return std::optional<kiosk::BasketCashDesk>({"67a1b2c3d4e5f60300000001", "66c9d8bbdd64788ffa011639"}); };
        services.user = [] { return std::optional<KioskUser>({core::adminUserId(), QStringLiteral("Admin")}); };
        services.assetsFolder = QStringLiteral(BRELO_SOURCE_DIR "/assets");
        auto *page = new KioskPage(services, &window);
        page->setGeometry(window.rect());
        window.show();
        shots.save(&window, QStringLiteral("intro"));

        page->startKiosk();
        waitUntil([&] {
            KioskBody *body = page->body();
            return body && !body->showsLoading() && !body->goods().empty();
        }, 8000);
        waitUntil([&] { return page->pictures().fetchesInFlight() == 0 && !page->body()->grid()->introRunning(); });
        shots.save(&window, QStringLiteral("page"));

        // A good tapped: its picture on the way to the basket.
        KioskGoodsGrid *grid = page->body()->grid();
        const QPoint tile = grid->tileRect(0).center().toPoint();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tile);
        waitUntil([&] { return page->flightsOnScreen() > 0; });
        QTest::qWait(350);
        shots.save(&window, QStringLiteral("flight"));
        waitUntil([&] { return page->flightsOnScreen() == 0; });

        core::launch(page->header()->openAdminMenu(), QStringLiteral("shot"));
        waitUntil([&] { return page->header()->adminMenu() != nullptr; });
        shots.save(&window, QStringLiteral("admin-menu"));
        AdminMenu *menu = page->header()->adminMenu();
        menu->passwordBox()->setText(QStringLiteral("0000"));
        menu->settingsButton()->click();
        waitUntil([&] { return widgets::OverlayHost::of(&window)->dialogCount() > 1; });
        shots.save(&window, QStringLiteral("admin-refused"));
        closeDialogs(window);

        // The basket footer with three lines, one of them tapped twice.
        for (int index : {1, 2, 1})
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(index).center().toPoint());
        waitUntil([&] { return page->basket()->lines().size() == 3 && page->flightsOnScreen() == 0; });
        waitUntil([&] { return page->pictures().fetchesInFlight() == 0; });
        BasketFooter *footer = page->kioskLayout()->findChild<BasketFooter *>();
        waitUntil([&] { return !footer->invoiceButton()->turning() && !footer->wheel()->scrolling(); });
        shots.save(&window, QStringLiteral("footer"));

        auto openReview = [&]() -> CheckoutScreen * {
            QTest::mouseClick(footer->invoiceButton(), Qt::LeftButton);
            waitUntil([&] { return footer->reviewScreen() && !footer->reviewScreen()->showsLoading()
                                   && footer->reviewScreen()->review().displaySettings(); }, 8000);
            return footer->reviewScreen();
        };
        auto stateIs = [&](kiosk::CheckoutState state) {
            return [&, state] { return footer->reviewScreen() && footer->reviewScreen()->review().checkout().state() == state; };
        };
        auto tapGood = [&] {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center().toPoint());
            waitUntil([&] { return !page->basket()->lines().empty() && page->flightsOnScreen() == 0; });
        };
        CheckoutScreen *screen = openReview();
        shots.save(&window, QStringLiteral("review"));

        // Paid: the card prompt while the terminal has the amount, then the countdown.
        terminal.outcome = payment::PaymentOutcome::Approved;
        terminal.hold = kiosk::Completion<>();
        screen->payButton()->click();
        waitUntil(stateIs(kiosk::CheckoutState::awaitingCard));
        shots.save(&window, QStringLiteral("checkout-card"));
        terminal.hold->complete();
        terminal.hold.reset();
        waitUntil(stateIs(kiosk::CheckoutState::countdown));
        settle(4);
        shots.save(&window, QStringLiteral("checkout-countdown"));
        waitUntil([&] { return !footer->reviewScreen(); }, 8000);

        // Declined: Pay shows the failure and is offered again.
        tapGood();
        screen = openReview();
        terminal.outcome = payment::PaymentOutcome::Declined;
        screen->payButton()->click();
        waitUntil([&] { return screen->payButton()->state() == widgets::ProgressButtonState::fail; });
        settle(6);
        shots.save(&window, QStringLiteral("checkout-declined"));
        waitUntil([&] { return screen->payButton()->state() == widgets::ProgressButtonState::idle; });

        // Charged, the save refused: the message, then only "save again".
        terminal.outcome = payment::PaymentOutcome::Approved;
        server.script(QStringLiteral("Sale/save"),
                      sim::ScriptedReply::json(203, {{"message", "goodIsInStockTaking"}, {"data", "Espresso"}}).once());
        screen->payButton()->click();
        waitUntil(stateIs(kiosk::CheckoutState::saveFailed));
        waitUntil([&] { return widgets::OverlayHost::of(&window)->dialogCount() > 1; });
        shots.save(&window, QStringLiteral("checkout-save-refused"));
        widgets::OverlayHost::of(&window)->topDialog()->close();
        settle(4);
        shots.save(&window, QStringLiteral("checkout-save-again"));
        printerWorks = false;
        screen->saveAgainButton()->click();

        // Saved, the receipt not printed: the sale ends as paid and offers the receipt again.
        waitUntil([&] { return screen->reprintButton()->isVisible(); }, 8000);
        shots.save(&window, QStringLiteral("checkout-reprint"));
        printerWorks = true;
        waitUntil([&] { return !footer->reviewScreen(); }, 8000);

        // No verdict from the terminal: check the terminal; the staff answer behind the password.
        tapGood();
        screen = openReview();
        terminal.outcome = payment::PaymentOutcome::NoVerdict;
        screen->payButton()->click();
        waitUntil(stateIs(kiosk::CheckoutState::cardOutcomeUnknown));
        waitUntil([&] { return widgets::OverlayHost::of(&window)->dialogCount() > 1; });
        widgets::OverlayHost::of(&window)->topDialog()->close();
        settle(4);
        shots.save(&window, QStringLiteral("checkout-unknown"));
        screen->staffButton()->click();
        waitUntil([&] { return widgets::OverlayHost::of(&window)->dialogCount() > 1; });
        shots.save(&window, QStringLiteral("checkout-staff-password"));
        closeDialogs(window);
        delete page;
    }
    for (const QString &file : QDir(args.folder).entryList({QStringLiteral("kiosk-*.png")}))
        std::printf("shot: %s/%s\n", qPrintable(args.folder), qPrintable(file));
    return 0;
}
