// The process-wide payment path as the kiosk runs it: the shop's currency and bank accounts from
// brelo-sim, the Saman Kish key on the process's protector, the amount to a simulated terminal.
#include "core/appfolder.h"
#include "core/filekeyprotector.h"
#include "core/language.h"
#include "core/localfile.h"
#include "net/servereventhandler.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "payment/paymentdispatcher.h"
#include "payment/paymentterminalstore.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"

#include <QTemporaryDir>

using namespace brelo;
using namespace brelo::payment;
using brelo::sim::ScriptedReply;
using brelo::termsim::NovinPardakhtSimulator;
using brelo::termsim::SamanKishSimulator;
using brelo::test::runTask;

namespace {

// A simulated shop and the process-wide caches emptied, as after a fresh start.
struct ServerShop : test::SimFixture {
    // Records what the dispatcher shows, so a test can count the messages and read their text.
    core::RecordingPresenter presenter;

    // With no price type given, the simulated shop's own value is left alone; the rows that script
    // a failing settings route use this.
    explicit ServerShop(std::optional<qint64> priceType = 1)
    {
        signIn();
        if (priceType)
            setPriceType(*priceType);
        // These caches belong to the process and outlive a test. Without emptying them, a Toman
        // row could be paid with the currency read for the Rial row before it, and no request
        // would reach this shop's simulator.
        net::globalSettingsCache().reset();
        net::clearBankListCache();
        paymentDispatcher()->dropCachedSettings();
        setPaymentPresenter(&presenter);
    }
    // The destructor body runs before the members are destroyed, so the process-wide pointer is
    // taken back while the presenter still exists.
    ~ServerShop() { setPaymentPresenter(nullptr); }
    // Changes the server's data and no cached copy, so a payment sees the new value after the
    // caches are dropped and not before.
    void setPriceType(qint64 priceType) { sim.shop().data()["globalSettings"]["priceType"] = priceType; }
};

// Builds settings that lead to a running simulator. It must be listening already, because its port
// is read here; the settings hold the port as text.
PaymentTerminalSettings terminalAt(int kind, const termsim::TerminalSimulator &simulator)
{
    PaymentTerminalSettings t = newDefaultPaymentTerminal();
    t.terminalId = kind;
    t.ip = simulator.host();
    t.port = QString::number(simulator.port());
    return t;
}

// One shop and what a payment in it must lead to. The sent amount also decides the expected
// outcome: an empty one means refused, with no connection to the terminal.
struct CurrencyRow {
    std::optional<qint64> priceType;             // none: the settings route fails as scripted
    std::optional<ScriptedReply> settingsReply;
    double amount;
    QString sentAmount; // "" when the terminal must see nothing
    QString message;    // the one message shown, "" for none
    QString log;        // a line the log must hold, "" for none
};

const QString currencyRefused = QStringLiteral("Card payments are possible only when the shop's currency is Rial or Toman.");
const QString settingsUnread = QStringLiteral("The shop's settings could not be read from the server. Please try again.");

} // namespace

// Lets QVariant hold the row, which addColumn and QFETCH need. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CurrencyRow)

