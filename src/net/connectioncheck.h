#pragma once
// The one test of whether a server of this system answers at a host and port: a plain HTTP GET
// of "/Support/checkClientConnection" over its own socket (no token, no retry, no log, no
// connection kept), each of the three waits (connect, response head, body) bounded by `timeout`.
#include "net/discoveredserver.h"

#include <QString>
#include <chrono>
#include <optional>
#include <qcorotask.h>

namespace brelo::net {

using namespace std::chrono_literals;

struct ServiceProbeOutcome {
    enum class Kind {
        accepted,      // 200 and the reply names the service
        notAccepted,   // 200 but another reply, or the body could not be read
        httpStatus,    // a status other than 200 (in `status`)
        timedOut,      // one of the three waits ran out
        failed,        // no connection: refused, unreachable, unresolvable, bad address
    };
    Kind kind = Kind::failed;
    int status = 0;
    bool ok() const { return kind == Kind::accepted; }
};

// Whether a 200 body names the service: a JSON object whose "service" is exactly "brelo-api",
// or the text "OK" (a JSON string, or plain text with surrounding white space). Malformed UTF-8
// is refused.
bool isServiceReply(const QByteArray &body);

QCoro::Task<ServiceProbeOutcome> probeServiceEndpoint(QString host, int port, QString dbName,
                                                      std::chrono::milliseconds timeout);

// The server at host:port, or none; never throws.
QCoro::Task<std::optional<DiscoveredServer>>
checkClientConnection(int port, QString dbName, QString host, std::optional<QString> name = std::nullopt,
                      std::chrono::milliseconds timeout = 1500ms);

// The time-outs the callers pass.
inline constexpr auto kioskPageCheckTimeout = 3000ms;   // and the whole call is cut at 3 s
inline constexpr auto typedAddressCheckTimeout = 9000ms;
inline constexpr auto diagnosticsStepTimeout = 4000ms;

// The kiosk page's quick check of the server in the connection globals: no when the host is
// empty or the port text is not a number; the whole call is cut at 3 s. Never throws: a failure
// is logged "Check Connection Exception: " and counts as no.
QCoro::Task<bool> kioskServerReachable();

} // namespace brelo::net
