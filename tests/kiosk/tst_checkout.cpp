// The checkout's money on every failure path, against the simulated terminals, brelo-sim and the
// virtual receipt printers: how many amounts reached a terminal, how many documents the server
// stored, what the customer was told and what the pending-sale journal holds. No row may end in a
// second charge or a charged sale that is neither saved nor in the journal.
#include "checkouttesting.h"
#include "printing/printingtesting.h"

#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using kiosk::CheckoutState;
using sim::ScriptedReply;
using Fault = sim::ScriptedReply::Fault;

namespace {

// One row of faultMatrix(). The defaults describe a plain good sale: one amount at the terminal,
// one stored document, a finished flow, an empty journal and one receipt. So {"approve", novin} is
// a complete row, and the other rows override the fields by position. Moving a field or adding one
// in the middle shifts the values of the rows below.
struct MatrixRow {
    // Chosen by text in faultMatrix(), by the whole string or by a prefix such as "time-out". A
    // misspelt scenario matches no branch there, so its row would run as an ordinary approved
    // sale.
    QString scenario;
    int provider = payment::PspKind::NovinPardakht;
    int terminalRequests = 1;   // amounts that reached a terminal, in the whole row
    int savedDocuments = 1;     // documents brelo-sim holds at the end
    QString told;               // a text the customer was shown ("" when none is expected)
    CheckoutState state = CheckoutState::finished;
    QStringList journal;        // the journal's states at the end
    int receipts = 1;           // jobs the counter printer finished
};

// Fragments of the messages, matched with contains(); that is why storedOrNot may begin in the
// middle of a sentence.
const QString stocktakingText = QStringLiteral("This warehouse is under stocktaking");
const QString terminalMissing = QStringLiteral("Payment terminal settings not found");
const QString unknownCard = QStringLiteral("The outcome of the card payment is unknown: check the terminal.");
const QString chargedNotSaved = QStringLiteral("The card payment was taken, but the sale is not saved yet.");
const QString replyLost = QStringLiteral("The server's answer to the sale was lost; it may have been saved.");
const QString storedOrNot = QStringLiteral("it may be stored already. Staff will check it on the server");

// Searches the messages gathered so far, not just the last one. In "save refused" the warning is
// shown before the second save succeeds, and the check at the end of the row still finds it.
bool toldCustomer(const test::HoldingPresenter &presenter, const QString &text)
{
    for (const auto &m : presenter.messages)
        if (m.text.contains(text))
            return true;
    return false;
}

// Joins title and text of the messages into one line for QVERIFY2, so that a failed row shows what
// the customer saw.
QString messagesOf(const test::HoldingPresenter &presenter)
{
    QStringList all;
    for (const auto &m : presenter.messages)
        all << m.title + QStringLiteral(": ") + m.text;
    return all.join(QStringLiteral(" | "));
}

} // namespace

// QTest::addColumn and QFETCH carry the row as a Qt metatype. The macro specialises a Qt template,
// so it stands at global scope, outside the unnamed namespace and after the complete struct.
Q_DECLARE_METATYPE(MatrixRow)

