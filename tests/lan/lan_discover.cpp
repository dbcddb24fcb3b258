// Runs one discovery on this host's real interfaces (only ever inside a LAN namespace the test
// made) and prints what it found: one "host:port name" line per server, then "elapsed_ms=N".
#include "net/discovery.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <qcorotask.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-lan-discover"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs one discovery on this host's interfaces and prints each server found, then elapsed_ms=N.\n"
        "It broadcasts: run it only inside a network namespace made for it."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("port"), QStringLiteral("The saved server port (may be empty)."));
    parser.addPositionalArgument(QStringLiteral("saved"), QStringLiteral("The saved server address (may be empty)."));
    parser.process(app); // --help and unknown options stop here, before any query goes out
    const QStringList args = parser.positionalArguments();
    const QString port = args.value(0);
    const QString saved = args.value(1);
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
