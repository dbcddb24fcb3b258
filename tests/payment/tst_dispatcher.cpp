/*
 * Checks how a payment is routed from the shop's settings and a terminal's settings to one
 * provider's exchange, and what the user and the log are told when it is refused. Most tests build
 * a Fixture: its fakes supply the currency and the key, record the exchange asked for and collect
 * messages, so no socket is opened. Amounts enter in the shop's currency through
 * sendAmountToTerminal() and takePayment(), or as finished Rials through chargeRials(). The last
 * test swaps the recorder for the real protocols and pays simulated terminals through the globally
 * registered dispatcher.
 */
#include "core/language.h"
#include "core/helpers.h"
#include "payment/paymentdispatcher.h"
#include "payment/terminalamount.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {

// Stands in for the shop's settings. An empty priceType means they could not be fetched, and calls
// shows whether the dispatcher asked again or used its kept copy.
class FakeCurrency : public ShopCurrencySource {
public:
    std::optional<int> priceType = 1;
    int calls = 0;
    bool throwError = false;
    QCoro::Task<std::optional<int>> fetchedPriceType() override
    {
        // Counted before the throw, so a failed fetch is counted as well.
        ++calls;
        if (throwError)
            throw std::runtime_error("settings exploded");
        co_return priceType;
    }
};

// Holds a key by default; resetting it plays a shop where none has been set.
class FakeKey : public SamanKishKeySource {
public:
    std::optional<QByteArray> key = QByteArray::fromHex("0123456789abcdef");
    std::optional<QByteArray> samanKishKeyHalf() override { return key; }
};

// Records which exchange was asked for, with what, and answers as told.
class RecordingProtocols : public PaymentProtocols {
public:
    QStringList calls;
    IranKishSession lastSession;
    // Approves unless told otherwise, so a false result in a routing row comes from the dispatcher
    // and not from the terminal.
    TerminalResult answer = TerminalResult::approve();
    bool throwError = false;

    // The text is taken by value because a coroutine may outlive the caller's temporary. The
    // overrides below are plain functions that format their arguments and pass this task on.
    QCoro::Task<TerminalResult> reply(QString call)
    {
        // Recorded before the throw, so an exchange that fails still shows as attempted.
        calls << call;
        if (throwError)
            throw std::runtime_error("socket exploded");
        co_return answer;
    }
    QCoro::Task<TerminalResult> novinPardakht(QString ip, qint64 port, qint64 rials) override
    {
        return reply(QStringLiteral("novin %1:%2 %3").arg(ip).arg(port).arg(rials));
    }
    QCoro::Task<TerminalResult> samanKish(qint64 rials, QString ip, qint64 port, QByteArray key) override
    {
        // The key goes into the text as hex, which lets a routing row check that the key from
        // FakeKey reaches the exchange unchanged.
        return reply(QStringLiteral("saman %1:%2 %3 key %4").arg(ip).arg(port).arg(rials).arg(QString::fromLatin1(key.toHex())));
    }
    QCoro::Task<TerminalResult> behPardakht(qint64 rials, QString ip, qint64 port) override
    {
        return reply(QStringLiteral("beh %1:%2 %3").arg(ip).arg(port).arg(rials));
    }
    QCoro::Task<TerminalResult> iranKish(IranKishSession session, qint64 rials) override
    {
        // The recorded text holds just address, port and amount, so the whole session is kept for
        // iranKishSession() to examine.
        lastSession = session;
        return reply(QStringLiteral("irankish %1:%2 %3").arg(session.ip).arg(session.port).arg(rials));
    }
};

// Starts from the application's own defaults and replaces kind, address and port. The port stays
// text, as typed, because reading it is part of what the dispatcher is tested for.
PaymentTerminalSettings terminal(int kind, const QString &port)
{
    PaymentTerminalSettings t = newDefaultPaymentTerminal();
    t.terminalId = kind;
    t.ip = QStringLiteral("10.0.0.5");
    t.port = port;
    return t;
}

// A dispatcher over fakes, each reachable for the test to set up and inspect.
struct Fixture {
    // Members are built in the order of declaration, so the fakes must come before the dispatcher
    // that is handed them. The tests also unpack a Fixture by position with a structured binding,
    // so adding or moving a member means changing each of those bindings.
    FakeCurrency currency;
    RecordingProtocols protocols;
    FakeKey key;
    brelo::core::RecordingPresenter presenter;
    PaymentDispatcher dispatcher{currency, protocols, key, presenter};
};

