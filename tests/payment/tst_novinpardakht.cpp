#include "payment/novinpardakht.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {
const ExchangeTimeouts fast{std::chrono::milliseconds(2000), std::chrono::milliseconds(brelo::test::testReplyTimeoutMs)};
}

class TestNovinPardakht : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void requestFrame_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("100000") << qint64(100000) << QByteArray("0041RQ036PR006000000AM006100000CU003364PD0011");
        QTest::newRow("1000") << qint64(1000) << QByteArray("0039RQ034PR006000000AM0041000CU003364PD0011");
        QTest::newRow("one Rial") << qint64(1) << QByteArray("0036RQ031PR006000000AM0011CU003364PD0011");
        QTest::newRow("Toman 100000 as Rials") << qint64(1000000) << QByteArray("0042RQ037PR006000000AM0071000000CU003364PD0011");
    }
    void requestFrame()
    {
        QFETCH(qint64, amount);
        QFETCH(QByteArray, frame);
        QCOMPARE(NovinPardakht::buildFrame(amount), frame);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<PaymentOutcome>("outcome");
        QTest::newRow("00 at 14-15") << "0012ABCDEFGHIJ00" << PaymentOutcome::Approved;
        QTest::newRow("51 at 14-15") << "0012ABCDEFGHIJ51" << PaymentOutcome::Declined;
        QTest::newRow("00 elsewhere only") << "0012AB00EFGHIJ51" << PaymentOutcome::Declined;
        QTest::newRow("whole but too short for a code") << "0002AB" << PaymentOutcome::NoVerdict;
    }
    void verdicts()
    {
        QFETCH(QString, reply);
        QFETCH(PaymentOutcome, outcome);
        QCOMPARE(NovinPardakht::verdict(reply).outcome, outcome);
    }

    void overLoopback_data() { brelo::test::addStreamRows(); }
    void overLoopback()
    {
        QFETCH(ReplyScript, script);
        QFETCH(PaymentOutcome, outcome);
        NovinPardakhtSimulator sim;
        sim.script = script;
        QVERIFY(sim.listen());
        const auto result = runTask(NovinPardakht::pay(sim.host(), sim.port(), 125000, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
        QCOMPARE(sim.requests.size(), 1);
        QCOMPARE(sim.requests.first(), NovinPardakht::buildFrame(125000));
    }

    // The reader's own cases, which a well-behaved simulator never sends.
    void oddReplies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<PaymentOutcome>("outcome");
        QTest::newRow("reference reply") << QByteArray("0012ABCDEFGHIJ00") << PaymentOutcome::Approved;
        QTest::newRow("length says 16, only 12 come, then close") << QByteArray("0016ABCDEFGHIJ00") << PaymentOutcome::NoVerdict;
        QTest::newRow("unreadable length with 00 in place") << QByteArray("+012ABCDEFGHIJ00") << PaymentOutcome::NoVerdict;
        QTest::newRow("15 characters") << QByteArray("0011ABCDEFGHIJ0") << PaymentOutcome::NoVerdict;
    }
    void oddReplies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(PaymentOutcome, outcome);
        NovinPardakhtSimulator sim;
        sim.script = brelo::test::script(ReplyScript::Raw);
        sim.script.rawReply = raw;
        sim.script.closeAfterReply = true;
        QVERIFY(sim.listen());
        const auto result = runTask(NovinPardakht::pay(sim.host(), sim.port(), 1000, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, outcome);
    }

    void refusedBeforeTraffic_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port"); // -1: the simulator's
        QTest::addColumn<qint64>("amount");
        QTest::newRow("zero amount") << "127.0.0.1" << qint64(-1) << qint64(0);
        QTest::newRow("negative amount") << "127.0.0.1" << qint64(-1) << qint64(-5);
        QTest::newRow("port 0") << "127.0.0.1" << qint64(0) << qint64(1000);
        QTest::newRow("port 70000") << "127.0.0.1" << qint64(70000) << qint64(1000);
        QTest::newRow("short address") << "127.1" << qint64(-1) << qint64(1000);
    }
    void refusedBeforeTraffic()
    {
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        QFETCH(qint64, amount);
        NovinPardakhtSimulator sim;
        QVERIFY(sim.listen());
        const auto result = runTask(NovinPardakht::pay(ip, port < 0 ? sim.port() : port, amount, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, PaymentOutcome::Declined);
        brelo::test::spinFor(50);
        QCOMPARE(sim.connections(), 0);
    }

    void nobodyListening()
    {
        const auto result = runTask(NovinPardakht::pay(QStringLiteral("127.0.0.1"), brelo::test::closedPort(), 1000, fast));
        QVERIFY(result);
        QCOMPARE(result->outcome, PaymentOutcome::Declined);
    }

    void sendAmountGivesTruth()
    {
        NovinPardakhtSimulator sim;
        QVERIFY(sim.listen());
        QCOMPARE(runTask(novinPardakhtSendAmount(sim.host(), sim.port(), 100000)), std::optional<bool>(true));
        sim.script.mode = ReplyScript::Decline;
        QCOMPARE(runTask(novinPardakhtSendAmount(sim.host(), sim.port(), 100000)), std::optional<bool>(false));
        QCOMPARE(sim.requests.last(), QByteArray("0041RQ036PR006000000AM006100000CU003364PD0011"));
    }
};

QTEST_GUILESS_MAIN(TestNovinPardakht)
#include "tst_novinpardakht.moc"
