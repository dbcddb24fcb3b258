// The exchange core: one outcome however the events of the socket fall.
#include "payment/terminalexchange.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::payment;
using namespace brelo::termsim;
using brelo::test::runTask;

namespace {

// Counts every event and ends at the step the test chose.
class CountingReader : public ReplyReader {
public:
    // Compared with the running count of chunks: 1 ends the read at the first chunk, while 0 keeps
    // the reader waiting until a close or the time-out decides.
    int doneAfterChunks = 1; // 0: never done by data
    ReadStep onClose = ReadStep::fail(QStringLiteral("closed"));
    int chunks = 0;
    int closes = 0;
    int timeouts = 0;
    QByteArray bytes;

    ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &) override
    {
        ++chunks;
        bytes += chunk;
        // The zero is tested first. Without that, chunks >= 0 would hold at once and the reader
        // would be done at its first chunk.
        return doneAfterChunks && chunks >= doneAfterChunks ? ReadStep::done() : ReadStep::wait();
    }
    ReadStep peerClosed() override
    {
        ++closes;
        return onClose;
    }
    ReadStep timedOut() override
    {
        ++timeouts;
        return ReadStep::fail(QStringLiteral("timed out"));
    }
};

// The second time is 300 ms, shorter than the 400 ms that endings() waits afterwards, so a timer
// left running would still fire within the test.
const ExchangeTimeouts fast{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};

} // namespace

class TestTerminalExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void endings_data()
    {
        QTest::addColumn<int>("doneAfterChunks");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("timeouts");
        // Each row ends the exchange by a different event, and the counts name the events the
        // reader may see. Here the peer's close comes after the result, so closes stays 0.
        QTest::newRow("done at the first chunk, then the peer closes") << 1 << true << false
                                                                        << int(ExchangeResult::ReplyRead) << 0 << 0;
        QTest::newRow("close decides") << 0 << true << false << int(ExchangeResult::Failed) << 1 << 0;
        QTest::newRow("silence ends at the time-out") << 0 << false << true << int(ExchangeResult::Failed) << 0 << 1;
    }
    void endings()
    {
        QFETCH(int, doneAfterChunks);
        QFETCH(bool, closeAfter);
        QFETCH(bool, silent);
        QFETCH(int, stage);
        QFETCH(int, closes);
        QFETCH(int, timeouts);
        NovinPardakhtSimulator sim;
        // The mode is chosen first and the fields are then set on the copy the simulator holds. In
        // the silent row the raw reply is set but must not be sent.
        sim.script = brelo::test::script(silent ? ReplyScript::Silent : ReplyScript::Raw);
        sim.script.rawReply = "abcdefgh";
        // Eight bytes, two at a time, are up to four chunks. A reader done at the first one
        // therefore has more data on the way, which it must not be given.
        sim.script.chunkSize = 2;
        sim.script.closeAfterReply = closeAfter;
        QVERIFY(sim.listen());
        CountingReader reader;
        reader.doneAfterChunks = doneAfterChunks;
        // Made on the heap and deleted at the end, so the exchange is still there to receive late
        // events after its result is known.
        auto *exchange = new TerminalExchange(sim.host(), sim.port(), fast);
        int settled = 0;
        // Counts the signal itself, because the awaited result alone would not show a second
        // settling.
        connect(exchange, &TerminalExchange::settledSignal, this, [&] { ++settled; });
        const auto result = runTask(exchange->run("0004ping", reader));
        QVERIFY(result);
        QCOMPARE(int(result->stage), stage);
        // Let every late event arrive: none may reach the reader or settle again.
        brelo::test::spinFor(400);
        QCOMPARE(settled, 1);
        QCOMPARE(reader.closes, closes);
        QCOMPARE(reader.timeouts, timeouts);
        if (doneAfterChunks)
            QCOMPARE(reader.chunks, doneAfterChunks);
        // The client's side is gone once settled: the simulator sees the connection end.
        QCOMPARE(sim.closedConnections(), 1);
        delete exchange;
    }

    void refusedOrUnconnected_data()
    {
        QTest::addColumn<QString>("host");
        // The port is 64 bits wide so that values outside the TCP range can be passed. Since -1
        // stands for a closed port, the negative row uses -5.
        QTest::addColumn<qint64>("port"); // -1: a closed loopback port
        QTest::addColumn<int>("stage");
        QTest::newRow("short address") << "127.1" << qint64(1000) << int(ExchangeResult::Refused);
        QTest::newRow("negative port") << "127.0.0.1" << qint64(-5) << int(ExchangeResult::Refused);
        QTest::newRow("port 65536") << "127.0.0.1" << qint64(65536) << int(ExchangeResult::Refused);
        QTest::newRow("nobody listening") << "127.0.0.1" << qint64(-1) << int(ExchangeResult::NotConnected);
    }
    void refusedOrUnconnected()
    {
        QFETCH(QString, host);
        QFETCH(qint64, port);
        QFETCH(int, stage);
        CountingReader reader;
        const auto result = runTask(exchangeWithTerminal(host, port == -1 ? brelo::test::closedPort() : port, fast,
                                                         "x", reader));
        QVERIFY(result);
        QCOMPARE(int(result->stage), stage);
        // The stages differ but the verdict is the same: with no connection made, the payment
        // counts as declined.
        QCOMPARE(verdictWithoutReply(*result)->outcome, PaymentOutcome::Declined);
        // The reader is left untouched when there was no connection, so the sum of its counters
        // must be zero.
        QCOMPARE(reader.chunks + reader.closes + reader.timeouts, 0);
    }
};

QTEST_GUILESS_MAIN(TestTerminalExchange)
#include "tst_terminalexchange.moc"
