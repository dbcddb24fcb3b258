/*
 * Answers JSON discovery queries over UDP. Once listen() has bound the socket, readyRead drives
 * onReadyRead(), which drops malformed or foreign datagrams without a reply, counts the valid ones
 * and sends offerFor() back to the sender. The silent flag stops only the reply, not the count or
 * querySeen.
 */
#include "sim/server/discoveryresponder.h"

#include "core/json.h"

#include <QNetworkDatagram>

namespace brelo::sim {

DiscoveryResponder::DiscoveryResponder(QObject *parent) : QObject(parent)
{
    connect(&socket_, &QUdpSocket::readyRead, this, &DiscoveryResponder::onReadyRead);
}

bool DiscoveryResponder::listen(const QHostAddress &address, quint16 port)
{
    // The two flags let other sockets share the port, where the platform allows it.
    return socket_.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
}

QByteArray DiscoveryResponder::offerFor(const QString &nonce) const
{
    core::Json offer = core::Json::object();
    offer["type"] = "BRELO_OFFER";
    offer["service"] = "brelo-api";
    // The query's nonce goes back unchanged, so the asker can match the offer to its question.
    offer["nonce"] = nonce.toStdString();
    offer["protocolVersion"] = 1;
    offer["apiPort"] = apiPort_;
    offer["serverName"] = serverName_.toStdString();
    return core::safeJsonEncodeBytes(offer);
}

void DiscoveryResponder::onReadyRead()
{
    // The queue is emptied in one go, since readyRead is not repeated for datagrams left unread.
    while (socket_.hasPendingDatagrams()) {
        // A datagram longer than 4096 bytes is cut there.
        const QNetworkDatagram d = socket_.receiveDatagram(4096);
        const auto query = core::parseJson(d.data());
        if (!query || !query->is_object())
            continue;
        // A missing field and one that is not a text both read as empty, which fails the checks
        // below without throwing.
        const auto text = [&](const char *k) {
            const auto it = query->find(k);
            return it != query->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
        };
        const auto version = query->find("protocolVersion");
        if (text("type") != QLatin1String("BRELO_DISCOVER") || text("service") != QLatin1String("brelo-api")
            || version == query->end() || *version != 1 || text("nonce").isEmpty())
            continue;
        ++queries_;
        emit querySeen();
        if (silent_)
            continue;
        socket_.writeDatagram(offerFor(text("nonce")), d.senderAddress(), quint16(d.senderPort()));
        emit queryAnswered(text("nonce"));
    }
}

} // namespace brelo::sim
