/*
 * Builds a whole checkout in one object and gives a test the steps to drive it. The CheckoutShop
 * constructor starts the simulators, ties the print service, receipts, basket and footer together,
 * and waits for the footer's sale header. A test then calls pick, openReview and pay in that
 * order: the amount goes through the dispatcher and QuickProtocols to a simulated terminal, the
 * sale to the server, and the receipt to a virtual printer. Most settings a test changes are plain
 * fields read through lambdas at the time of use, so they can be changed after construction.
 */
#pragma once
// The shop a checkout test runs in: brelo-sim with the sample café (signed in), the four simulated
// card terminals, three virtual receipt printers (counter, kitchen, bar), the real print service
// and dispatcher over short time-outs, a pending-sale journal in a fresh folder, and the basket
// footer with its review screen and checkout, the page around them played by the test.
#include "core/clock.h"
#include "core/localsettings.h"
#include "kiosk/basket.h"
#include "kiosk/basketfooter.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/completion.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/receiptdata.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "payment/behpardakht.h"
#include "payment/irankish.h"
#include "payment/novinpardakht.h"
#include "payment/paymentdispatcher.h"
#include "payment/samankish.h"
#include "printing/printservice.h"
#include "printing/socketprinter.h"
#include "sim/printer/virtualprinter.h"
#include "sim/terminals/providersims.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace brelo::test {

inline const QString mellatBank = QStringLiteral("67a1b2c3d4e5f60400000001");
inline const QString hotCoffee = QStringLiteral("67a1b2c3d4e5f60100000001");
inline const QString coldCoffee = QStringLiteral("67a1b2c3d4e5f60100000002");
inline const QString teas = QStringLiteral("67a1b2c3d4e5f60100000003");
// The constructor adds designs with these two ids to the server, and the receipt settings name the
// same ids.
inline const QString receiptDesignId = QStringLiteral("67a1b2c3d4e5f606000000a1");
inline const QString ticketDesignId = QStringLiteral("67a1b2c3d4e5f606000000a2");
// Both the simulator and TestSamanKey use this value, so the two ends of the exchange agree.
inline const QByteArray samanKey = QByteArray::fromHex("0123456789abcdef");
inline const QString counterPrinter = QStringLiteral("Counter");

// A small receipt without a goods table (the table view is not part of these tests): the document
// and invoice numbers, the payable, the payment text and the hall, and the document number as a QR
// code. `type` "receiptWithoutCustomer" for the receipt, "receiptExternal" for a ticket.
inline core::Json smallReceiptDesign(const QString &id, const char *type)
{
    // printType is left empty here and filled in below. 4278190080 is 0xFF000000, opaque black.
    core::Json design = core::Json::parse(R"({"printType":"","paperW":72,"paperH":60,"printerDPI":203,
      "defaultTitleFontName":"IRANSans","defaultTitleFontSize":9,"defaultTitleFontColor":4278190080,
      "defaultTextFontName":"IRANSans","defaultTextFontSize":9,"defaultTextFontColor":4278190080,
      "textFields":[{"positionX":40,"positionY":6,"text":"Brelo Cafe","fontSize":14,"fontWeight":7}],
      "fieldFields":[{"fieldName":"i|docNumber","positionX":8,"positionY":30},
                     {"fieldName":"i|payable","positionX":8,"positionY":46,"valueType":"m"},
                     {"fieldName":"i|paymentMethod","positionX":8,"positionY":62},
                     {"fieldName":"i|kioskHallName","positionX":8,"positionY":78},
                     {"fieldName":"i|docNumber","positionX":60,"positionY":96,"isBarcode":true,"barcodeHeight":60}]})");
    design["_id"] = id.toStdString();
    design["name"] = type;
    // Has to be an exact kind name, as printDesignFromJson refuses a kind in the wrong case.
    design["printType"] = type;
    return design;
}

