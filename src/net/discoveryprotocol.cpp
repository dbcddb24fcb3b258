/*
 * Builds the discovery query and turns each reply datagram into an offer or nothing. The nonce
 * made here goes into the query and must come back unchanged in the offer, so the caller has to
 * keep it for as long as it reads replies. Nothing is stored between calls: the parser runs its
 * checks in order, the first failure ends in none, and the host comes from the datagram's sender.
 * Two list builders supply the ports to try and the addresses to send to.
 */
#include "net/discoveryprotocol.h"

#include "core/json.h"
#include "net/ipv4.h"
#include "net/strictutf8.h"
#include "net/wirerules.h"

#include <QRandomGenerator>

namespace brelo::net {

namespace {

// Works on the value's text form, not its JSON type; text that is not wholly a 64-bit integer
// gives none.
std::optional<qint64> integerText(const core::Json &value)
{
    const QString text = core::textForm(value);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool memberEquals(const core::Json &map, const char *key, const std::string &wanted)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() && it->get_ref<const std::string &>() == wanted;
}

} // namespace

QString newDiscoveryNonce()
{
    QByteArray bytes(18, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray discoveryQueryBytes(const QString &nonce)
{
    core::Json query = core::Json::object();
    query["type"] = "BRELO_DISCOVER";
    query["service"] = "brelo-api";
    query["protocolVersion"] = discoveryProtocolVersion;
    query["nonce"] = nonce.toStdString();
    return core::safeJsonEncodeBytes(query);
}

std::optional<DiscoveryOffer> parseDiscoveryOffer(const QByteArray &datagram, const QHostAddress &sender,
                                                  const QString &nonce)
{
    if (datagram.size() > maxOfferBytes)
        return std::nullopt;
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    if (!isV4 || sender.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    if (!strictUtf8(datagram))
        return std::nullopt;
    const auto value = core::parseJson(datagram);
    if (!value || !value->is_object())
        return std::nullopt;
    const core::Json &offer = *value;
    if (!memberEquals(offer, "type", "BRELO_OFFER") || !memberEquals(offer, "service", "brelo-api")
        || !memberEquals(offer, "nonce", nonce.toStdString()))
        return std::nullopt;
    const auto version = offer.find("protocolVersion");
    // An unreadable version is an empty optional, which equals no number, so this one comparison
    // rejects it as well.
    if (version == offer.end() || integerText(*version) != discoveryProtocolVersion)
        return std::nullopt;
    const auto port = offer.find("apiPort");
    if (port == offer.end())
        return std::nullopt;
    const auto portNumber = integerText(*port);
    if (!portNumber || !isPortNumber(*portNumber))
        return std::nullopt;
    DiscoveryOffer result;
    result.host = QHostAddress(v4).toString();
    result.apiPort = int(*portNumber);
    const auto name = offer.find("serverName");
    if (name != offer.end() && !name->is_null())
        result.serverName = core::textForm(*name).trimmed();
    return result;
}

QList<int> candidateApiPorts(const QString &portText)
{
    QList<int> ports;
    bool ok = false;
    const int saved = portText.toInt(&ok);
    // With "36367" saved the result is 36367, 36366, 36368; with text that is no number only the
    // fixed ports remain.
    if (ok && isPortNumber(saved))
        ports << saved;
    for (int p : fixedApiPorts)
        if (!ports.contains(p))
            ports << p;
    return ports;
}

QStringList broadcastTargets(const QStringList &localAddresses)
{
    QStringList targets{QStringLiteral("255.255.255.255")};
    for (const QString &a : localAddresses) {
        const auto bytes = parseIpv4(a);
        if (!bytes)
            continue;
        const QString t = QStringLiteral("%1.%2.%3.255").arg((*bytes)[0]).arg((*bytes)[1]).arg((*bytes)[2]);
        if (!targets.contains(t))
            targets << t;
    }
    return targets;
}

} // namespace brelo::net
