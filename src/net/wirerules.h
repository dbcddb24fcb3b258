#pragma once
// Small rules every socket and request of this library applies the same way.
#include <QByteArrayView>
#include <QtGlobal>

namespace brelo::net {

// A TCP or UDP port a peer can be reached on.
constexpr bool isPortNumber(qint64 port) { return port >= 1 && port <= 65535; }

// A header value with one of these would end the header (or the head) early.
inline bool holdsLineBreakOrNul(QByteArrayView value)
{
    return value.contains('\r') || value.contains('\n') || value.contains('\0');
}

} // namespace brelo::net
