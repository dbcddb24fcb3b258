#pragma once
// The simulator's side of finding and watching a server, in one place: the discovery responder,
// the event port (with pushes from a test or the demo) and the update archive.
#include "sim/server/discoveryresponder.h"
#include "sim/server/eventportserver.h"
#include "sim/server/simserver.h"
#include "sim/server/updatearchive.h"

#include <memory>
#include <optional>

namespace brelo::sim {

struct LanPeerOptions {
    QString serverName = QStringLiteral("Brelo Simulator");
    int apiPort = 36366;           // offered in discovery answers
    bool answerDiscovery = false;  // listen for discovery queries at all
    bool ignoreBroadcasts = false; // count queries but never answer (a server the scan must find)
    quint16 discoveryPort = 36365;
    QHostAddress discoveryAddress = QHostAddress::LocalHost;
    std::optional<quint16> eventPort; // none: no event port
    QHostAddress eventAddress = QHostAddress::LocalHost;
    std::optional<QByteArray> archive; // none: the default archive
};

class LanPeers {
public:
    explicit LanPeers(LanPeerOptions options);
    bool start(QString *error);

    // "Updater/downloadFile", and the simulator controls "Sim/pushEvent" (the body is written as
    // it is to every event client) and "Sim/dropEventClients"; none for any other route.
    std::optional<ScriptedReply> answer(const RecordedRequest &request);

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
