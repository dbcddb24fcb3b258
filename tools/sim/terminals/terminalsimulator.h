#pragma once
// Payment-terminal simulators for tests and the demo: each listens on 127.0.0.1, reads one request per
// connection, records it and answers as its script says (approve, decline, wait, stay silent, close
// early, split or coalesce the reply, stray bytes around it). Written from the wire formats alone,
// sharing no code with the client, so a fault on one side is not mirrored on the other.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <optional>
#include <vector>

namespace brelo::termsim {

struct ReplyScript {
    enum Mode {
        Approve,
        Decline,           // with declineCode
        Silent,            // read the request, never answer, keep the connection open
        CloseWithoutReply, // read the request and close
        Raw,               // send rawReply as it is
    };
    Mode mode = Approve;
    QString declineCode = QStringLiteral("51");
    QByteArray rawReply;
    int delayMs = 0;          // before the first byte of the reply
    int chunkSize = 0;        // > 0: the reply goes out in pieces of this many bytes
    int chunkGapMs = 5;       // between pieces
    QByteArray leadingBytes;  // stray bytes sent before the reply, in the same write
    QByteArray trailingBytes; // further bytes coalesced after the reply
    int truncateTo = -1;      // >= 0: only this many bytes of the reply go out, then the connection closes
    bool closeAfterReply = false;
    // Approve with an echoed amount other than the one asked for (providers that echo it).
    std::optional<qint64> echoAmount;
};

class TerminalSimulator : public QObject {
    Q_OBJECT
public:
    explicit TerminalSimulator(QObject *parent = nullptr);
    ~TerminalSimulator() override;

    // 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return server_.serverPort(); }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    ReplyScript script;
    // Every complete request, in order of arrival.
    QList<QByteArray> requests;
    int connections() const { return connections_; }
    // Bytes that have not made a whole message for this long are given up: the connection is
    // closed unanswered (0: wait for ever).
    int incompleteTimeoutMs = 500;
    int incompleteMessages() const { return incomplete_; }
    // Connections the client has closed (or that we closed).
    int closedConnections() const { return closed_; }

    virtual QString providerName() const = 0;

signals:
    void requestReceived(const QByteArray &request);
    void connectionClosed();

protected:
    // How many bytes at the front of `buffer` form one whole message; nullopt while more are needed.
    virtual std::optional<qsizetype> messageLength(const QByteArray &buffer) const = 0;
    // The reply's bytes for the script's Approve or Decline (the code given).
    virtual QByteArray replyFor(const QByteArray &request, const QString &code, const ReplyScript &script) = 0;
    // One whole message from the client; by default the first is the request and gets the scripted reply.
    virtual void onMessage(QTcpSocket *socket, const QByteArray &message, int index);

    void answer(QTcpSocket *socket, const QByteArray &request);
    // Sends `reply` as the script says: stray bytes, pieces, truncation, closing.
    void deliver(QTcpSocket *socket, const QByteArray &reply, const ReplyScript &script);
    void sendLater(QTcpSocket *socket, const QByteArray &bytes, int delayMs, bool closeAfter);

private:
    void onNewConnection();

    QTcpServer server_;
    int connections_ = 0;
    int closed_ = 0;
    int incomplete_ = 0;
};

// Shared wire helpers of the simulators.
QByteArray simBcd(const QString &digits); // packed, odd counts get a leading 0
QString simUnBcd(const QByteArray &bytes);
quint16 simCrc16Arc(const QByteArray &bytes);
QString simPad(const QString &text, int width, QChar fill = QLatin1Char('0'));

} // namespace brelo::termsim
