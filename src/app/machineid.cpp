/*
 * Works out the identifier the server knows this machine by. machineIdentifierFor takes the
 * system's id or, when that is blank, the random one from keptRandomId; both go through the same
 * prefixed hash, so the result has 64 hex digits either way.
 */
#include "app/machineid.h"

#include "core/applog.h"
#include "core/localfile.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <array>

namespace brelo::app {

namespace {

QByteArray newRandomId()
{
    // Four 32-bit words are 16 bytes and so 32 hex digits, the length isKeptId asks for.
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex();
}

bool isKeptId(const QByteArray &text)
{
    // Has to accept what newRandomId writes. toHex gives lowercase, so a file with capital digits
    // counts as bad and is replaced.
    static const QRegularExpression shape(QStringLiteral("^[0-9a-f]{32}$"));
    return shape.match(QString::fromLatin1(text)).hasMatch();
}

// The random id kept in the folder, made and written on first need.
QByteArray keptRandomId(const core::AppFolder &folder)
{
    const QString path = folder.filePath(machineIdentifierFileName);
    QString error;
    const std::optional<QByteArray> kept = core::readWholeFile(path, &error);
    if (kept && isKeptId(kept->trimmed()))
        return kept->trimmed();
    const QByteArray id = newRandomId();
    if (!kept && !error.isEmpty()) {
        // There but unreadable: it may still hold this machine's id, so it is left as it is.
        core::writeAppLog(QStringLiteral("Machine Identifier Exception: ") + error);
        return id;
    }
    // A file that was read but has the wrong shape is handed to keepBadFile before the write below
    // takes its name; a missing file goes straight to the write.
    if (kept)
        core::keepBadFile(path);
    if (!core::writeFileAtomically(path, id, true, &error))
        core::writeAppLog(QStringLiteral("Machine Identifier Exception: ") + error);
    return id;
}

} // namespace

QString machineIdentifierFrom(const QByteArray &systemMachineId)
{
    const QByteArray id = systemMachineId.trimmed();
    if (id.isEmpty())
        return {};
    // The fixed prefix keeps the digest from matching a plain SHA-256 of the same machine id made
    // elsewhere.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("brelo-kiosk machine:") + id, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

QString machineIdentifierFor(const QByteArray &systemMachineId, const core::AppFolder &folder)
{
    const QString fromSystem = machineIdentifierFrom(systemMachineId);
    if (!fromSystem.isEmpty())
        return fromSystem;
    return machineIdentifierFrom(keptRandomId(folder));
}

QString readMachineIdentifier() { return machineIdentifierFor(QSysInfo::machineUniqueId(), core::appFolder()); }

} // namespace brelo::app
