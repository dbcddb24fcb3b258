// The discovery wire rules: offers accepted or dropped, ports, address classes, result order.
#include "net/discoveredserver.h"
#include "net/discoveryprotocol.h"
#include "net/ipv4.h"

#include <QRegularExpression>
#include <QtTest>

using namespace brelo::net;

namespace {
// Shared by offer() and the parser call, so offers match by default. The "wrong type" and "wrong
// service" rows spell the same value out; change them together, or those rows would be dropped for
// their nonce instead.
const QString nonce = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWx");

// Puts raw JSON members after three correct fields, so a row differs only in what it tests. The
// members must not be empty, since the comma before them would then make the JSON invalid.
QByteArray offer(const QByteArray &members)
{
    return "{\"type\":\"BRELO_OFFER\",\"service\":\"brelo-api\",\"nonce\":\"" + nonce.toUtf8() + "\"," + members + "}";
}

// An offer padded with blanks inside the object to exactly `size` bytes.
QByteArray offerOfSize(qsizetype size)
{
    // The blanks go right after the opening brace, where JSON allows whitespace, so only the
    // length changes and not the meaning. The size must be at least that of the unpadded offer.
    QByteArray body = offer("\"protocolVersion\":1,\"apiPort\":36366");
    body.insert(1, QByteArray(size - body.size(), ' '));
    return body;
}
} // namespace

class TestDiscoveryProtocol : public QObject {
    Q_OBJECT
private slots:
    // In rejected rows the port 0 and the empty name are fillers; offerParser() does not compare
    // them.
    void offerParser_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("name");

