// The pending-sale journal: every field survives a fresh read of the file, each write is whole, a
// file that cannot be read is kept aside and told to the operator, and a write that fails changes
// nothing (the checkout then starts no payment).
#include "core/localfile.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/pendingsalejournal.h"
#include "support/jsonfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using kiosk::PendingSale;
using kiosk::PendingSaleState;

namespace {

// Fills the optional fields too, so a field lost on the way to the file or back can show up as a
// difference. Both ids are generated on each call, so two samples never share a checkID and the
// journal keeps them as separate entries.
PendingSale sample(PendingSaleState state)
{
    PendingSale sale;
    sale.checkID = core::ObjectId::generate();
    sale.id = core::ObjectId::generate();
    sale.state = state;
    sale.amount = 2860000;
    // Ten times the amount (2860000 x 10), so a journal that exchanged the two numbers would fail
    // the comparisons.
    sale.rials = 28600000;
    payment::PaymentTerminalSettings terminal = payment::newDefaultPaymentTerminal();
    terminal.id = QStringLiteral("t1");
    terminal.terminalId = payment::PspKind::SamanKish;
    terminal.ip = QStringLiteral("127.0.0.1");
    terminal.port = QStringLiteral("1197");
    terminal.bankId = core::ObjectId::generate();
    sale.terminal = terminal;
    sale.document = test::fixtureJson(R"({"header":{"_id":"x","checkID":"y","payable":2860000},"detail":[{"count":1.5}],
                                          "stockTakingDocOpenHeaderId":null,"updatePersonnelCommissionsOnEdit":true})");
    // The two times lie 33 seconds apart, so swapping them on reading would be noticed.
    sale.createdAt = QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7));
    sale.approvedAt = QDateTime(QDate(2025, 3, 3), QTime(9, 5, 40));
    sale.saveAttempts = 2;
    sale.replyLost = true;
    sale.detail = QStringLiteral("Response code 00");
    return sale;
}

} // namespace

