// The checkout's two waits a customer feels, at the logic level on loopback peers: from Pay to the
// amount arriving at the (Novin Pardakht) terminal simulator, and from the terminal's approval to
// the first receipt byte at the virtual receipt printer (the journal, "Sale/save" on brelo-sim, the
// receipt data, layout, render and the ESC/POS job in between). Each iteration is one whole sale of
// three goods; the design and bank list are fetched on the first sale and kept, as in the kiosk.
#include "core/appfolder.h"
#include "core/connectionglobals.h"
#include "core/theme.h"
#include "kiosk/basket.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/receiptdata.h"
#include "net/sharedcalls.h"
#include "payment/novinpardakht.h"
#include "payment/paymentdispatcher.h"
#include "printing/printservice.h"
#include "printing/socketprinter.h"
#include "sim/printer/virtualprinter.h"
#include "sim/server/simserver.h"
#include "sim/terminals/providersims.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

using namespace brelo;

namespace {

// Runs whole card sales against peers that live in this same process and share its event loop.
// Handlers connected in main stamp the moment the terminal gets its request and the moment the
// printer's job starts, on a clock that oneSale restarts at Pay. oneSale spins the event loop
// until both stamps are there, turns them into two spans and then waits for the sale to end. Each
// benchmark reports one of the spans as its manual time, so filling the basket and finishing the
// receipt are not counted. The peers are set up once in main, before the benchmarks run, and serve
// all the sales.
const QString deskId = QStringLiteral("67a1b2c3d4e5f60300000001");
const QString warehouseId = QStringLiteral("66c9d8bbdd64788ffa011639");
const QString designId = QStringLiteral("67a1b2c3d4e5f606000000b1");

// Shows nothing and answers every question with false at once, so a dialog raised in the middle of
// a sale cannot hold it up waiting for a person.
class NoPresenter : public core::DialogPresenter {
public:
    QCoro::Task<> showMessage(QString, QString, bool, bool, std::optional<QString>) override { co_return; }
    QCoro::Task<std::optional<bool>> askYesNoCancel(QString, QString, bool) override { co_return false; }
};

// The page's side of the checkout without a page: the idle timer hooks do nothing, admin approval
// is refused, and printing reports to the silent presenter.
class Page : public kiosk::CheckoutPageHooks {
public:
    NoPresenter presenter;
    void stopIdleTimer() override {}
    void restartIdleTimer() override {}
    QCoro::Task<bool> adminApproved() override { co_return false; }
    net::ScreenContext printContext() override { return {&presenter, {}}; }
};

// Answers the price type from a constant, so no fetch of it enters the measured time.
class Rial : public payment::ShopCurrencySource {
public:
    QCoro::Task<std::optional<int>> fetchedPriceType() override { co_return 1; }
};
// Has no key half to give; the one terminal that oneSale configures is of the NovinPardakht kind.
class NoKey : public payment::SamanKishKeySource {
public:
    std::optional<QByteArray> samanKishKeyHalf() override { return std::nullopt; }
};

// The order of the members matters, as they are destroyed from the last to the first: the receipt
// printer goes before the print service it prints through, the service before its job chain, and
// the dispatcher before the key, protocols, currency and page it was built with.
struct Peers {
    sim::SimServer server{sim::SimShop::sample()};
    termsim::NovinPardakhtSimulator terminal;
    sim::VirtualReceiptPrinter printer;
    QTemporaryDir folder;
    std::unique_ptr<kiosk::PendingSaleJournal> journal;
    Page page;
    Rial currency;
    payment::TerminalProtocols protocols;
    NoKey key;
    std::unique_ptr<payment::PaymentDispatcher> dispatcher;
    printing::ReceiptJobChain chain;
    std::unique_ptr<printing::PrintService> service;
    std::unique_ptr<kiosk::ReceiptPrinter> receipts;
    core::ScaledClock countdown{0.0};
    std::vector<core::KioskGood> goods;
    QElapsedTimer clock;
    // Both stamps are nanoseconds on `clock`, with -1 for "not yet", since 0 would be a possible
    // reading.
    qint64 amountArrived = -1;
    qint64 firstReceiptByte = -1;
    // Counts up over all sales and is not reset; oneSale compares it with the value it had before
    // Pay.
    int receiptsDone = 0;
};
// Benchmark functions receive only their State, so they reach main's local Peers through this
// pointer. It is valid only while the benchmarks run.
Peers *peers = nullptr;

// Polls without sleeping, as processEvents returns when nothing is pending, which keeps the
// waiting itself from adding much to the stamps. The condition is asked once more at the end, so
// one met by the very last round of events still counts.
bool spinUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// `ok` turns true only when the whole sale has ended; until then the spans are not to be used.
struct SaleTimes {
    double payToTerminalMs = 0;
    double approvalToReceiptMs = 0;
    bool ok = false;
};

// Basket and flow are new for each sale, while the journal, dispatcher and receipt printer are
// kept in Peers. The flow refers to locals of this function, so a good sale is followed to its end
// before returning.
SaleTimes oneSale()
{
    Peers &p = *peers;
    kiosk::Basket basket{kiosk::BasketServices{[] { return std::optional(kiosk::BasketCashDesk{deskId, warehouseId}); },
                                               []() -> QCoro::Task<std::optional<core::GlobalSettings>> {
                                                   co_return core::GlobalSettings{10, 1};
                                               },
                                               [] { return QStringLiteral("atb|1002"); }}};
    basket.setPresenter(&p.page.presenter);
    basket.startSale(core::newSaleHeader(*core::ObjectId::fromHex(deskId), core::adminUserId(),
                                         core::ObjectId::fromHex(warehouseId)));
    const kiosk::KioskGroup group{core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60100000001")), QStringLiteral("Hot")};
    for (const core::KioskGood &good : p.goods)
        QCoro::waitFor(basket.addSaleDetail(good, group, std::nullopt));

    kiosk::CheckoutServices services;
    services.payment = p.dispatcher.get();
    // Offers a single terminal, the simulator on loopback, under the port it was given when it
    // began to listen.
    services.terminals = [&p]() -> QCoro::Task<payment::PaymentTerminalList> {
        payment::PaymentTerminalSettings t = payment::newDefaultPaymentTerminal();
        t.id = QStringLiteral("t1");
        t.terminalId = payment::PspKind::NovinPardakht;
        t.bankId = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60400000001"));
        t.ip = QStringLiteral("127.0.0.1");
        t.port = QString::number(p.terminal.port());
        co_return payment::PaymentTerminalList{t};
    };
    services.underStocktaking = [] { return false; };
    services.goodCodeForTestPrint = [] { return std::optional<QString>(); };
    services.groupPrintStations = [] { return std::optional<QList<core::GroupPrintStation>>(); };
    services.receipts = p.receipts.get();
    services.clock = &p.countdown;
    kiosk::CheckoutFlow flow(basket, *p.journal, p.page, &p.page.presenter, services);

    // Cleared before Pay because the handlers write only over a negative value: a stamp left from
    // the last sale would end the wait at once with old times.
    p.amountArrived = -1;
    p.firstReceiptByte = -1;
    const int receiptsBefore = p.receiptsDone;
    // Restarted after the basket is filled, so the spans begin at Pay. The launch below does not
    // wait for the flow; the spinning that follows drives it.
    p.clock.restart();
    core::launch(flow.payWithCard(), QStringLiteral("bench"));
    SaleTimes times;
    if (!spinUntil([&] { return p.amountArrived >= 0 && p.firstReceiptByte >= 0; })) {
        qWarning("sale stopped in state %s (amount %s, receipt %s)", qPrintable(kiosk::checkoutStateName(flow.state())),
                 p.amountArrived >= 0 ? "arrived" : "missing", p.firstReceiptByte >= 0 ? "started" : "missing");
        return times;
    }
    // The simulator approves as soon as the request is whole: the approval leaves then.
    times.payToTerminalMs = double(p.amountArrived) / 1e6;
    // With the request at 4,000,000 ns and the first receipt byte at 31,000,000 ns, the first span
    // is 4 ms and this one 27 ms.
    times.approvalToReceiptMs = double(p.firstReceiptByte - p.amountArrived) / 1e6;
    // Waits for this sale's own receipt as well as the final state; otherwise the rest of its
    // print job could run into the next sale's measurement.
    times.ok = spinUntil([&] { return flow.state() == kiosk::CheckoutState::finished && p.receiptsDone > receiptsBefore; });
    return times;
}

// One sale per iteration, timed by one of its steps.
void timeSaleStep(benchmark::State &state, double SaleTimes::*step)
{
    double worst = 0;
    for (auto _ : state) {
        const SaleTimes t = oneSale();
        if (!t.ok) {
            state.SkipWithError("the sale did not finish");
            break;
        }
        // Kept beside the mean that the library reports, which would hide a single slow sale.
        worst = std::max(worst, t.*step);
        // The library expects seconds: a step of 27 ms is handed over as 0.027.
        state.SetIterationTime(t.*step / 1000.0);
    }
    state.counters["worst_ms"] = worst;
}

void BM_PayToAmountAtTerminal(benchmark::State &state) { timeSaleStep(state, &SaleTimes::payToTerminalMs); }
// Manual time makes the report use the chosen span instead of the length of the whole loop pass,
// and the fixed count keeps the library from choosing the number of sales itself.
BENCHMARK(BM_PayToAmountAtTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ApprovalToFirstReceiptByte(benchmark::State &state) { timeSaleStep(state, &SaleTimes::approvalToReceiptMs); }
BENCHMARK(BM_ApprovalToFirstReceiptByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The id is added after parsing, so that the design is stored under the same designId that the
// receipt settings in main point to.
core::Json receiptDesign()
{
    auto design = core::parseJson(R"({"printType":"receiptWithoutCustomer","paperW":72,"paperH":60,"printerDPI":203,
      "defaultTitleFontName":"IRANSans","defaultTitleFontSize":9,"defaultTitleFontColor":4278190080,
      "defaultTextFontName":"IRANSans","defaultTextFontSize":9,"defaultTextFontColor":4278190080,
      "textFields":[{"positionX":40,"positionY":6,"text":"کافه برلو","fontSize":14,"fontWeight":7}],
      "fieldFields":[{"fieldName":"i|docNumber","positionX":8,"positionY":30},
                     {"fieldName":"i|payable","positionX":8,"positionY":46,"valueType":"m"},
                     {"fieldName":"i|paymentMethod","positionX":8,"positionY":62},
                     {"fieldName":"i|docNumber","positionX":60,"positionY":96,"isBarcode":true,"barcodeHeight":60}]})");
    (*design)["_id"] = designId.toStdString();
    return *design;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before the peers so that it also outlives them: their sockets need an application
    // object.
    QGuiApplication app(argc, argv);
    Peers p;
    peers = &p;
    // Sends the application's files to the temporary folder, which is removed when the run ends.
    core::setAppFolder(p.folder.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    p.server.shop().setRequireToken(false);
    p.server.shop().data()["printDesigns"].push_back(receiptDesign());
    // The ports are known only once the peers listen, so the connection settings, the terminal and
    // the printer connection read them after this point.
    if (p.server.start() == 0 || !p.terminal.listen() || !p.printer.listen())
        return 1;
    // Keeps the server's record of requests from growing with the number of sales; it is emptied
    // when it passes 100.
    p.server.onRequest = [&p](const sim::RecordedRequest &) {
        if (p.server.requests().size() > 100)
            p.server.clearRequests();
    };
    auto &globals = core::connectionGlobals();
    globals.host = QStringLiteral("127.0.0.1");
    globals.port = QString::number(p.server.port());
    globals.databaseName = QStringLiteral("brelo_1405");
    globals.setStandardTimeouts();
    net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };

    p.journal = std::make_unique<kiosk::PendingSaleJournal>(core::AppFolder(p.folder.path()));
    p.dispatcher = std::make_unique<payment::PaymentDispatcher>(p.currency, p.protocols, p.key, p.page.presenter);
    printing::PrintServiceSetup setup;
    const quint16 printerPort = p.printer.port();
    // Leads every printer name to the virtual printer's port, so the name "Counter" in the
    // settings needs no real printer behind it.
    setup.receipts.openConnection = [printerPort] {
        return std::make_unique<test::NamedPrinterConnection>([printerPort](const QString &) { return std::optional(printerPort); });
    };
    setup.receipts.chain = &p.chain;
    p.service = std::make_unique<printing::PrintService>(setup);
    kiosk::ReceiptSources sources;
    sources.settings = [] {
        kiosk::ReceiptPrintSettings s;
        s.receiptDesignId = core::ObjectId::fromHex(designId);
        s.receiptPrinterName = QStringLiteral("Counter");
        return s;
    };
    sources.print = kiosk::printThrough(*p.service);
    p.receipts = std::make_unique<kiosk::ReceiptPrinter>(sources);

    const auto definitions = core::attributeDefinitionsFromJson(p.server.shop().data()["attributes"]);
    for (int i = 0; i < 3; ++i)
        p.goods.push_back(core::kioskGoodFromJson(p.server.shop().data()["goods"][i],
                                                  std::span<const core::AttributeDefinition>(definitions)));
    p.clock.start();
    // Only the first request after Pay is stamped; later ones in the same sale leave the value
    // alone. The printer's handler below follows the same rule.
    QObject::connect(&p.terminal, &termsim::TerminalSimulator::requestReceived, [&p] {
        if (p.amountArrived < 0)
            p.amountArrived = p.clock.nsecsElapsed();
    });
    QObject::connect(&p.printer, &sim::VirtualReceiptPrinter::jobStarted, [&p] {
        if (p.firstReceiptByte < 0)
            p.firstReceiptByte = p.clock.nsecsElapsed();
    });
    QObject::connect(&p.printer, &sim::VirtualReceiptPrinter::jobReceived, [&p] { ++p.receiptsDone; });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared while `p` still exists, so the pointer never outlives what it points to.
    peers = nullptr;
    return 0;
}
