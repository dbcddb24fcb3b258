/*
 * Keeps a list of connected TCP clients and writes pushed bytes to all of them. The constructor's
 * handler takes in each connection, and a client leaves the list through its disconnected signal
 * or through dropClients().
 */
#include "sim/server/eventportserver.h"

namespace brelo::sim {

EventPortServer::EventPortServer(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server_.nextPendingConnection()) {
            ++accepts_;
            // The socket first belongs to server_, a member destroyed after clients_. Under this
            // parent it goes only once the handlers below are disconnected, so they cannot touch a
            // destroyed list.
            s->setParent(this);
            // Such a connection counts in acceptCount() but never enters clients_, and neither
            // signal is sent for it.
            if (closeOnAccept_) {
                s->disconnectFromHost();
                s->deleteLater();
                continue;
            }
            clients_ << s;
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                clients_.removeAll(s);
                s->deleteLater();
                emit clientDisconnected();
            });
            // The channel is one-way: whatever a client sends is read and dropped.
            connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
            emit clientConnected();
        }
    });
}

bool EventPortServer::listen(const QHostAddress &address, quint16 port)
{
    return server_.listen(address, port);
}

void EventPortServer::stop()
{
    // close() ends only the listening; connected sockets stay open until dropClients().
    server_.close();
    dropClients();
}

int EventPortServer::push(const QByteArray &bytes)
{
    int reached = 0;
    for (const auto &c : clients_)
        if (c && c->state() == QAbstractSocket::ConnectedState) {
            c->write(bytes);
            // flush() hands the bytes to the system without waiting for the event loop. TCP may
            // still join or split them on the way.
            c->flush();
            ++reached;
        }
    return reached;
}

void EventPortServer::dropClients()
{
    // abort() runs the disconnected handler at once, and that handler edits clients_. Walking a
    // copy keeps the loop's list unchanged; clientDisconnected is still sent for each client.
    const auto clients = clients_;
    clients_.clear();
    for (const auto &c : clients)
        if (c) {
            c->abort();
            c->deleteLater();
        }
}

int EventPortServer::clientCount() const
{
    int n = 0;
    for (const auto &c : clients_)
        n += c && c->state() == QAbstractSocket::ConnectedState;
    return n;
}

} // namespace brelo::sim
