#pragma once
// The wire side of LAN discovery: the query the client broadcasts, the offers servers send back,
// and the small rules around them (ports, nonce, broadcast targets).
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace brelo::net {

inline constexpr quint16 discoveryUdpPort = 36365;
inline constexpr int discoveryProtocolVersion = 1;
inline constexpr qsizetype maxOfferBytes = 2048;
inline constexpr int fixedApiPorts[] = {36366, 36367, 36368};

struct DiscoveryOffer {
    QString host; // the datagram's sender, never its content
    int apiPort = 0;
    QString serverName;
    bool operator==(const DiscoveryOffer &) const = default;
};

// 18 random bytes from the system's secure source, Base64url without "=": 24 characters.
QString newDiscoveryNonce();
// {"type":"BRELO_DISCOVER","service":"brelo-api","protocolVersion":1,"nonce":...} as UTF-8.
QByteArray discoveryQueryBytes(const QString &nonce);

// A valid offer for this nonce from an IPv4 sender, or none.
std::optional<DiscoveryOffer> parseDiscoveryOffer(const QByteArray &datagram, const QHostAddress &sender,
                                                  const QString &nonce);

// The saved port (when it reads as 1..65535) first, then 36366, 36367, 36368, without repeats.
QList<int> candidateApiPorts(const QString &portText);

// "255.255.255.255", then a.b.c.255 for each local a.b.c.d, without repeats.
QStringList broadcastTargets(const QStringList &localAddresses);

} // namespace brelo::net
