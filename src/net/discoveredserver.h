#pragma once
#include <QString>
#include <optional>

namespace brelo::net {

// A server that answered the connection check: the host text exactly as it was checked, the
// port, and the name a discovery offer gave (none for a plain check).
struct DiscoveredServer {
    QString host;
    int port = 0;
    std::optional<QString> name;
    bool operator==(const DiscoveredServer &) const = default;
};

// Order of result lists: host bytes as a numeric address (empty for a host name) compared byte by
// byte, then the shorter key, then the lower port.
int compareDiscoveredServers(const DiscoveredServer &a, const DiscoveredServer &b);
inline bool discoveredServerLess(const DiscoveredServer &a, const DiscoveredServer &b)
{
    return compareDiscoveredServers(a, b) < 0;
}

} // namespace brelo::net
