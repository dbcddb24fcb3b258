/*
 * Keeps one TCP connection to the event port alive and turns its bytes into events, notifier
 * signals and log lines. start() launches runLoop(), which connects, sleeps until the socket
 * changes state, cleans up, rests and tries again. Bytes go through onBytes() into framer_, and
 * the finished items into applyItem(). closed_ and socket_ are how close() tells the suspended
 * loop to finish, so the loop checks them after its waits.
 */
#include "net/serverpushlistener.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/servernotice.h"
#include "net/beacon.h"
#include "net/wirerules.h"

#include <QNetworkProxy>

namespace brelo::net {

ServerNotifiers &ServerNotifiers::instance()
{
    static ServerNotifiers notifiers;
    return notifiers;
}

void ServerNotifiers::setUnderStocktaking(bool on)
{
    if (underStocktaking_ == on)
        return;
    // Stored before the signal, so a slot that reads underStocktaking() sees the new value.
    underStocktaking_ = on;
    emit stocktakingChanged(on);
}

ServerPushListener::ServerPushListener(PushListenerOptions options, QObject *parent)
    : QObject(parent), options_(std::move(options))
{
    quietTimer_.setSingleShot(true);
    connect(&quietTimer_, &QTimer::timeout, this, [this] {
        for (const PushItem &item : framer_.flush())
            applyItem(item);
    });
}

ServerPushListener::~ServerPushListener()
{
    life_.end(); // before the socket is dropped: nothing it sends on its way out reaches the loop
    closed_ = true;
    if (socket_)
        socket_->abort();
}

std::optional<quint16> ServerPushListener::eventPort() const
{
    const std::optional<int> port = options_.port ? options_.port() : std::nullopt;
    // The check has to come before the narrowing below, which would wrap: 70000 would become 4464.
    if (!port || !isPortNumber(*port))
        return std::nullopt;
    return quint16(*port);
}

void ServerPushListener::start()
{
    if (!eventPort() || connecting_ || closed_)
        return;
    // Set before the launch, so a second start() cannot add a second loop.
    connecting_ = true;
    core::launch(runLoop(), QStringLiteral("Autoupdate"));
}

void ServerPushListener::close()
{
    // Set before abort(), whose disconnected signal can wake the loop; the loop must already find
    // the listener closed.
    closed_ = true;
    quietTimer_.stop();
    if (socket_) {
        socket_->abort();
        socket_ = nullptr;
    }
}

void ServerPushListener::applyItem(const PushItem &item)
{
    switch (item.type) {
    case PushItem::Type::event:
        if (onEvent_)
            onEvent_(item.kind);
        break;
    case PushItem::Type::loading:
        ServerNotifiers::instance().signalServerLoading();
        break;
    case PushItem::Type::loadingError:
        core::writeAppLog(QStringLiteral("Autoupdate Exception: ") + escapeForLog(item.error));
        break;
    case PushItem::Type::invalid:
        core::writeAppLog(QStringLiteral("Received invalid data Exception: ") + escapeForLog(item.text));
        break;
    }
}

void ServerPushListener::onBytes()
{
    if (!socket_)
        return;
    const QByteArray bytes = socket_->readAll();
    for (const PushItem &item : framer_.feed(bytes)) {
        // The event handler may call close(); the remaining items are then dropped.
        applyItem(item);
        if (closed_)
            return;
    }
    // Each arrival restarts the timer while a text is unfinished. With the default 400 ms, bytes
    // at 0 and 300 ms are flushed at 700 ms.
    if (framer_.hasPending())
        quietTimer_.start(options_.quietFlush);
    else
        quietTimer_.stop();
}

QCoro::Task<> ServerPushListener::runLoop()
{
    // The coroutine may outlive the listener only while suspended: every wait is guarded.
    while (!closed_) {
        const std::optional<quint16> port = eventPort();
        if (!port)
            break;
        auto *socket = new QTcpSocket(this);
        socket->setProxy(QNetworkProxy::NoProxy);
        Beacon beacon;
        // Connected before connectToHost(), so no early outcome is missed. The beacon is local to
        // this round, and its connections end with it.
        connect(socket, &QTcpSocket::connected, &beacon, &Beacon::fire);
        connect(socket, &QTcpSocket::disconnected, &beacon, &Beacon::fire);
        connect(socket, &QTcpSocket::errorOccurred, &beacon, &Beacon::fire);
        socket_ = socket;
        socket->connectToHost(options_.host ? options_.host() : QString(), *port);
        const auto attempted = co_await core::guarded(life_, beacon.wait(options_.connectTimeout));
        // False means the listener's life has ended: leave without touching any member,
        // connecting_ included.
        if (!attempted)
            co_return;
        if (closed_)
            break;
        // The socket's state decides, not the reason for waking, so a time-out and a refusal take
        // the same branch.
        if (socket->state() == QAbstractSocket::ConnectedState) {
            // Drops half a text left by the previous connection, which would corrupt the first new
            // one.
            framer_.reset();
            connect(socket, &QTcpSocket::readyRead, this, &ServerPushListener::onBytes);
            emit connectedChanged(true);
            // Picks up bytes that came before readyRead was connected.
            onBytes();
            while (socket_ == socket && socket->state() == QAbstractSocket::ConnectedState) {
                const auto woken = co_await core::guarded(life_, beacon.wait(std::chrono::milliseconds(-1)));
                if (!woken)
                    co_return;
            }
            // Reads what the server sent just before it disconnected. After close() socket_ is
            // null and this is skipped.
            if (socket_ == socket)
                onBytes();
            quietTimer_.stop();
            if (!closed_)
                for (const PushItem &item : framer_.flush())
                    applyItem(item);
            if (socket_ == socket)
                socket_ = nullptr;
            // Deletion is deferred because this may run inside one of the socket's own signals.
            socket->deleteLater();
            emit connectedChanged(false);
        } else {
            socket->abort();
            if (socket_ == socket)
                socket_ = nullptr;
            socket->deleteLater();
            if (closed_)
                break;
            if (options_.presenter && (!options_.contextShown || options_.contextShown())) {
                const bool messageClosed = co_await core::guarded(
                    life_, options_.presenter->showMessage(
                               core::pick(QStringLiteral("ارتباط با سرور..."), QStringLiteral("Connecting to the server...")),
                               core::serverUnreachableText().text(),
                               true, false));
                if (!messageClosed)
                    co_return;
            }
        }
        if (closed_)
            break;
        // With the default times and no dialog, a host that does not answer is tried at about 0, 8
        // and 16 s: 5 s of connecting plus 3 s of rest.
        const bool rested = co_await core::guarded(life_, core::sleepFor(*options_.clock, options_.retryDelay));
        if (!rested)
            co_return;
    }
    // Reached when the port is gone or the listener closed; in the first case start() may launch a
    // new loop.
    connecting_ = false;
}

} // namespace brelo::net
