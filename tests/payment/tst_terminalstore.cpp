#include "core/clock.h"
#include "core/language.h"
#include "core/localfile.h"
#include "payment/paymentterminalstore.h"
#include "paymenttesting.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo::payment;
using brelo::core::ObjectId;
using brelo::test::runTask;

namespace {

const QString bankA = QStringLiteral("65a1b2c3d4e5f60718293a4c");
const QString bankB = QStringLiteral("65a1b2c3d4e5f60718293a4d");
const QString bankC = QStringLiteral("65a1b2c3d4e5f60718293a4e");

class FakeBanks : public BankAccountSource {
public:
    std::vector<brelo::core::BankAccount> accounts{
        {*ObjectId::fromHex(bankA), QStringLiteral("Bank"), QStringLiteral("IR123456789")},
        {*ObjectId::fromHex(bankB), QStringLiteral("Melli"), QStringLiteral("123456")},
        {*ObjectId::fromHex(bankC), QStringLiteral("Sepah"), std::nullopt},
    };
    int calls = 0;
    QCoro::Task<std::vector<brelo::core::BankAccount>> allBankAccounts() override
    {
        ++calls;
        co_await brelo::core::sleepFor(brelo::core::Clock::system(), std::chrono::milliseconds(20));
        co_return accounts;
    }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(brelo::core::writeFileAtomically(path, bytes));
}

QByteArray readFile(const QString &path)
{
    return brelo::core::readWholeFile(path).value_or(QByteArray());
}

} // namespace

class TestTerminalStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }
    void init() { brelo::test::setUpTest(); }

    void loads_data()
    {
        QTest::addColumn<QByteArray>("file"); // "-" for no file
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstKind"); // terminalName of the first record
        QTest::addColumn<bool>("logged");
        QTest::newRow("no file") << QByteArray("-") << 0 << "" << false;
        QTest::newRow("empty list") << QByteArray("[]") << 0 << "" << false;
        QTest::newRow("not JSON") << QByteArray("[{\"id\":") << 0 << "" << true;
        QTest::newRow("not a list") << QByteArray("{\"id\":\"a\"}") << 0 << "" << true;
        QTest::newRow("number in port fails the whole load")
            << QByteArray(R"([{"id":"a","terminalId":1},{"id":"b","terminalId":2,"port":1197}])") << 0 << "" << true;
        QTest::newRow("fractional kind fails the load") << QByteArray(R"([{"id":"a","terminalId":2.5}])") << 0 << "" << true;
        QTest::newRow("kind absent reads as Kala Barg") << QByteArray(R"([{"id":"a"}])") << 1 << "Kala Barg" << false;
        QTest::newRow("kind null reads as Kala Barg") << QByteArray(R"([{"id":"a","terminalId":null}])") << 1 << "Kala Barg"
                                                      << false;
        QTest::newRow("whole real kind") << QByteArray(R"([{"id":"a","terminalId":2.0}])") << 1 << "Saman Kish" << false;
        QTest::newRow("huge kind does not wrap onto a provider")
            << QByteArray(R"([{"id":"a","terminalId":4294967297}])") << 0 << "" << true;
        QTest::newRow("unknown kind has no name") << QByteArray(R"([{"id":"a","terminalId":42}])") << 1 << "" << false;
        QTest::newRow("unreadable bank id is no bank") << QByteArray(R"([{"id":"a","terminalId":3,"bankId":7}])") << 1
                                                       << "Beh Pardakht" << false;
    }
    void loads()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QFETCH(QString, firstKind);
        QFETCH(bool, logged);
        QTemporaryDir dir;
        FakeBanks banks;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), &banks);
        if (file != "-")
            writeFile(store.filePath(), file);
        const auto list = runTask(store.getPaymentTerminals());
        QVERIFY(list && *list);
        QCOMPARE(int((*list)->size()), count);
        if (count)
            QCOMPARE((*list)->front().terminalName.value_or(QStringLiteral("?")), firstKind);
        QCOMPARE(brelo::test::readAppLog().contains(QStringLiteral("PaymentTerminalDb Read Json Exception: ")), logged);
        if (file != "-")
            QCOMPARE(readFile(store.filePath()), file); // loading never rewrites the file
        // An unreadable file is kept aside before any save can replace it.
        QCOMPARE(QFile::exists(store.filePath() + QStringLiteral(".bad")), logged);
    }

    void displayTexts_data()
    {
        QTest::addColumn<QString>("bankId"); // "" for none
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("bankName");
        QTest::newRow("long number cut to its last 6") << bankA << "Bank - 456789" << "Bank - IR123456789";
        QTest::newRow("6 characters shown whole") << bankB << "Melli - 123456" << "Melli - 123456";
        QTest::newRow("account without a number") << bankC << "Sepah - " << "Sepah - ";
        QTest::newRow("no such account") << "65a1b2c3d4e5f60718293aff" << " - " << " - ";
        QTest::newRow("no bank") << "" << " - " << " - ";
    }
    void displayTexts()
    {
        QFETCH(QString, bankId);
        QFETCH(QString, buttonText);
        QFETCH(QString, bankName);
        QTemporaryDir dir;
        FakeBanks banks;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), &banks);
        const QString bank = bankId.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + bankId + QLatin1Char('"');
        writeFile(store.filePath(), QStringLiteral(R"([{"id":"a","terminalId":1,"bankId":%1}])").arg(bank).toUtf8());
        const auto list = runTask(store.getPaymentTerminals());
        QVERIFY(list && *list && (*list)->size() == 1);
        QCOMPARE((*list)->front().buttonText, std::optional<QString>(buttonText));
        QCOMPARE((*list)->front().bankName, std::optional<QString>(bankName));
        QCOMPARE((*list)->front().terminalName, std::optional<QString>(QStringLiteral("Novin Pardakht")));
    }

    void savedFileIsExactAndWithoutDisplayTexts()
    {
        QTemporaryDir dir;
        FakeBanks banks;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), &banks);
        PaymentTerminalSettings t;
        t.id = QStringLiteral("65a1b2c3d4e5f60718293a4b");
        t.terminalId = PspKind::SamanKish;
        t.bankId = ObjectId::fromHex(bankA);
        t.ip = QStringLiteral("192.168.1.50");
        t.port = QStringLiteral("1197");
        t.bankName = QStringLiteral("Bank - IR123456789");
        t.buttonText = QStringLiteral("Bank - 456789");
        t.terminalName = QStringLiteral("Saman Kish");
        store.addPaymentTerminal(t);
        const QByteArray expected =
            R"([{"id":"65a1b2c3d4e5f60718293a4b","terminalId":2,"bankId":"65a1b2c3d4e5f60718293a4c","ip":"192.168.1.50","port":"1197","iranKishDeviceSerial":null,"iranKishTerminal":null,"iranKishAcceptorNo":null}])";
        QCOMPARE(readFile(store.filePath()), expected);

        // Read back by a new store (a restart): the same record, display texts filled again.
        PaymentTerminalStore again(brelo::core::AppFolder(dir.path()), &banks);
        const auto list = runTask(again.getPaymentTerminals());
        QVERIFY(list && *list && (*list)->size() == 1);
        const PaymentTerminalSettings &r = (*list)->front();
        QCOMPARE(brelo::core::safeJsonEncode(paymentTerminalToJson(r, true)),
                 brelo::core::safeJsonEncode(paymentTerminalToJson(t, true)));
    }

    void removeIgnoresLetterCase()
    {
        QTemporaryDir dir;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), nullptr);
        PaymentTerminalSettings a = newDefaultPaymentTerminal();
        PaymentTerminalSettings b = newDefaultPaymentTerminal();
        store.addPaymentTerminal(a);
        store.addPaymentTerminal(b);
        store.removePaymentTerminal(a.id.toUpper());
        QCOMPARE(int(store.cached()->size()), 1);
        QCOMPARE(store.cached()->front().id, b.id);
        QVERIFY(!readFile(store.filePath()).contains(a.id.toUtf8()));
        QVERIFY(readFile(store.filePath()).contains(b.id.toUtf8()));
    }

    void removeBeforeLoadWritesNothing()
    {
        QTemporaryDir dir;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), nullptr);
        store.removePaymentTerminal(QStringLiteral("x"));
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void concurrentFirstLoadsShareOneList()
    {
        QTemporaryDir dir;
        FakeBanks banks;
        PaymentTerminalStore store(brelo::core::AppFolder(dir.path()), &banks);
        writeFile(store.filePath(), R"([{"id":"a","terminalId":1}])");
        PaymentTerminalList *first = nullptr;
        auto firstLoad = [](PaymentTerminalStore *s, PaymentTerminalList **out) -> QCoro::Task<> {
            *out = co_await s->getPaymentTerminals();
        }(&store, &first);
        // The second caller comes while the first waits for the bank list: what it gets must
        // already carry the display texts.
        std::optional<QString> secondSawButton;
        const auto second = runTask([](PaymentTerminalStore *s, std::optional<QString> *button) -> QCoro::Task<PaymentTerminalList *> {
            PaymentTerminalList *list = co_await s->getPaymentTerminals();
            if (list && !list->empty())
                *button = list->front().buttonText;
            co_return list;
        }(&store, &secondSawButton));
        QVERIFY(second && *second);
        QCOMPARE(secondSawButton, std::optional<QString>(QStringLiteral(" - ")));
        brelo::test::spinFor(50);
        QCOMPARE(first, *second);
        QCOMPARE(banks.calls, 1);
        QCOMPARE(first->front().buttonText, std::optional<QString>(QStringLiteral(" - ")));
    }

    void newDefault()
    {
        const PaymentTerminalSettings t = newDefaultPaymentTerminal();
        QCOMPARE(t.id.size(), 24);
        QCOMPARE(t.id, t.id.toLower());
        QCOMPARE(t.terminalId, PspKind::NovinPardakht);
        QCOMPARE(t.ip, QString());
        QCOMPARE(t.port, QString());
        QVERIFY(!t.bankId && !t.iranKishTerminal && !t.bankName && !t.buttonText);
        QCOMPARE(t.terminalName, std::optional<QString>(QStringLiteral("Novin Pardakht")));
        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        QCOMPARE(newDefaultPaymentTerminal().terminalName, std::optional<QString>(QStringLiteral("نوین پرداخت")));
        QVERIFY(newDefaultPaymentTerminal().id != t.id);
    }

    void kindNames()
    {
        const QStringList en{"Kala Barg", "Novin Pardakht", "Saman Kish", "Beh Pardakht", "Tara",
                             "Asan Pardakht", "Iran Kish", "Parsian", "Fan Ava"};
        for (int kind = 0; kind < en.size(); ++kind)
            QCOMPARE(pspKindNames(kind).en, en[kind]);
        QCOMPARE(pspKindNames(7).fa, QStringLiteral("پارسیان"));
        QCOMPARE(pspKindNames(9).en, QString());
        QCOMPARE(pspKindNames(-1).fa, QString());
    }
};

QTEST_GUILESS_MAIN(TestTerminalStore)
#include "tst_terminalstore.moc"
