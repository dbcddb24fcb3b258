// A server host on the test LAN: the connection-check answer on --api-port (all addresses of
// this namespace), plus the simulator's discovery responder and event port flags.
#include "sim/server/lanpeers.h"

#include <QCoreApplication>
#include <QHttpServer>
#include <QTextStream>

// Exits with 2 on bad flags and with 1 when the peers or the HTTP port cannot be started.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    brelo::sim::LanPeerOptions options;
    QString error;
    if (!brelo::sim::takeLanPeerFlags(args, options, &error)) {
        QTextStream(stderr) << error << '\n';
        return 2;
    }
    int apiPort = 36366;
    // Without the flag, or with no value after it, the default port stays.
    if (const qsizetype i = args.indexOf(QStringLiteral("--api-port")); i >= 0 && i + 1 < args.size())
        apiPort = args[i + 1].toInt();
    brelo::sim::LanPeers peers(options);
    if (!peers.start(&error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QHttpServer http;
    peers.addRoutes(http, true);
    // The bound port is compared with the uncut number: 70000 would be cast to 4464, differ, and
    // end here too.
    if (http.listen(QHostAddress::AnyIPv4, quint16(apiPort)) != apiPort) {
        QTextStream(stderr) << "cannot listen on " << apiPort << '\n';
        return 1;
    }
    // There may be no responder, depending on the flags.
    if (peers.discovery()) {
        QObject::connect(peers.discovery(), &brelo::sim::DiscoveryResponder::querySeen, &app, [] {
            QTextStream(stdout) << "query\n" << Qt::flush;
        });
        QObject::connect(peers.discovery(), &brelo::sim::DiscoveryResponder::queryAnswered, &app, [] {
            QTextStream(stdout) << "answered\n" << Qt::flush;
        });
    }
    // Printed once everything listens, and flushed so that a waiting script sees it at once.
    QTextStream(stdout) << "ready\n" << Qt::flush;
    return app.exec();
}
