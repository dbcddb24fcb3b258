// The basket footer and the invoice review screen as plain logic, over a recording payment port and
// save: tiles and counts, raise and delete, the review's rows, +/−, halls, payable and currency
// word, Pay's refusals, Exit, Show Sales Invoice's guards, and the one conversion of the payable
// to the terminal's Rials.
#include "kiosk/basketfooter.h"
#include "kiosk/invoicereview.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/pendingsalejournal.h"
#include "net/restclient.h"
#include "net/sharedcalls.h"
#include "core/connectionglobals.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using core::Json;
using kiosk::CheckoutState;

namespace {

// Records every amount; answers as told.
class RecordingPayment : public payment::PaymentPort {
public:
    // Amounts in the order they were asked for, in Rials whatever the shop's price type. An empty
    // list is how the tests prove that no charge reached the port.
    QList<qint64> charged;
    // Read when a charge runs, not when the fixture is built, so a test can decline the first
    // attempt and approve the next on the same kiosk.
    payment::TerminalResult answer = payment::TerminalResult::approve();
    QCoro::Task<payment::TerminalResult> chargeRials(QPointer<QObject>, payment::PaymentTerminalSettings, qint64 rials) override
    {
        // Recorded before the answer is given, so a declined attempt counts too: a decline
        // followed by an approval leaves two entries.
        charged << rials;
        co_return answer;
    }
    bool paymentInProgress() const override { return false; }
};

// A whole kiosk without widgets or a server: a real basket, journal, footer and checkout over
// fakes. The service lambdas capture this and read the public fields at each call, so a test may
// flip a field after construction and the next call sees it. For the same reason the object must
// stay where it was built.
struct Kiosk {
    QTemporaryDir folder;
    // Takes its default from the temporary folder, so it has to be declared after it.
    QString journalFolder = folder.path();
    std::unique_ptr<kiosk::PendingSaleJournal> journal;
    test::HoldingPresenter presenter;
    test::TestPage page{presenter};
    test::TestFooterHost host;
    RecordingPayment payment;
    // 9 is the tax percent and 1 the price type, which reads as Rial. A piece at 1000 therefore
    // costs 1090.
    core::GlobalSettings settings{9, 1};
    // Reset to nullopt to act as display settings that name no halls; the review then offers no
    // choice of hall.
    std::optional<std::vector<kiosk::KioskHall>> halls = std::vector<kiosk::KioskHall>{
        {kiosk::mainDiningHallId(), QStringLiteral("Main Dining Hall")}, {kiosk::takeawayHallId(), QStringLiteral("Takeaway")}};
    bool stocktaking = false;
    bool deskChosen = true;
    // Each document handed to the save, oldest first. Its size tells how many times a sale was
    // sent.
    std::vector<Json> saved;
    // The basket asks for the desk and the settings through these calls. The last one names the
    // attribute that holds the price, the same key under which taxedGood stores 1000.
    kiosk::Basket basket{kiosk::BasketServices{[this] { return deskChosen ? std::optional(test::cafeCashDesk()) : std::nullopt; },
                                               [this]() -> QCoro::Task<std::optional<core::GlobalSettings>> { co_return settings; },
                                               [] { return QStringLiteral("atb|1002"); }}};
    // Declared after the basket, journal, page, host and payment port it works with, so it is
    // destroyed before them.
    std::unique_ptr<kiosk::BasketFooterModel> footer;

