#include "payment/samankish.h"
#include "payment/wirecodec.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {

// A key of the tests only; the real one is a secret of each installation.
const QByteArray testKey = QByteArray::fromHex("0123456789abcdef");
const ExchangeTimeouts fast{std::chrono::milliseconds(2000), std::chrono::milliseconds(brelo::test::testReplyTimeoutMs)};

class FixedClock : public brelo::core::Clock {
public:
    QDateTime at = QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7));
    QDateTime now() const override { return at; }
};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The example reply: fields 3, 4, 11, 12, 13, 37, 39 and 41, behind a 0x60 header.
const QByteArray exampleReply = hex("0036 6000000000 0210 3038000 00a800000"
                                    "000000 000000150000 000123 090512 0303 313233343536373839303132 3030 3132333435363720");

} // namespace

class TestSamanKish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void macKnownAnswer()
    {
        QCOMPARE(samanKishMac(QByteArray(8, '\0'), testKey), hex("d5d44ff720683d0d"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, samanKishMac(QByteArray(8, '\0'), hex("0123")));
    }

    // Request and acknowledgement bytes; the MACs were checked with the openssl command line
    // (des-ede-cbc, zero vector, no padding) under the test key.
    void messages_data()
    {
        QTest::addColumn<bool>("ack");
        QTest::addColumn<QString>("value"); // the amount, or the final response's field 41
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("request 150000 at 09:05:07 on 3 March")
            << false << "150000" << QDateTime(QDate(2025, 3, 3), QTime(9, 5, 7))
            << hex("0300 3018008000048081 000000 000000150000 090507 0303 14 0003333030 333634 0008312e342e31312e32"
                   "651859527e48e402");
        QTest::newRow("request 1 at 00:00:09 on 1 January")
            << false << "1" << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 9))
            << hex("0300 3018008000048081 000000 000000000001 000009 0101 14 0003333030 333634 0008312e342e31312e32"
                   "e3aad50fa7542787");
        QTest::newRow("ack for 41 \"1234567 \" at 09:05:10")
            << true << "1234567 " << QDateTime(QDate(2025, 3, 3), QTime(9, 5, 10))
            << hex("0300 2018008000800001 000004 090510 0303 14 3031323334353637 be3b4dc5d324d903");
    }
    void messages()
    {
        QFETCH(bool, ack);
        QFETCH(QString, value);
        QFETCH(QDateTime, at);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ack ? buildSamanKishAck(value, at, testKey) : buildSamanKishRequest(value.toLongLong(), at, testKey),
                 bytes);
    }
    void ackWithoutTerminal()
    {
        const QByteArray ack = buildSamanKishAck(QStringLiteral("   "), QDateTime(QDate(2025, 3, 3), QTime(9, 5, 10)), testKey);
        QCOMPARE(ack.size(), 27);
        QCOMPARE(ack.mid(0, 10), hex("0300 2018008000000001"));
        QCOMPARE(ack.right(8), samanKishMac(ack.left(19), testKey));
    }

    void packerRefusals()
    {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, packSamanKishMessage({{5, QStringLiteral("1")}}, testKey));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 packSamanKishMessage({{57, QString(1000, QLatin1Char('a'))}}, testKey));
        QVERIFY_THROWS_EXCEPTION(WireFormatError, packSamanKishMessage({{57, QStringLiteral("\u06F1")}}, testKey));
        QVERIFY_THROWS_EXCEPTION(WireFormatError, packSamanKishMessage({{3, QStringLiteral("12a")}}, testKey));
        // LLLVAR count as two bytes: 300 is 03 00.
        QCOMPARE(packSamanKishMessage({{57, QString(300, QLatin1Char('a'))}}, testKey).mid(10, 2), hex("0300"));
    }

    void decode()
    {
        const SamanKishFields f = parseSamanKishMessage(exampleReply);
        QCOMPARE(f.at(3), QStringLiteral("000000"));
        QCOMPARE(f.at(4), QStringLiteral("000000150000"));
        QCOMPARE(f.at(11), QStringLiteral("000123"));
        QCOMPARE(f.at(12), QStringLiteral("090512"));
        QCOMPARE(f.at(13), QStringLiteral("0303"));
        QCOMPARE(f.at(37), QStringLiteral("123456789012"));
        QCOMPARE(f.at(39), QStringLiteral("00"));
        QCOMPARE(f.at(41), QStringLiteral("1234567"));
        QCOMPARE(f.size(), size_t(8));
    }

    void decodeCases_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("fields"); // "n=value;..." or "error:" + message
        QTest::newRow("without the 0x60 header") << hex("000f 0210 2000000002000000 000000 3030") << "3=000000;39=00";
        QTest::newRow("field 2 stops decoding before 39") << hex("000f 0210 6000000002000000 000000 3030") << "";
        QTest::newRow("secondary bitmap and MAC as hex pairs")
            << hex("001a 0210 8000000000000001 0102030405060708 a1b2c3d4e5f60718")
            << "1=01 02 03 04 05 06 07 08;64=A1 B2 C3 D4 E5 F6 07 18";
        QTest::newRow("LLLVAR count from nibbles") << hex("000f 0210 0000000000000080 0003 4142 43") << "57=ABC";
        QTest::newRow("text above 0x7F replaced and trimmed") << hex("000c 0210 0000000002000000 ff20") << "39=\uFFFD";
        QTest::newRow("numeric nibble above 9 kept as a letter") << hex("000d 0210 2000000000000000 0a0000") << "3=0A0000";
        QTest::newRow("field cut short")
            << hex("000d 0210 0000000000800000 3132 33")
            << "error:Invalid POS response: field 41 needs 8 bytes at offset 10, but response length is 13";
        QTest::newRow("BCD cut short")
            << hex("000b 0210 1000000000000000 00")
            << "error:Invalid POS response: BCD data needs 6 bytes at offset 10, but response length is 11";
        QTest::newRow("bitmap cut short") << hex("0004 0210 3038")
                                          << "error:Invalid POS response: bitmap needs 8 bytes at offset 2, but response length is 4";
        QTest::newRow("variable length cut short")
            << hex("000b 0210 0000000000000080 00")
            << "error:Invalid POS response: variable field length needs 2 bytes at offset 10, but response length is 11";
    }
    void decodeCases()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, fields);
        QString got;
        try {
            QStringList parts;
            for (const auto &[n, v] : parseSamanKishMessage(frame))
                parts << QString::number(n) + QLatin1Char('=') + v;
            got = parts.join(QLatin1Char(';'));
        } catch (const std::exception &e) {
            got = QStringLiteral("error:") + QString::fromUtf8(e.what());
        }
        QCOMPARE(got, fields);
    }

    void overLoopback_data() { brelo::test::addStreamRows(); }
    void overLoopback()
    {
        QFETCH(ReplyScript, script);
        QFETCH(PaymentOutcome, outcome);
        SamanKishSimulator sim(testKey);
        sim.script = script;
        QVERIFY(sim.listen());
        FixedClock clock;
        const auto result = runTask(SamanKish::exchange(150000, sim.host(), sim.port(), testKey, clock, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(result->success, outcome == PaymentOutcome::Approved);
        QCOMPARE(sim.requests.size(), 1);
        QCOMPARE(sim.requests.first(), buildSamanKishRequest(150000, clock.at, testKey));
    }

    // Whole dialogues: interim frames, the final response, the acknowledgement, then the ending.
    void dialogues_data()
    {
        QTest::addColumn<int>("interim");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("afterAck");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<PaymentOutcome>("outcome");
        QTest::addColumn<bool>("waitsForTimeout");
        QTest::newRow("15, then 00, then close") << 1 << "00" << int(SamanKishSimulator::Close) << 0
                                                 << PaymentOutcome::Approved << false;
        QTest::newRow("00, then 17") << 0 << "00" << int(SamanKishSimulator::SendSeventeen) << 0
                                     << PaymentOutcome::Approved << false;
        QTest::newRow("two 15s and 00 split in sevens") << 2 << "00" << int(SamanKishSimulator::SendSeventeen) << 7
                                                        << PaymentOutcome::Approved << false;
        QTest::newRow("51 is acknowledged and declined") << 0 << "51" << int(SamanKishSimulator::Close) << 0
                                                         << PaymentOutcome::Declined << false;
        QTest::newRow("00, then silence until the time-out") << 0 << "00" << int(SamanKishSimulator::StaySilent) << 0
                                                             << PaymentOutcome::Approved << true;
    }
    void dialogues()
    {
        QFETCH(int, interim);
        QFETCH(QString, code);
        QFETCH(int, afterAck);
        QFETCH(int, chunkSize);
        QFETCH(PaymentOutcome, outcome);
        QFETCH(bool, waitsForTimeout);
        SamanKishSimulator sim(testKey);
        sim.interimFrames = interim;
        sim.afterAck = SamanKishSimulator::AfterAck(afterAck);
        sim.script.mode = code == QLatin1String("00") ? ReplyScript::Approve : ReplyScript::Decline;
        sim.script.declineCode = code;
        sim.script.chunkSize = chunkSize;
        QVERIFY(sim.listen());
        FixedClock clock;
        QElapsedTimer elapsed;
        elapsed.start();
        const auto result = runTask(SamanKish::exchange(150000, sim.host(), sim.port(), testKey, clock, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(result->responseCode, code);
        QCOMPARE(elapsed.elapsed() >= brelo::test::testReplyTimeoutMs, waitsForTimeout);
        brelo::test::spinFor(30);
        QCOMPARE(sim.acks.size(), 1);
        const auto ack = SamanKishSimulator::decode(sim.acks.first());
        QCOMPARE(ack.at(3), QStringLiteral("000004"));
        QCOMPARE(ack.at(41), QStringLiteral("01234567"));
        QCOMPARE(sim.macValid, QList<bool>({true, true}));
    }

    void rawReplies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("code");
        QTest::addColumn<PaymentOutcome>("outcome");
        SamanKishSimulator maker(testKey);
        QTest::newRow("17 with no final response")
            << maker.frame({{3, QStringLiteral("000000")}, {39, QStringLiteral("17")}}) << "17" << PaymentOutcome::Declined;
        QTest::newRow("length 0") << hex("0000") << "-1" << PaymentOutcome::NoVerdict;
        QTest::newRow("final response with field 2 before 39")
            << hex("000f 0210 6000000002000000 000000 3030") << "-1" << PaymentOutcome::NoVerdict;
        QTest::newRow("approval for another amount")
            << maker.frame({{3, QStringLiteral("000000")}, {4, QStringLiteral("15000")}, {39, QStringLiteral("00")}})
            << "00" << PaymentOutcome::NoVerdict;
        QTest::newRow("example reply, 00") << exampleReply << "00" << PaymentOutcome::Approved;
    }
    void rawReplies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, code);
        QFETCH(PaymentOutcome, outcome);
        SamanKishSimulator sim(testKey);
        sim.script = brelo::test::script(ReplyScript::Raw);
        sim.script.rawReply = raw;
        sim.afterAck = SamanKishSimulator::Close;
        QVERIFY(sim.listen());
        FixedClock clock;
        const auto result = runTask(SamanKish::exchange(150000, sim.host(), sim.port(), testKey, clock, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(result->success, outcome == PaymentOutcome::Approved);
        if (outcome != PaymentOutcome::NoVerdict || code != QLatin1String("-1"))
            QCOMPARE(result->responseCode, code);
    }

    void missingProcessingCodeIsLogged()
    {
        brelo::test::clearAppLog();
        SamanKishSimulator sim(testKey);
        sim.script = brelo::test::script(ReplyScript::Raw);
        sim.script.rawReply = sim.frame({{4, QStringLiteral("150000")}, {39, QStringLiteral("00")}});
        QVERIFY(sim.listen());
        FixedClock clock;
        const auto result = runTask(SamanKish::exchange(150000, sim.host(), sim.port(), testKey, clock, fast));
        QVERIFY(result);
        QVERIFY(result->success);
        QVERIFY(brelo::test::readAppLog().contains(QStringLiteral("POS final response without processing code")));
    }

    void refusedBeforeConnecting_data()
    {
        QTest::addColumn<qint64>("rials");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << qint64(0) << "Price must be greater than zero";
        // Field 4 holds 12 digits; 13 would go out one byte longer than the terminal reads.
        QTest::newRow("13 digits") << qint64(1'000'000'000'000) << "Amount must have at most 12 digits: 1000000000000";
    }
    void refusedBeforeConnecting()
    {
        QFETCH(qint64, rials);
        QFETCH(QString, error);
        SamanKishSimulator sim(testKey);
        QVERIFY(sim.listen());
        const auto result = runTask(SamanKish::exchange(rials, sim.host(), sim.port(), testKey, FixedClock(), fast));
        QVERIFY(result);
        QCOMPARE(result->error, std::optional<QString>(error));
        QCOMPARE(result->responseCode, QStringLiteral("-1"));
        QCOMPARE(result->outcome, PaymentOutcome::Declined);
        brelo::test::spinFor(50);
        QCOMPARE(sim.connections(), 0);
    }

    void twelveDigitsReachTheTerminal()
    {
        SamanKishSimulator sim(testKey);
        QVERIFY(sim.listen());
        const auto result = runTask(SamanKish::exchange(999'999'999'999, sim.host(), sim.port(), testKey, FixedClock(), fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, PaymentOutcome::Approved);
        QCOMPARE(sim.macValid.value(0), true);
        QCOMPARE(SamanKishSimulator::decode(sim.requests.value(0)).at(4), QStringLiteral("999999999999"));
    }

    void aFieldBeyondItsWidthIsNeverPacked()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 buildSamanKishRequest(1'000'000'000'000, QDateTime::currentDateTime(), testKey));
    }
};

QTEST_GUILESS_MAIN(TestSamanKish)
#include "tst_samankish.moc"
