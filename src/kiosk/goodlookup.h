#pragma once
// One good looked up on the server by its id ("Good/getGoodById"), as a tap on its tile does.
#include "core/apireply.h"
#include "core/goods.h"
#include "net/restclient.h"

#include <optional>
#include <qcorotask.h>

namespace brelo::kiosk {

struct GoodLookupReply {
    core::ApiStatus status = core::ApiStatus::serverException; // none, notFound or serverException
    std::optional<core::KioskGood> good;                       // with status none
};

// The id goes as a bare text of 24 hexadecimal digits, no retry. A good without an id, or a reply
// without "good", is notFound; any other status, a failure or an unreadable reply is
// serverException (logged "Get Good By Id Exception: " unless the request was cancelled). Never
// throws.
QCoro::Task<GoodLookupReply> getGoodById(std::optional<core::ObjectId> id, net::CancelToken cancel);

} // namespace brelo::kiosk
