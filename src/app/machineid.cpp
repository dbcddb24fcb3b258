#include "app/machineid.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace brelo::app {

QString machineIdentifierFrom(const QByteArray &systemMachineId)
{
    const QByteArray id = systemMachineId.trimmed();
    if (id.isEmpty())
        return {};
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("brelo-kiosk machine:") + id, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString readMachineIdentifier() { return machineIdentifierFrom(QSysInfo::machineUniqueId()); }

} // namespace brelo::app
