#pragma once
// The server's event channel: one TCP connection to the server's event port, read as a stream of
// event texts (see PushFramer), each handed to the owner's handler. While the server is down the
// connection is tried again every 3 s; a connection that ends also waits 3 s before the next try,
// so a port that accepts and closes at once cannot make the kiosk spin.
#include "core/clock.h"
#include "core/dialogpresenter.h"
#include "core/lifetime.h"
#include "net/pushevents.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brelo::net {

// Process-wide notifiers the event channel drives.
class ServerNotifiers : public QObject {
    Q_OBJECT
public:
    static ServerNotifiers &instance();
    bool underStocktaking() const { return underStocktaking_; }
    void setUnderStocktaking(bool on);
    void signalServerLoading() { emit serverLoading(); }

signals:
    void serverLoading();
    void stocktakingChanged(bool underStocktaking);

private:
    bool underStocktaking_ = false;
};

struct PushListenerOptions {
    // Where to connect, read at each attempt: the saved server address and the event port from
    // sign-in (none or 0: no connection at all).
    std::function<QString()> host;
    std::function<std::optional<int>()> port;
    // The connect's own limit (the system's would be about two minutes).
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds retryDelay{3000};
    // An unfinished event text is given up after this long without new bytes.
    std::chrono::milliseconds quietFlush{400};
    const core::Clock *clock = &core::Clock::system();
    // The failed-connect message; none: no dialog. Shown only while `contextShown` says so.
    core::DialogPresenter *presenter = nullptr;
    std::function<bool()> contextShown;
};

class ServerPushListener : public QObject {
    Q_OBJECT
public:
    using EventHandler = std::function<void(ServerEventKind)>;

    explicit ServerPushListener(PushListenerOptions options, QObject *parent = nullptr);
    ~ServerPushListener() override;

    void setOnEvent(EventHandler handler) { onEvent_ = std::move(handler); }
    // Starts the connect loop; nothing when the port is none or 0, or a loop already runs.
    void start();
    // Stops for good: no further attempt, the socket (if any) is dropped at once.
    void close();

    bool connecting() const { return connecting_; }
    bool closed() const { return closed_; }
    bool connected() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

    // Applies one parsed item: hands events on, signals loading, logs what is bad.
    void applyItem(const PushItem &item);

signals:
    void connectedChanged(bool connected);

private:
    QCoro::Task<> runLoop();
    // The port from the options when it is one a connection can go to.
    std::optional<quint16> eventPort() const;
    void onBytes();

    PushListenerOptions options_;
    EventHandler onEvent_;
    QPointer<QTcpSocket> socket_;
    PushFramer framer_;
    QTimer quietTimer_;
    bool connecting_ = false;
    bool closed_ = false;
    core::Lifetime life_;
};

} // namespace brelo::net
