/*
 * Finds servers on this machine and the local network, or confirms a saved remote one.
 * discoverServers is the way in: a remote address is probed directly, otherwise repeated probes of
 * known addresses race against a UDP broadcast, which falls back to scanning the subnets. An
 * address counts as a server only after the environment's check has accepted it; a broadcast offer
 * alone is not enough. The racing branches share a cancel flag that they test between steps, so
 * work already waiting on the network finishes first.
 */
#include "net/discovery.h"

#include "net/discoveryprotocol.h"
#include "net/firstresult.h"
#include "net/ipv4.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QPointer>
#include <algorithm>
#include <qcorotimer.h>
#include <sys/socket.h>

namespace brelo::net {

namespace {

// Sleeps in real time, for durations that have already been scaled by the clock. Zero or less
// returns without waiting.
QCoro::Task<> sleepReal(std::chrono::milliseconds ms)
{
    if (ms.count() > 0)
        co_await QCoro::sleepFor(ms);
}

// Wraps a single server as a list so that both branches in discoverServers have the same result
// type.
QCoro::Task<std::optional<QList<DiscoveredServer>>> asList(QCoro::Task<std::optional<DiscoveredServer>> t)
{
    const auto server = co_await t;
    if (!server)
        co_return std::nullopt;
    co_return QList<DiscoveredServer>{*server};
}

// Turns an empty list into no result, so that a branch that found nothing does not look like a
// winner to firstResultOf.
QCoro::Task<std::optional<QList<DiscoveredServer>>> nonEmpty(QCoro::Task<QList<DiscoveredServer>> t)
{
    QList<DiscoveredServer> list = co_await t;
    if (list.isEmpty())
        co_return std::nullopt;
    co_return list;
}

void sortServers(QList<DiscoveredServer> &list)
{
    std::stable_sort(list.begin(), list.end(), discoveredServerLess);
}

// State shared by the workers of one port's scan. They hold it through a shared_ptr, so it lives
// as long as the last of them.
struct ScanRun {
    std::shared_ptr<NetworkEnvironment> env;
    IsCancelled isCancelled;
    QStringList candidates;
    qsizetype cursor = 0;
    int port = 0;
    QString dbName;
    QList<DiscoveredServer> found;
};

// Takes the next candidate until one worker has a find, the list is used up or the scan is
// cancelled. Workers already inside a check still finish it, so found can end up with more than
// one server.
QCoro::Task<std::optional<bool>> scanWorker(std::shared_ptr<ScanRun> run)
{
    while (!run->isCancelled() && run->found.isEmpty() && run->cursor < run->candidates.size()) {
        // There is no wait between the test of cursor and this increment, so workers taking turns
        // on one event loop never get the same candidate.
        const QString candidate = run->candidates[run->cursor++];
        if (const auto server = co_await run->env->check(run->port, run->dbName, candidate, std::nullopt,
                                                         scanProbeTimeout))
            run->found << *server;
    }
    co_return true;
}

} // namespace

QList<QHostAddress> NetworkEnvironment::interfaceAddresses() const { return systemInterfaceAddresses(); }

// Returns the addresses unfiltered, IPv6 and loopback included; callers pick out what they need.
QList<QHostAddress> systemInterfaceAddresses()
{
    QList<QHostAddress> all;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            all << entry.ip();
    return all;
}

// Returns null on failure, which sends broadcastDiscovery straight to the subnet scan. Port 0 lets
// the system choose a free port, and offers come back to it.
std::unique_ptr<QUdpSocket> NetworkEnvironment::openDiscoverySocket()
{
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(QHostAddress::AnyIPv4, 0))
        return nullptr;
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address. It has to follow
    // bind, because the socket has no descriptor before that.
    if (::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        return nullptr;
    return socket;
}

bool NetworkEnvironment::sendQuery(QUdpSocket &socket, const QByteArray &query, const QString &target)
{
    // A datagram sent only in part counts as failed. broadcastDiscovery does not look at the
    // result, so one target that fails does not hold up the others.
    return socket.writeDatagram(query, QHostAddress(target), discoveryUdpPort) == query.size();
}

QCoro::Task<std::optional<DiscoveredServer>> NetworkEnvironment::check(int port, QString dbName, QString host,
                                                                       std::optional<QString> name,
                                                                       std::chrono::milliseconds timeout)
{
    return checkClientConnection(port, std::move(dbName), std::move(host), std::move(name), timeout);
}

std::shared_ptr<NetworkEnvironment> systemNetworkEnvironment()
{
    static const auto env = std::make_shared<NetworkEnvironment>();
    return env;
}

// Keeps private IPv4 addresses in the order found, without duplicates. These decide which
// broadcast targets and subnets are tried.
QStringList localIPv4Addresses(const NetworkEnvironment &env)
{
    QStringList out;
    try {
        for (const QHostAddress &a : env.interfaceAddresses()) {
            if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal())
                continue;
            const QString text = a.toString();
            if (isPrivateIpv4(text) && !out.contains(text))
                out << text;
        }
    } catch (...) {
        return {};
    }
    return out;
}

