/*
 * Holds one dialogue with a card terminal over TCP and brings it to a single result. run() opens
 * the connection and suspends; socket and timer events then drive the dialogue, and settle()
 * records the result and wakes run(). Received bytes go to the caller's ReplyReader, whose
 * ReadStep says whether to wait, finish or fail. One timer serves both phases, and connected_
 * tells whether it is limiting the connection or the reply.
 */
#include "payment/terminalexchange.h"

#include "net/ipv4.h"
#include "payment/wirecodec.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <qcorosignal.h>

namespace brelo::payment {


TerminalExchange::TerminalExchange(QString host, qint64 port, ExchangeTimeouts timeouts, QObject *parent)
    : QObject(parent), host_(std::move(host)), port_(port), timeouts_(timeouts)
{
    timer_.setSingleShot(true);
    // A coarse timer may fire 5 % early: 6 s off a 120 s time-out.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Before the connection stands no request has gone out, so this counts as NotConnected.
        // Afterwards the reader decides, since it may already hold a usable response.
        if (!connected_) {
            settle(ExchangeResult::NotConnected, QStringLiteral("Connecting to the terminal timed out."));
            return;
        }
        apply(reader_->timedOut());
    });
}

TerminalExchange::~TerminalExchange()
{
    // A socket is left here only when the object dies before settling. It is disconnected first,
    // so that abort() cannot signal into an object being destroyed.
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
}

QCoro::Task<ExchangeResult> TerminalExchange::run(QByteArray request, ReplyReader &reader)
{
    request_ = std::move(request);
    // Only a pointer is kept, so the caller's reader must live until the result is in.
    reader_ = &reader;
    start();
    // Every event that settles arrives from the event loop, so nothing can settle between start()
    // and the wait below except the synchronous refusals that start() itself makes.
    if (!settled_)
        co_await qCoro(this, &TerminalExchange::settledSignal);
    co_return result_;
}

void TerminalExchange::start()
{
    // Only a strict dotted literal: "10" or "2130706433" would reach another host, a name the resolver.
    if (!net::isValidIPv4(host_)) {
        settle(ExchangeResult::Refused, QStringLiteral("Terminal address is not an IPv4 address: ") + host_);
        return;
    }
    if (!isValidPort(port_)) {
        settle(ExchangeResult::Refused, QStringLiteral("Terminal port is outside 1-65535: ") + QString::number(port_));
        return;
    }
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &TerminalExchange::onConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &TerminalExchange::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &TerminalExchange::onClosed);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TerminalExchange::onSocketError);
    timer_.start(timeouts_.connect);
    socket_->connectToHost(QHostAddress(host_), static_cast<quint16>(port_));
}

void TerminalExchange::onConnected()
{
    if (settled_)
        return;
    connected_ = true;
    // Replaces the connect limit. Later chunks do not restart the timer, so the reply limit covers
    // the whole dialogue and not each pause in it.
    timer_.start(timeouts_.reply);
    // Failed and not NotConnected, because part of the request may already have reached the
    // terminal.
    if (socket_->write(request_) != request_.size()) {
        settle(ExchangeResult::Failed, socket_->errorString());
        return;
    }
    socket_->flush();
}

void TerminalExchange::onReadyRead()
{
    if (settled_ || !socket_)
        return;
    const QByteArray chunk = socket_->readAll();
    if (chunk.isEmpty())
        return;
    ReadStep step;
    // An exception must not escape from a slot into Qt's event loop. Parse errors and the failed
    // write thrown by the callback both end here as a failed step.
    try {
        step = reader_->received(chunk, [this](const QByteArray &bytes) {
            if (!socket_ || socket_->write(bytes) != bytes.size())
                throw WireFormatError("Could not write to the terminal.");
            socket_->flush();
        });
    } catch (const std::exception &e) {
        step = ReadStep::fail(QString::fromUtf8(e.what()));
    }
    apply(step);
}

void TerminalExchange::onClosed()
{
    if (settled_)
        return;
    if (!connected_) {
        settle(ExchangeResult::NotConnected, QStringLiteral("Connection closed while connecting."));
        return;
    }
    // Bytes that came with the close are still the reply's.
    onReadyRead();
    if (settled_)
        return;
    apply(reader_->peerClosed());
}

void TerminalExchange::onSocketError()
{
    if (settled_ || !socket_)
        return;
    if (!connected_) {
        settle(ExchangeResult::NotConnected, socket_->errorString());
        return;
    }
    // Qt reports a close by the peer as an error as well as a disconnect, so both take the same
    // path.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        onClosed();
        return;
    }
    // Bytes that arrived before the error may still complete the reply, so they are read before
    // giving up.
    onReadyRead();
    if (!settled_)
        settle(ExchangeResult::Failed, socket_->errorString());
}

void TerminalExchange::apply(const ReadStep &step)
{
    switch (step.kind) {
    case ReadStep::Wait:
        return;
    case ReadStep::Done:
        settle(ExchangeResult::ReplyRead, {});
        return;
    case ReadStep::Fail:
        settle(ExchangeResult::Failed, step.error);
        return;
    }
}

void TerminalExchange::settle(ExchangeResult::Stage stage, QString error)
{
    if (settled_)
        return;
    settled_ = true;
    timer_.stop();
    // Stored before the signal goes out, because run() returns it as soon as it resumes.
    result_ = {stage, std::move(error)};
    if (socket_) {
        // abort() may emit disconnected at once; the settled flag makes that a no-op.
        socket_->disconnect(this);
        socket_->abort();
        // Deleted later, since settle() may be running inside one of this socket's own signals.
        socket_->deleteLater();
        socket_.clear();
    }
    emit settledSignal();
}

QCoro::Task<ExchangeResult> exchangeWithTerminal(QString host, qint64 port, ExchangeTimeouts timeouts,
                                                 QByteArray request, ReplyReader &reader)
{
    // On the heap and released with deleteLater(), because this coroutine may be resumed from
    // within the object's own signal, where deleting it at once would pull it from under the
    // running code.
    auto *exchange = new TerminalExchange(std::move(host), port, timeouts);
    const ExchangeResult result = co_await exchange->run(std::move(request), reader);
    exchange->deleteLater();
    co_return result;
}

// The stage decides how sure the answer is. Refused and NotConnected mean that the request was not
// sent, so they are declines. Failed comes after connecting, when the terminal may have acted on
// it, so the outcome stays open. ReplyRead returns nullopt and leaves the verdict to the caller's
// reader.
std::optional<TerminalResult> verdictWithoutReply(const ExchangeResult &result)
{
    switch (result.stage) {
    case ExchangeResult::Refused:
    case ExchangeResult::NotConnected:
        return TerminalResult::decline(result.error);
    case ExchangeResult::Failed:
        return TerminalResult::noVerdict(result.error);
    case ExchangeResult::ReplyRead:
        break;
    }
    return std::nullopt;
}

} // namespace brelo::payment
