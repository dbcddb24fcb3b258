#pragma once
#include "core/appfolder.h"
#include "core/json.h"
#include <QString>
#include <chrono>

namespace brelo::core {

// "[yyyy-MM-dd HH:mm:ss.mmm] message\n"; the microseconds follow the milliseconds only when they are
// not zero. Local time, no zone.
QString formatLogStamp(std::chrono::system_clock::time_point when);

// The application log "app.log": one entry per open-append-close, never failing towards the caller.
// A kiosk runs for months, so past `maxBytes` the file moves to "app.log.1" (one old file kept).
// When an entry cannot be written, stderr is told once (again only after a write that worked).
class AppLog {
public:
    static constexpr qint64 defaultMaxBytes = 5 * 1024 * 1024;
    explicit AppLog(AppFolder folder, qint64 maxBytes = defaultMaxBytes)
        : folder_(std::move(folder)), maxBytes_(maxBytes) {}

    void write(const QString &message) const;
    void appendLine(const QString &text,
                    std::chrono::system_clock::time_point when = std::chrono::system_clock::now()) const;
    QString path() const;

private:
    AppFolder folder_;
    qint64 maxBytes_;
};

// The one entry point of the process's log (into the process-wide app folder; lost before it is set).
void writeAppLog(const QString &message);
void writeAppLog(const Json &value);
void writeAppLog(const char *message);
void appendAppLogLine(const QString &text);

} // namespace brelo::core
