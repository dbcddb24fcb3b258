#pragma once
// The receipt printer's connection: open by name, write raw bytes, close. On Linux the name is a
// CUPS queue, sent one raw job through libcups (the bytes pass no filter), or, for a printer that
// has no queue, a USB printer device "/dev/usb/lpN". No name ever reaches a shell.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcorotask.h>

namespace brelo::printing {

class ReceiptPrinterConnection {
public:
    virtual ~ReceiptPrinterConnection() = default;
    // false when the printer cannot be opened.
    virtual QCoro::Task<bool> connect(QString printerName) = 0;
    // false on failure; a failed write has closed the connection already.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    // Hands the job over. true when it was taken, and when nothing was open.
    virtual QCoro::Task<bool> close() = 0;
    // Why the last operation answered false, for the log and the message ("" when unknown).
    virtual QString lastError() const { return {}; }
};

// A new connection for each job.
using ReceiptConnectionFactory = std::function<std::unique_ptr<ReceiptPrinterConnection>()>;

// Exactly "/dev/usb/lp" and digits: the only names taken as a device path.
bool isReceiptDevicePath(const QString &name);

// A device path, or else a CUPS queue on `cupsServer` ("" for the system's scheduler; a path for a
// local socket). The blocking calls run off the UI thread; the coroutine waits for each in turn.
std::unique_ptr<ReceiptPrinterConnection> makeSystemReceiptConnection(const QString &cupsServer = QString());
ReceiptConnectionFactory systemReceiptConnections(const QString &cupsServer = QString());

// The printers installed on this machine, as the print dialogs know them (CUPS queues).
QStringList installedPrinterNames();

} // namespace brelo::printing