    // Builds the journal first and the footer last, since the footer takes references to the
    // others, then waits for the first sale header. After construction a test can read
    // basket.saleHeader() without waiting.
    explicit Kiosk(QString journalIn = {})
    {
        // A given folder must replace the default before the journal is made from it.
        // noJournalNoCharge uses this to pass a folder that does not exist.
        if (!journalIn.isEmpty())
            journalFolder = journalIn;
        journal = std::make_unique<kiosk::PendingSaleJournal>(core::AppFolder(journalFolder));
        basket.setPresenter(&presenter);
        kiosk::FooterServices services;
        services.signedInUser = [] { return std::optional(core::adminUserId()); };
        services.cashDesk = [this] { return deskChosen ? std::optional(test::cafeCashDesk()) : std::nullopt; };
        services.underStocktaking = [this] { return stocktaking; };
        kiosk::CheckoutServices checkout;
        checkout.payment = &payment;
        // One configured terminal, so Pay has something to charge through. Its address is never
        // dialled here, because RecordingPayment ignores the settings it is given.
        checkout.terminals = []() -> QCoro::Task<payment::PaymentTerminalList> {
            payment::PaymentTerminalSettings t = payment::newDefaultPaymentTerminal();
            t.id = QStringLiteral("t1");
            t.terminalId = payment::PspKind::NovinPardakht;
            t.ip = QStringLiteral("127.0.0.1");
            t.port = QStringLiteral("1362");
            t.bankId = core::ObjectId::generate();
            co_return payment::PaymentTerminalList{t};
        };
        // The save always succeeds, with a fresh id and the number 5. The document is kept before
        // the reply is made, so tests can inspect exactly what the checkout sent.
        checkout.saveSale = [this](Json document) -> QCoro::Task<net::SaleSaveReply> {
            saved.push_back(document);
            net::SaleSaveReply reply;
            reply.data = Json{{"_id", core::ObjectId::generate().toHex().toStdString()}, {"docNumber", 5}, {"invoiceNumber", 5}};
            co_return reply;
        };
        checkout.underStocktaking = [this] { return stocktaking; };
        checkout.globalSettings = [this]() -> QCoro::Task<core::GlobalSettings> { co_return settings; };
        checkout.goodCodeForTestPrint = [] { return std::optional<QString>(); };
        checkout.groupPrintStations = [] { return std::optional<QList<core::GroupPrintStation>>(); };
        checkout.clock = &clock;
        kiosk::InvoiceReview::Sources sources;
        sources.globalSettings = [this]() -> QCoro::Task<core::GlobalSettings> { co_return settings; };
        // Starts from the empty settings and fills in only the halls, read at the moment the
        // review loads. Change halls before open(), not after.
        sources.displaySettings = [this]() -> QCoro::Task<kiosk::KioskDisplaySettings> {
            kiosk::KioskDisplaySettings d = kiosk::emptyKioskDisplaySettings();
            d.kioskHalls = halls;
            co_return d;
        };
        footer = std::make_unique<kiosk::BasketFooterModel>(basket, *journal, page, host, &presenter, services, checkout, sources);
        // Blocks until the header exists; without this the first add or header check in a test
        // would race with it.
        QCoro::waitFor(footer->newSaleHeaderForFooter());
    }