// Tries the ports one after another and stops at the first that answers. The timeout applies to
// each port, so three silent ports can take three times as long.
QCoro::Task<std::optional<DiscoveredServer>> probeServerPorts(std::shared_ptr<NetworkEnvironment> env,
                                                              QString portText, QString dbName, QString host,
                                                              std::chrono::milliseconds timeout)
{
    for (int port : candidateApiPorts(portText))
        if (auto server = co_await env->check(port, dbName, host, std::nullopt, timeout))
            co_return server;
    co_return std::nullopt;
}

QCoro::Task<std::optional<DiscoveredServer>> probeLoopbackServer(std::shared_ptr<NetworkEnvironment> env,
                                                                 DiscoveredServer server, QString dbName)
{
    return env->check(server.port, std::move(dbName), QStringLiteral("127.0.0.1"), server.name,
                      loopbackProbeTimeout);
}

// Probes all candidates at once, in rounds, until one answers or the window closes. The repeats
// give a server that is still starting a chance to be found.
QCoro::Task<std::optional<DiscoveredServer>> probeLocalCandidates(std::shared_ptr<NetworkEnvironment> env,
                                                                  IsCancelled isCancelled, QString portText,
                                                                  QString dbName, QStringList candidates)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    // Scaled once here because the stopwatch measures real time. The window is tested between
    // rounds, so a round begun just before its end may run past it.
    const qint64 window = env->clock().scaled(candidateWindow).count();
    while (!isCancelled() && stopwatch.elapsed() < window) {
        std::vector<QCoro::Task<std::optional<DiscoveredServer>>> probes;
        for (const QString &c : candidates)
            probes.push_back(probeServerPorts(env, portText, dbName, c, candidateProbeTimeout));
        if (auto server = co_await firstResultOf(std::move(probes)))
            co_return server;
        const qint64 remaining = window - stopwatch.elapsed();
        if (remaining <= 0)
            break;
        // The pause is cut to the time left: with 100 ms remaining and a pause of 300 ms, it
        // sleeps 100 ms.
        co_await sleepReal(std::chrono::milliseconds(
            std::min<qint64>(env->clock().scaled(candidatePause).count(), remaining)));
    }
    co_return std::nullopt;
}

QStringList subnetScanCandidates(const QStringList &localAddresses)
{
    QStringList out;
    for (const QString &a : localAddresses)
        if (!out.contains(a))
            out << a;
    for (const QString &a : localAddresses) {
        const auto bytes = parseIpv4(a);
        if (!bytes)
            continue;
        for (int host = 1; host <= 254; ++host) {
            Ipv4Bytes b = *bytes;
            b[3] = std::uint8_t(host);
            const QString text = ipv4Text(b);
            // Two local addresses in the same range would produce the same neighbours, so repeats
            // are left out here.
            if (!localAddresses.contains(text) && !out.contains(text))
                out << text;
        }
    }
    return out;
}

