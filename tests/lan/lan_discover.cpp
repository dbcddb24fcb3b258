// Runs one discovery on this host's real interfaces (only ever inside a LAN namespace the test
// made) and prints what it found: one "host:port name" line per server, then "elapsed_ms=N".
#include "net/discovery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <qcorotask.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString port = args.value(1);
    const QString saved = args.value(2);
    QElapsedTimer timer;
    timer.start();
    QCoro::connect(brelo::net::discoverServers(port, saved, QStringLiteral("db")), &app,
                   [&](QList<brelo::net::DiscoveredServer> servers) {
                       QTextStream out(stdout);
                       for (const auto &s : servers)
                           out << s.host << ':' << s.port << ' ' << s.name.value_or(QStringLiteral("-")) << '\n';
                       out << "elapsed_ms=" << timer.elapsed() << '\n';
                       out.flush();
                       app.exit(0);
                   });
    return app.exec();
}
