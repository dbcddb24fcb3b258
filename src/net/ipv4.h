#pragma once
// One place for the address rules the server link uses: dotted IPv4 parsing (core's, shared with
// the saved server address) and the "private", "local" and "remote" tests that discovery and the
// diagnostics order their work by.
#include "core/ipv4address.h"

#include <QByteArray>
#include <QString>

namespace brelo::net {

using core::Ipv4Bytes;
using core::isValidIPv4;
using core::parseIpv4;

QString ipv4Text(const Ipv4Bytes &bytes);

// 10/8, 172.16/12, 192.168/16.
bool isPrivateIpv4(const Ipv4Bytes &address);
bool isPrivateIpv4(const QString &text);
// A valid IPv4 address in 10/8, 127/8, 169.254/16, 172.16/12, 192.168/16 or 100.64/10.
bool isLocalNetworkAddress(const QString &text);
// Public IPv4 addresses, host names and IPv6 addresses other than loopback: a saved address
// of that kind is probed on its own instead of joining the LAN search.
bool isRemoteServerAddress(const QString &text);

// The bytes of a numeric IPv4 or IPv6 address; empty when the text is not one.
QByteArray numericAddressKey(const QString &text);

} // namespace brelo::net
