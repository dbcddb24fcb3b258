#pragma once
// The server's event port: clients connect and receive event texts pushed to them. A test or the
// demo pushes texts (written as given, so it can coalesce or split them), drops the clients, or
// makes the port accept and close at once.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace brelo::sim {

class EventPortServer : public QObject {
    Q_OBJECT
public:
    explicit EventPortServer(QObject *parent = nullptr);

    bool listen(const QHostAddress &address, quint16 port);
    void stop(); // stops listening and drops every client
    quint16 port() const { return server_.serverPort(); }
    bool isListening() const { return server_.isListening(); }

    // Writes the bytes to every connected client; the number of clients reached.
    int push(const QByteArray &bytes);
    void dropClients();
    void setCloseOnAccept(bool on) { closeOnAccept_ = on; }

    int acceptCount() const { return accepts_; }
    int clientCount() const;

signals:
    void clientConnected();
    void clientDisconnected();

private:
    QTcpServer server_;
    QList<QPointer<QTcpSocket>> clients_;
    bool closeOnAccept_ = false;
    int accepts_ = 0;
};

} // namespace brelo::sim