        const QString s = QStringLiteral("10.231.7.12");
        QTest::newRow("plain") << offer("\"protocolVersion\":1,\"apiPort\":36366,\"serverName\":\"Shop\"") << s << true << 36366 << "Shop";
        QTest::newRow("version as text") << offer("\"protocolVersion\":\"1\",\"apiPort\":\"36367\"") << s << true << 36367 << "";
        // Covers the lowest valid port too. The line break is a JSON escape, so it becomes a real
        // character first and is then trimmed with the blanks.
        QTest::newRow("name trimmed") << offer("\"protocolVersion\":1,\"apiPort\":1,\"serverName\":\"  Main \\n\"") << s << true << 1 << "Main";
        // The highest valid port; a null name counts as no name and does not cost the offer.
        QTest::newRow("name null") << offer("\"protocolVersion\":1,\"apiPort\":65535,\"serverName\":null") << s << true << 65535 << "";
        QTest::newRow("name number") << offer("\"protocolVersion\":1,\"apiPort\":80,\"serverName\":7") << s << true << 80 << "7";
        QTest::newRow("2048 bytes") << offerOfSize(2048) << s << true << 36366 << "";
        // One blank more than the row above, which puts the limit at exactly 2048 bytes inclusive.
        QTest::newRow("2049 bytes") << offerOfSize(2049) << s << false << 0 << "";
        QTest::newRow("version 2") << offer("\"protocolVersion\":2,\"apiPort\":36366") << s << false << 0 << "";
        // Numerically equal to 1 but still refused, while 1 and "1" pass: the way the version is
        // written matters.
        QTest::newRow("version 1.0") << offer("\"protocolVersion\":1.0,\"apiPort\":36366") << s << false << 0 << "";
        QTest::newRow("version missing") << offer("\"apiPort\":36366") << s << false << 0 << "";
        QTest::newRow("port 0") << offer("\"protocolVersion\":1,\"apiPort\":0") << s << false << 0 << "";
        QTest::newRow("port 70000") << offer("\"protocolVersion\":1,\"apiPort\":70000") << s << false << 0 << "";
        QTest::newRow("port text junk") << offer("\"protocolVersion\":1,\"apiPort\":\"80x\"") << s << false << 0 << "";
        QTest::newRow("port missing") << offer("\"protocolVersion\":1") << s << false << 0 << "";
        QTest::newRow("wrong nonce") << QByteArray("{\"type\":\"BRELO_OFFER\",\"service\":\"brelo-api\",\"nonce\":\"other\",\"protocolVersion\":1,\"apiPort\":36366}") << s << false << 0 << "";
        QTest::newRow("wrong type") << QByteArray("{\"type\":\"BRELO_DISCOVER\",\"service\":\"brelo-api\",\"nonce\":\"AbCdEfGhIjKlMnOpQrStUvWx\",\"protocolVersion\":1,\"apiPort\":36366}") << s << false << 0 << "";
        // Only the letter case differs, so the service name is compared case-sensitively.
        QTest::newRow("wrong service") << QByteArray("{\"type\":\"BRELO_OFFER\",\"service\":\"Brelo-API\",\"nonce\":\"AbCdEfGhIjKlMnOpQrStUvWx\",\"protocolVersion\":1,\"apiPort\":36366}") << s << false << 0 << "";
        QTest::newRow("not an object") << QByteArray("[1,2,3]") << s << false << 0 << "";
        QTest::newRow("not json") << QByteArray("BRELO_OFFER 36366") << s << false << 0 << "";
        QTest::newRow("empty") << QByteArray() << s << false << 0 << "";
        // The byte c3 opens a two-byte UTF-8 sequence that 28 cannot continue. The whole offer is
        // dropped rather than the name being repaired.
        QTest::newRow("invalid utf8 in name") << offer("\"protocolVersion\":1,\"apiPort\":36366,\"serverName\":\"\xc3\x28\"") << s << false << 0 << "";
        QTest::newRow("ipv6 sender") << offer("\"protocolVersion\":1,\"apiPort\":36366") << QStringLiteral("fe80::1") << false << 0 << "";
        // The name alone exceeds the datagram limit, so the offer is refused and the name is not
        // cut short.
        QTest::newRow("huge name") << offer("\"protocolVersion\":1,\"apiPort\":36366,\"serverName\":\"" + QByteArray(5000, 'n') + "\"") << s << false << 0 << "";
        QTest::newRow("host from sender") << offer("\"protocolVersion\":1,\"apiPort\":36366,\"host\":\"6.6.6.6\"") << QStringLiteral("192.168.5.9") << true << 36366 << "";
    }
    void offerParser()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, sender);
        QFETCH(bool, accepted);
        const auto result = parseDiscoveryOffer(datagram, QHostAddress(sender), nonce);
        QCOMPARE(result.has_value(), accepted);
        // Without a value there is nothing to dereference, so the fields are compared only for
        // accepted offers.
        if (accepted) {
            QFETCH(int, port);
            QFETCH(QString, name);
            QCOMPARE(result->host, sender);
            QCOMPARE(result->apiPort, port);
            QCOMPARE(result->serverName, name);
        }
    }

    void queryBytesAndNonce()
    {
        const QString n = newDiscoveryNonce();
        QCOMPARE(n.size(), 24);
        // None of these characters needs escaping in JSON, so the nonce can stand in the query as
        // it is.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{24}$")).match(n).hasMatch());
        QVERIFY(newDiscoveryNonce() != n);
        // Compared byte by byte, so the order of the members and the absence of blanks are part of
        // the expectation.
        QCOMPARE(discoveryQueryBytes(n),
                 "{\"type\":\"BRELO_DISCOVER\",\"service\":\"brelo-api\",\"protocolVersion\":1,\"nonce\":\"" + n.toUtf8() + "\"}");
    }

    void ports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ports");
        // A saved port that is also a default moves to the front and is not repeated; the other
        // defaults keep their order.
        QTest::newRow("saved fixed") << "36367" << QList<int>{36367, 36366, 36368};
        QTest::newRow("saved other") << "8080" << QList<int>{8080, 36366, 36367, 36368};
        QTest::newRow("empty") << "" << QList<int>{36366, 36367, 36368};
        QTest::newRow("zero") << "0" << QList<int>{36366, 36367, 36368};
        QTest::newRow("abc") << "abc" << QList<int>{36366, 36367, 36368};
        // One above the highest port. Like empty, zero and non-numeric text, it is ignored and
        // leaves just the defaults.
        QTest::newRow("too big") << "65536" << QList<int>{36366, 36367, 36368};
    }
    void ports()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ports);
        QCOMPARE(candidateApiPorts(text), ports);
    }

    void addressClasses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("privateV4");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("remote");
        QTest::newRow("10/8") << "10.0.0.1" << true << true << true << false;
        QTest::newRow("172.16") << "172.16.0.1" << true << true << true << false;
        QTest::newRow("172.31") << "172.31.255.1" << true << true << true << false;
        // The private 172 block ends at 172.31, so this is the first address past it.
        QTest::newRow("172.32") << "172.32.0.1" << true << false << false << true;
        QTest::newRow("192.168") << "192.168.1.20" << true << true << true << false;
        QTest::newRow("loopback") << "127.0.0.1" << true << false << true << false;
        QTest::newRow("link-local") << "169.254.3.4" << true << false << true << false;
        QTest::newRow("cgnat") << "100.64.1.1" << true << false << true << true;
        QTest::newRow("public") << "5.6.7.8" << true << false << false << true;
        // Refused as IPv4 although it resembles a private address, and so treated like a host
        // name, which counts as remote.
        QTest::newRow("leading zero") << "192.168.01.10" << false << false << false << true;
        QTest::newRow("three parts") << "10.0.1" << false << false << false << true;
        QTest::newRow("over 255") << "10.0.0.256" << false << false << false << true;
        QTest::newRow("host name") << "shop-server" << false << false << false << true;
        // The mixed case shows that the name is matched without regard to case.
        QTest::newRow("localhost") << "LocalHost" << false << false << false << false;
        QTest::newRow("empty") << "" << false << false << false << false;
        QTest::newRow("ipv6 loopback") << "::1" << false << false << false << false;
        // A private IPv6 address still counts as remote, since the private and local classes here
        // cover IPv4 only.
        QTest::newRow("ipv6") << "fd00::5" << false << false << false << true;
    }
    void addressClasses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(bool, privateV4);
        QFETCH(bool, local);
        QFETCH(bool, remote);
        QCOMPARE(isValidIPv4(text), valid);
        QCOMPARE(isPrivateIpv4(text), privateV4);
        QCOMPARE(isLocalNetworkAddress(text), local);
        QCOMPARE(isRemoteServerAddress(text), remote);
    }

    void broadcastTargetsPerSubnet()
    {
        // The general broadcast is there even when no local address is known.
        QCOMPARE(broadcastTargets({}), QStringList{"255.255.255.255"});
        // The two 192.168.1 addresses share one target. Each subnet is taken as a /24, and targets
        // follow the order in which their subnets first appear.
        QCOMPARE(broadcastTargets({"192.168.1.20", "192.168.1.21", "10.231.7.11"}),
                 (QStringList{"255.255.255.255", "192.168.1.255", "10.231.7.255"}));
    }

    void resultOrder()
    {
        QList<DiscoveredServer> list{{"192.168.1.20", 36366, {}}, {"shop", 1, {}}, {"10.0.0.9", 36367, {}},
                                     {"10.0.0.9", 36366, {}}, {"192.168.1.3", 36366, {}}, {"::1", 5, {}}};
        std::sort(list.begin(), list.end(), discoveredServerLess);
        QStringList got;
        for (const auto &s : list)
            got << s.host + ":" + QString::number(s.port);
        // Numeric bytes: 10 < 192 and .3 < .20; the empty key (a host name) first; IPv6 after IPv4
        // sharing no first byte ordering issue: ::1 starts with 0.
        QCOMPARE(got, (QStringList{"shop:1", "::1:5", "10.0.0.9:36366", "10.0.0.9:36367", "192.168.1.3:36366",
                                   "192.168.1.20:36366"}));
    }
};

QTEST_GUILESS_MAIN(TestDiscoveryProtocol)
#include "tst_discoveryprotocol.moc"
