#include "sim/server/lanpeers.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonObject>

namespace brelo::sim {

bool takeLanPeerFlags(QStringList &args, LanPeerOptions &o, QString *error)
{
    QStringList rest;
    auto number = [&](int &i, int max, int &out) {
        bool ok = false;
        const int v = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
        if (!ok || v < 1 || v > max) {
            *error = QStringLiteral("bad value for ") + args[i];
            return false;
        }
        out = v;
        ++i;
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        int v = 0;
        if (a == QLatin1String("--name") && i + 1 < args.size()) {
            o.serverName = args[++i];
        } else if (a == QLatin1String("--offer-port")) {
            if (!number(i, 65535, v))
                return false;
            o.apiPort = v;
        } else if (a == QLatin1String("--no-discovery")) {
            o.answerDiscovery = false;
        } else if (a == QLatin1String("--ignore-broadcasts")) {
            o.ignoreBroadcasts = true;
        } else if (a == QLatin1String("--discovery-port")) {
            if (!number(i, 65535, v))
                return false;
            o.discoveryPort = quint16(v);
        } else if (a == QLatin1String("--event-port")) {
            if (!number(i, 65535, v))
                return false;
            o.eventPort = quint16(v);
        } else if (a == QLatin1String("--event-address") && i + 1 < args.size()) {
            o.eventAddress = QHostAddress(args[++i]);
            if (o.eventAddress.isNull()) {
                *error = QStringLiteral("bad value for --event-address");
                return false;
            }
        } else {
            rest << a;
        }
    }
    args = rest;
    return true;
}

bool LanPeers::start(QString *error)
{
    if (options_.answerDiscovery) {
        discovery_ = std::make_unique<DiscoveryResponder>();
        discovery_->setOffer(options_.serverName, options_.apiPort);
        discovery_->setSilent(options_.ignoreBroadcasts);
        if (!discovery_->listen(options_.discoveryAddress, options_.discoveryPort)) {
            *error = QStringLiteral("cannot listen for discovery on port %1").arg(options_.discoveryPort);
            return false;
        }
    }
    if (options_.eventPort) {
        events_ = std::make_unique<EventPortServer>();
        if (!events_->listen(options_.eventAddress, *options_.eventPort)) {
            *error = QStringLiteral("cannot listen for events on port %1").arg(*options_.eventPort);
            return false;
        }
    }
    return true;
}

void LanPeers::addRoutes(QHttpServer &http, bool withCheck)
{
    archive_.addRoutes(http);
    // Simulator controls: push an event text (the body, sent as it is) to every client of the
    // event port, or drop those clients.
    http.route(QStringLiteral("/Sim/pushEvent"), [this](const QHttpServerRequest &request) {
        const int reached = events_ ? events_->push(request.body()) : 0;
        return QHttpServerResponse(QJsonObject{{"clients", reached}});
    });
    http.route(QStringLiteral("/Sim/dropEventClients"), [this] {
        if (events_)
            events_->dropClients();
        return QHttpServerResponse(QJsonObject{{"ok", true}});
    });
    if (withCheck)
        http.route(QStringLiteral("/Support/checkClientConnection"), [] {
            return QHttpServerResponse(QJsonObject{{"service", "brelo-api"}, {"protocolVersion", 1}});
        });
}

} // namespace brelo::sim
