#pragma once
// The server's side of LAN discovery: answers each valid "BRELO_DISCOVER" query with an offer of
// its name and API port, sent back to the query's source.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

namespace brelo::sim {

class DiscoveryResponder : public QObject {
    Q_OBJECT
public:
    explicit DiscoveryResponder(QObject *parent = nullptr);

    void setOffer(QString serverName, int apiPort)
    {
        serverName_ = std::move(serverName);
        apiPort_ = apiPort;
    }
    // A responder that is told to stay silent still counts the queries (a server that ignores
    // broadcasts).
    void setSilent(bool silent) { silent_ = silent; }
    // Listens on address:port (port 0: one of the system's choice).
    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const { return socket_.localPort(); }
    int queriesSeen() const { return queries_; }

    // The offer datagram this responder sends for a nonce (for tests that build their own).
    QByteArray offerFor(const QString &nonce) const;

signals:
    void querySeen();
    void queryAnswered(QString nonce);

private:
    void onReadyRead();

    QUdpSocket socket_;
    QString serverName_ = QStringLiteral("Brelo Simulator");
    int apiPort_ = 36366;
    bool silent_ = false;
    int queries_ = 0;
};

} // namespace brelo::sim
