#pragma once
// A whole kiosk selling, shared by the whole-sale test and its benchmark. The program plays both
// sides: started with --sale-drive from a copy in the kiosk's own folder it is the kiosk (the real
// start-up) with a driver that sets each round's terminal (as the admin does in the settings) and
// touches the screens through their widgets: three goods tapped, Show Sales Invoice, Pay, the sale's
// end; it tells on stdout what it did ("tapped <good id>", "footer-ms <ms>", "pay <steady ns>",
// "sold <terminal kind>"). The other side (WholeSaleShop) runs brelo-sim, the four simulated
// terminals, the virtual receipt printer behind a CUPS scheduler of its own, and the kiosk copy.
// Only inside a loopback-only network namespace, as root (the scheduler runs its backend as "lp").
#include "app/errorhooks.h"
#include "app/kioskapp.h"
#include "app/kioskdriver.h"
#include "app/kioskhome.h"
#include "kiosk/checkouttesting.h"
#include "kiosk/ui/checkoutscreen.h"
#include "kiosk/ui/footerpanel.h"
#include "kiosk/ui/kioskintroscreen.h"
#include "payment/paymentterminalstore.h"
#include "payment/samankishkey.h"
#include "printing/cupsfixture.h"
#include "widgets/dialogs.h"
#include "widgets/progressbutton.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstring>

namespace brelo::test::wholesale {

using namespace brelo::kiosk::ui;

inline const QString queueName = QStringLiteral("Counter");

inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The round's terminal as the only one in the store, as the admin would set it.
inline QCoro::Task<> useTerminal(int kind, const QString &port)
{
    payment::PaymentTerminalStore &store = payment::paymentTerminalStore();
    payment::PaymentTerminalList *list = co_await store.getPaymentTerminals();
    QStringList ids;
    if (list)
        for (const auto &t : *list)
            ids << t.id;
    for (const QString &id : ids)
        store.removePaymentTerminal(id);
    payment::PaymentTerminalSettings t = payment::newDefaultPaymentTerminal();
    t.id = QStringLiteral("terminal-%1").arg(kind);
    t.terminalId = kind;
    t.bankId = core::ObjectId::fromHex(test::mellatBank);
    t.ip = QStringLiteral("127.0.0.1");
    t.port = port;
    t.iranKishDeviceSerial = QStringLiteral("123456");
    t.iranKishTerminal = QStringLiteral("12345678");
    t.iranKishAcceptorNo = QStringLiteral("12345");
    store.addPaymentTerminal(t);
    store.savePaymentTerminals();
}

// One sale per terminal named in BRELO_SALE_TERMINALS ("kind:port,..."), then the end.
inline QCoro::Task<> drive()
{
    KioskPage *page = nullptr;
    const std::function<bool()> signedIn = [&] { return (page = findPage()) != nullptr; };
    co_await waitFor("the kiosk page after sign-in", signedIn, 90000);
    if (!payment::samanKishKeyStore().setKeyHalf(test::samanKey))
        giveUp(QStringLiteral("the Saman Kish key"));
    const QStringList rounds = qEnvironmentVariable("BRELO_SALE_TERMINALS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &round : rounds) {
        const int kind = round.section(QLatin1Char(':'), 0, 0).toInt();
        co_await useTerminal(kind, round.section(QLatin1Char(':'), 1, 1));
        if (!page->started())
            QTest::mouseClick(page->intro(), Qt::LeftButton, {}, page->intro()->rect().center());
        const std::function<bool()> goodsShown = [&] {
            KioskBody *b = page->body();
            return b && !b->showsLoading() && b->goods().size() >= 3 && !b->grid()->introRunning();
        };
        co_await waitFor("the goods", goodsShown);
        KioskGoodsGrid *grid = page->body()->grid();
        BasketFooter *footer = page->kioskLayout()->findChild<BasketFooter *>();
        for (int i : {0, 1, 2}) {
            const core::KioskGood good = page->body()->goods()[size_t(i)];
            say(QStringLiteral("tapped ") + good.id->toHex());
            const qint64 tapped = steadyNs();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(i).center().toPoint());
            const std::function<bool()> lineShown = [&] {
                const auto &tiles = footer->wheel()->tiles();
                return footer->isVisible() && !tiles.empty() && tiles.front().goodId == good.id;
            };
            co_await waitFor("the tapped line in the footer", lineShown, 10000, 1);
            footer->wheel()->repaint(); // drawn, not only in the model
            say(QStringLiteral("footer-ms %1").arg(double(steadyNs() - tapped) / 1e6, 0, 'f', 2));
        }
        QTest::mouseClick(footer->invoiceButton(), Qt::LeftButton);
        const std::function<bool()> reviewShown = [&] {
            CheckoutScreen *s = footer->reviewScreen();
            return s && !s->showsLoading() && s->review().displaySettings() && s->review().payEnabled();
        };
        co_await waitFor("the review screen", reviewShown);
        CheckoutScreen *screen = footer->reviewScreen();
        say(QStringLiteral("pay %1").arg(steadyNs()));
        QTest::mouseClick(screen->payButton(), Qt::LeftButton);
        const std::function<bool()> sold = [&] {
            // Over once the footer has gone and the gate takes taps again.
            return !footer->reviewScreen() && page->basket() && page->basket()->lines().empty() && !footer->isVisible()
                   && !page->body()->gate().checkoutHold();
        };
        co_await waitFor("the sale's end", sold, 60000, 1);
        say(QStringLiteral("sold %1").arg(kind));
    }
    QCoreApplication::exit(0);
}


