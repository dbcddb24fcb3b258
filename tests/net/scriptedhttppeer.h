#pragma once
// A raw HTTP peer on loopback for the tests: answers each request (once it has arrived whole)
// with `head` after headDelayMs and `body` after a further bodyDelayMs, then closes unless told
// not to. Records the request bytes and whether the client closed the connection. Hostile modes:
// the body dripped one byte every dripIntervalMs, or an endless chunked body after the head.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace brelo::test {

class ScriptedHttpPeer : public QObject {
public:
    QByteArray head, body;
    int headDelayMs = 0, bodyDelayMs = 0;
    bool closeAfter = true;
    int dripIntervalMs = 0; // > 0: `body` goes out one byte at a time
    bool endlessBody = false; // after `head`, chunks of 64 KiB for as long as the client reads
    QByteArray request;
    bool clientClosed = false;
    int connections = 0;
    qint64 bodyBytesSent = 0;

    ScriptedHttpPeer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = server_.nextPendingConnection();
            ++connections;
            auto answered = std::make_shared<bool>(false);
            auto seen = std::make_shared<QByteArray>(); // this connection's request
            QObject::connect(s, &QTcpSocket::disconnected, s, [this] { clientClosed = true; });
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, answered, seen] {
                const QByteArray bytes = s->readAll();
                request += bytes;
                *seen += bytes;
                // Like any HTTP server, the answer comes once the whole request is in: the head
                // and as many body bytes as its Content-Length names.
                const qsizetype headEnd = seen->indexOf("\r\n\r\n");
                if (headEnd < 0 || *answered || seen->size() < headEnd + 4 + bodyLengthOf(seen->left(headEnd)))
                    return;
                *answered = true;
                QTimer::singleShot(headDelayMs, s, [this, s] {
                    s->write(head);
                    QTimer::singleShot(bodyDelayMs, s, [this, s] { writeBody(s); });
                });
            });
        });
    }
    int port() const { return server_.serverPort(); }

    static QByteArray headFor(const QByteArray &body, int status = 200, const QByteArray &extra = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n" + extra + "\r\n";
    }

private:
    static qsizetype bodyLengthOf(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    void writeBody(QTcpSocket *s)
    {
        if (endlessBody) {
            auto *pump = new QTimer(s);
            QObject::connect(pump, &QTimer::timeout, s, [this, s] {
                // Keeps a megabyte queued: as fast as the client takes it, never ending.
                while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1024 * 1024) {
                    static const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'a') + "\r\n";
                    s->write(chunk);
                    bodyBytesSent += 0x10000;
                }
            });
            pump->start(1);
            return;
        }
        if (dripIntervalMs > 0) {
            auto *drip = new QTimer(s);
            auto next = std::make_shared<qsizetype>(0);
            QObject::connect(drip, &QTimer::timeout, s, [this, s, drip, next] {
                if (*next >= body.size() || s->state() != QAbstractSocket::ConnectedState) {
                    drip->stop();
                    return;
                }
                s->write(body.mid((*next)++, 1));
                ++bodyBytesSent;
            });
            drip->start(dripIntervalMs);
            return;
        }
        s->write(body);
        bodyBytesSent += body.size();
        if (closeAfter)
            s->disconnectFromHost();
    }

    QTcpServer server_;
};

} // namespace brelo::test