// Scans all candidates on one port before moving to the next, and the first port with a find ends
// the search. Later ports are then not tried.
QCoro::Task<QList<DiscoveredServer>> scanLocalSubnets(std::shared_ptr<NetworkEnvironment> env,
                                                      IsCancelled isCancelled, QStringList localAddresses,
                                                      QList<int> ports, QString dbName)
{
    const QStringList candidates = subnetScanCandidates(localAddresses);
    for (int port : ports) {
        if (isCancelled())
            co_return {};
        // A fresh run for each port, so that cursor starts again at the first candidate.
        auto run = std::make_shared<ScanRun>();
        run->env = env;
        run->isCancelled = isCancelled;
        run->candidates = candidates;
        run->port = port;
        run->dbName = dbName;
        std::vector<QCoro::Task<std::optional<bool>>> workers;
        const qsizetype count = std::min<qsizetype>(scanConcurrency, candidates.size());
        for (qsizetype i = 0; i < count; ++i)
            workers.push_back(scanWorker(run));
        // Waits for all workers, not just the first find, so that found no longer changes when it
        // is sorted and returned.
        co_await allResultsOf(std::move(workers));
        if (!run->found.isEmpty()) {
            sortServers(run->found);
            co_return run->found;
        }
    }
    co_return {};
}

// Sends the query in several passes, collects offers for a fixed time, then checks them. Servers
// reached through loopback are preferred over those reached by network address.
QCoro::Task<QList<DiscoveredServer>> broadcastDiscovery(std::shared_ptr<NetworkEnvironment> env,
                                                        IsCancelled isCancelled, QStringList localAddresses,
                                                        QString portText, QString dbName)
{
    if (isCancelled())
        co_return {};
    std::unique_ptr<QUdpSocket> socket;
    // A socket that throws on opening is handled like one that returns null.
    try {
        socket = env->openDiscoverySocket();
    } catch (...) {
    }
    if (socket) {
        // The same nonce goes into the query and into the parsing of offers, which ties the
        // replies to this search.
        const QString nonce = newDiscoveryNonce();
        // Offers by "host:port", first arrival keeping its place.
        QList<QPair<QString, DiscoveryOffer>> offers;
        // The handler writes to offers by reference, so the socket is closed on each way out of
        // this block before offers goes away.
        QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [&offers, s = socket.get(), nonce] {
            // One signal can stand for several waiting datagrams, so the queue is emptied each
            // time. Datagrams that do not parse are skipped.
            while (s->hasPendingDatagrams()) {
                // One byte over the limit is enough to see that a datagram is too long.
                const QNetworkDatagram d = s->receiveDatagram(maxOfferBytes + 1);
                const auto offer = parseDiscoveryOffer(d.data(), d.senderAddress(), nonce);
                if (!offer)
                    continue;
                const QString key = offer->host + QLatin1Char(':') + QString::number(offer->apiPort);
                auto it = std::find_if(offers.begin(), offers.end(), [&](const auto &p) { return p.first == key; });
                if (it != offers.end())
                    it->second = *offer;
                else
                    offers.append({key, *offer});
            }
        });
        const QByteArray query = discoveryQueryBytes(nonce);
        const QStringList targets = broadcastTargets(localAddresses);
        for (int pass = 0; pass < broadcastPasses; ++pass) {
            if (isCancelled()) {
                socket->close();
                co_return {};
            }
            for (const QString &t : targets) {
                if (socket->state() != QAbstractSocket::BoundState)
                    break;
                env->sendQuery(*socket, query, t);
            }
            // Pauses only between passes; the wait for offers follows the last one.
            if (pass + 1 < broadcastPasses)
                co_await core::sleepFor(env->clock(), passPause);
        }
        co_await core::sleepFor(env->clock(), offerWait);
        socket->close();
        // With the socket gone no handler can add to offers, so the list is final from here.
        socket.reset();
        if (isCancelled())
            co_return {};

        QList<DiscoveryOffer> byPort;
        for (const auto &p : offers)
            byPort << p.second;
        // The stable sort keeps offers with the same port in order of arrival.
        std::stable_sort(byPort.begin(), byPort.end(),
                         [](const DiscoveryOffer &a, const DiscoveryOffer &b) { return a.apiPort < b.apiPort; });
        QList<int> seenPorts;
        for (const DiscoveryOffer &o : byPort) {
            // Loopback is tried once per port, lowest first: offers on 8081, 8080 and 8080 lead to
            // tries of 8080 and then 8081. A hit means the server runs on this machine, and it is
            // returned alone.
            if (seenPorts.contains(o.apiPort))
                continue;
            seenPorts << o.apiPort;
            if (auto local = co_await env->check(o.apiPort, dbName, QStringLiteral("127.0.0.1"), o.serverName,
                                                 loopbackProbeTimeout))
                co_return QList<DiscoveredServer>{*local};
        }
        // The checks run side by side, and all are awaited, so the result holds every offer that
        // passed and not just the fastest.
        std::vector<QCoro::Task<std::optional<DiscoveredServer>>> checks;
        for (const DiscoveryOffer &o : byPort)
            checks.push_back(env->check(o.apiPort, dbName, o.host, o.serverName, offerCheckTimeout));
        QList<DiscoveredServer> answered;
        for (const auto &r : co_await allResultsOf(std::move(checks)))
            if (r)
                answered << *r;
        if (!answered.isEmpty()) {
            sortServers(answered);
            co_return answered;
        }
    }
    // Reached when no socket could be opened, no offer arrived or none passed its check. A cancel
    // in the meantime is noticed inside the scan.
    co_return co_await scanLocalSubnets(env, isCancelled, localAddresses, candidateApiPorts(portText), dbName);
}

