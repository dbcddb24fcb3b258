#pragma once
// Small rules every socket and request of this library applies the same way.
#include <QByteArrayView>

namespace brelo::net {

// A header value with one of these would end the header (or the head) early.
inline bool holdsLineBreakOrNul(QByteArrayView value)
{
    return value.contains('\r') || value.contains('\n') || value.contains('\0');
}

} // namespace brelo::net
