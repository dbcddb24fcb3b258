#pragma once
// The command line of the picture programs (brelo-widgetshots, brelo-gridshots):
// `[folder] [theme]`, with --help. An option they do not know stops them before anything is written.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace brelo::shots {

struct ShotArguments {
    QString folder;
    int theme = 1;
};

inline ShotArguments parseShotArguments(const QCoreApplication &app, const QString &description, const QString &defaultFolder)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("Where the PNG files go (default: %1, made when missing).").arg(defaultFolder),
                                 QStringLiteral("[folder]"));
    parser.addPositionalArgument(QStringLiteral("theme"), QStringLiteral("Built-in theme: 1 dark (default), 2 or 3 light."),
                                 QStringLiteral("[theme]"));
    parser.process(app); // --help and unknown options end the program here
    const QStringList args = parser.positionalArguments();
    ShotArguments result;
    result.folder = args.value(0, defaultFolder);
    bool themeOk = true;
    if (args.size() > 1)
        result.theme = args[1].toInt(&themeOk);
    if (args.size() > 2 || !themeOk || result.theme < 1 || result.theme > 3) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        std::exit(2);
    }
    return result;
}

} // namespace brelo::shots
