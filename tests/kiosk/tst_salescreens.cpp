// The sale's screens on the kiosk page, offscreen against brelo-sim, the four simulated terminals
// and the virtual receipt printers: the basket footer (tiles newest first, their counts, delete,
// Delete Sales Invoice), the invoice review screen (rows, +/−, payable and currency word, Exit) and
// what the checkout shows on it (card prompt, countdown, save again, the terminal to check, the
// receipt to print again).
#include "core/localsettings.h"
#include "kiosk/checkouttesting.h"
#include "kiosk/ui/checkoutscreen.h"
#include "kiosk/ui/footerpanel.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskintroscreen.h"
#include "kiosk/ui/kioskpage.h"
#include "core/helpers.h"
#include "sim/server/simserver.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/gridmodel.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"

#include <QLabel>
#include <QtTest>

using namespace brelo;
using namespace brelo::kiosk::ui;
using namespace std::chrono_literals;
using kiosk::CheckoutState;
using sim::ScriptedReply;

namespace {

// Seconds pass ten times faster; minutes (the idle timer) as they are.
class PageClock : public core::Clock {
public:
    std::chrono::milliseconds scaled(std::chrono::milliseconds wanted) const override
    {
        return wanted >= 1min ? wanted : wanted / 10;
    }
};

struct SaleFixture {
    test::CheckoutShop shop;
    PageClock pageClock;
    core::ScaledClock checkoutClock{0.01};
    QWidget window;
    std::unique_ptr<KioskPage> page;

