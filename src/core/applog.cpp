/*
 * Appends stamped entries to app.log and keeps its failures away from the caller. The free
 * functions build an AppLog on the process folder and pass the text to write(), which filters it,
 * or straight to appendLine(), which does the file work. An exception there ends in one notice on
 * stderr, governed by a flag that all AppLog objects share.
 */
#include "core/applog.h"

#include <QFile>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace brelo::core {

namespace {
const QString failedToWrite = QStringLiteral("Failed to write log");

// Whether the last entry was lost: a log that cannot be written is told once on stderr, not at
// every entry, and told again only after it worked in between.
std::atomic<bool> lastEntryLost{false};

void tellLostOnce(const QString &file, const char *error)
{
    // exchange() sets the flag and returns its old value in one step, so of several threads
    // failing together just one prints.
    if (lastEntryLost.exchange(true))
        return;
    const QString where = file.isEmpty() ? QStringLiteral("app.log") : file;
    const QByteArray text = (QStringLiteral("The log %1 cannot be written (%2): its entries are lost until it can be.\n")
                                 .arg(where, QString::fromUtf8(error)))
                                .toLocal8Bit();
    std::fputs(text.constData(), stderr);
    std::fflush(stderr);
}
} // namespace

QString formatLogStamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto sinceEpoch = when.time_since_epoch();
    const auto secs = duration_cast<seconds>(sinceEpoch);
    auto micros = duration_cast<microseconds>(sinceEpoch - secs).count();
    std::time_t t = std::time_t(secs.count());
    // duration_cast cuts towards zero, so 1.5 s before the epoch gives -1 s and -500000 us;
    // borrowing makes that -2 s and 500000 us, printed as .500.
    if (micros < 0) { // before 1970: borrow a second
        micros += 1000000;
        --t;
    }
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    const int ms = int(micros / 1000);
    const int us = int(micros % 1000);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    QString stamp = QString::fromLatin1(buf);
    // Padded to three digits to continue the milliseconds: 123456 us gives .123456, 5 us gives
    // .000005, and 123000 us stays .123.
    if (us != 0)
        stamp += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
    return stamp;
}

QString AppLog::path() const
{
    // Gives an empty path instead of throwing, so that appendLine() can report the unset folder
    // itself.
    return folder_.isSet() ? folder_.filePath(QStringLiteral("app.log")) : QString();
}

void AppLog::write(const QString &message) const
{
    if (message.contains(failedToWrite))
        return;
    appendLine(message);
}

void AppLog::appendLine(const QString &text, std::chrono::system_clock::time_point when) const
{
    const QString file = path();
    try {
        if (file.isEmpty())
            throw AppFolderError("the application folder is not set");
        const QByteArray entry = (QLatin1Char('[') + formatLogStamp(when) + QStringLiteral("] ")
                                  + text + QLatin1Char('\n'))
                                     .toUtf8();
        QFile log(file);
        // Measured before opening, so the entry that would pass the limit starts the new file. An
        // empty log is not moved, so an entry larger than the limit is still written. A limit of 0
        // or less turns the move off.
        if (maxBytes_ > 0 && log.size() + entry.size() > maxBytes_ && log.size() > 0) {
            // QFile::rename() does not overwrite, so the older file has to go first.
            QFile::remove(file + QStringLiteral(".1"));
            QFile::rename(file, file + QStringLiteral(".1"));
        }
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            throw std::runtime_error(log.errorString().toStdString());
        log.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        // The write is buffered, so a full disk may show only at the flush.
        if (log.write(entry) != entry.size() || !log.flush())
            throw std::runtime_error(log.errorString().toStdString());
        lastEntryLost = false;
    } catch (const std::exception &e) {
        tellLostOnce(file, e.what());
        // Contains the filter text, so it is dropped: a failing log never recurses.
        write(failedToWrite + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

void writeAppLog(const QString &message)
{
    AppLog(appFolder()).write(message);
}

void writeAppLog(const Json &value)
{
    writeAppLog(textForm(value));
}

void writeAppLog(const char *message)
{
    writeAppLog(QString::fromUtf8(message));
}

void appendAppLogLine(const QString &text)
{
    AppLog(appFolder()).appendLine(text);
}

} // namespace brelo::core