    // Adds one piece as a tap would, always under the same group, whose id and name rowsAndColumns
    // looks for in the review's row. Returns whether the footer took the good.
    bool add(const core::KioskGood &good)
    {
        const kiosk::KioskGroup group{core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60100000001")), QStringLiteral("Hot Coffee")};
        return QCoro::waitFor(footer->addGoodToBasket(good, group, 1));
    }
    kiosk::InvoiceReview *open()
    {
        // Launched rather than awaited: the footer counts as showing the invoice until the review
        // is left, so waiting here for the call to end could block the test.
        core::launch(footer->showSalesInvoice(), QStringLiteral("test"));
        // The screen being shown is not enough; the display settings must have arrived too, or
        // hall checks would run against a half-loaded review. On a time-out the result is null,
        // which is why callers verify the pointer first.
        if (!test::waitUntil([this] { return host.shown && host.shown->displaySettings(); }))
            return nullptr;
        return host.shown;
    }
    // Factor 0.001: a wait of one second in the checkout takes about a millisecond.
    core::ScaledClock clock{0.001};
};

// Gives a port on which nothing listens: the system picks a free one, and the server closes as it
// goes out of scope on return. Connecting there is refused at once.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// 1000 a piece, 9 % tax, plenty in stock.
core::KioskGood taxedGood(const char *name = "Tea")
{
    // atb|1002 is the price, and atb|1001 comes back as the row's goodCode in rowsAndColumns.
    core::KioskGood good = test::makeGood({{"atb|1002", 1000}, {"atb|1007", true}, {"atb|1003", "Number"}, {"atb|1004", true},
                                           {"atb|1001", "T01"}});
    good.goodName = QString::fromLatin1(name);
    return good;
}

} // namespace

class TestInvoiceReview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initKioskTests(); }
    void init() { test::setUpTest(); }

    void footerTiles()
    {
        Kiosk k;
        // Attached before the first add, since it has to see all four scroll requests.
        QSignalSpy scrolled(k.footer.get(), &kiosk::BasketFooterModel::scrollToItem);
        // The same tea is added three times, so the later adds raise its existing line instead of
        // making new ones.
        const auto tea = taxedGood("Tea");
        const auto cake = taxedGood("Cake");
        QVERIFY(k.add(tea));
        QVERIFY(k.add(cake));
        QVERIFY(k.add(tea));
        QVERIFY(k.add(tea));
        // A copy, and the removals below depend on it: the line ids stay usable after the footer's
        // own list has shrunk and the tea has moved from index 1 to 0.
        const auto tiles = k.footer->tiles();
        QCOMPARE(tiles.size(), size_t(2));
        QCOMPARE(tiles[0].name, QStringLiteral("Cake")); // newest line first
        QCOMPARE(tiles[1].name, QStringLiteral("Tea"));
        QCOMPARE(tiles[1].countText, QStringLiteral("3"));
        QVERIFY(tiles[1].lastTouched && !tiles[0].lastTouched);
        // New lines at item 0; the tea line, first of two, at item 1.
        QCOMPARE(scrolled.size(), 4);
        QCOMPARE(scrolled[0][0].toInt(), 0);
        QCOMPARE(scrolled[1][0].toInt(), 0);
        QCOMPARE(scrolled[2][0].toInt(), 1);

        // The tea goes from 3 to 2 and keeps its tile; the cake, at 1, loses its line. Two more
        // steps take the tea to 0.
        QCoro::waitFor(k.footer->removeOrDecrementLine(tiles[1].lineId));
        QCOMPARE(k.footer->tiles()[1].countText, QStringLiteral("2"));
        QCoro::waitFor(k.footer->removeOrDecrementLine(tiles[0].lineId));
        QCOMPARE(k.footer->tiles().size(), size_t(1));
        QVERIFY(k.host.footerVisible);
        QCoro::waitFor(k.footer->removeOrDecrementLine(tiles[1].lineId));
        QCoro::waitFor(k.footer->removeOrDecrementLine(tiles[1].lineId));
        QVERIFY(k.basket.lines().empty());
        QVERIFY(!k.host.footerVisible); // the last line gone: the footer hides
    }

    void deleteSalesInvoiceStartsOver()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        // Copied out, because deleting replaces the header and the old id is needed for the
        // comparison.
        const core::ObjectId before = k.basket.saleHeader()->checkID;
        QCoro::waitFor(k.footer->deleteSalesInvoice());
        QVERIFY(k.basket.lines().empty());
        QVERIFY(k.basket.saleHeader()->checkID != before);
        QVERIFY(!k.host.footerVisible);
    }

    void anonymousPos()
    {
        Kiosk k;
        // The constructor already made a header with a desk, so the desk is taken away and a
        // header asked for again to reach the refusal.
        k.deskChosen = false;
        QCoro::waitFor(k.footer->newSaleHeaderForFooter());
        QCOMPARE(k.presenter.messages.back().title, QStringLiteral("Anonymous POS!"));
        QCOMPARE(k.presenter.messages.back().text, QStringLiteral("POS Id Not Found!"));
        QVERIFY(k.presenter.messages.back().errorIcon);
    }

    void showSalesInvoiceGuards()
    {
        Kiosk k;
        QCoro::waitFor(k.footer->showSalesInvoice()); // an empty basket opens nothing
        QCOMPARE(k.host.reviewsOpened, 0);
        QVERIFY(!k.host.footerVisible); // and the footer hides
        QVERIFY(k.add(taxedGood()));
        k.host.footerVisible = true; // a good shows it again
        k.stocktaking = true;
        QCoro::waitFor(k.footer->showSalesInvoice());
        QCOMPARE(k.host.reviewsOpened, 0);
        QVERIFY(!k.presenter.messages.empty());
        QCOMPARE(k.presenter.messages.back().text, QStringLiteral("This warehouse is under stocktaking"));
        k.stocktaking = false;
        core::launch(k.footer->showSalesInvoice(), QStringLiteral("test"));
        core::launch(k.footer->showSalesInvoice(), QStringLiteral("test"));
        QVERIFY(test::waitUntil([&] { return k.host.shown != nullptr; }));
        // Leaves time for a second screen to appear; counting straight after the first one shows
        // could miss it.
        test::spin(20);
        QCOMPARE(k.host.reviewsOpened, 1); // a double tap opens one screen
        QVERIFY(k.footer->showingInvoice());
        QVERIFY(k.host.shown->exit());
        QVERIFY(test::waitUntil([&] { return !k.footer->showingInvoice(); }));
    }

    void startsInTheMainHall_data()
    {
        QTest::addColumn<bool>("withHalls");
        QTest::newRow("halls offered") << true;
        QTest::newRow("no halls in the display settings") << false;
    }
    void startsInTheMainHall()
    {
        QFETCH(bool, withHalls);
        Kiosk k;
        // Must happen before open(), which is when the display settings are read.
        if (!withHalls)
            k.halls.reset();
        QVERIFY(k.add(taxedGood()));
        // The takeaway hall is set first, so finding the main hall after opening proves that the
        // review resets it and does not merely keep a default.
        QVERIFY(k.basket.setKioskHall(kiosk::takeawayHallId()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QVERIFY(review->loaded());
        QCOMPARE(k.basket.saleHeader()->kioskHallId, std::optional(kiosk::mainDiningHallId()));
        if (!withHalls) {
            QVERIFY(!review->hallChoices());
            return;
        }
        // A copy, so it has to be fetched again after chooseHall() to see the new choice.
        auto choices = *review->hallChoices();
        QCOMPARE(choices.size(), size_t(2));
        QVERIFY(choices[0].chosen && !choices[1].chosen);
        QVERIFY(review->chooseHall(kiosk::takeawayHallId()));
        choices = *review->hallChoices();
        QVERIFY(!choices[0].chosen && choices[1].chosen);
        QCOMPARE(k.basket.saleHeader()->kioskHallId, std::optional(kiosk::takeawayHallId()));
        // The saved sale carries the chosen hall.
        QCoro::waitFor(review->pay());
        QVERIFY(test::waitUntil([&] { return k.saved.size() == 1; }));
        QCOMPARE(QString::fromStdString(k.saved[0]["header"]["kioskHallId"].get<std::string>()), kiosk::takeawayHallId().toHex());
    }

    // "+" on a taxable line (9 %, 1000, 1 to 2): 2000, 180, 2180; "−" twice removes it.
    void quantities()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        const int restartsBefore = k.page.idleRestarts;
        QVERIFY(QCoro::waitFor(review->changeLineQuantity(review->rows().front(), 1)));
        QVERIFY(k.page.idleRestarts > restartsBefore); // a touch is activity
        const Json row = review->rows().front();
        QCOMPARE(row["count"].get<double>(), 2.0);
        QCOMPARE(row["tax"].get<qint64>(), qint64(180));
        QCOMPARE(row["totalPrice"].get<qint64>(), qint64(2180));
        QCOMPARE(k.basket.saleHeader()->totalTax, qint64(180));
        QCOMPARE(k.basket.saleHeader()->payable, qint64(2180));
        QCOMPARE(review->payableText(), QStringLiteral("2,180"));
        QVERIFY(QCoro::waitFor(review->changeLineQuantity(row, -1)));
        QCOMPARE(review->rows().front()["totalPrice"].get<qint64>(), qint64(1090));
        // The same row, still saying 2, is passed again although the line now stands at 1, and the
        // line goes. The row only identifies the line; the change applies to the basket's current
        // count.
        QVERIFY(QCoro::waitFor(review->changeLineQuantity(row, -1)));
        QVERIFY(review->rows().empty());
        QCOMPARE(review->payableText(), QStringLiteral("0"));
        QVERIFY(!review->payEnabled());
        QCOMPARE(review->payRefusal()->text.en, QStringLiteral("The basket is empty"));
        QVERIFY(!QCoro::waitFor(review->changeLineQuantity(row, 1))); // the line is gone
        // Called although Pay is disabled: pay() must refuse an empty basket itself and not rely
        // on the button.
        QCoro::waitFor(review->pay());
        QVERIFY(k.payment.charged.isEmpty());
    }

    // "+" here keeps the basket's stock rule, as the footer does: no sale beyond the stock.
    void raiseBeyondStockRefused()
    {
        Kiosk k;
        Json fields = {{"atb|1002", 1000}, {"atb|1003", "Number"}};
        fields.update(test::stockAt(1));
        // Takes the only piece in stock, so the raise from 1 to 2 below has to be refused and the
        // count stay at 1.
        QVERIFY(k.add(test::makeGood(fields)));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QVERIFY(!QCoro::waitFor(review->changeLineQuantity(review->rows().front(), 1)));
        QCOMPARE(k.basket.lines().front().count, 1.0);
        QVERIFY(k.presenter.messages.back().text.startsWith(QStringLiteral("The product is not available")));
    }

    void rowsAndColumns()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        const Json row = review->rows().front();
        const Json detail = kiosk::saleDetailToJson(k.basket.lines().front());
        // Each field of the saved detail must also be in the row. The size check after it then
        // allows only the two added keys, as goodGroupID is already among the detail's.
        for (auto it = detail.begin(); it != detail.end(); ++it)
            QVERIFY2(row.contains(it.key()), it.key().c_str());
        QCOMPARE(row.size(), detail.size() + 2); // goodCode and goodGroupName added, goodGroupID replaced
        QCOMPARE(QString::fromStdString(row["goodCode"].get<std::string>()), QStringLiteral("T01"));
        QCOMPARE(QString::fromStdString(row["goodGroupName"].get<std::string>()), QStringLiteral("Hot Coffee"));
        QCOMPARE(QString::fromStdString(row["goodGroupID"].get<std::string>()), QStringLiteral("67a1b2c3d4e5f60100000001"));
        // Each column becomes key/displayType/alignment, so one comparison covers order and
        // format. "count/n/l" has both set; "goodName//" has neither.
        QStringList keys;
        for (const auto &column : kiosk::reviewColumns())
            keys << column.key + QLatin1Char('/') + column.displayType + QLatin1Char('/') + column.alignment;
        QCOMPARE(keys, (QStringList{"goodGroupName//", "goodName//", "count/n/l", "unitPrice/m/l", "totalPrice/m/l"}));
        QCOMPARE(kiosk::reviewColumns()[3].caption.fa, QStringLiteral("قیمت واحد"));
    }

    void currencyWords_data()
    {
        QTest::addColumn<qint64>("priceType");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("fa");
        // 0 and 5 lie outside the named types 1 to 4 and both fall back to Rial.
        QTest::newRow("0") << qint64(0) << "Rial" << "ریال";
        QTest::newRow("1") << qint64(1) << "Rial" << "ریال";
        QTest::newRow("2") << qint64(2) << "Toman" << "تومان";
        QTest::newRow("3") << qint64(3) << "Dollar" << "دلار";
        QTest::newRow("4") << qint64(4) << "Euro" << "یورو";
        QTest::newRow("5") << qint64(5) << "Rial" << "ریال";
    }
    void currencyWords()
    {
        QFETCH(qint64, priceType);
        QFETCH(QString, en);
        QFETCH(QString, fa);
        Kiosk k;
        k.settings.priceType = priceType;
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QCOMPARE(review->currencyWord(), en);
        // The review stays open across the switch: the word is worked out at each call, in the
        // language of that moment.
        core::setCurrentLanguage(core::Language::Persian);
        QCOMPARE(review->currencyWord(), fa);
        QCOMPARE(kiosk::InvoiceReview::payableLabel().text(), QStringLiteral("قابل پرداخت"));
        core::setCurrentLanguage(core::Language::English);
        // Dollar and Euro shops are told before Pay.
        QCOMPARE(review->payEnabled(), priceType != 3 && priceType != 4);
    }

    // A Toman shop: the terminal is asked for ten Rials a Toman, the document keeps Tomans.
    void tomanShop()
    {
        Kiosk k;
        k.settings.priceType = 2;
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QCoro::waitFor(review->pay());
        QVERIFY(test::waitUntil([&] { return k.footer->checkout()->state() == CheckoutState::finished; }));
        // 1000 plus 9 % is 1090 Tomans, and times ten 10900 Rials. The document below still says
        // 1090.
        QCOMPARE(k.payment.charged, QList<qint64>{10900});
        QCOMPARE(k.saved[0]["header"]["getByBank1"].get<qint64>(), qint64(1090));
    }

    void exitBeforeAndAfterPay()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QSignalSpy completed(k.footer->checkout(), &kiosk::CheckoutFlow::saleCompleted);
        QVERIFY(review->exit());
        QVERIFY(test::waitUntil([&] { return k.host.shown == nullptr; }));
        QCOMPARE(completed.size(), 0); // Exit before paying leaves the sale as it is
        QCOMPARE(k.basket.lines().size(), size_t(1));
        // True means the reset was accepted; the lines are cleared a little later, hence the wait.
        QVERIFY(k.footer->startOver()); // the idle reset: nothing holds the basket
        QVERIFY(test::waitUntil([&] { return k.basket.lines().empty(); }));
    }

    void declineOffersPayAgain()
    {
        Kiosk k;
        k.payment.answer = payment::TerminalResult::decline(QStringLiteral("51"));
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QCoro::waitFor(review->pay());
        // A decline has to undo the whole attempt: state back to ready, basket unlocked, no
        // journal entry left. Otherwise the second pay() could not start afresh.
        QCOMPARE(k.footer->checkout()->state(), CheckoutState::ready);
        QCOMPARE(k.footer->checkout()->payButton().state, kiosk::PayButtonState::fail);
        QVERIFY(!k.basket.isLocked());
        QVERIFY(k.journal->entries().empty());
        QVERIFY(review->payEnabled());
        k.payment.answer = payment::TerminalResult::approve();
        QCoro::waitFor(review->pay());
        QVERIFY(test::waitUntil([&] { return k.footer->checkout()->state() == CheckoutState::finished; }));
        QCOMPARE(k.payment.charged.size(), 2);
        // Both attempts were one sale: the same ids went to the server once.
        QCOMPARE(k.saved.size(), size_t(1));
    }

    // With the server unreachable the load still ends: empty settings, no halls, the main hall.
    void loadWithoutServer()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        QVERIFY(k.basket.setKioskHall(kiosk::takeawayHallId()));
        auto &globals = core::connectionGlobals();
        globals.host = QStringLiteral("127.0.0.1");
        globals.port = QString::number(closedPort());
        globals.setStandardTimeouts();
        core::ScaledClock fast(0.01);
        net::restEnvironment().clock = &fast;
        // Settings cached by an earlier test would answer in place of the unreachable server.
        net::globalSettingsCache().reset();
        kiosk::CheckoutFlow flow(k.basket, *k.journal, k.page, &k.presenter);
        // Built by hand without a Sources argument, because the fixture's own review is fed by
        // fakes and would never try the network.
        kiosk::InvoiceReview review(k.basket, flow, k.page); // the server's own sources
        QSignalSpy changed(&review, &kiosk::InvoiceReview::changed);
        QCoro::waitFor(review.kioskScreenInit());
        // Put back before the checks, since a failing QVERIFY returns at once and would leave the
        // shared environment pointing at a local clock that is gone.
        net::restEnvironment().clock = nullptr;
        QVERIFY(review.loaded());
        QCOMPARE(*review.globalSettings(), core::emptyGlobalSettings());
        QVERIFY(review.displaySettings() && !review.displaySettings()->kioskHalls);
        QVERIFY(!review.hallChoices());
        QCOMPARE(k.basket.saleHeader()->kioskHallId, std::optional(kiosk::mainDiningHallId()));
        QVERIFY(changed.size() >= 1);
    }

    // A review screen closed before its loads finish is not redrawn, and nothing touches it.
    void closedBeforeTheLoadEnds()
    {
        Kiosk k;
        QVERIFY(k.add(taxedGood()));
        kiosk::Completion<core::GlobalSettings> settings;
        kiosk::InvoiceReview::Sources sources;
        sources.globalSettings = [settings]() -> QCoro::Task<core::GlobalSettings> { co_return co_await settings.wait(); };
        kiosk::CheckoutFlow flow(k.basket, *k.journal, k.page, &k.presenter);
        auto review = std::make_unique<kiosk::InvoiceReview>(k.basket, flow, k.page, sources);
        int changed = 0;
        connect(review.get(), &kiosk::InvoiceReview::changed, this, [&] { ++changed; });
        core::launch(review->kioskScreenInit(), QStringLiteral("test"));
        // Lets the load reach its wait, so the review is destroyed with a request really pending.
        test::spin(10);
        review.reset();
        // Wakes the suspended load after its review is gone; the spin that follows gives it time
        // to run on and do any harm.
        settings.complete(core::GlobalSettings{9, 2});
        test::spin(20);
        QCOMPARE(changed, 0);
    }

    // Without a journal to write the sale into, no amount leaves the kiosk.
    void noJournalNoCharge()
    {
        QTemporaryDir dir;
        // The folder is never created, so the journal entry cannot be written. As that write comes
        // before the charge, the sale stops with nothing asked of the terminal and the basket free
        // again.
        Kiosk k(dir.filePath(QStringLiteral("missing/folder")));
        QVERIFY(k.add(taxedGood()));
        kiosk::InvoiceReview *review = k.open();
        QVERIFY(review);
        QCoro::waitFor(review->pay());
        QVERIFY(k.payment.charged.isEmpty());
        QVERIFY(k.saved.empty());
        QCOMPARE(k.footer->checkout()->state(), CheckoutState::ready);
        QVERIFY(!k.basket.isLocked());
        // Only the start is compared, because the reason after the colon depends on the system.
        QVERIFY(k.presenter.messages.back().text.startsWith(
            QStringLiteral("The sale could not be written to the pending-sale journal, so no card payment was started: ")));
    }
};

// Runs on a core application without a display, which is enough as no widget is made here.
QTEST_GUILESS_MAIN(TestInvoiceReview)
#include "tst_invoicereview.moc"
