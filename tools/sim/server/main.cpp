// brelo-sim: the Brelo server simulator with its sample café, for the demo and for trying the
// kiosk by hand. Binds 127.0.0.1 unless told otherwise; the port 0 picks a free one.
#include "sim/server/lanpeers.h"
#include "sim/server/simserver.h"
#include "sim/server/simstate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

// Set-up goes in a fixed order: options, shop, saved state, HTTP server, then the LAN services,
// which need the port the HTTP server really got. A bad address or port returns 2, and a failure
// in a later step returns 1.
int main(int argc, char **argv)
{
    // Pictures are drawn with QPainter; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The platform plugin is chosen while this object is built, so QT_QPA_PLATFORM has to be set
    // by now. A value from the environment wins over "offscreen".
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Brelo server simulator (REST) with a sample café.\n"
        "Scripts from outside: POST Sim/script with a JSON map {\"path\", \"body\", \"fault\" (none, hang, "
        "dropBeforeReply, dropMidBody, stallMidBody), \"afterTheShop\", \"delayMs\", \"times\", \"status\", "
        "\"reply\"}; POST Sim/clearScripts drops them. Example, a sale stored and its reply lost:\n"
        "  {\"path\":\"Sale/save\",\"fault\":\"dropBeforeReply\",\"afterTheShop\":true}"));
    parser.addHelpOption();
    // Options with a default are read below without asking whether they were given. Those without
    // one (data, event port, archive, state folder) are tested with isSet(), as their absence has
    // a meaning of its own.
    QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Address to bind (default 127.0.0.1)."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to bind; 0 picks a free one (default 0)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Shop data file (default: the sample café)."),
                                  QStringLiteral("file"));
    QCommandLineOption openOption(QStringLiteral("no-token-check"),
                                  QStringLiteral("Answer every route without asking for the API token."));
    QCommandLineOption eventPortOption(QStringLiteral("event-port"),
                                       QStringLiteral("Event port: reported by Support/getAutoUpdatePort and served on --address "
                                                      "(push events with POST Sim/pushEvent)."),
                                       QStringLiteral("port"));
    QCommandLineOption discoveryOption(QStringLiteral("discovery"),
                                       QStringLiteral("Answer LAN discovery queries on --address (0.0.0.0 to hear broadcasts)."));
    QCommandLineOption ignoreBroadcastsOption(QStringLiteral("ignore-broadcasts"),
                                              QStringLiteral("With --discovery: hear the queries but never answer."));
    QCommandLineOption discoveryPortOption(QStringLiteral("discovery-port"),
                                           QStringLiteral("UDP port of the discovery queries (default 36365)."),
                                           QStringLiteral("port"), QStringLiteral("36365"));
    QCommandLineOption nameOption(QStringLiteral("server-name"), QStringLiteral("Server name offered to discovery."),
                                  QStringLiteral("name"), QStringLiteral("Brelo Simulator"));
    QCommandLineOption archiveOption(QStringLiteral("update-archive"),
                                     QStringLiteral("File served by Updater/downloadFile (default: an empty zip)."),
                                     QStringLiteral("file"));
    QCommandLineOption stateOption(
        QStringLiteral("state-dir"),
        QStringLiteral("Folder of the simulator's own state file, %1: the API tokens it issued and the machine bound "
                       "to each cash desk, kept across runs as a real server keeps them (made when missing). "
                       "Default: beside the --data file, as <file>.state.json; with the sample café and no "
                       "--state-dir they are kept in memory only.")
            .arg(brelo::sim::simStateFileName),
        QStringLiteral("folder"));
    parser.addOptions({addressOption, portOption, dataOption, openOption, eventPortOption, discoveryOption,
                       ignoreBroadcastsOption, discoveryPortOption, nameOption, archiveOption, stateOption});
    // Ends the process itself on --help or an unknown option, before a file is read or a port
    // bound.
    parser.process(app);

    // QHostAddress takes only a numeric address; a host name such as "localhost" gives a null one
    // and is turned down below.
    const QHostAddress address(parser.value(addressOption));
    bool portOk = false;
    // The value is checked as a wide number before it is narrowed. "abc" and "-1" clear portOk,
    // while 70000 converts well but would wrap to 4464 as a quint16, hence the test against 65535.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) {
        std::fprintf(stderr, "brelo-sim: bad --address or --port\n");
        return 2;
    }
    // A std::exception from any step inside ends the program with its message and code 1.
    try {
        auto shop = parser.isSet(dataOption) ? brelo::sim::SimShop::fromFile(parser.value(dataOption))
                                             : brelo::sim::SimShop::sample();
        shop.setRequireToken(!parser.isSet(openOption));
        // The shop only reports this number to clients. The listener on it comes from LanPeers,
        // which gets the same option further down, so the two have to stay in step.
        if (parser.isSet(eventPortOption))
            shop.setEventPort(parser.value(eventPortOption).toInt());
        // An empty path means "memory only": it switches off the load, the save hook and the
        // message that names the file.
        QString statePath;
        // --state-dir wins over the place beside the data file when both are given.
        if (parser.isSet(stateOption)) {
            const QString folder = parser.value(stateOption);
            if (!QDir().mkpath(folder)) {
                std::fprintf(stderr, "brelo-sim: cannot make the state folder %s\n", qPrintable(folder));
                return 1;
            }
            statePath = QDir(folder).filePath(brelo::sim::simStateFileName);
        } else if (parser.isSet(dataOption)) {
            // completeBaseName() drops only the last extension: shops/cafe.v2.json gives
            // shops/cafe.v2.state.json.
            const QFileInfo data(parser.value(dataOption));
            statePath = data.dir().filePath(data.completeBaseName() + QStringLiteral(".state.json"));
        }
        // The state goes into the shop before the server takes it, so the first request already
        // meets it. If loading fails the program stops, rather than run on and let the next save
        // write over that file.
        if (!statePath.isEmpty()) {
            QString error;
            if (!brelo::sim::loadSimState(shop, statePath, &error)) {
                std::fprintf(stderr, "brelo-sim: cannot read the state file %s: %s\n", qPrintable(statePath), qPrintable(error));
                return 1;
            }
        }
        // The shop is moved into the server here; from now on it is reached through server.shop().
        brelo::sim::SimServer server(std::move(shop));
        // Opens the Sim/script and Sim/clearScripts routes. Without it they are treated like any
        // other path.
        server.setScriptControl(true);
        if (!statePath.isEmpty()) {
            // The hook is set after the load, so loading does not trigger a save. It may hold the
            // server by reference because the shop it hangs on belongs to that server. A failed
            // write is only reported, and the simulator goes on with the state in memory.
            server.shop().onStateChanged = [&server, statePath] {
                QString error;
                if (!brelo::sim::saveSimState(server.shop(), statePath, &error))
                    std::fprintf(stderr, "brelo-sim: cannot write the state file %s: %s\n", qPrintable(statePath),
                                 qPrintable(error));
            };
        }
        // Returns the port really bound, or 0 on failure; with --port 0 it is the one the system
        // picked.
        const quint16 bound = server.start(address, quint16(port));
        if (bound == 0) {
            std::fprintf(stderr, "brelo-sim: cannot bind %s:%u\n", qPrintable(address.toString()), port);
            return 1;
        }
        brelo::sim::LanPeerOptions lan;
        lan.serverName = parser.value(nameOption);
        // Discovery has to offer the bound port: with --port 0 the option's own value would send
        // clients to port 0.
        lan.apiPort = bound;
        lan.answerDiscovery = parser.isSet(discoveryOption);
        lan.ignoreBroadcasts = parser.isSet(ignoreBroadcastsOption);
        lan.discoveryAddress = address;
        lan.discoveryPort = quint16(parser.value(discoveryPortOption).toUInt());
        lan.eventAddress = address;
        // Left unset, eventPort makes LanPeers open no event port at all.
        if (parser.isSet(eventPortOption))
            lan.eventPort = quint16(parser.value(eventPortOption).toUInt());
        if (parser.isSet(archiveOption)) {
            QFile archive(parser.value(archiveOption));
            if (!archive.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "brelo-sim: cannot read %s\n", qPrintable(archive.fileName()));
                return 1;
            }
            // The file is read once, here, so a change to it on disk shows only after a restart.
            lan.archive = archive.readAll();
        }
        // LanPeers gets its own copy of the options, so lan can still be read below.
        brelo::sim::LanPeers peers(lan);
        QString lanError;
        if (!peers.start(&lanError)) {
            std::fprintf(stderr, "brelo-sim: %s\n", qPrintable(lanError));
            return 1;
        }
        // The server asks this hook after its scripts and before the shop; an empty answer passes
        // the request on to the shop. The reference holds because peers lives until main returns,
        // after the event loop.
        server.extraRoutes = [&peers](const brelo::sim::RecordedRequest &r) { return peers.answer(r); };
        // There is no responder without --discovery. The handler copies the one flag it needs and
        // so does not depend on lan.
        if (auto *d = peers.discovery())
            QObject::connect(d, &brelo::sim::DiscoveryResponder::querySeen, &app, [ignoring = lan.ignoreBroadcasts] {
                QTextStream(stdout) << (ignoring ? "discovery query ignored" : "discovery query answered") << Qt::endl;
            });
        // The line names the bound port and is flushed at once, so a script that started the
        // simulator with --port 0 can read it from a pipe.
        QTextStream(stdout) << "brelo-sim listening on " << address.toString() << ':' << bound << Qt::endl;
        if (statePath.isEmpty())
            QTextStream(stdout) << "brelo-sim keeps its tokens in memory only (--state-dir keeps them across runs)" << Qt::endl;
        else
            QTextStream(stdout) << "brelo-sim keeps its tokens in " << statePath << Qt::endl;
        // All the objects above live on main's stack and stay in use until the event loop ends.
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "brelo-sim: %s\n", e.what());
        return 1;
    }
}
