/*
 * Classifies addresses given as text by first parsing them as dotted IPv4 and then testing the
 * leading bytes. Text that does not parse is neither private nor local, yet it may count as
 * remote, because there it can be a host name or IPv6.
 */
#include "net/ipv4.h"

#include <QHostAddress>

namespace brelo::net {

QString ipv4Text(const Ipv4Bytes &b)
{
    return QStringLiteral("%1.%2.%3.%4").arg(b[0]).arg(b[1]).arg(b[2]).arg(b[3]);
}

bool isPrivateIpv4(const Ipv4Bytes &a)
{
    return a[0] == 10 || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

bool isPrivateIpv4(const QString &text)
{
    const auto a = parseIpv4(text);
    return a && isPrivateIpv4(*a);
}

bool isLocalNetworkAddress(const QString &text)
{
    const auto a = parseIpv4(text);
    if (!a)
        return false;
    const auto &b = *a;
    return isPrivateIpv4(b) || b[0] == 127 || (b[0] == 169 && b[1] == 254)
        || (b[0] == 100 && b[1] >= 64 && b[1] <= 127);
}

bool isRemoteServerAddress(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto a = parseIpv4(t)) {
        const auto &b = *a;
        if (b[0] == 127 || (b[0] == 169 && b[1] == 254))
            return false;
        return !isPrivateIpv4(b);
    }
    // Text such as "server:8080" has a colon but is no IPv6 address, so it falls through to the
    // host name case.
    if (t.contains(QLatin1Char(':'))) {
        QHostAddress v6;
        if (v6.setAddress(t) && v6.protocol() == QAbstractSocket::IPv6Protocol)
            return !v6.isLoopback();
    }
    return true; // a host name
}

// IPv4 gives 4 bytes and IPv6 gives 16, so keys of the two families never compare equal.
QByteArray numericAddressKey(const QString &text)
{
    if (const auto a = parseIpv4(text))
        return QByteArray(reinterpret_cast<const char *>(a->data()), 4);
    if (text.contains(QLatin1Char(':'))) {
        QHostAddress v6;
        if (v6.setAddress(text) && v6.protocol() == QAbstractSocket::IPv6Protocol) {
            const Q_IPV6ADDR raw = v6.toIPv6Address();
            return QByteArray(reinterpret_cast<const char *>(raw.c), 16);
        }
    }
    return {};
}

} // namespace brelo::net
