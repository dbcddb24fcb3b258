#include "support/testenv.h"

#include "core/appfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

namespace brelo::test {

QString initProcessAppFolder()
{
    static QTemporaryDir *dir = [] {
        qputenv("TZ", "UTC");
        tzset();
        auto *d = new QTemporaryDir;
        core::setAppFolder(d->path());
        return d;
    }();
    return dir->path();
}

QString readAppLog()
{
    QFile f(core::appDataFilePath(QStringLiteral("app.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void clearAppLog()
{
    QFile::remove(core::appDataFilePath(QStringLiteral("app.log")));
}

} // namespace brelo::test