// Tests that touch the disk each use their own temporary folder, and a restart is imitated by
// opening another journal on the same folder.
class TestPendingSaleJournal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initKioskTests(); }
    void init() { test::setUpTest(); }

    void everyFieldSurvivesARestart()
    {
        QTemporaryDir dir;
        const PendingSale first = sample(PendingSaleState::saveReplyLost);
        PendingSale second = sample(PendingSaleState::awaitingCard);
        // Without a terminal and an approval time, the second sale covers the entry whose optional
        // parts are absent; the terminal must come back absent, not as a default one.
        second.terminal.reset();
        second.approvedAt.reset();
        {
            // The inner scope destroys this journal before the file is read again, so what the
            // next one returns can only come from the disk.
            kiosk::PendingSaleJournal journal{core::AppFolder(dir.path())};
            QVERIFY(journal.entries().empty());
            QVERIFY(journal.put(first));
            QVERIFY(journal.put(second));
            // Changing the local copy does not reach the journal by itself; the put that follows
            // does. The checkID is unchanged, so the count stays at 2, and the entry is still
            // found second after the reread.
            second.state = PendingSaleState::cardOutcomeUnknown;
            QVERIFY(journal.put(second)); // replaces by check id
            QCOMPARE(journal.entries().size(), size_t(2));
        }
        // Whole writes only: no temporary file beside the journal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"pending_sales.json"});
        kiosk::PendingSaleJournal reread{core::AppFolder(dir.path())};
        QCOMPARE(reread.entries().size(), size_t(2));
        // Refers to an entry of the reread journal, so all its comparisons come before remove()
        // changes that list.
        const PendingSale &a = reread.entries()[0];
        QCOMPARE(a.checkID, first.checkID);
        QCOMPARE(a.id, first.id);
        QCOMPARE(a.state, PendingSaleState::saveReplyLost);
        QCOMPARE(a.amount, first.amount);
        QCOMPARE(a.rials, first.rials);
        QCOMPARE(a.terminal->port, QStringLiteral("1197"));
        QCOMPARE(a.terminal->bankId, first.terminal->bankId);
        QVERIFY(test::sameReading(a.document, first.document));
        QCOMPARE(a.createdAt, first.createdAt);
        QCOMPARE(a.approvedAt, first.approvedAt);
        QCOMPARE(a.saveAttempts, 2);
        QVERIFY(a.replyLost);
        QCOMPARE(a.detail, first.detail);
        QCOMPARE(reread.entries()[1].state, PendingSaleState::cardOutcomeUnknown);
        QVERIFY(!reread.entries()[1].terminal);
        QVERIFY(reread.remove(first.checkID));
        // Opening the folder once more proves the removal was written to the file and not only
        // made in memory: 2 entries less 1.
        QCOMPARE(kiosk::PendingSaleJournal{core::AppFolder(dir.path())}.entries().size(), size_t(1));
    }

    // A sale counts as paid from the approval onwards. An unknown card outcome is not paid, while
    // a doubt about the save alone leaves it paid.
    void paidStates_data()
    {
        QTest::addColumn<PendingSaleState>("state");
        QTest::addColumn<bool>("paid");
        QTest::newRow("awaiting the card") << PendingSaleState::awaitingCard << false;
        QTest::newRow("card outcome unknown") << PendingSaleState::cardOutcomeUnknown << false;
        QTest::newRow("approved") << PendingSaleState::approved << true;
        QTest::newRow("save reply lost") << PendingSaleState::saveReplyLost << true;
        QTest::newRow("stored or not") << PendingSaleState::storedOrNot << true;
    }
    void paidStates()
    {
        QFETCH(PendingSaleState, state);
        QFETCH(bool, paid);
        QCOMPARE(kiosk::pendingSalePaid(state), paid);
        // Converting a state to its name and back must give the same state; a new state needs its
        // own row here to be covered.
        QCOMPARE(kiosk::pendingSaleStateFromName(kiosk::pendingSaleStateName(state)), std::optional(state));
    }

    // A journal that cannot be read may hold paid sales: it is kept aside, the operator is told,
    // and the next sale still gets a journal.
    void unreadableFileKeptAsideAndTold()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(kiosk::pendingSaleJournalFileName);
        // The JSON itself is well formed and only the checkID is invalid, so this exercises the
        // check of an entry's content, not a syntax error.
        QVERIFY(core::writeFileAtomically(path, "{\"entries\":[{\"checkID\":\"not an id\"}]}"));
        kiosk::PendingSaleJournal journal{core::AppFolder(dir.path())};
        QVERIFY(journal.entries().empty());
        QVERIFY(journal.loadProblem());
        QVERIFY(QFile::exists(path + QStringLiteral(".bad")));
        QVERIFY(test::readAppLog().contains(QStringLiteral("Pending Sale Journal Exception: ")));

        test::HoldingPresenter presenter;
        test::TestPage page(presenter);
        kiosk::PendingSaleRecovery recovery(journal, page, &presenter);
        // There are no entries, yet recovery has something pending: the load problem alone is
        // enough for the operator to be told.
        QVERIFY(recovery.hasPending());
        QVERIFY(QCoro::waitFor(recovery.run()));
        QCOMPARE(presenter.messages.size(), size_t(1));
        QVERIFY(presenter.messages.front().text.contains(QStringLiteral("pending_sales.json.bad")));

        // The new sale goes into a fresh journal under the usual name, and the file kept aside
        // must still exist afterwards.
        QVERIFY(journal.put(sample(PendingSaleState::approved)));
        QCOMPARE(kiosk::PendingSaleJournal{core::AppFolder(dir.path())}.entries().size(), size_t(1));
        QVERIFY(QFile::exists(path + QStringLiteral(".bad")));
    }

    void failedWriteChangesNothing()
    {
        QTemporaryDir dir;
        // Neither "gone" nor "deeper" exists under the temporary folder, which is what makes the
        // write fail.
        kiosk::PendingSaleJournal journal{core::AppFolder(dir.filePath(QStringLiteral("gone/deeper")))};
        QString error;
        QVERIFY(!journal.put(sample(PendingSaleState::awaitingCard), &error));
        QVERIFY(!error.isEmpty());
        // The refused sale must not stay in memory either, or the journal would list a sale that
        // the disk does not hold.
        QVERIFY(journal.entries().empty());
    }

    // At the next start: one sale charged and unsaved, one with an unknown card outcome. The admin
    // saves the first; the second was not charged on the terminal's word.
    void recoveryAtStart()
    {
        QTemporaryDir dir;
        kiosk::PendingSaleJournal journal{core::AppFolder(dir.path())};
        PendingSale charged = sample(PendingSaleState::approved);
        charged.replyLost = false;
        const PendingSale unknown = sample(PendingSaleState::awaitingCard);
        // The order of these two puts matters: the scripted answers below are given in journal
        // order, the charged sale first.
        QVERIFY(journal.put(charged));
        QVERIFY(journal.put(unknown));

        test::HoldingPresenter presenter;
        test::TestPage page(presenter);
        std::vector<core::Json> sent;
        kiosk::CheckoutServices services;
        // Stands in for the server: records each document and replies at once with an id and a
        // document number, which recovery takes as stored.
        services.saveSale = [&sent](core::Json document) -> QCoro::Task<net::SaleSaveReply> {
            sent.push_back(document);
            net::SaleSaveReply reply;
            reply.data = core::Json{{"_id", "x"}, {"docNumber", 7}};
            co_return reply;
        };
        kiosk::PendingSaleRecovery recovery(journal, page, &presenter, services);
        page.adminGrants = false;
        // With the admin refused, run() returns false and leaves both sales for a later attempt;
        // the same recovery object is then run again.
        QVERIFY(!QCoro::waitFor(recovery.run()));
        QCOMPARE(journal.entries().size(), size_t(2)); // no admin, nothing touched
        QVERIFY(sent.empty());

        page.adminGrants = true;
        // The first answer has the charged sale saved, the second says the other card was not
        // charged. Both entries go, but only one document is sent.
        presenter.answers = {true, /* second: was it charged? */ false};
        QVERIFY(QCoro::waitFor(recovery.run()));
        QVERIFY(journal.entries().empty());
        QCOMPARE(sent.size(), size_t(1));
        QVERIFY(test::sameReading(sent.front(), charged.document)); // byte for byte what was journalled
        QVERIFY(test::readAppLog().contains(QStringLiteral("Pending sale removed: the operator found the card not charged")));

        // Set aside: logged with the whole sale, and gone from the journal.
        QVERIFY(journal.put(charged));
        // One sale, two questions: false declines the save, true confirms setting it aside. The
        // sent count therefore stays at 1 from the earlier run.
        presenter.answers = {false, true};
        QVERIFY(QCoro::waitFor(recovery.run()));
        QVERIFY(journal.entries().empty());
        QCOMPARE(sent.size(), size_t(1));
        // The match relies on checkID being the first key of the logged JSON.
        QVERIFY(test::readAppLog().contains(QStringLiteral("Pending sale set aside by the operator: {\"checkID\":\"")
                                            + charged.checkID.toHex()));
    }
};

// Runs with a QCoreApplication only, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TestPendingSaleJournal)
#include "tst_pendingsalejournal.moc"
