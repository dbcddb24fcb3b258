#pragma once
// The simulator's side of finding and watching a server, in one place: the discovery responder,
// the event port (with pushes from a test or the demo), the update archive and, for a simulator
// that has no REST side of its own, the connection-check answer.
#include "sim/server/discoveryresponder.h"
#include "sim/server/eventportserver.h"
#include "sim/server/updatearchive.h"

#include <QHttpServer>
#include <QStringList>
#include <memory>
#include <optional>

namespace brelo::sim {

struct LanPeerOptions {
    QString serverName = QStringLiteral("Brelo Simulator");
    int apiPort = 36366;                 // offered in discovery answers
    bool answerDiscovery = true;         // false: no discovery socket at all
    bool ignoreBroadcasts = false;       // the socket counts queries but never answers
    quint16 discoveryPort = 36365;
    QHostAddress discoveryAddress = QHostAddress::AnyIPv4;
    std::optional<quint16> eventPort;    // none: no event port
    QHostAddress eventAddress = QHostAddress::LocalHost;
};

// Reads the peers' command-line flags out of `args` (the rest is left for the caller):
//   --name TEXT  --offer-port N  --no-discovery  --ignore-broadcasts  --discovery-port N
//   --event-port N  --event-address ADDR
// Returns false (and *error) on a bad value.
bool takeLanPeerFlags(QStringList &args, LanPeerOptions &options, QString *error);

class LanPeers {
public:
    explicit LanPeers(LanPeerOptions options) : options_(std::move(options)) {}
    bool start(QString *error);

    // The REST routes these peers own ("Updater/downloadFile"); with `withCheck` also
    // "Support/checkClientConnection" for a server that has no other REST side.
    void addRoutes(QHttpServer &http, bool withCheck);

    DiscoveryResponder *discovery() { return discovery_.get(); }
    EventPortServer *events() { return events_.get(); }
    UpdateArchive &archive() { return archive_; }

private:
    LanPeerOptions options_;
    std::unique_ptr<DiscoveryResponder> discovery_;
    std::unique_ptr<EventPortServer> events_;
    UpdateArchive archive_;
};

} // namespace brelo::sim