// The kiosk side, when the program was started with --sale-drive: runs the kiosk and its driver and
// returns the process's exit code; -1 when it was not asked to.
inline int runKioskIfAsked(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--sale-drive") != 0)
        return -1;
    int qtArgc = 1;
    app::KioskApplication application(qtArgc, argv);
    app::startKioskApp();
    QTimer::singleShot(0, [] { core::launch(drive(), QStringLiteral("Whole sale driver")); });
    return application.exec();
}

// The shop side: the peers on 127.0.0.1 and the kiosk copy that sells once on each terminal.
class WholeSaleShop {
public:
    SimulatedShop shop;
    termsim::NovinPardakhtSimulator novin;
    termsim::BehPardakhtSimulator beh;
    termsim::IranKishSimulator iranKish;
    termsim::SamanKishSimulator saman{samanKey};
    const QList<QPair<int, termsim::TerminalSimulator *>> terminals{{payment::PspKind::NovinPardakht, &novin},
                                                                     {payment::PspKind::BehPardakht, &beh},
                                                                     {payment::PspKind::IranKish, &iranKish},
                                                                     {payment::PspKind::SamanKish, &saman}};
    sim::VirtualReceiptPrinter printer;
    CupsScheduler cups;
    KioskHome home;
    // When each amount reached its terminal and each receipt's first byte the printer (steady ns).
    QList<qint64> amountArrived, firstByte;
    QStringList said;
    bool ended = false;
    int exitCode = -1;

    // "" when everything is up, else what failed.
    QString start(const QString &program)
    {
        if (!onlyLoopback())
            return QStringLiteral("the whole client runs discovery: only inside a loopback-only network namespace");
        if (const QString why = CupsScheduler::unavailableReason(); !why.isEmpty())
            return why;
        if (!shop.start())
            return QStringLiteral("brelo-sim did not start");
        shop.sim.shop().data()["printDesigns"].push_back(smallReceiptDesign(receiptDesignId, "receiptWithoutCustomer"));
        for (const auto &[kind, sim] : terminals) {
            if (!sim->listen())
                return QStringLiteral("a terminal simulator did not listen");
            QObject::connect(sim, &termsim::TerminalSimulator::requestReceived, sim, [this] { amountArrived << steadyNs(); });
        }
        if (!printer.listen())
            return QStringLiteral("the virtual printer did not listen");
        QObject::connect(&printer, &sim::VirtualReceiptPrinter::jobStarted, &printer, [this] { firstByte << steadyNs(); });
        if (!cups.start() || !cups.addQueue(queueName, QStringLiteral("socket://127.0.0.1:%1").arg(printer.port())))
            return QStringLiteral("the CUPS scheduler or its queue");
        if (!home.prepare(program, "brelo-kiosk", shop.sim))
            return QStringLiteral("the kiosk folder");
        core::LocalSettingsStore store{core::AppFolder(home.dir.path())};
        store.settings().receiptPrintDesignID = core::ObjectId::fromHex(receiptDesignId);
        store.settings().receiptPrinterName = queueName;
        return store.save() ? QString() : QStringLiteral("the kiosk's settings");
    }

    // Runs the kiosk copy until it ends (this event loop serves the peers meanwhile), then until
    // `receipts` receipts have reached the printer; false when either took longer than `ms`.
    bool sell(int ms, int receipts)
    {
        QStringList rounds;
        for (const auto &[kind, sim] : terminals)
            rounds << QStringLiteral("%1:%2").arg(kind).arg(sim->port());
        QProcessEnvironment env = home.environment();
        env.insert("CUPS_SERVER", cups.socket());
        env.insert("BRELO_SALE_TERMINALS", rounds.join(QLatin1Char(',')));
        QElapsedTimer t;
        t.start();
        const KioskRun run = home.run({QStringLiteral("--sale-drive")}, ms, env);
        ended = run.ended;
        said = run.said;
        exitCode = run.exitCode;
        auto spinUntil = [&](const std::function<bool()> &done) {
            while (!done() && t.elapsed() < ms) {
                QEventLoop loop;
                QTimer::singleShot(5, &loop, &QEventLoop::quit);
                loop.exec();
            }
            return done();
        };
        return ended && spinUntil([&] { return int(printer.jobs().size()) >= receipts; });
    }

    // What the kiosk said after `prefix`, in order.
    QStringList saidAfter(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : said)
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        return out;
    }
    QList<double> footerMs() const
    {
        QList<double> out;
        for (const QString &v : saidAfter(QStringLiteral("footer-ms ")))
            out << v.toDouble();
        return out;
    }
    // Pay to the amount at the terminal, per sale.
    QList<double> payToTerminalMs() const
    {
        QList<double> out;
        const QStringList pays = saidAfter(QStringLiteral("pay "));
        for (int i = 0; i < pays.size() && i < amountArrived.size(); ++i)
            out << double(amountArrived[i] - pays[i].toLongLong()) / 1e6;
        return out;
    }
    // The approval (the terminal answers as its request comes) to the receipt's first byte, per sale.
    QList<double> approvalToReceiptMs() const
    {
        QList<double> out;
        for (int i = 0; i < firstByte.size() && i < amountArrived.size(); ++i)
            out << double(firstByte[i] - amountArrived[i]) / 1e6;
        return out;
    }
};

} // namespace brelo::test::wholesale
