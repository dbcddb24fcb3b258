#pragma once
// The server link as the kiosk, printing, payment and settings code use it: the REST client, the
// token, the shared calls, the connection check and the event channel, under one include. Where the
// screens' code names a thing differently, the alias below is that name.
#include "net/apitokenstore.h"
#include "net/connectioncheck.h"
#include "net/restclient.h"
#include "net/serverpushlistener.h"
#include "net/sharedcalls.h"

namespace brelo::net {

// The per-request handle that abandons a request; the request then ends with the kind "cancel"
// (the "cancellation" failure), no log line and no retry.
using RequestCancellation = CancelToken;

inline bool isCancellation(const HttpError &error) { return error.isCancellation(); }

// Stops the event channel: marks it closed and drops its connection (nothing when it has none).
inline void disposeAutoUpdateSubscription(ServerPushListener &listener) { listener.close(); }

} // namespace brelo::net
