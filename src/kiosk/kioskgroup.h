#pragma once
// A quick goods group of the kiosk ("QuickGoodsSelection/getAll"): the strip's tile and the group a
// tapped good was picked from.
#include "core/objectid.h"
#include <QString>
#include <optional>

namespace brelo::kiosk {

struct KioskGroup {
    std::optional<core::ObjectId> id; // none when the server's "_id" was no usable id
    QString groupName;
    friend bool operator==(const KioskGroup &, const KioskGroup &) = default;
};

// An id as the log lines name it: its 24 hexadecimal digits, or "null".
inline QString idText(const std::optional<core::ObjectId> &id)
{
    return id ? id->toHex() : QStringLiteral("null");
}

} // namespace brelo::kiosk
