// The simulators are the other side of every payment test, so what they check must itself hold.
#include "sim/terminals/providersims.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace brelo::termsim;

namespace {

// The last eight bytes of samanRequest were computed under this key, so a change to the key or to
// any earlier byte of the request means computing them anew.
const QByteArray testKey = QByteArray::fromHex("0123456789abcdef");
// The request for 150000 Rials at 09:05:07 on 3 March, with its MAC under the test key.
const QByteArray samanRequest = QByteArray::fromHex(
    "0300 3018008000048081 000000 000000150000 090507 0303 14 0003333030 333634 0008312e342e31312e32 651859527e48e402");

// Everything the simulator sends back for `request` until it closes or `ms` pass.
QByteArray exchange(quint16 port, const QByteArray &request, int ms = 1000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // A failed connect gives a text rather than an empty array, so a test that expects silence
    // cannot pass for want of a connection.
    if (!socket.waitForConnected(2000))
        return "not connected";
    socket.write(request);
    QByteArray got;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { got += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A nested event loop instead of a blocking wait keeps this thread's events running, so a
    // simulator made in the same thread can accept and answer meanwhile.
    loop.exec();
    return got + socket.readAll();
}

} // namespace

class TestTerminalSim : public QObject {
    Q_OBJECT
private slots:
    void samanFramingAndMac()
    {
        SamanKishSimulator sim(testKey);
        // The MAC is the last 8 bytes and covers all the bytes before it.
        QCOMPARE(sim.macOf(samanRequest.left(samanRequest.size() - 8)), samanRequest.right(8));
        const auto fields = SamanKishSimulator::decode(samanRequest);
        // The amount keeps its leading zeros, while fields 46 and 57 come back without their two
        // length bytes: 0003 333030 reads as "300".
        QCOMPARE(fields.at(4), QStringLiteral("000000150000"));
        QCOMPARE(fields.at(46), QStringLiteral("300"));
        QCOMPARE(fields.at(57), QStringLiteral("1.4.11.2"));
    }

    void samanAnswersOnlyAuthenticMessages_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QList<bool>>("macValid");
        QTest::addColumn<int>("refused");    // messages read whole and refused for their MAC
        QTest::addColumn<int>("incomplete"); // bytes given up as no whole message
        QTest::newRow("as sent") << samanRequest << QList<bool>{true} << 0 << 0;
        QByteArray tampered = samanRequest;
        // The six packed amount bytes start at offset 13, so this is the fifth: 000000150000
        // becomes 000000150100 and the old MAC no longer fits.
        tampered[17] = char(tampered[17] ^ 0x01); // the amount
        QTest::newRow("amount changed under the MAC") << tampered << QList<bool>{false} << 1 << 0;
        // 1,000,000,000,000 Rials, 13 digits packed into 7 bytes where the terminal reads 6, with the
        // MAC over it all: every later length is read one byte late, so no whole message comes.
        QByteArray longer = samanRequest.left(samanRequest.size() - 8);
        // Offset 13 is past the 2 + 8 + 3 bytes that come before the amount. With the extra byte
        // the length of field 46 is read as 14 00 instead of 00 03, more than the request holds.
        longer.replace(13, 6, QByteArray::fromHex("01000000000000"));
        longer += SamanKishSimulator(testKey).macOf(longer);
        QTest::newRow("amount field one byte too long") << longer << QList<bool>{} << 0 << 1;
    }
    void samanAnswersOnlyAuthenticMessages()
    {
        QFETCH(QByteArray, request);
        QFETCH(QList<bool>, macValid);
        QFETCH(int, refused);
        QFETCH(int, incomplete);
        SamanKishSimulator sim(testKey);
        sim.afterAck = SamanKishSimulator::Close;
        // This has to run out well within the 600 ms that exchange() waits, or the count of
        // incomplete messages would be compared too early.
        sim.incompleteTimeoutMs = 100;
        QVERIFY(sim.listen());
        const QByteArray reply = exchange(sim.port(), request, 600);
        QCOMPARE(sim.macValid, macValid);
        QCOMPARE(sim.refusedMessages, refused);
        QCOMPARE(sim.incompleteMessages(), incomplete);
        if (refused + incomplete > 0) {
            QVERIFY(reply.isEmpty());
            return;
        }
        QCOMPARE(quint8(reply.at(2)), quint8(0x60));
        // The first two bytes count what follows them, high byte first: 00 0A would mean 12 bytes
        // in all. Equality also shows that nothing came after this one frame.
        QCOMPARE(reply.size(), (quint8(reply.at(0)) << 8 | quint8(reply.at(1))) + 2);
    }

    void behRequestChecks()
    {
        // The leading text 0027 counts all 27 bytes, itself included, and B0 02 1000 carries the
        // amount. The last byte belongs to the check, so one flipped bit there must make the
        // amount come back empty.
        const QByteArray request = QByteArray::fromHex("30303237a0042e4e4554a103010448a20101a40131b002100055da");
        QCOMPARE(BehPardakhtSimulator::requestAmount(request), QStringLiteral("1000"));
        QByteArray bad = request;
        bad[bad.size() - 1] = char(bad[bad.size() - 1] ^ 0x01);
        QCOMPARE(BehPardakhtSimulator::requestAmount(bad), QString());
    }

    void scriptedDelivery_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<int>("truncateTo");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray reply = "0021RS016RC00200AM0041000";
        QTest::newRow("whole, with stray bytes around") << 0 << -1 << "**" + reply + "##";
        QTest::newRow("in pieces of 4") << 4 << -1 << "**" + reply + "##";
        // The cut counts from the start of the reply, not from the stray bytes before it, so 12
        // bytes arrive, "**0021RS016R", and the trailing ones do not.
        QTest::newRow("cut to 10 bytes, then closed") << 3 << 10 << "**" + reply.left(10);
    }
    void scriptedDelivery()
    {
        QFETCH(int, chunkSize);
        QFETCH(int, truncateTo);
        QFETCH(QByteArray, expected);
        NovinPardakhtSimulator sim;
        sim.script.leadingBytes = "**";
        sim.script.trailingBytes = "##";
        sim.script.chunkSize = chunkSize;
        sim.script.truncateTo = truncateTo;
        QVERIFY(sim.listen());
        QCOMPARE(exchange(sim.port(), "0039RQ034PR006000000AM0041000CU003364PD0011", 400), expected);
        QCOMPARE(sim.requests.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTerminalSim)
#include "tst_terminalsim.moc"
