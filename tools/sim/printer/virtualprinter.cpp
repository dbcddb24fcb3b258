/*
 * Gathers the bytes of each TCP connection until it closes, decodes them as one ESC/POS job and
 * keeps the result in memory, with files beside it when a folder is set. accept() gives each
 * socket a buffer of its own, so jobs sent at the same time do not mix. When a socket disconnects,
 * its job is appended to jobs_, the files are written and jobReceived goes out, in that order, so
 * a listener finds both ready. Indexes into jobs_ stay good because it only grows, but a reference
 * to an element may not outlast the next job.
 */
#include "sim/printer/virtualprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <utility>

namespace brelo::sim {

namespace {
// A receipt is tens of kilobytes; a sender that goes on past this is not a receipt job.
constexpr qsizetype maxJobBytes = 64 * 1024 * 1024;

// QSaveFile writes to a temporary file and puts it in place on commit(), so a short write leaves a
// file already at that path as it was.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

// The bytes are decoded before they are moved into the job; the other way round the decoder would
// get an emptied array.
PrintedJob decodeJob(QByteArray bytes)
{
    PrintedJob job;
    job.receipt = decodeEscPos(bytes);
    job.bytes = std::move(bytes);
    return job;
}

bool writeJobFiles(const PrintedJob &job, const QString &folder, const QString &stem)
{
    const QDir dir(folder);
    bool ok = writeFile(dir.filePath(stem + QStringLiteral(".bin")), job.bytes);
    // Each call stands before "&& ok", so a failed file does not keep the next one from being
    // tried, yet the result stays false.
    if (!job.receipt.image.isNull())
        ok = job.receipt.image.save(dir.filePath(stem + QStringLiteral(".png")), "png") && ok;
    const std::string summary = receiptSummary(job.receipt).dump(2) + "\n";
    ok = writeFile(dir.filePath(stem + QStringLiteral(".json")), QByteArray::fromStdString(summary)) && ok;
    return ok;
}

VirtualReceiptPrinter::VirtualReceiptPrinter(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &VirtualReceiptPrinter::accept);
}

// Numbering starts after the highest job-N of whatever extension: job-3.bin and job-7.json give 8.
// The pattern takes at most nine digits, so the number and its successor fit an int.
void VirtualReceiptPrinter::setOutputFolder(const QString &folder)
{
    folder_ = folder;
    firstNumber_ = 1;
    if (folder.isEmpty())
        return;
    static const QRegularExpression jobFile(QStringLiteral("^job-([0-9]{1,9})\\."));
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = jobFile.match(name);
        if (m.hasMatch())
            firstNumber_ = std::max(firstNumber_, m.captured(1).toInt() + 1);
    }
}

// With firstNumber_ 8, index 2 gives job-10 in the folder.
QString VirtualReceiptPrinter::jobFileStem(int index) const
{
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(QStringLiteral("job-%1").arg(firstNumber_ + index));
}

bool VirtualReceiptPrinter::listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }

void VirtualReceiptPrinter::accept()
{
    // One newConnection signal can stand for several waiting sockets, hence the loop until none is
    // left.
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        // Shared by the two handlers, so it goes with the socket.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            // Only the read that first fills the buffer announces the job, so jobStarted comes at
            // most once a connection.
            const bool first = buffer->isEmpty();
            buffer->append(socket->readAll());
            if (first && !buffer->isEmpty())
                emit jobStarted(int(jobs_.size()));
            // abort() also leads to the disconnected handler, so what had arrived by then is still
            // decoded and kept as a job.
            if (buffer->size() > maxJobBytes)
                socket->abort();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, buffer] {
            // Picks up bytes that were still in the socket when it closed. A connection that sent
            // nothing becomes an empty job.
            buffer->append(socket->readAll());
            jobs_.push_back(decodeJob(std::exchange(*buffer, QByteArray())));
            socket->deleteLater();
            const int index = int(jobs_.size()) - 1;
            // writeJobFiles() joins the folder itself, so it gets the bare name and not the whole
            // path.
            if (!folder_.isEmpty())
                writeJobFiles(jobs_.back(), folder_, QFileInfo(jobFileStem(index)).fileName());
            emit jobReceived(index);
        });
    }
}

} // namespace brelo::sim