// The four exchanges over the real wire code with short time-outs.
class QuickProtocols : public payment::PaymentProtocols {
public:
    // Long enough for a loaded machine; the time-out rows wait this long for the silent terminal.
    payment::ExchangeTimeouts timeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(1500)};
    // Here the port comes before the amount and both are qint64, so swapping them would still
    // compile. samanKish and behPardakht take the amount first, with the address between the two.
    QCoro::Task<payment::TerminalResult> novinPardakht(QString ip, qint64 port, qint64 rials) override
    {
        co_return co_await payment::NovinPardakht::pay(std::move(ip), port, rials, timeouts);
    }
    QCoro::Task<payment::TerminalResult> samanKish(qint64 rials, QString ip, qint64 port, QByteArray key) override
    {
        const payment::SamanKishPosResult r =
            co_await payment::SamanKish::exchange(rials, std::move(ip), port, std::move(key), core::Clock::system(), timeouts);
        // The exchange has its own result type. Its error text is passed on if there is one,
        // otherwise a text made from the code: "51" becomes "Response code 51".
        co_return payment::TerminalResult{r.outcome, r.error.value_or(QStringLiteral("Response code ") + r.responseCode)};
    }
    QCoro::Task<payment::TerminalResult> behPardakht(qint64 rials, QString ip, qint64 port) override
    {
        co_return co_await payment::BehPardakht::pay(rials, std::move(ip), port, timeouts);
    }
    QCoro::Task<payment::TerminalResult> iranKish(payment::IranKishSession session, qint64 rials) override
    {
        // This exchange takes its time-outs from the session, so whatever the dispatcher put there
        // is replaced.
        session.connectTimeout = timeouts.connect;
        session.replyTimeout = timeouts.reply;
        co_return co_await payment::iranKishPay(std::move(session), rials);
    }
};

class FixedCurrency : public payment::ShopCurrencySource {
public:
    // A fixed answer keeps the dispatcher's currency independent of the settings held by the
    // server.
    QCoro::Task<std::optional<int>> fetchedPriceType() override { co_return 1; }
};
class TestSamanKey : public payment::SamanKishKeySource {
public:
    std::optional<QByteArray> samanKishKeyHalf() override { return samanKey; }
};

// Members are built in the order written, and several initialisers use an earlier one: journal
// needs folder, page needs presenter, and dispatcher needs currency, protocols, key and presenter.
// Keep those orders when adding fields. The services hold `this` and addresses of members, so the
// object has to stay where it was built.
struct CheckoutShop {
    SimFixture server;
    QTemporaryDir folder;
    std::unique_ptr<kiosk::PendingSaleJournal> journal = std::make_unique<kiosk::PendingSaleJournal>(core::AppFolder(folder.path()));
    HoldingPresenter presenter;
    TestPage page{presenter};
    termsim::NovinPardakhtSimulator novin;
    termsim::BehPardakhtSimulator beh;
    termsim::IranKishSimulator iranKish;
    termsim::SamanKishSimulator saman{samanKey};
    FixedCurrency currency;
    QuickProtocols protocols;
    TestSamanKey key;
    payment::PaymentDispatcher dispatcher{currency, protocols, key, presenter};
    sim::VirtualReceiptPrinter counter, kitchen, bar;
    QHash<QString, quint16> printerPorts;
    // One clock for the print service, its receipt jobs and the checkout, so their waits share a
    // scale. The terminal exchanges do not use it.
    core::ScaledClock clock{0.01};
    std::unique_ptr<printing::PrintService> service;
    std::unique_ptr<kiosk::ReceiptPrinter> receipts;
    kiosk::Basket basket{kiosk::BasketServices{[] { return std::optional(cafeCashDesk()); }, {},
                                               [] { return QStringLiteral("atb|1002"); }}};
    TestFooterHost host;
    std::unique_ptr<kiosk::BasketFooterModel> footer;

    // What the test changes per row.
    std::optional<payment::PaymentTerminalSettings> terminal;
    // Read by both the footer and the checkout, through separate lambdas, so one change reaches
    // both.
    bool stocktaking = false;
    std::optional<QString> testPrintCode;
    std::optional<QList<core::GroupPrintStation>> stations;
    std::function<QCoro::Task<net::SaleSaveReply>(core::Json)> saveSale; // none: the server's

