#include "net/updater.h"

#include "core/appfolder.h"
#include "core/applog.h"
#include "core/language.h"
#include "net/restclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

namespace brelo::net {

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                          const QString &workingDirectory, QString *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

QCoro::Task<bool> downloadKioskUpdate(ProgressCallback onProgress)
{
    try {
        const QString path = core::appDataFilePath(updatePackageName);
        QFile::remove(path);
        // Written aside and renamed only once the package is whole.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        qint64 written = 0;
        bool writeFailed = false;
        RequestOptions options;
        options.sink = [&](const QByteArray &chunk) {
            if (file.write(chunk) != chunk.size())
                writeFailed = true;
            written += chunk.size();
        };
        options.onProgress = [&](qint64 received, qint64 total) {
            if (onProgress)
                onProgress(received, total > 0 ? total : -1);
        };
        // No retry: a second attempt would write into the same package. The package is the one
        // large download: streamed to the file, under its own cap and deadline.
        const ApiClient client = createApiClient(0).withLimits(CallLimits::updatePackage());
        const Json body = {{"partName", "kiosk"}};
        const HttpResponse response = co_await client.get(QStringLiteral("Updater/downloadFile"), body, {}, options);
        const QByteArray encoding = response.header("Content-Encoding").trimmed().toLower();
        const bool compressed = encoding == "gzip" || encoding == "deflate" || encoding == "compress";
        bool lengthOk = false;
        const qint64 length = response.header("Content-Length").trimmed().toLongLong(&lengthOk);
        if (writeFailed)
            throw std::runtime_error(file.errorString().toStdString());
        if (!compressed && lengthOk && length != written)
            throw std::runtime_error(
                QStringLiteral("the package arrived incomplete (%1 of %2 bytes)").arg(written).arg(length).toStdString());
        if (response.status != 200) {
            file.cancelWriting();
            co_return false;
        }
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        co_return true;
    } catch (const HttpError &e) {
        core::writeAppLog(QStringLiteral("Download File Exception: ") + e.message());
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Download File Exception: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

void UpdateProgress::onUpdateProgress(qint64 received, qint64 total)
{
    int p = 0;
    if (total > 0 && received != total)
        p = int(std::clamp<qint64>(received * 100 / total, 0, 100));
    if (p != percent_) {
        percent_ = p;
        emit percentChanged(p);
    }
}

QCoro::Task<> KioskUpdater::showError(const QString &text)
{
    if (c_.presenter && (!c_.screenShown || c_.screenShown()))
        co_await c_.presenter->showMessage(core::pick(QStringLiteral("خطا!"), QStringLiteral("Error!")), text, true,
                                           false);
}

QCoro::Task<> KioskUpdater::runKioskUpdater()
{
    if (updating_)
        co_return;
    updating_ = true;
    struct Clear {
        bool &flag;
        ~Clear() { flag = false; }
    } clear{updating_};
    QString error;
    try {
        UpdateProgress *progress = c_.progress;
        // Named first: GCC 12 destroys a capturing lambda made inside a co_await twice.
        const ProgressCallback onProgress = [progress](qint64 r, qint64 t) {
            if (progress)
                progress->onUpdateProgress(r, t);
        };
        const bool downloaded = co_await c_.download(onProgress);
        if (!downloaded)
            co_return;
        const QFileInfo exe(c_.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : c_.executablePath);
        const QString folder = exe.absolutePath();
        const QString updater = QDir(folder).filePath(updaterProgramName);
        if (!QFileInfo(updater).isFile()) {
            core::writeAppLog(QStringLiteral("Updater not found: ") + updater);
            co_await showError(QStringLiteral("Updater not found!"));
            co_return;
        }
        // Relative to the updater's working folder: just the name when both live in one folder.
        const QString package = QDir(folder).relativeFilePath(core::appDataFilePath(updatePackageName));
        QString startError;
        if (!c_.launcher || !c_.launcher->startDetached(updater, {exe.fileName(), package}, folder, &startError))
            throw std::runtime_error(("the updater did not start: " + startError).toStdString());
        if (c_.exitProcess)
            c_.exitProcess(0);
        co_return;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    core::writeAppLog(QStringLiteral("Get New Version Exception: ") + error);
    co_await showError(error);
}

} // namespace brelo::net
