#pragma once
// A raw HTTP peer on loopback for the tests: answers each request (once its head has arrived)
// with `head` after headDelayMs and `body` after a further bodyDelayMs, then closes unless told
// not to. Records the request bytes and whether the client closed the connection.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace brelo::test {

class ScriptedHttpPeer : public QObject {
public:
    QByteArray head, body;
    int headDelayMs = 0, bodyDelayMs = 0;
    bool closeAfter = true;
    QByteArray request;
    bool clientClosed = false;
    int connections = 0;

    ScriptedHttpPeer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = server_.nextPendingConnection();
            ++connections;
            auto answered = std::make_shared<bool>(false);
            QObject::connect(s, &QTcpSocket::disconnected, s, [this] { clientClosed = true; });
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, answered] {
                request += s->readAll();
                if (!request.contains("\r\n\r\n") || *answered)
                    return;
                *answered = true;
                QTimer::singleShot(headDelayMs, s, [this, s] {
                    s->write(head);
                    QTimer::singleShot(bodyDelayMs, s, [this, s] {
                        s->write(body);
                        if (closeAfter)
                            s->disconnectFromHost();
                    });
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
    QTcpServer server_;
};

} // namespace brelo::test
