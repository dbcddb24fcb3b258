#include "payment/wirecodec.h"

#include <QTest>

using namespace brelo::payment;

class TestWireCodec : public QObject {
    Q_OBJECT
private slots:
    void crc16Arc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("public check value") << QByteArray("123456789") << 0xBB3D;
        QTest::newRow("empty") << QByteArray() << 0x0000;
        // Body of the request for 1000 Rials.
        QTest::newRow("request body 1000") << QByteArray::fromHex("a0042e4e4554a103010448a20101a40131b0021000") << 0xDA55;
    }
    void crc16Arc()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        QCOMPARE(int(brelo::payment::crc16Arc(bytes)), crc);
    }

    void packBcd_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("width"); // 0: unpadded
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("even") << "010448" << 0 << QByteArray::fromHex("010448");
        QTest::newRow("odd gets a leading zero") << "12345" << 0 << QByteArray::fromHex("012345");
        QTest::newRow("padded") << "150000" << 12 << QByteArray::fromHex("000000150000");
        QTest::newRow("longer than the width is packed whole") << "1234567" << 4 << QByteArray::fromHex("01234567");
        QTest::newRow("empty") << "" << 0 << QByteArray();
    }
    void packBcd()
    {
        QFETCH(QString, digits);
        QFETCH(int, width);
        QFETCH(QByteArray, bytes);
        QCOMPARE(width ? packBcdPadded(digits, width) : brelo::payment::packBcd(digits), bytes);
    }
    void bcdErrors()
    {
        QVERIFY_THROWS_EXCEPTION(WireFormatError, brelo::payment::packBcd(QStringLiteral("12a4")));
        QVERIFY_THROWS_EXCEPTION(WireFormatError, unpackBcd(QByteArray::fromHex("1a")));
        QCOMPARE(unpackBcd(QByteArray::fromHex("0123")), QStringLiteral("0123"));
        QCOMPARE(unpackNibbles(QByteArray::fromHex("1a")), QStringLiteral("1A"));
        QVERIFY_THROWS_EXCEPTION(WireFormatError, strictAscii(QStringLiteral("ab\u06F1")));
        QCOMPARE(lenientAscii(QByteArray("a\xff", 2)), QStringLiteral("a\uFFFD"));
    }

    void strictDigits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("expected"); // -1: refused
        QTest::newRow("four digits") << QByteArray("0027xyz") << 27;
        QTest::newRow("sign") << QByteArray("+027") << -1;
        QTest::newRow("negative") << QByteArray("-001") << -1;
        QTest::newRow("blank") << QByteArray(" 027") << -1;
        QTest::newRow("too short") << QByteArray("002") << -1;
        QTest::newRow("letter") << QByteArray("00a7") << -1;
    }
    void strictDigits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, expected);
        QCOMPARE(brelo::payment::strictDigits(bytes, 4).value_or(-1), expected);
    }

    void ports()
    {
        QVERIFY(!isValidPort(0));
        QVERIFY(isValidPort(1));
        QVERIFY(isValidPort(65535));
        QVERIFY(!isValidPort(65536));
        QVERIFY(!isValidPort(70000));
        QVERIFY(!isValidPort(-5));
    }
};

QTEST_GUILESS_MAIN(TestWireCodec)
#include "tst_wirecodec.moc"