// One routing case: the first four fields are the input, the last three what must come of it.
struct Row {
    int kind;
    QString port;
    std::optional<int> priceType;
    double amount;
    QString call;    // "" when nothing may be sent
    QString message; // title of the one message, "" for none
    bool approved;
};

} // namespace

// Lets a Row be stored in a test table column. The macro specialises a Qt template, so it has to
// stand outside the namespace above.
Q_DECLARE_METATYPE(Row)

class TestDispatcher : public QObject {
    Q_OBJECT
private slots:
    // English is chosen here because the expected titles and texts below are mostly English.
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }
    // Qt Test runs init() before each data row too. The log checks rely on this, as they expect to
    // find just the lines of their own row.
    void init() { brelo::test::setUpTest(); }

    void routing_data()
    {
        QTest::addColumn<Row>("row");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // An empty or unreadable port falls back to the provider's default: 1362 for Novin, 1197
        // for Saman and 1024 for Beh.
        QTest::newRow("Novin, default port") << Row{1, "", 1, 12500, "novin 10.0.0.5:1362 12500", "", true};
        QTest::newRow("Novin, typed port") << Row{1, "2000", 1, 12500, "novin 10.0.0.5:2000 12500", "", true};
        QTest::newRow("Saman, empty port") << Row{2, "", 1, 12500, "saman 10.0.0.5:1197 12500 key 0123456789abcdef", "", true};
        QTest::newRow("Saman, port abc") << Row{2, "abc", 1, 12500, "saman 10.0.0.5:1197 12500 key 0123456789abcdef", "", true};
        QTest::newRow("Beh, default port") << Row{3, "", 1, 12500, "beh 10.0.0.5:1024 12500", "", true};
        // Iran Kish has no default port. The 0 is passed on, and the exchange itself refuses it
        // before connecting.
        QTest::newRow("Iran Kish, empty port is 0") << Row{6, "", 1, 12500, "irankish 10.0.0.5:0 12500", "", true};
        QTest::newRow("Iran Kish, port abc is 0") << Row{6, "abc", 1, 12500, "irankish 10.0.0.5:0 12500", "", true};
        // Squeezed into 16 bits, 70000 would become 4464 and might reach some other service. The
        // dispatcher hands the number on whole and leaves the refusal to the exchange.
        QTest::newRow("port 70000 passed on, not wrapped") << Row{3, "70000", 1, 12500, "beh 10.0.0.5:70000 12500", "", true};
        // Kinds without an exchange fall into two groups: 0, 4 and the unknown 9 give false
        // without a word, while 5, 7 and 8 also show a message titled with the provider's name.
        QTest::newRow("Kala Barg sends nothing") << Row{0, "1362", 1, 12500, "", "", false};
        QTest::newRow("Tara sends nothing, silently") << Row{4, "1362", 1, 12500, "", "", false};
        QTest::newRow("Asan Pardakht not yet activated") << Row{5, "1362", 1, 12500, "", "Asan Pardakht", false};
        QTest::newRow("Parsian not yet activated") << Row{7, "1362", 1, 12500, "", "Parsian", false};
        QTest::newRow("Fan Ava not yet activated") << Row{8, "1362", 1, 12500, "", "Fan Ava", false};
        QTest::newRow("unknown kind") << Row{9, "1362", 1, 12500, "", "", false};
        QTest::newRow("Toman times ten") << Row{1, "", 2, 12500, "novin 10.0.0.5:1362 125000", "", true};
        // 12.55 Toman is 125.5 Rials, which rounds to 126. Rounding before the conversion would
        // give 13 Toman and charge 130.
        QTest::newRow("Toman fraction rounds after conversion") << Row{3, "", 2, 12.55, "beh 10.0.0.5:1024 126", "", true};
        QTest::newRow("Rial fraction rounds") << Row{1, "", 1, 12500.4, "novin 10.0.0.5:1362 12500", "", true};
        // Only 3 and 4 are refused as foreign currency in these rows; a number without a known
        // meaning is charged one to one.
        QTest::newRow("unknown priceType passes as Rial") << Row{1, "", 7, 12500, "novin 10.0.0.5:1362 12500", "", true};
        QTest::newRow("Dollar refused") << Row{1, "", 3, 12, "", "Payment Terminal", false};
        QTest::newRow("Euro refused") << Row{6, "", 4, 12, "", "Payment Terminal", false};
        QTest::newRow("settings never fetched") << Row{2, "", std::nullopt, 12500, "", "Payment Terminal", false};
        // The provider is looked at before the currency, so missing settings do not hide the
        // message that the service is not activated.
        QTest::newRow("never fetched, Parsian still says not activated")
            << Row{7, "", std::nullopt, 12500, "", "Parsian", false};
        QTest::newRow("zero amount") << Row{1, "", 1, 0, "", "", false};
        // 0.5 Toman would come to 5 Rials, yet it is refused: the amount has to reach 1 in the
        // shop's own currency.
        QTest::newRow("amount below 1") << Row{1, "", 2, 0.5, "", "", false};
        QTest::newRow("negative amount") << Row{3, "", 1, -1000, "", "", false};
        // Neither NaN nor infinity has a whole number to convert to, so both must be caught before
        // the amount is turned into an integer.
        QTest::newRow("not a number") << Row{1, "", 1, nan, "", "", false};
        QTest::newRow("infinite") << Row{1, "", 1, inf, "", "", false};
        // 1e17 would fit in 64 bits, but above 2^53 a double can no longer tell neighbouring whole
        // numbers apart, so the amount might not be the one meant.
        QTest::newRow("beyond whole doubles") << Row{1, "", 1, 1e17, "", "", false};
    }
    void routing()
    {
        QFETCH(Row, row);
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        currency.priceType = row.priceType;
        // A living screen is needed for messages to appear, as noMessageWhenTheScreenIsGone()
        // shows.
        QObject screen;
        const auto approved = runTask(dispatcher.sendAmountToTerminal(&screen, terminal(row.kind, row.port), row.amount));
        QCOMPARE(approved, std::optional<bool>(row.approved));
        // Comparing the whole list also catches a second exchange for the same payment.
        QCOMPARE(protocols.calls, row.call.isEmpty() ? QStringList() : QStringList{row.call});
        QCOMPARE(int(presenter.messages.size()), row.message.isEmpty() ? 0 : 1);
        if (!row.message.isEmpty()) {
            QCOMPARE(presenter.messages.front().title, row.message);
            QVERIFY(presenter.messages.front().warningIcon);
        }
    }

    // The checkout's road: the sale's own conversion, then exactly that many Rials on the wire.
    void terminalAmounts_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("priceType");
        QTest::addColumn<std::optional<qint64>>("rials");
        QTest::newRow("Rial as it is") << qint64(12345) << qint64(1) << std::optional<qint64>(12345);
        QTest::newRow("Toman times ten") << qint64(12345) << qint64(2) << std::optional<qint64>(123450);
        QTest::newRow("unknown priceType as Rial") << qint64(7) << qint64(9) << std::optional<qint64>(7);
        QTest::newRow("Dollar has no Rials") << qint64(12) << qint64(3) << std::optional<qint64>();
        QTest::newRow("Euro has no Rials") << qint64(12) << qint64(4) << std::optional<qint64>();
        // A fifth of the largest qint64, times ten, is about twice what the type can hold. The
        // result must be empty instead of an overflowed number.
        QTest::newRow("beyond 64 bits") << std::numeric_limits<qint64>::max() / 5 << qint64(2) << std::optional<qint64>();
        // Above 2^53, where a double would already have rounded it.
        QTest::newRow("no rounding on the way") << qint64(900719925474099) << qint64(2)
                                                << std::optional<qint64>(9007199254740990);
    }
    void terminalAmounts()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, priceType);
        QFETCH(std::optional<qint64>, rials);
        QCOMPARE(terminalRials(amount, priceType), rials);
        // Empty Rials alone do not mean a foreign currency: the overflow row has none either,
        // though Toman is accepted. The two functions are therefore checked side by side.
        QCOMPARE(currencyTakesCardPayments(priceType), priceType != 3 && priceType != 4);
    }

    void providerLimits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("rials");
        QTest::addColumn<bool>("carried");
        // Saman, Beh and Iran Kish all stop at 12 digits, but Saman goes down to 1 Rial while Beh
        // refuses anything under four digits.
        QTest::newRow("Saman 12 digits") << int(PspKind::SamanKish) << qint64(999'999'999'999) << true;
        QTest::newRow("Saman 13 digits") << int(PspKind::SamanKish) << qint64(1'000'000'000'000) << false;
        QTest::newRow("Saman 1 Rial") << int(PspKind::SamanKish) << qint64(1) << true;
        QTest::newRow("Beh 13 digits") << int(PspKind::BehPardakht) << qint64(1'000'000'000'000) << false;
        QTest::newRow("Beh 3 digits") << int(PspKind::BehPardakht) << qint64(999) << false;
        QTest::newRow("Iran Kish 4 digits") << int(PspKind::IranKish) << qint64(1000) << true;
        QTest::newRow("Iran Kish 13 digits") << int(PspKind::IranKish) << qint64(1'000'000'000'000) << false;
        // Novin has no 12-digit ceiling, so a 16-digit amount is carried; zero is still refused.
        QTest::newRow("Novin any length") << int(PspKind::NovinPardakht) << qint64(1'000'000'000'000'000) << true;
        QTest::newRow("Novin 0") << int(PspKind::NovinPardakht) << qint64(0) << false;
    }
    void providerLimits()
    {
        QFETCH(int, kind);
        QFETCH(qint64, rials);
        QFETCH(bool, carried);
        const auto refusal = terminalAmountRefusal(kind, rials);
        // An empty refusal means the provider can carry the amount.
        QCOMPARE(!refusal, carried);
        // The message has to name the amount, grouped in thousands, so the cashier can see which
        // figure was turned down.
        if (refusal)
            QVERIFY2(refusal->en.contains(brelo::core::formatThousands(rials)), qPrintable(refusal->en));
    }

    void chargeRialsSendsTheAmountAsItIs()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        currency.priceType = 2; // the dispatcher's own settings play no part
        QObject screen;
        // The amount is 2^53 + 1, the first whole number a double cannot hold. A detour through
        // double would send a figure ending in 2 instead of 3.
        const auto result = runTask(dispatcher.chargeRials(&screen, terminal(1, ""), 9007199254740993));
        QVERIFY(result && result->approved());
        QCOMPARE(protocols.calls, QStringList{"novin 10.0.0.5:1362 9007199254740993"});
        // No fetch at all: chargeRials() takes Rials, and applying priceType 2 here would multiply
        // the amount by ten a second time.
        QCOMPARE(currency.calls, 0);
        QVERIFY(!dispatcher.paymentInProgress());
        QVERIFY(runTask(dispatcher.chargeRials(&screen, terminal(1, ""), 0))->outcome == PaymentOutcome::Declined);
        // Still the one call from before, so the zero amount never reached the protocol.
        QCOMPARE(protocols.calls.size(), 1);
    }

    void notActivatedText()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        QObject screen;
        // The language is switched between two payments on the same dispatcher, which shows that
        // the text is chosen when the message is raised and not when the dispatcher is built.
        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        QCOMPARE(runTask(dispatcher.sendAmountToTerminal(&screen, terminal(7, ""), 1000)), std::optional<bool>(false));
        QCOMPARE(presenter.messages.front().title, QStringLiteral("پارسیان"));
        QCOMPARE(presenter.messages.front().text, QStringLiteral("این سرویس هنوز فعال نیست"));
        // Besides serving the second half, this puts back the language that later tests compare
        // their titles in.
        brelo::core::setCurrentLanguage(brelo::core::Language::English);
        runTask(dispatcher.sendAmountToTerminal(&screen, terminal(8, ""), 1000));
        QCOMPARE(presenter.messages.back().text, QStringLiteral("This service is not yet activated"));
    }

    void noMessageWhenTheScreenIsGone()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        auto *screen = new QObject;
        // A QPointer turns null when its object is deleted. Kind 7 normally raises a message, so
        // the empty presenter shows that a vanished screen suppresses it while the payment is
        // still answered with false.
        QPointer<QObject> context(screen);
        delete screen;
        QCOMPARE(runTask(dispatcher.sendAmountToTerminal(context, terminal(7, ""), 1000)), std::optional<bool>(false));
        QVERIFY(presenter.messages.empty());
    }

    void samanWithoutKeyIsRefused()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        // Without a key the request could not be authenticated, so the dispatcher stops before the
        // exchange. The user gets a message and the log a separate line.
        key.key.reset();
        QObject screen;
        QCOMPARE(runTask(dispatcher.sendAmountToTerminal(&screen, terminal(2, ""), 1000)), std::optional<bool>(false));
        QVERIFY(protocols.calls.isEmpty());
        QCOMPARE(presenter.messages.front().title, QStringLiteral("Saman Kish"));
        QCOMPARE(presenter.messages.front().text, QStringLiteral("The Saman Kish security key is not set."));
        QVERIFY(brelo::test::readAppLog().contains(QStringLiteral("Saman Kish MAC key is not set")));
    }

    void currencyRefusalsAreLogged_data()
    {
        QTest::addColumn<std::optional<int>>("priceType");
        QTest::addColumn<QString>("log");
        // The logged number tells a foreign currency apart from settings that could not be read,
        // although the user sees the same title for both.
        QTest::newRow("dollar") << std::optional<int>(3) << "the shop's currency (priceType 3) is not Rial or Toman";
        QTest::newRow("euro") << std::optional<int>(4) << "the shop's currency (priceType 4) is not Rial or Toman";
        QTest::newRow("never fetched") << std::optional<int>() << "the shop's global settings could not be read";
    }
    void currencyRefusalsAreLogged()
    {
        QFETCH(std::optional<int>, priceType);
        QFETCH(QString, log);
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        currency.priceType = priceType;
        QObject screen;
        runTask(dispatcher.sendAmountToTerminal(&screen, terminal(1, ""), 1000));
        QVERIFY(brelo::test::readAppLog().contains(log));
    }

    void iranKishSession()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        PaymentTerminalSettings t = terminal(6, "7000");
        t.iranKishDeviceSerial = QStringLiteral("SER");
        t.iranKishTerminal = QStringLiteral("12345678");
        runTask(dispatcher.sendAmountToTerminal(nullptr, t, 1000));
        QCOMPARE(protocols.lastSession.deviceSerial, QStringLiteral("SER"));
        // The serial and numbers are handed over as typed; padding and length checks belong to the
        // request builder.
        QCOMPARE(protocols.lastSession.terminalNumber, QStringLiteral("12345678"));
        QCOMPARE(protocols.lastSession.acceptorNumber, QString());
        QCOMPARE(protocols.lastSession.port, qint64(7000));
        // The dispatcher sets the reply limit to 200 seconds, since the customer still has to
        // present the card and enter the PIN within it.
        QCOMPARE(protocols.lastSession.replyTimeout, std::chrono::milliseconds(std::chrono::seconds(200)));
    }

    void settingsCopy()
    {
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        currency.priceType = 2;
        runTask(dispatcher.sendAmountToTerminal(nullptr, terminal(1, ""), 100));
        // This change must go unnoticed: the second payment of 100 is still sent as 1000 Rials.
        // After dropCachedSettings() the new priceType counts and the third goes out as 100.
        currency.priceType = 1;
        runTask(dispatcher.sendAmountToTerminal(nullptr, terminal(1, ""), 100));
        QCOMPARE(currency.calls, 1); // kept between payments
        dispatcher.dropCachedSettings();
        runTask(dispatcher.sendAmountToTerminal(nullptr, terminal(1, ""), 100));
        QCOMPARE(currency.calls, 2);
        QCOMPARE(protocols.calls, QStringList({"novin 10.0.0.5:1362 1000", "novin 10.0.0.5:1362 1000", "novin 10.0.0.5:1362 100"}));
        // Settings the server never gave are asked for again on the next payment.
        currency.priceType.reset();
        dispatcher.dropCachedSettings();
        runTask(dispatcher.sendAmountToTerminal(nullptr, terminal(1, ""), 100));
        runTask(dispatcher.sendAmountToTerminal(nullptr, terminal(1, ""), 100));
        // Two fetches from before plus one for each of the last two payments: an empty answer is
        // not kept.
        QCOMPARE(currency.calls, 4);
    }

    void outcomesAndLog_data()
    {
        QTest::addColumn<PaymentOutcome>("outcome");
        QTest::addColumn<QString>("throws"); // "", "protocol" or "settings"
        QTest::addColumn<QString>("log");    // "" for no log line
        QTest::newRow("approved") << PaymentOutcome::Approved << "" << "";
        QTest::newRow("declined") << PaymentOutcome::Declined << "" << "";
        // The log shows the port as typed, here empty, and not the default used for the
        // connection.
        QTest::newRow("no verdict is logged") << PaymentOutcome::NoVerdict << ""
                                              << "Card payment without verdict: Novin Pardakht terminal 10.0.0.5:, 5000 Rials: why. "
                                                 "The card may have been charged";
        // Once the exchange has begun the request may already be with the terminal, so an
        // exception there must not be reported as a plain refusal.
        QTest::newRow("error inside the exchange") << PaymentOutcome::NoVerdict << "protocol"
                                                   << "Send Price To PSB (Service RPC): socket exploded";
        // The settings are read before any exchange, so a failure here leaves the card untouched
        // and the outcome can be Declined.
        QTest::newRow("error before anything was sent") << PaymentOutcome::Declined << "settings"
                                                        << "Send Price To PSB (Service RPC): settings exploded";
    }
    void outcomesAndLog()
    {
        QFETCH(PaymentOutcome, outcome);
        QFETCH(QString, throws);
        QFETCH(QString, log);
        Fixture f;
        auto &[currency, protocols, key, presenter, dispatcher] = f;
        protocols.answer = TerminalResult{outcome, QStringLiteral("why")};
        protocols.throwError = throws == QLatin1String("protocol");
        currency.throwError = throws == QLatin1String("settings");
        const auto result = runTask(dispatcher.takePayment(nullptr, terminal(1, ""), 5000));
        QVERIFY(result);
        // Checked for the throwing rows too: a flag left standing after an exception would make
        // the dispatcher look busy for good.
        QVERIFY(!dispatcher.paymentInProgress());
        QCOMPARE(result->outcome, outcome);
        const QString written = brelo::test::readAppLog();
        if (log.isEmpty())
            QVERIFY2(written.isEmpty(), qPrintable(written));
        else
            QVERIFY2(written.contains(log), qPrintable(written));
        // Exactly one line per problem, so an error is not logged a second time on its way up.
        QCOMPARE(written.count(QLatin1Char('\n')), log.isEmpty() ? 0 : 1);
    }

    // Through the real exchanges to simulated terminals.
    void endToEnd()
    {
        FakeCurrency currency;
        currency.priceType = 2;
        TerminalProtocols protocols;
        FakeKey key;
        brelo::core::RecordingPresenter presenter;
        PaymentDispatcher dispatcher(currency, protocols, key, presenter);
        // The free sendAmountToTerminal() used below finds its dispatcher through this
        // registration. The dispatcher is local, so the registration is cleared at the end of the
        // test.
        setPaymentDispatcher(&dispatcher);

        NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        PaymentTerminalSettings t = terminal(1, QString::number(novin.port()));
        t.ip = novin.host();
        bool inProgressWhileSent = false;
        // Looks at the flag at the moment the request arrives, the one point where the payment is
        // certain to be under way.
        connect(&novin, &TerminalSimulator::requestReceived, this,
                [&] { inProgressWhileSent = dispatcher.paymentInProgress(); });
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 10000)), std::optional<bool>(true));
        // 10000 Toman leave as 100000 Rials in the AM field. The leading 0041 counts what follows
        // it, and the 036 after RQ counts what follows that.
        QCOMPARE(novin.requests.first(), QByteArray("0041RQ036PR006000000AM006100000CU003364PD0011"));
        QVERIFY(inProgressWhileSent);
        QVERIFY(!dispatcher.paymentInProgress());

        // The simulator gets the same key the dispatcher draws from FakeKey; the two sides must
        // agree on it.
        SamanKishSimulator saman(*key.key);
        saman.afterAck = SamanKishSimulator::SendSeventeen;
        QVERIFY(saman.listen());
        t = terminal(2, QString::number(saman.port()));
        t.ip = saman.host();
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 15000)), std::optional<bool>(true));
        saman.script.mode = ReplyScript::Decline;
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 15000)), std::optional<bool>(false));
        // 15000 Toman are 150000 Rials, filled with zeros to twelve digits.
        QCOMPARE(SamanKishSimulator::decode(saman.requests.first()).at(4), QStringLiteral("000000150000"));

        BehPardakhtSimulator beh;
        QVERIFY(beh.listen());
        t = terminal(3, QString::number(beh.port()));
        t.ip = beh.host();
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        QCOMPARE(BehPardakhtSimulator::requestAmount(beh.requests.first()), QStringLiteral("10000"));
        // A port beyond 65535 must not wrap round to another one.
        t.port = QString::number(beh.port() + 65536);
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(false));
        QCOMPARE(beh.connections(), 1);

        IranKishSimulator irankish;
        QVERIFY(irankish.listen());
        t = terminal(6, QString::number(irankish.port()));
        t.ip = irankish.host();
        // The request builder accepts only an eight-character terminal number; without it the
        // payment would be refused before connecting.
        t.iranKishTerminal = QStringLiteral("12345678");
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(true));
        irankish.script.mode = ReplyScript::Decline;
        QCOMPARE(runTask(sendAmountToTerminal(nullptr, t, 1000)), std::optional<bool>(false));
        setPaymentDispatcher(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