class TestCheckout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initKioskTests();
        test::loadShippedFonts();
    }
    // Qt Test calls this before each data row too, so the rows of the matrix start from
    // setUpTest() one by one.
    void init() { test::setUpTest(); }

    void faultMatrix_data()
    {
        QTest::addColumn<MatrixRow>("row");
        const int novin = payment::PspKind::NovinPardakht;
        QTest::newRow("approved, Novin Pardakht") << MatrixRow{"approve", novin};
        QTest::newRow("approved, Beh Pardakht") << MatrixRow{"approve", payment::PspKind::BehPardakht};
        QTest::newRow("approved, Iran Kish") << MatrixRow{"approve", payment::PspKind::IranKish};
        QTest::newRow("approved, Saman Kish") << MatrixRow{"approve", payment::PspKind::SamanKish};
        QTest::newRow("no terminal") << MatrixRow{"no terminal", novin, 0, 0, terminalMissing, CheckoutState::ready, {}, 0};
        QTest::newRow("decline") << MatrixRow{"decline", novin, 1, 0, "", CheckoutState::ready, {}, 0};
        // The charge may or may not have happened, so the row ends with no document but with a
        // journal entry: the entry is the one trace staff can work from.
        QTest::newRow("time-out: outcome unknown, no second charge")
            << MatrixRow{"time-out", novin, 1, 0, unknownCard, CheckoutState::cardOutcomeUnknown, {"cardOutcomeUnknown"}, 0};
        QTest::newRow("time-out, staff finds it charged and saves")
            << MatrixRow{"time-out, charged", novin, 1, 1, unknownCard, CheckoutState::finished, {}, 1};
        // The one row with two amounts at the terminal. The second is allowed because staff has
        // stated that the first was not charged; a single document is stored for both.
        QTest::newRow("time-out, staff finds it not charged: Pay again")
            << MatrixRow{"time-out, not charged", novin, 2, 1, unknownCard, CheckoutState::finished, {}, 1};
        QTest::newRow("approved, save refused, then saved again")
            << MatrixRow{"save refused", novin, 1, 1, chargedNotSaved, CheckoutState::finished, {}, 1};
        // The flow counts as finished although nothing was stored and no receipt came out. The
        // charge lives on in the journal's "approved" entry.
        QTest::newRow("approved, save refused, staff keeps it for later")
            << MatrixRow{"save refused, later", novin, 1, 0, chargedNotSaved, CheckoutState::finished, {"approved"}, 0};
        // The server holds the document, yet the client cannot know it: the first answer was lost
        // and the resend is refused. Hence 1 document together with a "storedOrNot" entry and no
        // receipt.
        QTest::newRow("approved, stored, reply lost; the resend refused: stored or not")
            << MatrixRow{"reply lost after storing", novin, 1, 1, storedOrNot, CheckoutState::storedOrNot, {"storedOrNot"}, 0};
        QTest::newRow("approved, reply lost before storing; the resend saves")
            << MatrixRow{"reply lost before storing", novin, 1, 1, replyLost, CheckoutState::finished, {}, 1};
        QTest::newRow("approved, stored, answered after the client's time-out")
            << MatrixRow{"reply too late", novin, 1, 1, replyLost, CheckoutState::saveReplyLost, {"saveReplyLost"}, 0};
        // This row returns early from faultMatrix(), which checks the terminal and document counts
        // there. Its told, state, journal and receipts values are not compared.
        QTest::newRow("approved, process killed before the save: found at restart")
            << MatrixRow{"killed before save", novin, 1, 1, "", CheckoutState::finished, {}, 0};
        // The receipt count of 1 is the reprint: the first attempt finds no printer port and
        // finishes no job at the counter.
        QTest::newRow("saved, receipt fails, printed again")
            << MatrixRow{"receipt failure", novin, 1, 1, "Printing Error", CheckoutState::finished, {}, 1};
        QTest::newRow("idle time-out during the payment") << MatrixRow{"idle during payment", novin};
        QTest::newRow("exit during the payment") << MatrixRow{"exit during payment", novin};
        QTest::newRow("stocktaking begun after the review opened")
            << MatrixRow{"stocktaking", novin, 0, 0, stocktakingText, CheckoutState::ready, {}, 0};
        QTest::newRow("test-print good, admin approves") << MatrixRow{"test print", novin, 0, 1};
        QTest::newRow("test-print good, admin refuses")
            << MatrixRow{"test print refused", novin, 0, 0, "", CheckoutState::ready, {}, 0};
        QTest::newRow("test-print code not set: the card step runs") << MatrixRow{"test print unset", novin};
    }
    // Runs a row in phases: fill the basket, arm the fault, open the review, pay, do the
    // follow-up, then compare the row's counts and the rules that hold across rows. Faults are
    // armed before the review opens; stocktaking is the exception, since it has to begin after Pay
    // was offered.
    void faultMatrix()
    {
        QFETCH(MatrixRow, row);
        test::CheckoutShop shop(row.provider);
        auto &sim = shop.server.sim;
        termsim::TerminalSimulator &terminal = shop.simulatorOf(row.provider);
        const QString s = row.scenario;
        // True for three scenarios, including "test print unset", where the card is charged after
        // all. Checks further down that expect no charge therefore exclude that one by name.
        const bool testPrint = s.startsWith(QLatin1String("test print"));

        if (testPrint) {
            QVERIFY(shop.pick("Espresso"));
            if (s != QLatin1String("test print unset"))
                shop.testPrintCode = QStringLiteral(" C001 ");
            shop.page.adminGrants = s == QLatin1String("test print");
        } else {
            // Three picks make two lines, because the second Espresso raises the quantity of the
            // first. The checks on a locked basket below count on those 2 lines.
            QVERIFY(shop.pick("Espresso"));
            QVERIFY(shop.pick("Espresso"));
            QVERIFY(shop.pick("Green Tea", test::teas));
        }
        // Taken before paying, since a finished sale leaves a new header in the basket. The stored
        // document and the journal are compared with these two values later.
        const core::ObjectId checkId = shop.basket.saleHeader()->checkID;
        const qint64 payable = shop.basket.saleHeader()->payable;
        QVERIFY(payable > 0);

        if (s == QLatin1String("no terminal"))
            shop.terminal.reset();
        if (s == QLatin1String("decline"))
            terminal.script.mode = termsim::ReplyScript::Decline;
        // Covers the three time-out rows. The terminal takes the amount and gives no answer; the
        // rows differ in what staff says afterwards.
        if (s.startsWith(QLatin1String("time-out")))
            terminal.script.mode = termsim::ReplyScript::Silent;
        // Covers both "save refused" rows. once() limits the refusal to the first save, so a later
        // saveAgain() gets brelo-sim's ordinary answer and can store the sale.
        if (s.startsWith(QLatin1String("save refused")))
            sim.script(QStringLiteral("Sale/save"),
                       ScriptedReply::json(203, {{"message", "goodIsInStockTaking"}, {"data", "Espresso"}}).once());
        // afterTheShop() lets the shop store the sale before the connection drops. The next
        // scenario drops it without that, so there the document comes from the resend. Both end
        // with 1 document, and refusedRepeatSaves() tells them apart.
        if (s == QLatin1String("reply lost after storing"))
            sim.script(QStringLiteral("Sale/save"), ScriptedReply::withFault(Fault::dropBeforeReply).afterTheShop().once());
        if (s == QLatin1String("reply lost before storing"))
            sim.script(QStringLiteral("Sale/save"), ScriptedReply::withFault(Fault::dropBeforeReply).once());
        // The client gives up after 300 ms and the reply is held for 1500 ms, so the sale is
        // stored while the flow already reports a lost answer.
        if (s == QLatin1String("reply too late")) {
            core::connectionGlobals().receiveTimeout = 300ms;
            sim.script(QStringLiteral("Sale/save"), ScriptedReply{}.afterTheShop().after(1500ms).once());
        }
        // Nothing in this test completes it. A save that waits on it stays suspended, which holds
        // the flow in the saving state, between approval and storing.
        kiosk::Completion<net::SaleSaveReply> neverSaved;
        if (s == QLatin1String("killed before save"))
            shop.saveSale = [neverSaved](core::Json) -> QCoro::Task<net::SaleSaveReply> { co_return co_await neverSaved.wait(); };
        if (s == QLatin1String("receipt failure"))
            shop.printerPorts.remove(test::counterPrinter);
        // Holds the terminal's answer back long enough to try leaving the screen while the card is
        // awaited.
        if (s == QLatin1String("idle during payment") || s == QLatin1String("exit during payment"))
            terminal.script.delayMs = 300;

        kiosk::InvoiceReview *review = shop.openReview();
        QVERIFY(review);
        QVERIFY(review->payEnabled());
        // Set after payEnabled() was seen true, so the button's earlier state cannot catch it. The
        // payment step has to notice it before an amount goes out: the row expects 0 terminal
        // requests.
        if (s == QLatin1String("stocktaking"))
            shop.stocktaking = true;

        // pay() gets a condition here, so the checks below run while the terminal has the amount
        // but has not answered yet.
        if (s == QLatin1String("idle during payment") || s == QLatin1String("exit during payment")) {
            QVERIFY(shop.pay([&] { return terminal.requests.size() == 1; }));
            QCOMPARE(shop.flow().state(), CheckoutState::awaitingCard);
            // The sale was in the journal file before its amount reached the terminal.
            kiosk::PendingSaleJournal onDisk{core::AppFolder(shop.folder.path())};
            // A second journal object opened on the same folder reads the file. shop.journal would
            // not do, as it could show an entry that had not been written to disk.
            QCOMPARE(shop.journalStates(&onDisk), QStringList{"awaitingCard"});
            QCOMPARE(onDisk.entries().front().rials, payable);
            QCOMPARE(onDisk.entries().front().document["header"]["getByBank1"].get<qint64>(), payable);
            QVERIFY(shop.flow().cardPrompt());
            QCOMPARE(shop.flow().payButton().text, QStringLiteral("Please swipe your bank card"));
            // From Pay on the idle timer stands still and the basket holds.
            QVERIFY(!shop.page.idleRunning);
            if (s == QLatin1String("idle during payment")) {
                QVERIFY(!shop.footer->startOver());
            } else {
                QVERIFY(!review->exit());
                QVERIFY(!review->closeReviewScreen());
            }
            // Three ways to alter the sale under the customer's card: a new sale, another
            // quantity, another hall. They must be refused, or the document would no longer match
            // the amount at the terminal.
            QVERIFY(!shop.basket.startSale(std::nullopt));
            QVERIFY(!QCoro::waitFor(review->changeLineQuantity(review->rows().front(), 1)));
            QVERIFY(!review->chooseHall(kiosk::takeawayHallId()));
            QCOMPARE(int(shop.basket.lines().size()), 2);
            // Lets the delayed approval arrive, so the common checks below see the same good
            // outcome as in an undisturbed sale.
            QVERIFY(test::waitUntil([&] { return shop.settled(); }));
        } else if (s == QLatin1String("killed before save")) {
            QVERIFY(shop.pay([&] { return shop.flow().state() == CheckoutState::saving; }));
            QCOMPARE(shop.journalStates(), QStringList{"approved"});
            // The process ends here: nothing of this run survives but the journal file.
            shop.footer.reset();
            shop.journal.reset();
            // Takes the suspended save away, so that the recovery's save can reach brelo-sim,
            // which must hold 1 document below.
            shop.saveSale = {};
            kiosk::PendingSaleJournal atRestart{core::AppFolder(shop.folder.path())};
            QCOMPARE(shop.journalStates(&atRestart), QStringList{"approved"});
            shop.presenter.answers = {true}; // save it again
            kiosk::PendingSaleRecovery recovery(atRestart, shop.page, &shop.presenter, shop.checkoutServices());
            QVERIFY(recovery.hasPending());
            QVERIFY(QCoro::waitFor(recovery.run()));
            QCOMPARE(shop.page.adminAsked, 1);
            QCOMPARE(shop.journalStates(&atRestart), QStringList());
            // The count is still 1 after the recovery: it saves the journal's document and does
            // not ask the terminal for money again. The stored check id and bank amount are those
            // of the sale before the restart.
            QCOMPARE(shop.terminalRequests(), row.terminalRequests);
            QCOMPARE(shop.savedDocuments(), row.savedDocuments);
            const core::Json &stored = sim.shop().savedSales().front()["header"];
            QCOMPARE(QString::fromStdString(stored["checkID"].get<std::string>()), checkId.toHex());
            QCOMPARE(stored["getByBank1"].get<qint64>(), payable);
            // The common checks below read shop.journal, which this row has thrown away, so it
            // ends here with its own.
            return;
        } else {
            QVERIFY(shop.pay());
        }

        // Follow-ups: what the customer or staff do next on the screen.
        if (s == QLatin1String("time-out")) {
            // Pay is not offered again; a press changes nothing.
            QVERIFY(!review->payEnabled());
            // Called although Pay is disabled, because pay() itself must refuse too. A second
            // amount would show in the terminal count at the end of the row.
            QCoro::waitFor(review->pay());
            QVERIFY(shop.basket.isLocked());
        }
        if (s == QLatin1String("time-out, charged") || s == QLatin1String("time-out, not charged")) {
            QCOMPARE(shop.flow().state(), CheckoutState::cardOutcomeUnknown);
            // The scripted answers are used up in order. The charged row gives {true, true}:
            // charged, then save it. The other gives {false}, after which the flow is ready again,
            // the journal is empty and Pay may be pressed once more.
            shop.presenter.answers = {s == QLatin1String("time-out, charged")};
            if (s == QLatin1String("time-out, charged"))
                shop.presenter.answers.push_back(true); // and save it
            QCoro::waitFor(shop.flow().resolveWithStaff());
            if (s == QLatin1String("time-out, not charged")) {
                QCOMPARE(shop.flow().state(), CheckoutState::ready);
                QVERIFY(shop.journalStates().isEmpty());
                terminal.script.mode = termsim::ReplyScript::Approve;
                QVERIFY(review->payEnabled());
                QVERIFY(shop.pay());
            }
            QVERIFY(test::waitUntil([&] { return shop.settled(); }));
        }
        if (s == QLatin1String("save refused")) {
            QCOMPARE(shop.flow().state(), CheckoutState::saveFailed);
            QVERIFY(!review->payEnabled());
            // The card is charged, so what remains open is the save and not the payment. The
            // journal keeps "approved" until the save succeeds.
            QVERIFY(shop.flow().canSaveAgain());
            QCOMPARE(shop.journalStates(), QStringList{"approved"});
            QCoro::waitFor(shop.flow().saveAgain());
            QVERIFY(test::waitUntil([&] { return shop.settled(); }));
        }
        if (s == QLatin1String("save refused, later")) {
            shop.presenter.answers = {false, false}; // not now, not aside: kept for later
            QCoro::waitFor(shop.flow().resolveWithStaff());
        }
        if (s == QLatin1String("reply lost after storing") || s == QLatin1String("reply lost before storing")) {
            QCOMPARE(shop.flow().state(), CheckoutState::saveReplyLost);
            QCOMPARE(shop.journalStates(), QStringList{"saveReplyLost"});
            QVERIFY(!review->payEnabled());
            QCoro::waitFor(shop.flow().saveAgain());
            QVERIFY(test::waitUntil([&] { return shop.settled(); }));
            // Shows what the resend met. After "reply lost after storing" the server already has
            // the sale and refuses the repeat, giving 1; after "reply lost before storing" it has
            // nothing and stores it, giving 0.
            QCOMPARE(sim.shop().refusedRepeatSaves(), s == QLatin1String("reply lost after storing") ? 1 : 0);
        }
        if (s == QLatin1String("receipt failure")) {
            QVERIFY(test::waitUntil([&] { return shop.flow().receiptFailed(); }));
            // The port has to be back before the reprint is asked for, or the reprint would fail
            // like the first receipt.
            shop.printerPorts.insert(test::counterPrinter, shop.counter.port());
            QVERIFY(QCoro::waitFor(shop.receipts->reprintLastReceipt(shop.page.printContext())));
        }

        // Waits for at least the expected number of jobs; the exact comparison follows after a
        // short spin, so a surplus job can still show up. With 0 expected receipts the wait ends
        // at once and the spin alone gives a stray job its time.
        QVERIFY2(test::waitUntil([&] { return test::CheckoutShop::jobs(shop.counter) >= row.receipts; }),
                 qPrintable(messagesOf(shop.presenter)));
        test::spin(30);
        QCOMPARE(shop.terminalRequests(), row.terminalRequests);
        QCOMPARE(shop.savedDocuments(), row.savedDocuments);
        QCOMPARE(shop.flow().state(), row.state);
        QCOMPARE(shop.journalStates(), row.journal);
        QCOMPARE(test::CheckoutShop::jobs(shop.counter), row.receipts);
        // With no text expected, a row that ends finished or ready must have shown nothing at all.
        // A decline is exempt, as it may show a message that the row does not name.
        if (!row.told.isEmpty())
            QVERIFY2(toldCustomer(shop.presenter, row.told), qPrintable(messagesOf(shop.presenter)));
        else if (row.state == CheckoutState::finished || row.state == CheckoutState::ready)
            QVERIFY2(shop.presenter.messages.empty() || s == QLatin1String("decline"), qPrintable(messagesOf(shop.presenter)));

        // No charged sale is lost: it is on the server or in the journal.
        QVERIFY(row.terminalRequests <= 1 || s == QLatin1String("time-out, not charged"));
        // Holds for two rows, "time-out" and "save refused, later": an amount went out, no
        // document exists, so the journal must have exactly one entry.
        if (row.terminalRequests > 0 && row.savedDocuments == 0 && s != QLatin1String("decline"))
            QCOMPARE(int(shop.journal->entries().size()), 1);
        // The idle timer runs again only once the flow has ended (and never stopped for nothing).
        if (row.state == CheckoutState::finished || row.state == CheckoutState::ready)
            QVERIFY(shop.page.idleRunning);
        else
            QVERIFY(!shop.page.idleRunning);

        if (row.state == CheckoutState::finished && row.savedDocuments == 1) {
            // Paid and saved: a new sale; the saved document balances with the charge.
            QVERIFY(shop.basket.lines().empty());
            QVERIFY(shop.basket.saleHeader()->checkID != checkId);
            QVERIFY(!shop.basket.isLocked());
            const core::Json &stored = sim.shop().savedSales().back()["header"];
            QCOMPARE(QString::fromStdString(stored["checkID"].get<std::string>()), checkId.toHex());
            QVERIFY(!stored["_id"].is_null());
            QCOMPARE(stored["payable"].get<qint64>(), payable);
            // An approved test print stores the sale with a bank amount of 0 and no bank id,
            // because no card was charged. With the code unset the normal card values are
            // expected.
            QCOMPARE(stored["getByBank1"].get<qint64>(), testPrint && s != QLatin1String("test print unset") ? 0 : payable);
            if (testPrint && s == QLatin1String("test print"))
                QVERIFY(stored["getByBankId1"].is_null());
            else
                QCOMPARE(QString::fromStdString(stored["getByBankId1"].get<std::string>()), test::mellatBank);
            qint64 lines = 0;
            for (const auto &line : sim.shop().savedSales().back()["detail"])
                lines += line["totalPrice"].get<qint64>();
            QCOMPARE(lines, payable);
            // Every save of the sale sent the same id and check id.
            QSet<QString> ids;
            for (const auto &request : sim.requestsTo(QStringLiteral("Sale/save"))) {
                const auto body = core::parseJson(request.body);
                ids.insert(QString::fromStdString((*body)["header"]["_id"].get<std::string>()) + QLatin1Char('/')
                           + QString::fromStdString((*body)["header"]["checkID"].get<std::string>()));
            }
            // Entries have the form "_id/checkID", so a resend of the same sale collapses into
            // one. If saveAgain() made a new id, the set would hold 2 and the server could not
            // recognise the repeat.
            QCOMPARE(ids.size(), 1);
        }
        // The amount is read back from Novin Pardakht's request alone; for the other providers the
        // text stays empty and the comparison is skipped. It is compared as text, so padding or a
        // changed unit would fail.
        if (row.terminalRequests == 1 && !testPrint) {
            // The whole-unit payable reached the terminal as it is (a Rial shop).
            const QString sent = row.provider == payment::PspKind::NovinPardakht
                                     ? termsim::NovinPardakhtSimulator::requestAmount(terminal.requests.front())
                                     : QString();
            if (!sent.isEmpty())
                QCOMPARE(sent, QString::number(payable));
        }
        if (s == QLatin1String("approve") && row.provider == payment::PspKind::NovinPardakht) {
            // The receipt that came out names the saved document.
            const auto &printed = shop.counter.jobs().front();
            QVERIFY2(printed.receipt.ok, qPrintable(printed.receipt.error));
            QVERIFY(sim::writeJobFiles(printed, test::initProcessAppFolder(), QStringLiteral("checkout-receipt")));
            // The barcode carries the number between dollar signs: document 12 is looked for as
            // "$12$". The number comes from the server's copy, so a receipt printed with another
            // number fails.
            const QString docNumber = QString::number(sim.shop().savedSales().back()["header"]["docNumber"].get<qint64>());
            QStringList codes;
            for (const auto &code : test::readBarcodes(printed.receipt.image))
                codes << code.text;
            QVERIFY2(codes.contains(QLatin1Char('$') + docNumber + QLatin1Char('$')), qPrintable(codes.join(',')));
        }
    }

    // Stations A (g1, g2 on the kitchen printer), B (g3, also the kitchen), C (g4, the bar); lines in
    // g2 and g3: one ticket on the kitchen printer, none at the bar, and the receipt at the counter.
    void groupTicketsOncePerPrinter()
    {
        test::CheckoutShop shop;
        core::GroupPrintStation a{core::ObjectId::generate(), {QStringLiteral("g1"), test::coldCoffee}, QStringLiteral("Kitchen")};
        core::GroupPrintStation b{core::ObjectId::generate(), {test::teas}, QStringLiteral("Kitchen")};
        core::GroupPrintStation c{core::ObjectId::generate(), {QStringLiteral("g4")}, QStringLiteral("Bar")};
        shop.stations = QList<core::GroupPrintStation>{a, b, c};
        QVERIFY(shop.pick("Iced Latte", test::coldCoffee));
        QVERIFY(shop.pick("Green Tea", test::teas));
        QVERIFY(shop.openReview());
        QVERIFY(shop.pay());
        QCOMPARE(shop.flow().state(), CheckoutState::finished);
        QVERIFY(test::waitUntil([&] { return shop.kitchen.jobs().size() == 1 && shop.counter.jobs().size() == 1; }));
        // Both expected jobs have arrived by now. The extra 100 ms give a duplicate kitchen ticket
        // or a stray bar ticket time to appear before the exact counts.
        test::spin(100);
        QCOMPARE(test::CheckoutShop::jobs(shop.kitchen), 1);
        QCOMPARE(test::CheckoutShop::jobs(shop.bar), 0);
        QCOMPARE(test::CheckoutShop::jobs(shop.counter), 1);
        QVERIFY(shop.kitchen.jobs().front().receipt.ok);
        // The ticket design was fetched once for the sale, the receipt design once.
        QCOMPARE(shop.server.sim.requestsTo(QStringLiteral("PrintDesignSettings/getDesign")).size(), 2);
    }

    // A Dollar shop: the review screen says so before Pay, and nothing reaches a terminal.
    void dollarShopCannotTakeCards()
    {
        test::CheckoutShop shop;
        // Changed in the simulator before the first pick; currencyWord() below confirms that the
        // shop then works in Dollar.
        shop.server.sim.shop().data()["globalSettings"]["priceType"] = 3;
        QVERIFY(shop.pick("Espresso"));
        kiosk::InvoiceReview *review = shop.openReview();
        QVERIFY(review);
        QVERIFY(!review->payEnabled());
        QVERIFY(review->payRefusal());
        QCOMPARE(review->payRefusal()->text.en,
                 QStringLiteral("Card payments are possible only when the shop's currency is Rial or Toman."));
        QCOMPARE(review->currencyWord(), QStringLiteral("Dollar"));
        // Pressed in spite of the disabled button: the refusal has to hold in pay() as well,
        // before the journal or a terminal is touched.
        QCoro::waitFor(review->pay());
        QCOMPARE(shop.terminalRequests(), 0);
        QVERIFY(shop.journal->entries().empty());
    }

    // A Saman Kish amount of 13 digits is refused with a message before anything connects.
    void amountBeyondTheTerminalsFrame()
    {
        test::CheckoutShop shop(payment::PspKind::SamanKish);
        QVERIFY(shop.pick("Espresso"));
        QVERIFY(shop.openReview());
        const qint64 lines = shop.basket.lines().front().totalPrice;
        // Rounds the quantity up so that the total passes the limit at whatever price the shop
        // has. At a price of 750,000 it is 1,333,334, giving 1,000,000,500,000 with 13 digits;
        // rounded down it would give 999,999,750,000, which has 12.
        QVERIFY(QCoro::waitFor(shop.basket.editSaleDetail(std::ceil(1e12 / double(lines)), shop.basket.lines().front())));
        QVERIFY(shop.basket.saleHeader()->payable >= 1'000'000'000'000);
        QVERIFY(shop.pay());
        QCOMPARE(shop.flow().state(), CheckoutState::ready);
        QCOMPARE(shop.saman.connections(), 0);
        QVERIFY(shop.journal->entries().empty());
        QVERIFY2(toldCustomer(shop.presenter, QStringLiteral("this card terminal can take at most")),
                 qPrintable(messagesOf(shop.presenter)));
        QVERIFY(!shop.basket.isLocked());
    }

    // Exit during the countdown runs the new sale once; the countdown's end does not run it again.
    void exitDuringTheCountdown()
    {
        test::CheckoutShop shop;
        // At real speed the countdown is slow enough to be caught at its first number and left by
        // hand.
        shop.clock = core::ScaledClock(1.0); // a real second per count
        QVERIFY(shop.pick("Espresso"));
        kiosk::InvoiceReview *review = shop.openReview();
        QVERIFY(review);
        int completed = 0;
        // Connected before pay(), so that no completion can slip by uncounted.
        connect(&shop.flow(), &kiosk::CheckoutFlow::saleCompleted, this, [&] { ++completed; });
        QVERIFY(shop.pay([&] { return shop.flow().state() == CheckoutState::countdown; }));
        QCOMPARE(shop.flow().payButton().text, QStringLiteral("Payment Completed (6)"));
        QVERIFY(review->exit());
        QCOMPARE(shop.flow().state(), CheckoutState::finished);
        QCOMPARE(completed, 1);
        QVERIFY(test::waitUntil([&] { return shop.host.shown == nullptr; }));
        const core::ObjectId next = shop.basket.saleHeader()->checkID;
        QVERIFY(shop.pick("Doppio")); // a new customer
        test::spin(1500);
        QCOMPARE(completed, 1);
        // A second completion would have started another sale, with a new check id and without the
        // Doppio. The unchanged id and the single line show that the new customer's basket was
        // left alone.
        QCOMPARE(shop.basket.saleHeader()->checkID, next);
        QCOMPARE(int(shop.basket.lines().size()), 1);
    }
};

QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
