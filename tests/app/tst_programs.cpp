// Every program of the project answers --help with its usage and does nothing else (no kiosk
// start, no broadcast, no file written), and stops at an option it does not know.
#include "support/testenv.h"

#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;

namespace {

// brelo-kiosk and brelo-lan-discover broadcast when they start: never on a real network.
bool onlyLoopback()
{
    // An interface counts against us only when it is not loopback and has an address. A network
    // card that is listed but has no address does not cause a skip.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if (!(i.flags() & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return false;
    return true;
}

// exitCode stays -1 unless the program ended by itself, so a hang or a crash fails both the test
// that wants 0 and the test that wants more than 0.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one program to its end with folder as its working folder and returns its exit code and both
// output streams. The child inherits the caller's environment except for the two variables set
// here.
Run runIn(const QString &folder, const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a Qt program with windows run where there is no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Qt takes its user data location on Linux from this variable, so data saved there lands under
    // the folder that the tests list afterwards and not in the home of whoever runs them.
    env.insert("XDG_DATA_HOME", folder + "/data");
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run run;
    // waitForFinished is also false for a program that could not be started, so that case returns
    // the same text as a program still running after 20 seconds.
    if (!process.waitForFinished(20000)) {
        // The second wait lets the killed process really end before the caller's temporary folder
        // is removed.
        process.kill();
        process.waitForFinished(5000);
        run.err = "did not stop";
        return run;
    }
    // exitCode() means something only after a normal exit; a crash is turned into -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

class TestPrograms : public QObject {
    Q_OBJECT
private slots:
    // QSKIP in initTestCase skips the whole class, so no program is launched when any other
    // interface has an address.
    void initTestCase()
    {
        test::setUpTestCase();
        if (!onlyLoopback())
            QSKIP("a program that ignored --help would broadcast: only inside a loopback-only network namespace");
    }

    // The paths are macros that must be defined for the build, so a new program needs both its
    // macro and a row here. Only the kiosk's row fixes the name behind "Usage: ".
    void answersHelpAndStops_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("usage"); // the start of its usage text
        QTest::newRow("brelo-kiosk") << BRELO_KIOSK_BINARY << "Usage: brelo-kiosk";
        QTest::newRow("brelo-sim") << BRELO_SIM_BINARY << "Usage: ";
        QTest::newRow("brelo-termsim") << BRELO_TERMSIM_BINARY << "Usage: ";
        QTest::newRow("brelo-widgetshots") << BRELO_WIDGETSHOTS_BINARY << "Usage: ";
        QTest::newRow("brelo-gridshots") << BRELO_GRIDSHOTS_BINARY << "Usage: ";
        QTest::newRow("brelo-lan-discover") << BRELO_LAN_DISCOVER_BINARY << "Usage: ";
        QTest::newRow("brelo-settingshots") << BRELO_SETTINGSHOTS_BINARY << "Usage: ";
        QTest::newRow("brelo-kioskshots") << BRELO_KIOSKSHOTS_BINARY << "Usage: ";
        QTest::newRow("brelo-print-render") << BRELO_PRINT_RENDER_BINARY << "Usage: ";
        QTest::newRow("brelo-printer-sim") << BRELO_PRINTER_SIM_BINARY << "Usage: ";
        QTest::newRow("brelo-printshots") << BRELO_PRINTSHOTS_BINARY << "Usage: ";
    }
    // Each program runs twice, once per spelling of the option, and each time in a new folder, so
    // what the first run leaves cannot be taken for the work of the second.
    void answersHelpAndStops()
    {
        QFETCH(QString, program);
        QFETCH(QString, usage);
        for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            // The kiosk keeps its files beside its executable: a copy in an empty folder shows
            // whether it started (its log would appear there).
            QTemporaryDir folder;
            const QString copy = folder.filePath(QFileInfo(program).fileName());
            // QFile::copy carries the permissions over, so the copy can be executed.
            QVERIFY(QFile::copy(program, copy));
            const Run run = runIn(folder.path(), copy, {option});
            QCOMPARE(run.exitCode, 0);
            // The usage must be the very first thing on stdout: a log line printed before it fails
            // the test. stderr is added only to the failure message.
            QVERIFY2(run.out.startsWith(usage), qPrintable(run.out + run.err));
            // The program's own copy must be the single entry left; a "data" folder made through
            // XDG_DATA_HOME would show up here as well.
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{QFileInfo(program).fileName()});
        }
    }

    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("kiosk option") << BRELO_KIOSK_BINARY << QStringList{"--bogus"};
        QTest::newRow("kiosk argument") << BRELO_KIOSK_BINARY << QStringList{"extra"};
        // Qt itself understands the first two arguments, so the refusal has to come from
        // --fullscreen behind them.
        QTest::newRow("kiosk behind a Qt option") << BRELO_KIOSK_BINARY << QStringList{"-platform", "offscreen", "--fullscreen"};
        QTest::newRow("widgetshots option") << BRELO_WIDGETSHOTS_BINARY << QStringList{"--out"};
        // The folder check applies here too: nothing called shots may exist by the time the second
        // argument is refused.
        QTest::newRow("widgetshots bad theme") << BRELO_WIDGETSHOTS_BINARY << QStringList{"shots", "dark"};
        QTest::newRow("gridshots option") << BRELO_GRIDSHOTS_BINARY << QStringList{"--out"};
        QTest::newRow("settingshots option") << BRELO_SETTINGSHOTS_BINARY << QStringList{"--out"};
        QTest::newRow("kioskshots option") << BRELO_KIOSKSHOTS_BINARY << QStringList{"--out"};
        QTest::newRow("print-render option") << BRELO_PRINT_RENDER_BINARY << QStringList{"--bogus"};
        QTest::newRow("printer-sim option") << BRELO_PRINTER_SIM_BINARY << QStringList{"--bogus"};
        QTest::newRow("printshots option") << BRELO_PRINTSHOTS_BINARY << QStringList{"--out"};
        QTest::newRow("sim option") << BRELO_SIM_BINARY << QStringList{"--bogus"};
        QTest::newRow("lan-discover option") << BRELO_LAN_DISCOVER_BINARY << QStringList{"--bogus"};
    }
    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QFileInfo(program).fileName());
        QVERIFY(QFile::copy(program, copy));
        const Run run = runIn(folder.path(), copy, arguments);
        // Above 0, not just other than 0: runIn gives -1 for a crash or a timeout, and neither
        // counts as a refusal.
        QVERIFY2(run.exitCode > 0, qPrintable(QString::number(run.exitCode) + run.err));
        QVERIFY2(!run.err.isEmpty(), "says why on stderr");
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(program).fileName()});
    }

    // The demo script checks what it is told before it installs or builds anything.
    void demoScriptChecksItsOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("said"); // texts its output holds
        QTest::newRow("help") << QStringList{"--help"} << 0
                              << QStringList{"Usage: scripts/demo", "--for SECONDS", "build/demo/receipts/job-N.png",
                                             "127.0.0.1:1362", "BreloReceipt", "Sim/script", "dropBeforeReply"};
        // A bad value and a missing one have different messages: "soon" and 0 give "takes", no
        // value at all gives "needs". The zero row also covers the form with an equals sign.
        QTest::newRow("seconds not a number") << QStringList{"--for", "soon"} << 2 << QStringList{"demo: --for takes"};
        QTest::newRow("zero seconds") << QStringList{"--for=0"} << 2 << QStringList{"demo: --for takes"};
        QTest::newRow("seconds missing") << QStringList{"--for"} << 2 << QStringList{"demo: --for needs"};
        QTest::newRow("display not a number") << QStringList{"--display", "x"} << 2 << QStringList{"demo: the display is a number"};
        QTest::newRow("script among other options") << QStringList{"--english", "--sim-script", "{}"} << 2
                                                    << QStringList{"demo: --sim-script goes alone"};
        QTest::newRow("script without its map") << QStringList{"--sim-script"} << 2 << QStringList{"takes one JSON map"};
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QStringList{"demo: unknown option '--bogus'"};
    }
    // The script runs from the source tree, not from a copy, so its working folder starts empty
    // and must still be empty at the end.
    void demoScriptChecksItsOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, said);
        QTemporaryDir folder;
        const Run run = runIn(folder.path(), QStringLiteral(BRELO_SOURCE_DIR "/scripts/demo"), arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Both streams are searched as one text, so a row does not say which of them carries the
        // message.
        for (const QString &text : said)
            QVERIFY2((run.out + run.err).contains(text), qPrintable(text + " not in: " + run.out + run.err));
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void kioskTellsItsVersion()
    {
        QTemporaryDir folder;
        const Run run = runIn(folder.path(), BRELO_KIOSK_BINARY, {"--version"});
        QCOMPARE(run.exitCode, 0);
        // The whole output is compared, newline included, so a new version number has to be
        // entered here as well.
        QCOMPARE(run.out, QStringLiteral("brelo-kiosk 1.30.0\n"));
    }
};

// No GUI application is needed in this process: the windows, if any, belong to the child programs.
QTEST_GUILESS_MAIN(TestPrograms)
#include "tst_programs.moc"
