#pragma once
#include <QByteArray>
#include <QString>

namespace brelo::app {

// This machine's identifier as the server sees it: an app-specific SHA-256 of the operating
// system's machine id (/etc/machine-id), so the raw id never leaves the machine. Never derived from
// network interfaces. "" when the system has no id.
QString readMachineIdentifier();
QString machineIdentifierFrom(const QByteArray &systemMachineId);

} // namespace brelo::app
