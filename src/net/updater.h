#pragma once
// Fetching and starting a new version: the package "kiosk_update.zip" is downloaded from the
// server into the application folder, then the updater program beside the executable is started
// directly (no shell) with the executable's name and the package, and the client ends.
#include "core/dialogpresenter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::net {

inline const QString updatePackageName = QStringLiteral("kiosk_update.zip");
inline const QString updaterProgramName = QStringLiteral("updater.sh");

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts `program` with `arguments` in `workingDirectory`, detached; false when it did not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory, QString *error) = 0;
};

class SystemProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                       QString *error) override;
};

using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

// GET "Updater/downloadFile" with {"partName":"kiosk"} into the package file (an old one is
// removed first). True only for a final 200 whose body arrived whole; the file appears only then.
// `total` is -1 when the reply is compressed or has no length.
QCoro::Task<bool> downloadKioskUpdate(ProgressCallback onProgress);

// The screen's progress: a percentage when the total is known, 0 when it is not and when the
// download is complete (the overlay closes).
class UpdateProgress : public QObject {
    Q_OBJECT
public:
    int percent() const { return percent_; }
    void onUpdateProgress(qint64 received, qint64 total);

signals:
    void percentChanged(int percent);

private:
    int percent_ = 0;
};

struct UpdaterContext {
    ProcessLauncher *launcher = nullptr;
    core::DialogPresenter *presenter = nullptr;
    std::function<bool()> screenShown;
    std::function<void(int)> exitProcess;
    QString executablePath; // empty: this process's executable
    std::function<QCoro::Task<bool>(ProgressCallback)> download = downloadKioskUpdate;
    UpdateProgress *progress = nullptr;
};

class KioskUpdater {
public:
    explicit KioskUpdater(UpdaterContext context) : c_(std::move(context)) {}
    bool updating() const { return updating_; }
    // Download, then start the updater and end the process; nothing while a run is going.
    QCoro::Task<> runKioskUpdater();

private:
    QCoro::Task<> showError(const QString &text);

    UpdaterContext c_;
    bool updating_ = false;
};

} // namespace brelo::net