class TestServerPayment : public QObject {
    Q_OBJECT
    QTemporaryDir dataHome;

private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::english);
        // The process's protector keeps its key under the data home: a test one, not the user's.
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        core::setDataProtector(nullptr);
    }
    void init() { test::setUpTest(); }

    void currencyFromTheServer_data()
    {
        QTest::addColumn<CurrencyRow>("row");
        // The terminal is given Rial. A Rial shop's 12500 goes out unchanged, while 12500 Toman
        // becomes 12500 x 10 = 125000.
        QTest::newRow("Rial shop") << CurrencyRow{1, {}, 12500, "12500", "", ""};
        QTest::newRow("Toman shop, times ten") << CurrencyRow{2, {}, 12500, "125000", "", ""};
        QTest::newRow("Dollar shop refused")
            << CurrencyRow{3, {}, 12, "", currencyRefused, "the shop's currency (priceType 3) is not Rial or Toman"};
        QTest::newRow("Euro shop refused")
            << CurrencyRow{4, {}, 12, "", currencyRefused, "the shop's currency (priceType 4) is not Rial or Toman"};
        // Three ways to get no settings: an error status, a lost connection and a 200 without a
        // body. The customer sees the same text for all of them; the log line tells the empty
        // answer from the other two.
        QTest::newRow("settings route failing")
            << CurrencyRow{{}, ScriptedReply::json(500, core::Json{{"message", "down"}}), 12500, "", settingsUnread,
                           "Get Settings Exception: "};
        QTest::newRow("settings connection dropped")
            << CurrencyRow{{}, ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply), 12500, "",
                           settingsUnread, "Get Settings Exception: "};
        QTest::newRow("settings answered without a body")
            << CurrencyRow{{}, ScriptedReply::empty(200), 12500, "", settingsUnread,
                           "the shop's global settings could not be read"};
    }
    void currencyFromTheServer()
    {
        QFETCH(CurrencyRow, row);
        ServerShop shop(row.priceType);
        // Scripted after the shop is built, so the sign-in in its constructor is already done when
        // the route starts to fail.
        if (row.settingsReply)
            shop.sim.script(QStringLiteral("GlobalSettings/getSettings"), *row.settingsReply);
        NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        QObject screen;

        // One flag drives the result, the connection count and the amount check, so a refused row
        // can't pass after having reached the terminal.
        const bool expectApproval = !row.sentAmount.isEmpty();
        // The comparison is with an optional that holds a value. A task that gave no result
        // therefore fails the refused rows too, instead of passing as false.
        QCOMPARE(runTask(sendAmountToTerminal(&screen, terminalAt(PspKind::NovinPardakht, novin), row.amount)),
                 std::optional<bool>(expectApproval));
        // Zero connections shows that the refusal came before the terminal was contacted, not
        // after an amount was sent.
        QCOMPARE(novin.connections(), expectApproval ? 1 : 0);
        if (expectApproval)
            QCOMPARE(NovinPardakhtSimulator::requestAmount(novin.requests.first()), row.sentAmount);
        // The count is exact, so a second message for the same failure is caught as well.
        QCOMPARE(int(shop.presenter.messages.size()), row.message.isEmpty() ? 0 : 1);
        if (!row.message.isEmpty())
            QCOMPARE(shop.presenter.messages.front().text, row.message);
        if (!row.log.isEmpty())
            QVERIFY2(test::readAppLog().contains(row.log), qPrintable(test::readAppLog()));
    }

    // A server that could not give the settings is asked again on the next payment, not taken as Rial.
    void settingsFetchedOnceTheServerAnswers()
    {
        // A Toman shop makes a wrong fallback visible: taken as Rial, the second payment would
        // send 1000 and not 10000.
        ServerShop shop(2);
        // Two one-time replies are queued because a payment asks for the settings again after a
        // first failure. With a single one, the first payment would get its settings on the second
        // try and be approved.
        shop.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::empty(503).once());
        shop.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::empty(503).once());
        NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        const PaymentTerminalSettings t = terminalAt(PspKind::NovinPardakht, novin);
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(false));
        QCOMPARE(novin.connections(), 0);
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        // The refused payment sent nothing, so the first request on the terminal is the second
        // payment's: 1000 x 10 = 10000.
        QCOMPARE(NovinPardakhtSimulator::requestAmount(novin.requests.first()), QStringLiteral("10000"));
    }

    // The copy is kept between payments and read afresh after the server's "globalSettings" event.
    void globalSettingsEventRereadsTheCurrency()
    {
        ServerShop shop(1);
        NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        const PaymentTerminalSettings t = terminalAt(PspKind::NovinPardakht, novin);
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        // The server changes silently here. The next payment must still go out as Rial, from the
        // copy kept since the first one.
        shop.setPriceType(2);
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        // Two payments, one settings request: the second was served from the kept copy.
        QCOMPARE(shop.sim.requestsTo(QStringLiteral("GlobalSettings/getSettings")).size(), 1);

        net::ServerEventReactions reactions = net::sharedHolderReactions(); // as the kiosk frame has them
        // The dispatcher has settings of its own to drop, beside the shared cache. The hook is
        // filled in before the handler is built from these reactions.
        reactions.dropDispatcherSettings = [] { paymentDispatcher()->dropCachedSettings(); };
        net::ServerEventHandler events(reactions);
        // The event is awaited to its end, so the next payment can't start while an old copy is
        // still held. The lambda captures by reference, which holds because runTask finishes
        // within this same statement.
        QVERIFY(runTask([&]() -> QCoro::Task<bool> {
            co_await events.handle(net::ServerEventKind::globalSettings);
            co_return true;
        }()));
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        QStringList amounts;
        // The same 1000 is paid three times. The first two go out as Rial; the third, after the
        // event, is read as Toman and multiplied by ten.
        for (const QByteArray &request : novin.requests)
            amounts << NovinPardakhtSimulator::requestAmount(request);
        QCOMPARE(amounts, QStringList({"1000", "1000", "10000"}));
    }

    // The key half set through the process-wide store reaches the Saman Kish MAC; never in clear on disk.
    void samanKishWithTheProcessKey()
    {
        ServerShop shop(1);
        // Sixteen hex digits, which make eight bytes.
        const QByteArray keyHalf = QByteArray::fromHex("0123456789abcdef");
        QString error;
        QVERIFY2(samanKishKeyStore().setKeyHalf(keyHalf, &error), qPrintable(error));
        // Reads the file itself and not the store, to see what is really on disk. The checks below
        // look for the key half as raw bytes, as hex text and as Base64.
        const auto stored = core::readWholeFile(core::appDataFilePath(SamanKishKeyStore::fileName));
        QVERIFY(stored);
        QVERIFY(!stored->contains(keyHalf));
        QVERIFY(!stored->contains("0123456789abcdef"));
        QVERIFY(!stored->contains(keyHalf.toBase64()));

        // The simulator gets the same key half directly, so it can check the MAC without going
        // through the store under test.
        SamanKishSimulator saman(keyHalf);
        saman.afterAck = SamanKishSimulator::SendSeventeen;
        QVERIFY(saman.listen());
        QObject screen;
        QCOMPARE(runTask(sendAmountToTerminal(&screen, terminalAt(PspKind::SamanKish, saman), 15000)),
                 std::optional<bool>(true));
        // value(0) gives false when no MAC was recorded, so a missing one fails the check instead
        // of reading past the end.
        QCOMPARE(saman.macValid.value(0), true);

        // Without a key the payment must stop before it connects: the count below stays at the 1
        // left by the approved payment, and the single message is this refusal's.
        samanKishKeyStore().clear();
        QCOMPARE(runTask(sendAmountToTerminal(&screen, terminalAt(PspKind::SamanKish, saman), 15000)),
                 std::optional<bool>(false));
        QCOMPARE(saman.connections(), 1);
        QCOMPARE(shop.presenter.messages.size(), size_t(1));
        QCOMPARE(shop.presenter.messages.front().text, QStringLiteral("The Saman Kish security key is not set."));
    }

    // With no screen presenter set, a message the dispatcher would show is kept in the log.
    void messageWithoutPresenterGoesToTheLog()
    {
        // A Dollar shop is refused with a message every time, which gives the test a text to look
        // for in the log.
        ServerShop shop(3);
        // Undoes what the fixture's constructor has just set.
        setPaymentPresenter(nullptr);
        NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        QObject screen;
        QCOMPARE(runTask(sendAmountToTerminal(&screen, terminalAt(PspKind::NovinPardakht, novin), 100)),
                 std::optional<bool>(false));
        QVERIFY(test::readAppLog().contains(QStringLiteral("Payment Terminal: ") + currencyRefused));
    }

    void terminalTextsFromTheServerBanks_data()
    {
        // The button text ends in the last six digits of the account number, the bank name in the
        // whole of it: 1234567890 gives 567890 on the button. An account that can't be found
        // leaves both parts empty around the separator.
        QTest::addColumn<QString>("bankId");
        QTest::addColumn<bool>("banksFail");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("bankName");
        // The list is every account: an inactive one and one without a terminal are still named.
        QTest::newRow("connected account") << "67a1b2c3d4e5f60400000001" << false << "Bank Mellat - 567890"
                                           << "Bank Mellat - 1234567890";
        QTest::newRow("inactive account") << "67a1b2c3d4e5f60400000004" << false << "Bank Tejarat - 778899"
                                          << "Bank Tejarat - 5566778899";
        QTest::newRow("account without a terminal") << "67a1b2c3d4e5f60400000003" << false
                                                    << "Bank Melli - 776655" << "Bank Melli - 9988776655";
        QTest::newRow("account the server does not have") << "67a1b2c3d4e5f604000000ff" << false << " - " << " - ";
        QTest::newRow("bank list failing") << "67a1b2c3d4e5f60400000001" << true << " - " << " - ";
    }
    void terminalTextsFromTheServerBanks()
    {
        QFETCH(QString, bankId);
        QFETCH(bool, banksFail);
        QFETCH(QString, buttonText);
        QFETCH(QString, bankName);
        ServerShop shop;
        if (banksFail)
            shop.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::empty(500));
        PaymentTerminalSettings t = newDefaultPaymentTerminal();
        t.terminalId = PspKind::BehPardakht;
        t.bankId = core::ObjectId::fromHex(bankId);
        QVERIFY(t.bankId);
        core::Json list = core::Json::array({paymentTerminalToJson(t, false)});
        // The file is written past the store, so the texts checked below can come only from
        // loading it and asking the server for the banks.
        QVERIFY(core::writeFileAtomically(paymentTerminalStore().filePath(), core::safeJsonEncodeBytes(list), false));

        // runTask is given a task with a value here, so the load is wrapped in one that returns
        // true once it has finished.
        runTask([]() -> QCoro::Task<bool> {
            co_await paymentTerminalStore().loadPaymentTerminals();
            co_return true;
        }());
        const PaymentTerminalList *loaded = paymentTerminalStore().cached();
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), size_t(1));
        // The fallback "?" keeps a text that was never filled in apart from the " - " of an
        // unknown account.
        QCOMPARE(loaded->front().buttonText.value_or("?"), buttonText);
        QCOMPARE(loaded->front().bankName.value_or("?"), bankName);
        // The number of requests is left open; what counts is that the first one asks with both
        // filters off, or inactive and unconnected accounts would lose their names.
        const auto asked = shop.sim.requestsTo(QStringLiteral("Bank/getAll"));
        QVERIFY(!asked.isEmpty());
        QCOMPARE(core::parseJson(asked.first().body).value_or(core::Json()),
                 core::Json({{"justActives", false}, {"ifConnectToPaymentTerminal", false}}));
    }
};

QTEST_GUILESS_MAIN(TestServerPayment)
#include "tst_serverpayment.moc"
