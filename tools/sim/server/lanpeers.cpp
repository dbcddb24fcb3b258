/*
 * Starts the optional LAN services from one set of options and answers the HTTP routes that belong
 * to them. start() creates the discovery responder and the event port only when asked for, so
 * discovery() and events() return null otherwise. answer() is offered each request and returns
 * none for routes it does not know, which leaves them to the caller.
 */
#include "sim/server/lanpeers.h"

namespace brelo::sim {

LanPeers::LanPeers(LanPeerOptions options) : options_(std::move(options))
{
    if (options_.archive)
        archive_.setArchive(*options_.archive);
}

// On false the reason is in *error, so the pointer must not be null.
bool LanPeers::start(QString *error)
{
    if (options_.answerDiscovery) {
        // The offer and the silent flag are set before listening, so the first query already meets
        // them.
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

std::optional<ScriptedReply> LanPeers::answer(const RecordedRequest &request)
{
    if (auto update = archive_.answer(request))
        return update;
    // Without an event port the push still gets a 200, with 0 clients reached.
    if (request.path == QLatin1String("Sim/pushEvent"))
        return ScriptedReply::json(200, core::Json{{"clients", events_ ? events_->push(request.body) : 0}});
    if (request.path == QLatin1String("Sim/dropEventClients")) {
        if (events_)
            events_->dropClients();
        return ScriptedReply::json(200, core::Json{{"ok", true}});
    }
    return std::nullopt;
}

} // namespace brelo::sim