    explicit CheckoutShop(int provider = payment::PspKind::NovinPardakht)
    {
        server.signIn();
        // The lambda captures nothing, so it can stay installed after this shop is gone.
        net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };
        // These two caches outlive a shop; without clearing them a test could see answers from the
        // server of an earlier one.
        net::globalSettingsCache().reset();
        net::clearBankListCache();
        auto &designs = server.sim.shop().data()["printDesigns"];
        designs.push_back(smallReceiptDesign(receiptDesignId, "receiptWithoutCustomer"));
        designs.push_back(smallReceiptDesign(ticketDesignId, "receiptExternal"));
        // The list type is spelled out because the four simulators have different classes, from
        // which no common pointer type would be deduced. The printers below share one class.
        for (termsim::TerminalSimulator *t : std::initializer_list<termsim::TerminalSimulator *>{&novin, &beh, &iranKish, &saman})
            t->listen();
        for (sim::VirtualReceiptPrinter *p : {&counter, &kitchen, &bar})
            p->listen();
        // The ports are read after listen(), once each printer has one.
        printerPorts = {{counterPrinter, counter.port()}, {QStringLiteral("Kitchen"), kitchen.port()},
                        {QStringLiteral("Bar"), bar.port()}};

        printing::PrintServiceSetup setup;
        // The name is looked up through `this` for each request, so a test can change printerPorts
        // later to move a printer or make it unknown.
        setup.receipts.openConnection = [this] {
            return std::make_unique<NamedPrinterConnection>([this](const QString &name) -> std::optional<quint16> {
                // value() alone would give port 0 for an unknown name, which could not be told
                // from a real entry.
                if (!printerPorts.contains(name))
                    return std::nullopt;
                return printerPorts.value(name);
            });
        };
        setup.receipts.clock = &clock;
        setup.receipts.chain = &chain;
        setup.clock = &clock;
        service = std::make_unique<printing::PrintService>(setup);
        kiosk::ReceiptSources sources;
        sources.settings = [] {
            kiosk::ReceiptPrintSettings s;
            s.receiptDesignId = core::ObjectId::fromHex(receiptDesignId);
            s.ticketDesignId = core::ObjectId::fromHex(ticketDesignId);
            s.languageCode = QStringLiteral("en");
            s.receiptPrinterName = counterPrinter;
            return s;
        };
        sources.print = kiosk::printThrough(*service);
        receipts = std::make_unique<kiosk::ReceiptPrinter>(sources);

