// brelo-termsim: one simulated payment terminal on 127.0.0.1, for the demo and for trying the kiosk
// by hand. Example: brelo-termsim novin --port 1362 --mode approve
#include "providersims.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

using namespace brelo::termsim;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-termsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated card-payment terminal (listens on 127.0.0.1 only)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("provider"), QStringLiteral("novin, beh, saman or irankish"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("approve, decline, silent or close."),
                                        QStringLiteral("mode"), QStringLiteral("approve"));
    const QCommandLineOption codeOption(QStringLiteral("code"), QStringLiteral("Response code of a decline."),
                                        QStringLiteral("code"), QStringLiteral("51"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), QStringLiteral("Milliseconds before the reply."),
                                         QStringLiteral("ms"), QStringLiteral("1500"));
    const QCommandLineOption keyOption(QStringLiteral("saman-key"),
                                       QStringLiteral("Saman Kish MAC key half as 16 hex digits (the one given to the kiosk)."),
                                       QStringLiteral("hex"));
    parser.addOptions({portOption, modeOption, codeOption, delayOption, keyOption});
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    const QString provider = parser.positionalArguments().value(0);
    std::unique_ptr<TerminalSimulator> sim;
    if (provider == QLatin1String("novin")) {
        sim = std::make_unique<NovinPardakhtSimulator>();
    } else if (provider == QLatin1String("beh")) {
        sim = std::make_unique<BehPardakhtSimulator>();
    } else if (provider == QLatin1String("irankish")) {
        sim = std::make_unique<IranKishSimulator>();
    } else if (provider == QLatin1String("saman")) {
        const QByteArray key = QByteArray::fromHex(parser.value(keyOption).toLatin1());
        if (key.size() != 8) {
            err << "saman needs --saman-key with 16 hex digits\n";
            return 2;
        }
        sim = std::make_unique<SamanKishSimulator>(key);
    } else {
        parser.showHelp(2);
    }

    const QString mode = parser.value(modeOption);
    if (mode == QLatin1String("approve"))
        sim->script.mode = ReplyScript::Approve;
    else if (mode == QLatin1String("decline"))
        sim->script.mode = ReplyScript::Decline;
    else if (mode == QLatin1String("silent"))
        sim->script.mode = ReplyScript::Silent;
    else if (mode == QLatin1String("close"))
        sim->script.mode = ReplyScript::CloseWithoutReply;
    else
        parser.showHelp(2);
    sim->script.declineCode = parser.value(codeOption);
    sim->script.delayMs = parser.value(delayOption).toInt();

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535 || !sim->listen(quint16(port))) {
        err << "cannot listen on 127.0.0.1:" << parser.value(portOption) << "\n";
        return 1;
    }
    out << sim->providerName() << " terminal listening on 127.0.0.1:" << sim->port() << Qt::endl;
    QObject::connect(sim.get(), &TerminalSimulator::requestReceived, [&](const QByteArray &request) {
        out << "request " << request.size() << " bytes: " << request.toHex(' ') << Qt::endl;
    });
    return app.exec();
}
