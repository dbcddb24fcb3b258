/*
 * Checks the Iran Kish exchange from text to socket. Requests are built as fields separated by
 * bars and framed between an STX and an EOT byte; replies are split, reformatted and judged. The
 * direct tests compare built and parsed text with written-out examples, and the loopback tests run
 * payments against an IranKishSimulator. An approval is expected to count only if it matches the
 * terminal and amount of the request.
 */
#include "payment/irankish.h"
#include "payment/wirecodec.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {

// A session that passes the builder's checks. With the port left at 0 it serves the text tests
// alone, since a payment to port 0 is refused.
IranKishSession session(quint16 port = 0)
{
    IranKishSession s;
    s.deviceSerial = QStringLiteral("123456");
    s.acceptorNumber = QStringLiteral("12345");
    s.terminalNumber = QStringLiteral("12345678");
    s.ip = QStringLiteral("127.0.0.1");
    s.port = port;
    s.connectTimeout = std::chrono::milliseconds(2000);
    s.replyTimeout = std::chrono::milliseconds(brelo::test::testReplyTimeoutMs);
    return s;
}

// The whole request for session() and 1000 Rials. The serial is filled with zeros to twelve
// characters, 05 is the length of the acceptor number 12345 after it, and the amount takes twelve
// digits. Changing session() means changing this text too.
const QString vector1000 = QStringLiteral(
    "000000123456|05|12345|12345678|0|000000001000|000000000000000000|01|0|01|0|00|0|00|"
    "00000000000000000000|00000000000000000000|00||00||00||00||00");

} // namespace

