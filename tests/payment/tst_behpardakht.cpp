/*
 * Checks the BehPardakht card terminal exchange at two levels. The table tests hand bytes written
 * as hex straight to the packet builder, the amount check and the reply judge, with no socket
 * involved. The loopback tests start a BehPardakhtSimulator, run a whole payment against it, then
 * compare the outcome and what the simulator received. Declined is expected when the terminal said
 * no or nothing was sent; NoVerdict is expected when a reply gives no usable answer.
 */
#include "payment/behpardakht.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {
// The second limit is the constant that oddReplies() measures its elapsed time against, so the two
// must stay the same.
const ExchangeTimeouts fast{std::chrono::milliseconds(2000), std::chrono::milliseconds(brelo::test::testReplyTimeoutMs)};

QByteArray hex(const char *text)
{
    // fromHex() skips characters that are not hex digits, which lets the vectors carry blanks
    // between their items.
    return QByteArray::fromHex(text);
}
} // namespace

class TestBehPardakht : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void requestPacket_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QByteArray>("packet");
        // The first four bytes are ASCII digits giving the length of the whole packet, themselves
        // and the two CRC bytes included: 4 + 21 + 2 = 27.
        QTest::newRow("1000") << qint64(1000) << hex("30303237 a0042e4e4554 a103010448 a20101 a40131 b0021000 55da");
        // The amount travels as BCD, two digits to a byte, so an odd count gets a leading zero:
        // 12345 becomes 01 23 45 and the length grows to 28.
        QTest::newRow("12345") << qint64(12345) << hex("30303238 a0042e4e4554 a103010448 a20101 a40131 b003012345 9305");
    }
    void requestPacket()
    {
        QFETCH(qint64, amount);
        QFETCH(QByteArray, packet);
        // amountText() gives an empty optional for an amount it refuses, so rows here must stay
        // within the range amountChecks() accepts.
        QCOMPARE(BehPardakht::buildPacket(*BehPardakht::amountText(amount)), packet);
    }

    void amountChecks_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("accepted");
        // The accepted range is 1000 to 999999999999, and the rows sit on both sides of each end.
        QTest::newRow("999") << qint64(999) << false;
        QTest::newRow("1000") << qint64(1000) << true;
        QTest::newRow("12 digits") << qint64(999999999999) << true;
        QTest::newRow("13 digits") << qint64(1000000000000) << false;
        QTest::newRow("zero") << qint64(0) << false;
        // The text -1000 is five characters long, so a check of the length alone would let it
        // pass.
        QTest::newRow("negative four digits") << qint64(-1000) << false;
    }
    void amountChecks()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, accepted);
        QCOMPARE(BehPardakht::amountText(amount).has_value(), accepted);
    }

    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<PaymentOutcome>("outcome");
        // Wraps a body in its length and CRC, so that a row fails or passes for its body alone.
        // The vectors written out in full do not depend on frame().
        const auto p = [](const char *body) { return BehPardakht::frame(QByteArray::fromHex(body)); };
        QTest::newRow("approved vector") << hex("30303133 a20101 c0023030 360f") << PaymentOutcome::Approved;
        QTest::newRow("declined vector") << hex("30303133 a20101 c0023531 f49f") << PaymentOutcome::Declined;
        QTest::newRow("OK code") << p("a20101 c0024f4b") << PaymentOutcome::Approved;
        // Case matters: 4f4b is OK and approves, 6f6b is ok and does not.
        QTest::newRow("lower-case ok") << p("a20101 c0026f6b") << PaymentOutcome::Declined;
        QTest::newRow("no A2, code 00") << p("c0023030") << PaymentOutcome::Approved;
        // An A2 of 02 outweighs an approving code, whichever of the two comes first.
        QTest::newRow("A2 = 02 before the code") << p("a20102 c0023030") << PaymentOutcome::Declined;
        QTest::newRow("A2 = 02 after the code") << p("c0023030 a20102") << PaymentOutcome::Declined;
        // A missing A2 still allows approval, but one that is present and unreadable spoils the
        // whole reply.
        QTest::newRow("A2 not BCD") << p("a2011a c0023030") << PaymentOutcome::NoVerdict;
        QTest::newRow("A2 empty") << p("a200 c0023030") << PaymentOutcome::NoVerdict;
        QTest::newRow("code of one character") << p("a20101 c00130") << PaymentOutcome::NoVerdict;
        QTest::newRow("no code") << p("a20101") << PaymentOutcome::NoVerdict;
        QTest::newRow("later code replaces earlier") << p("c0023531 c0023030") << PaymentOutcome::Approved;
        QTest::newRow("unknown tag before the code") << p("d503414243 c0023030") << PaymentOutcome::Approved;
        // The item claims five bytes and only two follow, so parsing must stop at the end of the
        // body.
        QTest::newRow("item runs past the body") << p("c0053030") << PaymentOutcome::NoVerdict;
        QTest::newRow("lone tag byte") << p("c0023030 c0") << PaymentOutcome::NoVerdict;
        QByteArray flipped = hex("30303133 a20101 c0023030 360f");
        // Byte 9 is the first character of the code, after four length digits, three bytes of A2,
        // and the tag and length of C0. The code would now read 10, but the CRC no longer matches.
        flipped[9] = char(flipped[9] ^ 0x01);
        QTest::newRow("one flipped body bit") << flipped << PaymentOutcome::NoVerdict;
        QTest::newRow("CRC bytes swapped") << hex("30303133 a20101 c0023030 0f36") << PaymentOutcome::NoVerdict;
    }
    void verdicts()
    {
        QFETCH(QByteArray, packet);
        QFETCH(PaymentOutcome, outcome);
        QCOMPARE(BehPardakht::verdict(packet).outcome, outcome);
    }

    void overLoopback_data() { brelo::test::addStreamRows(); }
    void overLoopback()
    {
        QFETCH(ReplyScript, script);
        QFETCH(PaymentOutcome, outcome);
        BehPardakhtSimulator sim;
        sim.script = script;
        QVERIFY(sim.listen());
        const auto result = runTask(BehPardakht::pay(125000, sim.host(), sim.port(), fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        // One request per payment whatever the script does, since a repeated one could charge the
        // card twice.
        QCOMPARE(sim.requests.size(), 1);
        QCOMPARE(BehPardakhtSimulator::requestAmount(sim.requests.first()), QStringLiteral("125000"));
    }

    void oddReplies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<PaymentOutcome>("outcome");
        // The connection stays open in these rows, so a quick end cannot come from a close. A
        // length of 5 is less than the 6 bytes that the length digits and CRC need by themselves.
        QTest::newRow("length 0005 fails at once") << QByteArray("0005") << false << PaymentOutcome::NoVerdict;
        // A general integer parser would read +013 as 13, so this row holds the length to plain
        // digits.
        QTest::newRow("length with a sign") << QByteArray("+013") + hex("a20101c0023030360f") << false << PaymentOutcome::NoVerdict;
        QTest::newRow("stray bytes before the packet") << QByteArray("xx") + hex("30303133a20101c0023030360f") << false
                                                       << PaymentOutcome::NoVerdict;
        QTest::newRow("A2 = 02 reply") << BehPardakht::frame(hex("a20102c0023030")) << false << PaymentOutcome::Declined;
    }
    void oddReplies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, closeAfter);
        QFETCH(PaymentOutcome, outcome);
        BehPardakhtSimulator sim;
        sim.script = brelo::test::script(ReplyScript::Raw);
        sim.script.rawReply = raw;
        sim.script.closeAfterReply = closeAfter;
        QVERIFY(sim.listen());
        QElapsedTimer clock;
        clock.start();
        const auto result = runTask(BehPardakht::pay(1000, sim.host(), sim.port(), fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        // A bad length is judged as soon as it arrives, not at the time-out.
        QVERIFY(clock.elapsed() < brelo::test::testReplyTimeoutMs);
    }

    void refusedBeforeTraffic_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port"); // -1: the simulator's
        QTest::addColumn<qint64>("amount");
        QTest::newRow("999") << "127.0.0.1" << qint64(-1) << qint64(999);
        QTest::newRow("13 digits") << "127.0.0.1" << qint64(-1) << qint64(1000000000000);
        QTest::newRow("port 0") << "127.0.0.1" << qint64(0) << qint64(1000);
        QTest::newRow("port 70000") << "127.0.0.1" << qint64(70000) << qint64(1000);
        QTest::newRow("blank address") << "  " << qint64(-1) << qint64(1000);
        // This is the loopback address as a single integer, 127 * 2^24 + 1. The simulator is
        // listening, so accepting that form would show up as a connection.
        QTest::newRow("address 2130706433") << "2130706433" << qint64(-1) << qint64(1000);
        QTest::newRow("address 127.0.0.01") << "127.0.0.01" << qint64(-1) << qint64(1000);
        QTest::newRow("host name") << "localhost" << qint64(-1) << qint64(1000);
    }
    void refusedBeforeTraffic()
    {
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        QFETCH(qint64, amount);
        BehPardakhtSimulator sim;
        QVERIFY(sim.listen());
        const auto result = runTask(BehPardakht::pay(amount, ip, port < 0 ? sim.port() : port, fast));
        QVERIFY(result);
        // Declined instead of NoVerdict, because nothing was sent and the card cannot have been
        // charged.
        QCOMPARE(result->outcome, PaymentOutcome::Declined);
        // Keeps the event loop running a little longer, so that a connection still under way would
        // be counted.
        brelo::test::spinFor(50);
        QCOMPARE(sim.connections(), 0);
    }

    void trimmedAddressConnects()
    {
        BehPardakhtSimulator sim;
        QVERIFY(sim.listen());
        QCOMPARE(runTask(behPardakhtSendAmount(1000, QStringLiteral(" 127.0.0.1 "), sim.port())), std::optional<bool>(true));
        QCOMPARE(sim.requests.first(), hex("30303237a0042e4e4554a103010448a20101a40131b002100055da"));
    }
};

// Supplies main() with a QCoreApplication, whose event loop the sockets need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBehPardakht)
#include "tst_behpardakht.moc"
