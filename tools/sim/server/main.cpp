// brelo-sim: the Brelo server simulator with its sample café, for the demo and for trying the
// kiosk by hand. Binds 127.0.0.1 unless told otherwise; the port 0 picks a free one.
#include "sim/server/simserver.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    // Pictures are drawn with QPainter; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Brelo server simulator (REST) with a sample café."));
    parser.addHelpOption();
    QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("Address to bind (default 127.0.0.1)."),
                                     QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to bind; 0 picks a free one (default 0)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Shop data file (default: the sample café)."),
                                  QStringLiteral("file"));
    QCommandLineOption openOption(QStringLiteral("no-token-check"),
                                  QStringLiteral("Answer every route without asking for the API token."));
    QCommandLineOption eventPortOption(QStringLiteral("event-port"),
                                       QStringLiteral("Port reported by Support/getAutoUpdatePort."), QStringLiteral("port"));
    parser.addOptions({addressOption, portOption, dataOption, openOption, eventPortOption});
    parser.process(app);

    const QHostAddress address(parser.value(addressOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) {
        std::fprintf(stderr, "brelo-sim: bad --address or --port\n");
        return 2;
    }
    try {
        auto shop = parser.isSet(dataOption) ? brelo::sim::SimShop::fromFile(parser.value(dataOption))
                                             : brelo::sim::SimShop::sample();
        shop.setRequireToken(!parser.isSet(openOption));
        if (parser.isSet(eventPortOption))
            shop.setEventPort(parser.value(eventPortOption).toInt());
        brelo::sim::SimServer server(std::move(shop));
        const quint16 bound = server.start(address, quint16(port));
        if (bound == 0) {
            std::fprintf(stderr, "brelo-sim: cannot bind %s:%u\n", qPrintable(address.toString()), port);
            return 1;
        }
        QTextStream(stdout) << "brelo-sim listening on " << address.toString() << ':' << bound << Qt::endl;
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "brelo-sim: %s\n", e.what());
        return 1;
    }
}
