// The admin gate against brelo-sim: the server's answer to a password (right, wrong, no answer),
// the raw body sent once, and the admin menu's Settings and Exit Application on each answer, with
// the busy flags and the payment that keeps the kiosk running.
#include "core/connectionglobals.h"
#include "kiosk/admingate.h"
#include "kiosk/kiosktesting.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QTcpServer>
#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using kiosk::AdminVerdict;
using sim::ScriptedReply;

// Tests the admin gate at two levels. kiosk::checkAdminPassword runs against the simulated server
// and against a closed port, comparing the verdict, the request body and the log. AdminMenuModel
// runs inside Menu, which counts the actions the model calls. A scripted Menu holds the password
// check on a Completion, so a test can tap again, close the menu or drop the model before it gives
// the verdict. An unscripted Menu leaves the check unset, and exitAction's passwords go to the
// simulator.
Q_DECLARE_METATYPE(brelo::kiosk::AdminVerdict)

namespace {

const QString checkPath = QStringLiteral("User/checkAdminPass");
const QString incorrect = QStringLiteral("Incorrect password");
const QString noAnswer = QStringLiteral("The server did not answer. Please try again.");

// The menu around the model: whether it is open, what was opened, what ended the process.
struct Menu {
    test::HoldingPresenter presenter;
    bool open = true;
    int closes = 0;
    int settingsOpened = 0;
    int exits = 0;
    bool paying = false;
    int checks = 0;
    std::optional<kiosk::Completion<AdminVerdict>> pending; // a check the test answers itself
    // Declared last and so destroyed first, while the presenter and counters its actions refer to
    // still exist.
    std::unique_ptr<kiosk::AdminMenuModel> model;

    // The actions capture this, so a Menu must stay at its address as long as the model can call
    // them. A scripted check also dereferences pending without testing it, so pending must be set
    // before the model is asked.
    explicit Menu(bool scripted = false)
    {
        kiosk::AdminMenuActions actions;
        if (scripted)
            actions.check = [this](QString) -> QCoro::Task<AdminVerdict> {
                ++checks;
                // This copy lives in the coroutine's frame and shares its answer with pending.
                // After the wait nothing captured is read, so the coroutine can finish even if the
                // closure has gone with the model.
                const kiosk::Completion<AdminVerdict> answer = *pending;
                co_return co_await answer.wait();
            };
        actions.menuOpen = [this] { return open; };
        actions.closeMenu = [this] {
            ++closes;
            open = false;
        };
        actions.openSettings = [this]() -> QCoro::Task<> {
            ++settingsOpened;
            co_return;
        };
        actions.exitApplication = [this]() -> QCoro::Task<> {
            ++exits;
            co_return;
        };
        actions.paymentInProgress = [this] { return paying; };
        actions.presenter = &presenter;
        model = std::make_unique<kiosk::AdminMenuModel>(actions);
    }
};

} // namespace

