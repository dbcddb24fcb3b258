/*
 * Gives a test binary its time zone, app folder, language and theme, and lets tests read the log
 * and stderr. The flags given to setUpTestCase() are kept for the process, and setUpTest() reads
 * them before each test, so the first must have run for English to be restored.
 */
#include "support/testenv.h"

#include "core/appfolder.h"
#include "core/language.h"
#include "core/theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <ctime>
#include <unistd.h>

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
    // The static initialiser runs once, so later calls return the same folder and the log stays in
    // one place.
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

QString capturedStderr(const std::function<void()> &run)
{
    QTemporaryFile sink;
    if (!sink.open())
        qFatal("no temporary file for stderr");
    // Flushed before and after the switch, so text buffered earlier stays out of the capture and
    // text from `run` gets into it.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(sink.handle(), STDERR_FILENO);
    run();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    sink.seek(0);
    return QString::fromLocal8Bit(sink.readAll());
}

} // namespace brelo::test
