#pragma once
// One exchange with a payment terminal: one socket, one timer, one outcome. The protocols supply the
// request and a reader that turns the incoming byte stream into their reply; this class owns the
// connection, the time-outs and the rule that only the first outcome counts.
#include "payment/paymentoutcome.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

class QTcpSocket;

namespace brelo::payment {

struct ExchangeTimeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds reply;
};

// What a reader says after each event.
struct ReadStep {
    enum Kind { Wait, Done, Fail } kind = Wait;
    QString error;
    static ReadStep wait() { return {}; }
    static ReadStep done() { return {Done, {}}; }
    static ReadStep fail(QString error) { return {Fail, std::move(error)}; }
};

// The protocol's side of the read: it keeps its own buffer and result.
class ReplyReader {
public:
    virtual ~ReplyReader() = default;
    // `send` writes further bytes (acknowledgements) on the same connection.
    virtual ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send) = 0;
    virtual ReadStep peerClosed() = 0;
    virtual ReadStep timedOut() = 0;
};

struct ExchangeResult {
    enum Stage {
        Refused,       // bad address or port: nothing was attempted
        NotConnected,  // connecting failed or timed out: nothing was sent
        ReplyRead,     // the reader completed its reply
        Failed,        // after the request went out: time-out, connection lost, reader error
    } stage = Refused;
    QString error;
};

class TerminalExchange : public QObject {
    Q_OBJECT
public:
    TerminalExchange(QString host, qint64 port, ExchangeTimeouts timeouts, QObject *parent = nullptr);
    ~TerminalExchange() override;

    // Connects, sends `request`, then feeds the reader until it is done or fails, the reply time-out
    // fires (measured from the moment the connection stands) or the connection ends.
    QCoro::Task<ExchangeResult> run(QByteArray request, ReplyReader &reader);

signals:
    void settledSignal();

private:
    void start();
    void onConnected();
    void onReadyRead();
    void onClosed();
    void onSocketError();
    void apply(const ReadStep &step);
    void settle(ExchangeResult::Stage stage, QString error);

    QString host_;
    qint64 port_;
    ExchangeTimeouts timeouts_;
    QByteArray request_;
    ReplyReader *reader_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QTimer timer_;
    bool connected_ = false;
    bool settled_ = false;
    ExchangeResult result_;
};

// Runs one exchange on a fresh TerminalExchange that is deleted from the event loop afterwards (the
// wait resumes inside one of its own signal deliveries, so it must not be deleted there).
QCoro::Task<ExchangeResult> exchangeWithTerminal(QString host, qint64 port, ExchangeTimeouts timeouts,
                                                 QByteArray request, ReplyReader &reader);

// The verdict of an exchange that read no reply: declined when nothing was sent, no verdict once the
// request went out; nullopt when a reply was read and the protocol must judge it.
std::optional<TerminalResult> verdictWithoutReply(const ExchangeResult &result);

} // namespace brelo::payment