class TestAdminGate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }

    // Only a clear answer of the server decides; anything else is "no answer", never "wrong".
    void verdicts_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::addColumn<AdminVerdict>("verdict");
        // Logging does not follow the verdict: refusals are logged too, while the 204 row ends as
        // noAnswer without a log entry.
        QTest::addColumn<bool>("logged");
        QTest::newRow("the sample's password") << "1234" << std::optional<ScriptedReply>() << AdminVerdict::granted << false;
        QTest::newRow("a wrong one") << "0000" << std::optional<ScriptedReply>() << AdminVerdict::refused << true;
        QTest::newRow("empty") << "" << std::optional<ScriptedReply>() << AdminVerdict::refused << true;
        // 403 counts as a refusal like a wrong password; the other scripted statuses leave the
        // question open and give noAnswer.
        QTest::newRow("403") << "1234" << std::optional(ScriptedReply::empty(403)) << AdminVerdict::refused << true;
        QTest::newRow("503") << "1234" << std::optional(ScriptedReply::empty(503)) << AdminVerdict::noAnswer << true;
        QTest::newRow("500") << "1234" << std::optional(ScriptedReply::empty(500)) << AdminVerdict::noAnswer << true;
        QTest::newRow("429") << "1234" << std::optional(ScriptedReply::empty(429)) << AdminVerdict::noAnswer << true;
        QTest::newRow("204") << "1234" << std::optional(ScriptedReply::empty(204)) << AdminVerdict::noAnswer << false;
        QTest::newRow("dropped") << "1234" << std::optional(ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply))
                                 << AdminVerdict::noAnswer << true;
        QTest::newRow("silent") << "1234" << std::optional(ScriptedReply::withFault(ScriptedReply::Fault::hang))
                                << AdminVerdict::noAnswer << true;
    }
    void verdicts()
    {
        QFETCH(QString, password);
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(AdminVerdict, verdict);
        QFETCH(bool, logged);
        test::SimFixture f;
        f.signIn();
        // Bounds the silent row, whose reply does not come, to a 400 ms wait. signIn has already
        // run under the earlier limit.
        core::connectionGlobals().receiveTimeout = 400ms;
        if (reply)
            f.sim.script(checkPath, *reply);
        QCOMPARE(QCoro::waitFor(kiosk::checkAdminPassword(password)), verdict);
        const auto requests = f.sim.requestsTo(checkPath);
        QCOMPARE(requests.size(), qsizetype(1)); // sent at most once, also after a failure
        QCOMPARE(requests.at(0).body, password.toUtf8()); // raw, unquoted
        const QString log = test::readAppLog();
        QCOMPARE(log.contains("Check Admin Pass Exception: "), logged);
        // Every string contains the empty one, so the "empty" row would fail this check without
        // the guard.
        if (!password.isEmpty())
            QVERIFY(!log.contains(password)); // never the password
    }

    void serverDown()
    {
        // Port 0 lets the system pick a free port. Closing the listener leaves a number where
        // nobody is expected to listen, so the connection itself fails.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        test::pointConnectionAt(port);
        QCOMPARE(QCoro::waitFor(kiosk::checkAdminPassword(QStringLiteral("1234"))), AdminVerdict::noAnswer);
        QVERIFY(test::readAppLog().contains("Check Admin Pass Exception: "));
    }

    // Settings on each answer: the page opens only when granted and the menu is still open.
    void settingsAction_data()
    {
        QTest::addColumn<AdminVerdict>("verdict");
        QTest::addColumn<bool>("menuOpen");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("granted") << AdminVerdict::granted << true << 1 << "";
        QTest::newRow("granted, menu gone meanwhile") << AdminVerdict::granted << false << 0 << "";
        QTest::newRow("refused") << AdminVerdict::refused << true << 0 << "Settings: " + incorrect;
        QTest::newRow("refused, menu gone meanwhile") << AdminVerdict::refused << false << 0 << "";
        QTest::newRow("no answer") << AdminVerdict::noAnswer << true << 0 << "Settings: " + noAnswer;
    }
    void settingsAction()
    {
        QFETCH(AdminVerdict, verdict);
        QFETCH(bool, menuOpen);
        QFETCH(int, opened);
        QFETCH(QString, message);
        Menu menu(true);
        menu.pending.emplace();
        core::launch(menu.model->settings(QStringLiteral("pw")), QStringLiteral("test"));
        // The flag must be up as soon as launch returns, while the check is still unanswered, or
        // the second tap would start another check.
        QVERIFY(menu.model->settingsBusy());
        core::launch(menu.model->settings(QStringLiteral("pw")), QStringLiteral("test")); // a double tap
        QCOMPARE(menu.checks, 1);
        // Changed between the check and its answer, so the model has to ask menuOpen after the
        // verdict; a value read at the tap would still be true.
        menu.open = menuOpen;
        menu.pending->complete(verdict);
        // The model may resume through the event loop, so the effects are read only after the flag
        // has dropped.
        QTRY_VERIFY(!menu.model->settingsBusy());
        QCOMPARE(menu.settingsOpened, opened);
        // One expected number serves both counts: granted with the menu open gives one close and
        // one page, the other rows give neither.
        QCOMPARE(menu.closes, opened); // closed before the settings page opens
        QStringList shown;
        for (const auto &m : menu.presenter.messages)
            shown << m.title + ": " + m.text;
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        // The warning icon marks a refusal; the noAnswer message comes without it. front() is
        // reached only when the comparison above has found a message.
        if (!message.isEmpty())
            QCOMPARE(menu.presenter.messages.front().warningIcon, verdict == AdminVerdict::refused);
        QCOMPARE(menu.exits, 0);
    }

    // Exit Application: the exit question only when granted, and never while a payment runs.
    void exitAction_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("paying");
        QTest::addColumn<int>("exits");
        QTest::addColumn<QString>("message");
        QTest::newRow("granted") << "1234" << false << 1 << "";
        QTest::newRow("granted during a payment") << "1234" << true << 0
                                                  << "Exit Application: A payment is in progress. Exit once it has ended.";
        QTest::newRow("wrong") << "4321" << false << 0 << "Exit Application: " + incorrect;
    }
    void exitAction()
    {
        QFETCH(QString, password);
        QFETCH(bool, paying);
        QFETCH(int, exits);
        QFETCH(QString, message);
        test::SimFixture f;
        f.signIn();
        // Not scripted, so the row's password decides: the simulator grants 1234 and refuses 4321.
        Menu menu;
        menu.paying = paying;
        QCoro::waitFor(menu.model->exitApplication(password));
        QCOMPARE(menu.exits, exits);
        QCOMPARE(menu.open, true); // the menu stays under the question
        QStringList shown;
        for (const auto &m : menu.presenter.messages)
            shown << m.title + ": " + m.text;
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!menu.model->exitBusy());
    }

    // The model gone while the server is asked: nothing runs into it afterwards.
    void modelGoneMeanwhile()
    {
        auto menu = std::make_unique<Menu>(true);
        menu->pending.emplace();
        const kiosk::Completion<AdminVerdict> answer = *menu->pending;
        core::launch(menu->model->exitApplication(QStringLiteral("pw")), QStringLiteral("test"));
        // Destroys only the model. Menu and its counter stay, so a late exit would still be seen.
        menu->model.reset();
        kiosk::Completion<AdminVerdict>(answer).complete(AdminVerdict::granted);
        // Gives a continuation queued by the answer its turn; without this the zero below could be
        // read too early.
        test::spin(20);
        QCOMPARE(menu->exits, 0);
    }
};

QTEST_MAIN(TestAdminGate)
#include "tst_admingate.moc"
