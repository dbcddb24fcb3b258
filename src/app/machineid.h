#pragma once
#include "core/appfolder.h"
#include <QByteArray>
#include <QString>

namespace brelo::app {

// Keeps the identifier of a machine whose system has none.
inline const QString machineIdentifierFileName = QStringLiteral("machine_id.txt");

// This machine's identifier as the server sees it: an app-specific SHA-256 of the operating
// system's machine id (/etc/machine-id), so the raw id never leaves the machine. Never derived from
// network interfaces. "" when the system has no id.
QString machineIdentifierFrom(const QByteArray &systemMachineId);

// The identifier from the system's id; when the system has none, from a random id made once and
// kept owner-only in `folder` (machineIdentifierFileName), so machines without a system id never
// share one identity (the empty one) towards the server. A file that cannot be written leaves a
// random identifier for this run only.
QString machineIdentifierFor(const QByteArray &systemMachineId, const core::AppFolder &folder);

// machineIdentifierFor the system's id and the application folder.
QString readMachineIdentifier();

} // namespace brelo::app