// Never passes an exception on: a failure gives the same empty list as a search without a find.
QCoro::Task<QList<DiscoveredServer>> discoverServers(QString portText, QString savedAddress, QString dbName,
                                                     std::shared_ptr<NetworkEnvironment> env)
{
    try {
        const QString host = savedAddress.trimmed();
        if (isRemoteServerAddress(host)) {
            const auto server = co_await probeServerPorts(env, portText, dbName, host, remoteProbeTimeout);
            // A remote address that does not answer ends the search; the local network is not
            // tried in its place.
            if (!server)
                co_return {};
            // If the same port also answers on loopback, the loopback entry is returned instead of
            // the remote address.
            const auto local = co_await probeLoopbackServer(env, *server, dbName);
            co_return QList<DiscoveredServer>{local ? *local : *server};
        }
        const QStringList localAddresses = localIPv4Addresses(*env);
        QStringList candidates{QStringLiteral("127.0.0.1")};
        for (const QString &a : localAddresses)
            if (!candidates.contains(a))
                candidates << a;
        // The saved address joins the probes of known addresses unless it is blank or already
        // listed.
        if (!host.isEmpty() && !candidates.contains(host))
            candidates << host;

        // The flag is held by shared_ptr in the copied function, so a branch still running after
        // this coroutine has ended can read it.
        const auto done = std::make_shared<bool>(false);
        const IsCancelled isCancelled = [done] { return *done; };
        // QCoro tasks start when they are created, so both branches are under way before the wait
        // for the first result.
        std::vector<QCoro::Task<std::optional<QList<DiscoveredServer>>>> branches;
        branches.push_back(asList(probeLocalCandidates(env, isCancelled, portText, dbName, candidates)));
        branches.push_back(nonEmpty(broadcastDiscovery(env, isCancelled, localAddresses, portText, dbName)));
        const auto result = co_await firstResultOf(std::move(branches));
        *done = true;
        co_return result.value_or(QList<DiscoveredServer>{});
    } catch (...) {
        co_return {};
    }
}

} // namespace brelo::net