        // Has to follow listen(), because the settings copy the simulator's port.
        useTerminal(provider);
        basket.setPresenter(&presenter);
        kiosk::FooterServices footerServices;
        footerServices.signedInUser = [] { return std::optional(core::adminUserId()); };
        footerServices.cashDesk = [] { return std::optional(cafeCashDesk()); };
        footerServices.underStocktaking = [this] { return stocktaking; };
        // checkoutServices() takes the plain pointer out of receipts, so receipts must already
        // exist here; otherwise the checkout would get null.
        footer = std::make_unique<kiosk::BasketFooterModel>(basket, *journal, page, host, &presenter, footerServices,
                                                            checkoutServices());
        // Runs the event loop until the header call is finished, so a test starts with a footer
        // that has made its first request.
        QCoro::waitFor(footer->newSaleHeaderForFooter());
    }

    kiosk::CheckoutServices checkoutServices()
    {
        kiosk::CheckoutServices s;
        s.payment = &dispatcher;
        s.terminals = [this]() -> QCoro::Task<payment::PaymentTerminalList> {
            // Built afresh on each call from the current `terminal`; resetting that field gives a
            // shop with no terminals.
            payment::PaymentTerminalList list;
            if (terminal)
                list.push_back(*terminal);
            co_return list;
        };
        s.saveSale = [this](core::Json document) -> QCoro::Task<net::SaleSaveReply> {
            // A test can set saveSale to delay or fail the reply. If it is a coroutine lambda with
            // captures, do not replace it while a call is running: the captures live in the stored
            // function.
            if (saveSale)
                co_return co_await saveSale(std::move(document));
            co_return co_await net::saveSaleDocument(std::move(document));
        };
        s.underStocktaking = [this] { return stocktaking; };
        s.goodCodeForTestPrint = [this] { return testPrintCode; };
        s.groupPrintStations = [this] { return stations; };
        s.receipts = receipts.get();
        s.clock = &clock;
        return s;
    }

    termsim::TerminalSimulator &simulatorOf(int provider)
    {
        switch (provider) {
        case payment::PspKind::BehPardakht: return beh;
        case payment::PspKind::IranKish: return iranKish;
        case payment::PspKind::SamanKish: return saman;
        // A provider without a case of its own gets the Novin simulator.
        default: return novin;
        }
    }
    void useTerminal(int provider)
    {
        // Starts from the defaults each time, so changes a test made to `terminal` are lost. The
        // IranKish fields are filled for every provider.
        payment::PaymentTerminalSettings t = payment::newDefaultPaymentTerminal();
        t.id = QStringLiteral("terminal-1");
        t.terminalId = provider;
        t.bankId = core::ObjectId::fromHex(mellatBank);
        t.ip = QStringLiteral("127.0.0.1");
        // The settings keep the port as text, so 40123 becomes "40123".
        t.port = QString::number(simulatorOf(provider).port());
        t.iranKishDeviceSerial = QStringLiteral("123456");
        t.iranKishTerminal = QStringLiteral("12345678");
        t.iranKishAcceptorNo = QStringLiteral("12345");
        terminal = t;
    }
    // Every amount that reached any terminal.
    int terminalRequests() const
    {
        return int(novin.requests.size() + beh.requests.size() + iranKish.requests.size() + saman.requests.size());
    }
    int savedDocuments() { return int(server.sim.shop().savedSales().size()); }
    QStringList journalStates(kiosk::PendingSaleJournal *from = nullptr)
    {
        QStringList states;
        // Without an argument this reads the shop's own journal; passing one lets a test look at
        // another, such as a second journal opened on the same folder.
        for (const auto &e : (from ? from : journal.get())->entries())
            states << kiosk::pendingSaleStateName(e.state);
        return states;
    }

    // A good of the café into the basket, picked from `group`.
    bool pick(const char *englishName, const QString &group = hotCoffee)
    {
        // The group is the one the good was picked from and is not checked against the good's own;
        // its name is just a label.
        const kiosk::KioskGroup g{core::ObjectId::fromHex(group), QStringLiteral("group")};
        return QCoro::waitFor(footer->addGoodToBasket(cafeGood(englishName), g, 1));
    }
    // "Show Sales Invoice", until the review screen has loaded.
    kiosk::InvoiceReview *openReview()
    {
        // Launched rather than waited for: the host's openReviewScreen finishes when the review
        // asks to close, so waiting for the whole call here could block the test.
        core::launch(footer->showSalesInvoice(), QStringLiteral("test"));
        // Gives up after waitUntil's default of 8 seconds, and the caller then gets null.
        if (!waitUntil([this] { return host.shown && host.shown->loaded() && host.shown->displaySettings(); }))
            return nullptr;
        return host.shown;
    }
    // Dereferences without a check, so a checkout must exist when this is called.
    kiosk::CheckoutFlow &flow() { return *footer->checkout(); }
    // Pay, until the flow has come to rest (or `until` holds).
    bool pay(const std::function<bool()> &until = {})
    {
        // Needs a review from openReview(); without one nothing is started and the result is
        // false.
        kiosk::InvoiceReview *review = host.shown;
        if (!review)
            return false;
        core::launch(review->pay(), QStringLiteral("test"));
        // False also means that the condition did not hold within 8 seconds.
        return waitUntil(until ? until : std::function<bool()>([this] { return settled(); }));
    }
    bool settled()
    {
        using S = kiosk::CheckoutState;
        const S s = flow().state();
        // Names the states still in motion, so a state added later counts as settled unless it is
        // listed here. As countdown is among them, pay() by default returns after the countdown
        // has ended.
        return s != S::checking && s != S::awaitingCard && s != S::saving && s != S::countdown;
    }
    // All print jobs a printer has finished.
    static int jobs(const sim::VirtualReceiptPrinter &printer) { return int(printer.jobs().size()); }

    printing::ReceiptJobChain chain;
};

} // namespace brelo::test
