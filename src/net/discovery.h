#pragma once
// Finding the servers the kiosk can reach without a typed address: a saved remote address is
// probed on its own; otherwise repeated probes of this machine's own addresses race a UDP
// broadcast query, and a /24 scan follows when no offer leads anywhere.
//
// Everything that touches the machine's network (the interface list, the UDP socket, where a
// datagram goes, the HTTP check) goes through NetworkEnvironment, so tests run on loopback or
// inside namespaces they build.
#include "core/clock.h"
#include "net/connectioncheck.h"
#include "net/discoveredserver.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace brelo::net {

class NetworkEnvironment {
public:
    virtual ~NetworkEnvironment() = default;
    // Every address of every interface as the system lists them (loopback, link-local and IPv6
    // included; discovery picks what it needs).
    virtual QList<QHostAddress> interfaceAddresses() const;
    // A UDP socket bound to the IPv4 wildcard on a port of the system's choice, broadcast on;
    // none when it cannot be opened.
    virtual std::unique_ptr<QUdpSocket> openDiscoverySocket();
    // Sends the query to one target on the discovery port; false when it could not be sent.
    virtual bool sendQuery(QUdpSocket &socket, const QByteArray &query, const QString &target);
    virtual QCoro::Task<std::optional<DiscoveredServer>> check(int port, QString dbName, QString host,
                                                               std::optional<QString> name,
                                                               std::chrono::milliseconds timeout);
    // Delays between passes (the probe time-outs are the check's own).
    virtual const core::Clock &clock() const { return core::Clock::system(); }
};

std::shared_ptr<NetworkEnvironment> systemNetworkEnvironment();
// Every address of every interface of this machine.
QList<QHostAddress> systemInterfaceAddresses();

using IsCancelled = std::function<bool()>;

using namespace std::chrono_literals;
inline constexpr auto remoteProbeTimeout = 650ms;
inline constexpr auto loopbackProbeTimeout = 650ms;
inline constexpr auto candidateProbeTimeout = 450ms;
inline constexpr auto candidateWindow = 5000ms;
inline constexpr auto candidatePause = 500ms;
inline constexpr auto passPause = 250ms;
inline constexpr auto offerWait = 750ms;
inline constexpr auto offerCheckTimeout = 1500ms;
inline constexpr auto scanProbeTimeout = 300ms;
inline constexpr int scanConcurrency = 32;
inline constexpr int broadcastPasses = 3;

// The private IPv4 addresses of this machine, in the order listed, without repeats.
QStringList localIPv4Addresses(const NetworkEnvironment &env);

QCoro::Task<std::optional<DiscoveredServer>> probeServerPorts(std::shared_ptr<NetworkEnvironment> env,
                                                              QString portText, QString dbName, QString host,
                                                              std::chrono::milliseconds timeout);
QCoro::Task<std::optional<DiscoveredServer>> probeLoopbackServer(std::shared_ptr<NetworkEnvironment> env,
                                                                 DiscoveredServer server, QString dbName);
QCoro::Task<std::optional<DiscoveredServer>> probeLocalCandidates(std::shared_ptr<NetworkEnvironment> env,
                                                                  IsCancelled isCancelled, QString portText,
                                                                  QString dbName, QStringList candidates);
QCoro::Task<QList<DiscoveredServer>> broadcastDiscovery(std::shared_ptr<NetworkEnvironment> env,
                                                        IsCancelled isCancelled, QStringList localAddresses,
                                                        QString portText, QString dbName);
QCoro::Task<QList<DiscoveredServer>> scanLocalSubnets(std::shared_ptr<NetworkEnvironment> env,
                                                      IsCancelled isCancelled, QStringList localAddresses,
                                                      QList<int> ports, QString dbName);

// The scan's candidates: the local addresses, then .1 to .254 of each local /24 without this
// machine's own addresses.
QStringList subnetScanCandidates(const QStringList &localAddresses);

// The servers found, in the result order; empty when none answered. Never fails.
QCoro::Task<QList<DiscoveredServer>> discoverServers(QString portText, QString savedAddress, QString dbName,
                                                     std::shared_ptr<NetworkEnvironment> env = systemNetworkEnvironment());

} // namespace brelo::net
