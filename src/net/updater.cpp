#include "net/updater.h"

#include "core/appfolder.h"
#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <qcoronetworkreply.h>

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

namespace {

bool isCompressed(const QNetworkReply &reply)
{
    const QByteArray enc = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return enc == "gzip" || enc == "deflate" || enc == "compress";
}

} // namespace

QCoro::Task<bool> downloadKioskUpdate(ProgressCallback onProgress)
{
    try {
        const QString path = core::appDataFilePath(updatePackageName);
        QFile::remove(path);
        const core::ConnectionGlobals &g = core::connectionGlobals();
        QNetworkRequest request(QUrl(QStringLiteral("http://") + g.host + QLatin1Char(':') + g.port
                                     + QStringLiteral("/Updater/downloadFile")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));
        request.setRawHeader("dbName", g.databaseName.toUtf8());
        if (!g.apiToken.trimmed().isEmpty())
            request.setRawHeader("Authorization", "Bearer " + g.apiToken.toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        request.setTransferTimeout(0); // a long download is not cut off

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        QNetworkAccessManager nam;
        nam.setProxy(QNetworkProxy::NoProxy);
        QNetworkReply *reply = nam.sendCustomRequest(request, "GET", QByteArray(R"({"partName":"kiosk"})"));
        std::unique_ptr<QNetworkReply> owner(reply);
        qint64 written = 0;
        bool writeFailed = false;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            const QByteArray chunk = reply->readAll();
            if (file.write(chunk) != chunk.size())
                writeFailed = true;
            written += chunk.size();
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
            const bool lengthKnown = reply->header(QNetworkRequest::ContentLengthHeader).isValid();
            if (onProgress)
                onProgress(received, isCompressed(*reply) || !lengthKnown ? -1 : total);
        });
        co_await qCoro(reply).waitForFinished();
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty()) {
            writeFailed |= file.write(rest) != rest.size();
            written += rest.size();
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool whole = isCompressed(*reply) || !length.isValid() || length.toLongLong() == written;
        if (reply->error() != QNetworkReply::NoError && status != 200)
            throw std::runtime_error(reply->errorString().toStdString());
        if (status != 200 || writeFailed || reply->error() != QNetworkReply::NoError || !whole) {
            if (status == 200)
                core::writeAppLog(QStringLiteral("Download File Exception: ")
                                  + (reply->error() != QNetworkReply::NoError ? reply->errorString()
                                     : QStringLiteral("the package arrived incomplete (%1 bytes)").arg(written)));
            file.cancelWriting();
            co_return false;
        }
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        co_return true;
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
