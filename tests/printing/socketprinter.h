#pragma once
// A receipt printer reached over TCP, as a network receipt printer is: one connection a job. The
// printing and kiosk tests print through it to the virtual receipt printer.
#include "core/clock.h"
#include "printing/receiptconnection.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace brelo::test {

// It polls the socket on short timers (QCoro's signal waits with a time-out are unsafe when a
// signal such as bytesWritten fires twice before the waiter resumes).
class SocketReceiptConnection : public printing::ReceiptPrinterConnection {
public:
    explicit SocketReceiptConnection(quint16 port) : port_(port) {}
    QCoro::Task<bool> connect(QString) override
    {
        socket_.connectToHost(QHostAddress::LocalHost, port_);
        co_return co_await until([this] { return socket_.state() == QAbstractSocket::ConnectedState; });
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        if (socket_.state() != QAbstractSocket::ConnectedState || socket_.write(bytes) != bytes.size()) {
            socket_.abort();
            co_return false;
        }
        co_return co_await until([this] { return socket_.bytesToWrite() == 0; });
    }
    QCoro::Task<bool> close() override
    {
        socket_.disconnectFromHost();
        co_return co_await until([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
    }

private:
    template <typename Done>
    QCoro::Task<bool> until(Done done)
    {
        for (int i = 0; i < 5000 && !done(); ++i)
            co_await core::sleepFor(core::Clock::system(), std::chrono::milliseconds(1));
        co_return done();
    }
    quint16 port_;
    QTcpSocket socket_;
};

// Printers by name, each a port of its own (a virtual printer's); a name without one cannot be opened.
class NamedPrinterConnection : public printing::ReceiptPrinterConnection {
public:
    explicit NamedPrinterConnection(std::function<std::optional<quint16>(const QString &)> portOf)
        : portOf_(std::move(portOf)) {}
    QCoro::Task<bool> connect(QString name) override
    {
        const std::optional<quint16> port = portOf_(name);
        if (!port)
            co_return false;
        socket_ = std::make_unique<SocketReceiptConnection>(*port);
        co_return co_await socket_->connect(name);
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        if (!socket_)
            co_return false;
        co_return co_await socket_->write(std::move(bytes));
    }
    QCoro::Task<bool> close() override
    {
        if (!socket_)
            co_return true;
        co_return co_await socket_->close();
    }
    QString lastError() const override { return QStringLiteral("no such printer"); }

private:
    std::function<std::optional<quint16>(const QString &)> portOf_;
    std::unique_ptr<SocketReceiptConnection> socket_;
};

} // namespace brelo::test