    explicit SaleFixture(int provider = payment::PspKind::NovinPardakht, double checkoutScale = 0.01)
        : shop(provider), checkoutClock(checkoutScale)
    {
        core::LocalSettings &local = core::localSettings();
        local.serverIp = QStringLiteral("127.0.0.1");
        local.serverPort = QString::number(shop.server.sim.port());
        local.selectedGroups.reset();
        local.excludedGroups.reset();
        local.numberOfColumns = 3;
        local.timeOfOut = 3;
        window.resize(1280, 800);
        widgets::OverlayHost::ensure(&window);
        window.show();
        KioskPageServices s;
        s.dialogs = &shop.presenter;
        s.cashDesk = [] { return std::optional(test::cafeCashDesk()); };
        s.user = [] { return std::optional(KioskUser{core::adminUserId(), QStringLiteral("Admin")}); };
        s.clock = &pageClock;
        s.journal = shop.journal.get();
        s.checkout = shop.checkoutServices();
        s.checkout.clock = &checkoutClock;
        s.assetsFolder = QStringLiteral(BRELO_SOURCE_DIR "/assets");
        page = std::make_unique<KioskPage>(s, &window);
        page->setGeometry(window.rect());
        page->show();
    }
    ~SaleFixture()
    {
        page.reset();
        while (auto *top = widgets::OverlayHost::of(&window)->topDialog())
            top->close();
    }
    bool start()
    {
        QTest::mouseClick(page->intro(), Qt::LeftButton, {}, page->intro()->rect().center());
        return test::waitUntil([this] {
            KioskBody *b = page->body();
            return b && !b->showsLoading() && !b->goods().empty() && !b->grid()->introRunning();
        });
    }
    void tapTile(int index)
    {
        KioskGoodsGrid *grid = page->body()->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(index).center().toPoint());
    }
    // Taps until the basket holds `lines` lines.
    bool tapGoods(std::initializer_list<int> tiles, size_t lines)
    {
        for (int t : tiles)
            tapTile(t);
        return test::waitUntil([&] { return page->basket() && page->basket()->lines().size() == lines; });
    }
    BasketFooter *footer() const { return page->kioskLayout() ? page->kioskLayout()->findChild<BasketFooter *>() : nullptr; }
    bool footerShown() const { return page->kioskLayout() && page->kioskLayout()->footerMount()->isVisible(); }
    CheckoutScreen *screen() const { return footer() ? footer()->reviewScreen() : nullptr; }
    // Show Sales Invoice pressed, until the review screen shows its grid.
    CheckoutScreen *openReview()
    {
        QTest::mouseClick(footer()->invoiceButton(), Qt::LeftButton);
        if (!test::waitUntil([this] { return screen() && !screen()->showsLoading() && screen()->review().displaySettings(); }))
            return nullptr;
        return screen();
    }
    kiosk::CheckoutFlow &flow() { return screen()->review().checkout(); }
    void press(widgets::ProgressButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

QString payText(CheckoutScreen *s) { return s->payButton()->shownText(); }

} // namespace

class TestSaleScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english | test::theme); }
    void init() { test::setUpTest(); }

    // Three taps, two on one good: two tiles, the newest first, the twice-tapped one counting "2".
    // Its delete button counts it down, Delete Sales Invoice empties the basket and hides the footer.
    void footerShowsTheLinesNewestFirst()
    {
        SaleFixture f;
        QVERIFY(f.start());
        const auto goods = f.page->body()->goods();
        QVERIFY(f.tapGoods({0, 1, 0}, 2));
        QTRY_COMPARE(f.page->basket()->lines().front().count, 2.0);
        BasketFooter *footer = f.footer();
        QVERIFY(footer);
        QTRY_VERIFY(f.footerShown());
        QVERIFY(!footer->showsLoading());
        FooterLineWheel *wheel = footer->wheel();
        QTRY_COMPARE(wheel->tiles().size(), size_t(2));
        QCOMPARE(wheel->tiles()[0].name, goods[1].goodName);
        QCOMPARE(wheel->tiles()[0].countText, QStringLiteral("1"));
        QCOMPARE(wheel->tiles()[1].name, goods[0].goodName);
        QCOMPARE(wheel->tiles()[1].countText, QStringLiteral("2"));
        // The newest tile sits at the strip's start (the left in English).
        QVERIFY(wheel->tileRect(0).left() < wheel->tileRect(1).left());

        wheel->scrollToItem(0);
        QTRY_VERIFY(!wheel->scrolling());
        QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->deleteButtonRect(1).center().toPoint());
        QTRY_COMPARE(wheel->tiles()[1].countText, QStringLiteral("1"));
        QTest::mouseClick(wheel, Qt::LeftButton, {}, wheel->deleteButtonRect(0).center().toPoint());
        QTRY_COMPARE(wheel->tiles().size(), size_t(1));
        QCOMPARE(wheel->tiles()[0].name, goods[0].goodName);

        QTest::mouseClick(footer->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.footerShown());
        QVERIFY(f.page->basket()->lines().empty());
        QVERIFY(f.page->basket()->saleHeader().has_value());
    }

    // The review screen: one row per line, "+" and "−" change the basket and the payable shown
    // with the shop's currency word; "−" on a count of 1 removes the row; Exit closes the screen.
    void reviewScreenChangesTheBasket()
    {
        SaleFixture f;
        QVERIFY(f.start());
        QVERIFY(f.tapGoods({0, 1}, 2));
        CheckoutScreen *screen = f.openReview();
        QVERIFY(screen);
        QCOMPARE(screen->grid()->model().rowCount(), 2);
        QCOMPARE(screen->payableLabel()->text(), core::formatThousands(f.page->basket()->saleHeader()->payable));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("currencyWord"))->text(), QStringLiteral("Rial"));
        QVERIFY(screen->payButton()->isEnabled());
        QVERIFY(screen->cardPromptLabel()->text().isEmpty());

        const kiosk::SaleDetail first = f.page->basket()->lines().front();
        const qint64 before = f.page->basket()->saleHeader()->payable;
        screen->pressRowButton(first.id, 1);
        QTRY_COMPARE(f.page->basket()->lines().front().count, 2.0);
        QTRY_VERIFY(f.page->basket()->saleHeader()->payable > before);
        QTRY_COMPARE(screen->payableLabel()->text(), core::formatThousands(f.page->basket()->saleHeader()->payable));
        screen->pressRowButton(first.id, -1);
        QTRY_COMPARE(f.page->basket()->lines().front().count, 1.0);
        screen->pressRowButton(first.id, -1);
        QTRY_COMPARE(screen->grid()->model().rowCount(), 1);
        QCOMPARE(f.page->basket()->lines().size(), size_t(1));

        f.press(screen->exitButton());
        QTRY_VERIFY(!f.screen());
        QVERIFY(f.footerShown()); // the basket still has its line
    }

    // A sale of three goods on each terminal: the card prompt while the amount is at the terminal,
    // then the countdown on Pay, one saved sale and one receipt; the screen closes, a new basket.
    void payOnEachTerminal_data()
    {
        QTest::addColumn<int>("provider");
        QTest::newRow("Novin Pardakht") << int(payment::PspKind::NovinPardakht);
        QTest::newRow("Beh Pardakht") << int(payment::PspKind::BehPardakht);
        QTest::newRow("Iran Kish") << int(payment::PspKind::IranKish);
        QTest::newRow("Saman Kish") << int(payment::PspKind::SamanKish);
    }
    void payOnEachTerminal()
    {
        QFETCH(int, provider);
        SaleFixture f(provider, 0.2);
        f.shop.simulatorOf(provider).script.delayMs = 400;
        QVERIFY(f.start());
        QVERIFY(f.tapGoods({0, 1, 2}, 3));
        CheckoutScreen *screen = f.openReview();
        QVERIFY(screen);
        const QString cardPrompt = kiosk::CheckoutFlow::cardPromptText().text();
        f.press(screen->payButton());
        QTRY_COMPARE(screen->cardPromptLabel()->text(), cardPrompt);
        QCOMPARE(screen->payButton()->state(), widgets::ProgressButtonState::loading);
        QVERIFY(screen->exitButton()->isHidden()); // the basket is held
        QTRY_VERIFY_WITH_TIMEOUT(payText(screen).startsWith(QStringLiteral("Payment Completed (")), 5000);
        QCOMPARE(screen->payButton()->state(), widgets::ProgressButtonState::inactive);
        QVERIFY(screen->cardPromptLabel()->text().isEmpty());
        QVERIFY(screen->noticeLabel()->isHidden());
        QCOMPARE(f.shop.terminalRequests(), 1);
        QCOMPARE(f.shop.savedDocuments(), 1);
        QTRY_COMPARE(test::CheckoutShop::jobs(f.shop.counter), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen(), 5000);
        QTRY_VERIFY(f.page->basket()->lines().empty());
        QVERIFY(!f.footerShown());
        QVERIFY(f.shop.journal->entries().empty());
        // The next customer's tap starts the next sale in the footer.
        f.tapTile(1);
        QTRY_VERIFY(f.footerShown());
        QTRY_COMPARE(f.footer()->wheel()->tiles().size(), size_t(1));
    }

    // Charged, the save refused: the screen offers only "Save again" (no Pay, no Exit); pressed,
    // the same sale is saved and the countdown runs.
    void chargedUnsavedSaleOffersOnlySaveAgain()
    {
        SaleFixture f;
        f.shop.server.sim.script(QStringLiteral("Sale/save"),
                                 ScriptedReply::json(203, {{"message", "goodIsInStockTaking"}, {"data", "Espresso"}}).once());
        QVERIFY(f.start());
        QVERIFY(f.tapGoods({0}, 1));
        CheckoutScreen *screen = f.openReview();
        QVERIFY(screen);
        f.press(screen->payButton());
        QTRY_COMPARE(f.flow().state(), CheckoutState::saveFailed);
        QTRY_VERIFY(screen->saveAgainButton()->isVisible());
        QVERIFY(!screen->noticeLabel()->text().isEmpty());
        QVERIFY(payText(screen).endsWith(QStringLiteral("Sale not saved")));
        QVERIFY(screen->exitButton()->isHidden());
        QVERIFY(!screen->review().payEnabled());
        QCOMPARE(f.shop.savedDocuments(), 0);
        f.shop.presenter.closeAll();
        f.press(screen->saveAgainButton());
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen(), 5000);
        QCOMPARE(f.shop.savedDocuments(), 1);
        QCOMPARE(f.shop.terminalRequests(), 1);
        QVERIFY(f.shop.journal->entries().empty());
    }

    // The terminal gives no verdict: "check the terminal", the staff questions, and Pay not offered.
    void unknownCardOutcomeAsksForStaff()
    {
        SaleFixture f;
        f.shop.novin.script.mode = termsim::ReplyScript::Silent;
        QVERIFY(f.start());
        QVERIFY(f.tapGoods({0}, 1));
        CheckoutScreen *screen = f.openReview();
        QVERIFY(screen);
        f.press(screen->payButton());
        QTRY_VERIFY_WITH_TIMEOUT(f.flow().state() == CheckoutState::cardOutcomeUnknown, 8000);
        QTRY_VERIFY(screen->staffButton()->isVisible());
        QVERIFY(screen->noticeLabel()->text().contains(QStringLiteral("check the terminal")));
        QVERIFY(payText(screen).endsWith(QStringLiteral("Check the terminal")));
        QVERIFY(!screen->saveAgainButton()->isVisible());
        QVERIFY(screen->exitButton()->isHidden());
        QVERIFY(!screen->review().payEnabled());
        QCOMPARE(f.shop.journalStates(), QStringList{QStringLiteral("cardOutcomeUnknown")});
    }

    // Saved, the receipt printer away: the sale ends as paid, and the receipt prints again once
    // the printer is back.
    void receiptFailureOffersReprint()
    {
        SaleFixture f(payment::PspKind::NovinPardakht, 1.0);
        const quint16 counter = f.shop.printerPorts.take(test::counterPrinter);
        QVERIFY(f.start());
        QVERIFY(f.tapGoods({0}, 1));
        CheckoutScreen *screen = f.openReview();
        QVERIFY(screen);
        f.press(screen->payButton());
        QTRY_VERIFY_WITH_TIMEOUT(screen->reprintButton()->isVisible(), 5000);
        QCOMPARE(f.shop.savedDocuments(), 1);
        QVERIFY(payText(screen).startsWith(QStringLiteral("Payment Completed (")));
        f.shop.presenter.closeAll();
        f.shop.printerPorts.insert(test::counterPrinter, counter);
        f.press(screen->reprintButton());
        QTRY_COMPARE(test::CheckoutShop::jobs(f.shop.counter), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen(), 8000);
    }
};

QTEST_MAIN(TestSaleScreens)
#include "tst_salescreens.moc"
