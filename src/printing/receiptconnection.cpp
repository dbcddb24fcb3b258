/*
 * Turns a printer name into an open byte stream and keeps the blocking system calls off the
 * caller's thread. Connecting picks one of two backends by the form of the name, and later writes
 * and the close go to that same backend. Each operation is wrapped as a call, run on a pool thread
 * and awaited, so one must finish before the next is started. A backend answers true or false and
 * leaves its reason in a shared text field, which the caller reads after a false answer.
 */
#include "printing/receiptconnection.h"

#include "printing/cupsjob.h"

#include <QCoroFuture>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo::printing {

namespace {

// One side of the connection, used by one job at a time; every call runs on a pool thread.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool open(const QString &name) = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    virtual bool close() = 0;
    // Set on failure and not cleared by a later success, so it is meaningful only right after a
    // false answer.
    QString error;
};

// Writes straight to the device node; the destructor closes the descriptor when a job is dropped
// without a close.
class DeviceBackend : public Backend {
public:
    ~DeviceBackend() override { close(); }
    bool open(const QString &name) override
    {
        const QByteArray path = name.toLocal8Bit();
        // No following of links, and the path must be a character device: the printer, not a file.
        fd_ = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd_ < 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        // Checked on the open descriptor, not on the path, so the object tested is the one written
        // to.
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISCHR(st.st_mode)) {
            // Closing comes before fail(), because a failing close would overwrite the reason set
            // here.
            close();
            return fail(QStringLiteral("not a printer device"));
        }
        return true;
    }
    bool write(const QByteArray &bytes) override
    {
        if (fd_ < 0)
            return fail(QStringLiteral("the printer is not open"));
        const char *p = bytes.constData();
        qsizetype left = bytes.size();
        // A device may take only part of the data: of 1000 bytes with 600 accepted, the next round
        // sends the remaining 400 from p + 600.
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, size_t(left));
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // The reason is copied first because close() can change errno.
                const QString reason = QString::fromLocal8Bit(std::strerror(errno));
                close();
                return fail(reason);
            }
            p += n;
            left -= n;
        }
        return true;
    }
    bool close() override
    {
        if (fd_ < 0)
            return true;
        const int result = ::close(fd_);
        // Forgotten even when closing failed, so the number, which the system may reuse, is never
        // closed twice.
        fd_ = -1;
        return result == 0 || fail(QString::fromLocal8Bit(std::strerror(errno)));
    }

private:
    bool fail(const QString &reason)
    {
        error = reason;
        return false;
    }
    int fd_ = -1;
};

// A raw job on a CUPS queue: the bytes pass no filter on their way to the printer.
class CupsBackend : public Backend {
public:
    explicit CupsBackend(QString server) : job_(std::move(server)) {}

    bool open(const QString &name) override
    {
        return job_.start(name, QStringLiteral("Receipt"), CUPS_FORMAT_RAW) || fail();
    }
    bool write(const QByteArray &bytes) override { return job_.write(bytes) || fail(); }
    bool close() override { return job_.finish() || fail(); }

private:
    // Copies the job's reason into the common field, so lastError() works alike for both backends.
    bool fail()
    {
        error = job_.error();
        return false;
    }
    CupsJob job_;
};

class SystemReceiptConnection : public ReceiptPrinterConnection {
public:
    explicit SystemReceiptConnection(QString server) : server_(std::move(server)) {}

    QCoro::Task<bool> connect(QString printerName) override
    {
        // The backend is stored before opening, so a failed open still has a reason to report.
        // Connecting again replaces the previous backend.
        backend_ = isReceiptDevicePath(printerName) ? std::shared_ptr<Backend>(std::make_shared<DeviceBackend>())
                                                    : std::make_shared<CupsBackend>(server_);
        // Named first: GCC 12 destroys a capturing lambda made inside a co_await expression twice.
        auto open = [name = printerName](Backend &b) { return b.open(name); };
        co_return co_await run(std::move(open));
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        // Without an earlier connect there is no backend, and lastError() stays empty for this
        // false.
        if (!backend_)
            co_return false;
        auto send = [bytes = std::move(bytes)](Backend &b) { return b.write(bytes); };
        co_return co_await run(std::move(send));
    }
    QCoro::Task<bool> close() override
    {
        if (!backend_)
            co_return true;
        auto finish = [](Backend &b) { return b.close(); };
        co_return co_await run(std::move(finish));
    }
    QString lastError() const override { return backend_ ? backend_->error : QString(); }

private:
    // The backend is shared with the pool thread, so it outlives a connection dropped mid-call.
    template <typename Call>
    QCoro::Task<bool> run(Call call)
    {
        std::shared_ptr<Backend> backend = backend_;
        auto onPool = [backend, call = std::move(call)] { return call(*backend); };
        QFuture<bool> done = QtConcurrent::run(std::move(onPool));
        // Suspends the coroutine without blocking its thread until the pool call has answered.
        co_return co_await done;
    }

    QString server_;
    std::shared_ptr<Backend> backend_;
};

} // namespace

bool isReceiptDevicePath(const QString &name)
{
    // Anchored at both ends: "/dev/usb/lp0" and "/dev/usb/lp12" match, while "/dev/usb/lp" and
    // "/dev/usb/lp0/x" do not and are treated as queue names.
    static const QRegularExpression device(QRegularExpression::anchoredPattern(QStringLiteral("/dev/usb/lp[0-9]+")));
    return device.match(name).hasMatch();
}

std::unique_ptr<ReceiptPrinterConnection> makeSystemReceiptConnection(const QString &cupsServer)
{
    return std::make_unique<SystemReceiptConnection>(cupsServer);
}

ReceiptConnectionFactory systemReceiptConnections(const QString &cupsServer)
{
    // The server name is captured by value, so the factory can outlive the caller's string.
    return [cupsServer] { return makeSystemReceiptConnection(cupsServer); };
}

QStringList installedPrinterNames() { return QPrinterInfo::availablePrinterNames(); }

} // namespace brelo::printing