class TestIranKish : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void request()
    {
        const QString text = buildIranKishRequest(session(), QStringLiteral("1000"));
        QCOMPARE(text, vector1000);
        QCOMPARE(text.size(), 143);
        const QByteArray frame = iranKishFrame(text);
        // 143 characters of text plus the STX in front and the EOT behind.
        QCOMPARE(frame.size(), 145);
        QCOMPARE(frame.front(), '\x02');
        QCOMPARE(frame.back(), '\x04');
    }

    void requestFields_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("acceptor");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("prefix"); // the first four fields
        // Twelve is a minimum width for the serial, not a limit: a longer one must not be cut.
        QTest::newRow("14-character serial sent whole") << "12345678901234" << "12345" << "12345678"
                                                        << "12345678901234|05|12345|12345678";
        QTest::newRow("empty serial and acceptor") << "" << "" << "12345678" << "000000000000|00||12345678";
        // Blanks go before anything is measured, so the acceptor number counts as 03 and not 05,
        // and the serial is padded from 42.
        QTest::newRow("blanks trimmed") << " 42 " << " 987 " << " 12345678 " << "000000000042|03|987|12345678";
    }
    void requestFields()
    {
        QFETCH(QString, serial);
        QFETCH(QString, acceptor);
        QFETCH(QString, terminal);
        QFETCH(QString, prefix);
        IranKishSession s = session();
        s.deviceSerial = serial;
        s.acceptorNumber = acceptor;
        s.terminalNumber = terminal;
        QVERIFY(buildIranKishRequest(s, QStringLiteral("1000")).startsWith(prefix + QLatin1Char('|')));
    }

    void amountAndTerminalChecks_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("argument"); // "" when accepted
        QTest::newRow("999") << "999" << "12345678" << "amount";
        QTest::newRow("1000") << "1000" << "12345678" << "";
        QTest::newRow("largest 12 digits") << "999999999999" << "12345678" << "";
        QTest::newRow("13 digits") << "1000000000000" << "12345678" << "amount";
        // The value would be 1000, but the text is sent on as given, so only the plain form is
        // accepted.
        QTest::newRow("leading zero") << "01000" << "12345678" << "amount";
        // The terminal number must be exactly eight characters; it is not padded like the serial.
        QTest::newRow("terminal of 7") << "1000" << "1234567" << "terminalId";
        QTest::newRow("terminal of 9") << "1000" << "123456789" << "terminalId";
    }
    void amountAndTerminalChecks()
    {
        QFETCH(QString, amount);
        QFETCH(QString, terminal);
        QFETCH(QString, argument);
        IranKishSession s = session();
        s.terminalNumber = terminal;
        QString refused;
        try {
            // The amount check runs first, as the argument of the call, and throws before the
            // builder looks at the terminal number.
            buildIranKishRequest(s, checkIranKishAmount(amount));
        } catch (const IranKishArgumentError &e) {
            refused = QString::fromLatin1(e.argument);
        }
        QCOMPARE(refused, argument);
    }

    void parse()
    {
        // Nine fields are the least a reply may have. The date field splits into year, month and
        // day, then hours, minutes and seconds; the card number comes out masked.
        const IranKishResponse r = parseIranKishResponse(
            QStringLiteral("123456|654321987654|00|0001|20240102030405|000000001000|x|12345678|6037991234567890"));
        QCOMPARE(r.TraceNo, QStringLiteral("123456"));
        QCOMPARE(r.RRN, QStringLiteral("654321987654"));
        QCOMPARE(r.RespCode, QStringLiteral("00"));
        QCOMPARE(r.TransactionDate, QStringLiteral("2024/01/02"));
        QCOMPARE(r.TransactionTime, QStringLiteral("03:04:05"));
        QCOMPARE(r.Pan, QStringLiteral("603799******7890"));
        // The tenth and eleventh fields are optional and stay empty when the reply ends before
        // them.
        QCOMPARE(r.PaymentId, QString());
        QCOMPARE(r.CRCResponse, QString());
        // With eight digits the field holds no time, so the time is left empty while the date is
        // still read.
        const IranKishResponse shortDate = parseIranKishResponse(QStringLiteral("1|2|00|3|20240102|5|6|7|8|9|10"));
        QCOMPARE(shortDate.TransactionDate, QStringLiteral("2024/01/02"));
        QCOMPARE(shortDate.TransactionTime, QString());
        QCOMPARE(shortDate.PaymentId, QStringLiteral("9"));
        QCOMPARE(shortDate.CRCResponse, QStringLiteral("10"));
        QVERIFY_THROWS_EXCEPTION(WireFormatError, parseIranKishResponse(QStringLiteral("1|2|00|3|4|5|6|7")));
    }
    void masking_data()
    {
        QTest::addColumn<QString>("pan");
        QTest::addColumn<QString>("shown");
        QTest::newRow("16 digits") << "6037991234567890" << "603799******7890";
        // The mask is six stars whatever the length: 19 digits lose nine in the middle, and the
        // end is counted from the back.
        QTest::newRow("19 digits keep the real last four") << "6037991234567890123" << "603799******0123";
        // Six digits are too few to hide anything between the first six and last four, so they
        // come back unchanged.
        QTest::newRow("short kept") << "603799" << "603799";
    }
    void masking()
    {
        QFETCH(QString, pan);
        QFETCH(QString, shown);
        QCOMPARE(maskCardNumber(pan), shown);
    }

    void overLoopback_data() { brelo::test::addStreamRows(); }
    void overLoopback()
    {
        QFETCH(ReplyScript, script);
        QFETCH(PaymentOutcome, outcome);
        IranKishSimulator sim;
        sim.script = script;
        QVERIFY(sim.listen());
        const auto result = runTask(iranKishPay(session(sim.port()), 1000));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(sim.requests.size(), 1);
        // The complete frame is compared, so the bytes on the wire match the written-out request
        // in each scripted case.
        QCOMPARE(sim.requests.first(), iranKishFrame(vector1000));
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<PaymentOutcome>("outcome");
        const QByteArray ok = "123456|654321987654|00|0001|20240102030405|000000001000|x|12345678|6037991234567890";
        // Bytes ahead of the STX are skipped, unlike the BehPardakht exchange, where they spoil
        // the reply.
        QTest::newRow("stray bytes, then the reference reply") << "\xff\x31\x02" + ok + "\x04" << PaymentOutcome::Approved;
        // replace() changes its array in place, so each altered row works on a copy of the
        // reference reply.
        QTest::newRow("response code 51") << "\x02" + QByteArray(ok).replace("|00|", "|51|") + "\x04"
                                          << PaymentOutcome::Declined;
        // Code, amount and terminal would all fit, so the missing ninth field alone denies the
        // approval. The literal is split after the STX because the compiler would otherwise read
        // the following 1 as part of the hex escape.
        QTest::newRow("8 fields") << QByteArray("\x02" "1|2|00|3|4|000000001000|6|12345678\x04")
                                  << PaymentOutcome::NoVerdict;
        // The code is compared without trimming, so a blank before 00 makes it a different code.
        QTest::newRow("code with blanks") << "\x02" + QByteArray(ok).replace("|00|", "| 00|") + "\x04"
                                          << PaymentOutcome::Declined;
        // Only the first STX opens the frame; the second becomes part of the trace number, which
        // has no say in the verdict.
        QTest::newRow("second STX kept as data") << "\x02\x02" + ok + "\x04" << PaymentOutcome::Approved;
        // c3 opens a two-byte character, but 28 cannot continue one.
        QTest::newRow("not UTF-8") << "\x02" + ok + "|\xc3\x28\x04" << PaymentOutcome::NoVerdict;
        // The lead byte d8 is left without its second byte because the EOT ends the text there.
        QTest::newRow("UTF-8 sequence cut by the EOT") << "\x02" + ok + "|\xd8\x04" << PaymentOutcome::NoVerdict;
        QTest::newRow("UTF-8 text in a free field") << "\x02" + ok + "|\xd8\xa7\x04" << PaymentOutcome::Approved;
        // The reply approves 10 Rials while 1000 were asked for. That is neither a success nor a
        // refusal, so the outcome stays open.
        QTest::newRow("approval for another amount") << "\x02" + QByteArray(ok).replace("000000001000", "000000000010") + "\x04"
                                                     << PaymentOutcome::NoVerdict;
        QTest::newRow("approval from another terminal") << "\x02" + QByteArray(ok).replace("|12345678|", "|87654321|") + "\x04"
                                                        << PaymentOutcome::NoVerdict;
        QTest::newRow("no STX at all") << ok + "\x04" << PaymentOutcome::NoVerdict;
    }
    void replies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(PaymentOutcome, outcome);
        IranKishSimulator sim;
        sim.script = brelo::test::script(ReplyScript::Raw);
        sim.script.rawReply = raw;
        QVERIFY(sim.listen());
        const auto result = runTask(iranKishPay(session(sim.port()), 1000));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
    }

    void refusedBeforeTraffic_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<int>("port"); // -1: the simulator's
        QTest::newRow("999") << qint64(999) << "12345678" << -1;
        QTest::newRow("13 digits") << qint64(1000000000000) << "12345678" << -1;
        QTest::newRow("terminal of 7") << qint64(1000) << "1234567" << -1;
        QTest::newRow("port 0, the default") << qint64(1000) << "12345678" << 0;
    }
    void refusedBeforeTraffic()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, terminal);
        QFETCH(int, port);
        IranKishSimulator sim;
        QVERIFY(sim.listen());
        IranKishSession s = session(port < 0 ? sim.port() : quint16(port));
        s.terminalNumber = terminal;
        // The refusal comes back as the code -1, not as an exception, although the builder throws
        // for a bad amount or terminal number.
        QCOMPARE(runTask(iranKishSendAmount(s, amount)), std::optional<int>(-1));
        // Gives a late connection time to arrive before the count is read.
        brelo::test::spinFor(50);
        QCOMPARE(sim.connections(), 0);
    }

    void sendAmountCodes()
    {
        IranKishSimulator sim;
        QVERIFY(sim.listen());
        // 0 stands for approved. A decline gives the same -1 as a refusal before sending, so a
        // caller who has to tell them apart needs iranKishPay().
        QCOMPARE(runTask(iranKishSendAmount(session(sim.port()), 250000)), std::optional<int>(0));
        QCOMPARE(IranKishSimulator::requestFields(sim.requests.first()).value(5), QStringLiteral("000000250000"));
        sim.script.mode = ReplyScript::Decline;
        QCOMPARE(runTask(iranKishSendAmount(session(sim.port()), 250000)), std::optional<int>(-1));
    }
};

// Runs under a QCoreApplication without a GUI, which is enough for the sockets and timers used
// here.
QTEST_GUILESS_MAIN(TestIranKish)
#include "tst_irankish.moc"
