#include "support/testenv.h"

#include "core/appfolder.h"
#include "core/language.h"
#include "core/theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>

namespace brelo::test {

namespace {
SetUp &chosenSetUp()
{
    static SetUp flags;
    return flags;
}
} // namespace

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

QString setUpTestCase(SetUp flags)
{
    const QString folder = initProcessAppFolder();
    chosenSetUp() = flags;
    if (flags.testFlag(theme))
        core::ensureThemeLoaded(1);
    if (flags.testFlag(english))
        core::setCurrentLanguage(core::Language::English);
    return folder;
}

void setUpTest()
{
    clearAppLog();
    if (chosenSetUp().testFlag(english))
        core::setCurrentLanguage(core::Language::English);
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
