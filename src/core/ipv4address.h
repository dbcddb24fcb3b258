#pragma once
// The one dotted-IPv4 rule: the saved server address and the network code both parse by it.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace brelo::core {

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// Exactly four dot-separated decimal parts, each 0..255, no leading zero on a part of more than
// one digit (some resolvers read those as octal), nothing else (no blanks, no signs).
std::optional<Ipv4Bytes> parseIpv4(const QString &text);
bool isValidIPv4(const QString &text);

} // namespace brelo::core
