/*
 * Checks the path from process start to the first view: locking the window, the order of the
 * startup steps, the lines written to the app log, the machine identifier and the removal of
 * unfinished saves. The order tests pass in a fake window and lambdas that append to one shared
 * list, so window calls and steps form a single sequence to compare. The log tests read the log
 * back as text and count on init() to give each of them an empty one. The last tests use a real
 * window and real files instead of fakes.
 */
#include "app/errorhooks.h"
#include "app/kioskapp.h"
#include "app/machineid.h"
#include "app/startup.h"
#include "app/windowservice.h"
#include "core/connectionglobals.h"
#include "core/localfile.h"
#include "kiosk/pendingsalejournal.h"
#include "support/testenv.h"

#include <QCloseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace brelo;
using namespace brelo::app;

namespace {

// Answers the state queries from a configured window state and records every call in order.
class FakeWindowService : public WindowService {
public:
    // The list belongs to the test and must outlive this object. The three flags are the state the
    // window is in before the code under test touches it.
    FakeWindowService(QStringList *calls, bool fullScreen, bool maximized, bool minimized)
        : calls_(calls), fullScreen_(fullScreen), maximized_(maximized), minimized_(minimized) {}
    void ensureInitialized() override { *calls_ << "ensureInitialized"; }
    void waitUntilReadyToShow() override { *calls_ << "waitUntilReadyToShow"; }
    // Queries are recorded as well as changes, so the order test also fixes how often and when the
    // state is asked for.
    bool isFullScreen() override { *calls_ << "isFullScreen"; return fullScreen_; }
    // The setters update the state, so a later query answers as a real window would. The flag is
    // written as 1 or 0, which is the form used in the expected lists.
    void setFullScreen(bool on) override
    {
        *calls_ << QStringLiteral("setFullScreen{isFullScreen:%1}").arg(on);
        fullScreen_ = on;
    }
    bool isMaximized() override { *calls_ << "isMaximized"; return maximized_; }
    void unmaximize() override { *calls_ << "unmaximize"; maximized_ = false; }
    bool isMinimized() override { *calls_ << "isMinimized"; return minimized_; }
    // Clearing the flag is what makes the second isMinimized query, near the end of the setup,
    // answer false.
    void restore() override { *calls_ << "restore"; minimized_ = false; }
    void setTitleBarStyle(const QString &style, bool buttons) override
    {
        *calls_ << QStringLiteral("setTitleBarStyle{titleBarStyle:%1,windowButtonVisibility:%2}").arg(style).arg(buttons);
    }
    void setPreventClose(bool on) override { *calls_ << QStringLiteral("setPreventClose{isPreventClose:%1}").arg(on); }
    void setSkipTaskbar(bool on) override { *calls_ << QStringLiteral("setSkipTaskbar{isSkipTaskbar:%1}").arg(on); }
    void show(bool inactive) override { *calls_ << QStringLiteral("show{inactive:%1}").arg(inactive); }
    void focus() override { *calls_ << "focus"; }

private:
    QStringList *calls_;
    bool fullScreen_, maximized_, minimized_;
};

// Closes the sequence of each row before the window is shown. The final isMinimized is a second
// query, made after full screen is set; by then the window has been restored if it was minimised,
// so no second "restore" follows.
const QStringList lockSteps{"setTitleBarStyle{titleBarStyle:hidden,windowButtonVisibility:0}",
                            "setPreventClose{isPreventClose:1}", "setSkipTaskbar{isSkipTaskbar:0}",
                            "setFullScreen{isFullScreen:1}", "isMinimized"};
// The window is shown only after it is locked, and takes the focus last.
const QStringList showSteps{"show{inactive:0}", "focus"};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }
    // Qt Test calls this before each data row too, not only before each function, so rows that
    // compare the whole log do not see each other's lines.
    void init() { test::setUpTest(); }

    // Each row starts from one window state and lists the full sequence of calls. A state that is
    // not set adds only its query: "normal" has isMaximized without unmaximize, while "maximised"
    // has both.
    void windowSetUpOrder_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<QStringList>("expected");
        const QStringList start{"ensureInitialized", "waitUntilReadyToShow", "isFullScreen"};
        QTest::newRow("normal") << false << false << false
            << start + QStringList{"isMaximized", "isMinimized"} + lockSteps + showSteps;
        QTest::newRow("maximised") << false << true << false
            << start + QStringList{"isMaximized", "unmaximize", "isMinimized"} + lockSteps + showSteps;
        QTest::newRow("minimised") << false << false << true
            << start + QStringList{"isMaximized", "isMinimized", "restore"} + lockSteps + showSteps;
        QTest::newRow("maximised and minimised") << false << true << true
            << start + QStringList{"isMaximized", "unmaximize", "isMinimized", "restore"} + lockSteps + showSteps;
        // A window already in full screen first leaves it and enters it again in lockSteps, so
        // setFullScreen appears twice, with 0 and then with 1.
        QTest::newRow("full screen") << true << false << false
            << start + QStringList{"setFullScreen{isFullScreen:0}", "isMaximized", "isMinimized"} + lockSteps + showSteps;
    }
    void windowSetUpOrder()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, maximized);
        QFETCH(bool, minimized);
        QFETCH(QStringList, expected);
        QStringList calls;
        FakeWindowService window(&calls, fullScreen, maximized, minimized);
        setUpKioskWindow(window);
        // The whole list is compared, so an extra, missing or moved call fails the row.
        QCOMPARE(calls, expected);
    }

    // Settings and theme come before the window locks full screen; globals before the token load.
    void startupOrderAndGlobals()
    {
        QStringList calls;
        FakeWindowService window(&calls, false, false, false);
        // Each step is a function the test supplies, and the fake window writes to the same list,
        // so the steps and the window calls can be put in order against each other.
        StartupSteps steps;
        steps.resolveAppFolder = [&] { calls << "appFolder"; };
        steps.machineIdentifier = [&] { calls << "machineId"; return QStringLiteral("m-1"); };
        steps.loadSettingsAndTheme = [&] {
            calls << "settings";
            return StartupConnection{"10.0.0.5", "36366", "db1401"};
        };
        steps.window = &window;
        steps.installErrorHooks = [&] { calls << "hooks"; };
        steps.startTokenLoad = [&](const QString &host, const QString &port) {
            const auto &g = core::connectionGlobals();
            // Proves that the globals were filled before the token load. On failure QCOMPARE
            // returns from this lambda before the token is noted, so the sequence check below
            // fails as well.
            QCOMPARE(g.host, QStringLiteral("10.0.0.5"));
            calls << "token " + host + ":" + port;
        };
        steps.runRootView = [&] { calls << "root"; };
        // Empties the timeouts first, so the values checked at the end can only come from
        // runStartup.
        core::connectionGlobals().clearTimeouts();
        runStartup(steps);

        const int settings = calls.indexOf("settings");
        QCOMPARE(calls.mid(0, 3), (QStringList{"appFolder", "machineId", "settings"}));
        QVERIFY(settings < calls.indexOf("setFullScreen{isFullScreen:1}"));
        QCOMPARE(calls.mid(calls.indexOf("focus") + 1),
                 (QStringList{"hooks", "token 10.0.0.5:36366", "root"}));
        // The machine id comes from its own step, the database name and port from the settings
        // step; the three timeouts of 8, 15 and 20 seconds come from runStartup itself.
        const auto &g = core::connectionGlobals();
        QCOMPARE(g.port, QStringLiteral("36366"));
        QCOMPARE(g.databaseName, QStringLiteral("db1401"));
        QCOMPARE(g.machineId, QStringLiteral("m-1"));
        QCOMPARE(g.connectTimeout, std::chrono::milliseconds(8000));
        QCOMPARE(g.sendTimeout, std::chrono::milliseconds(15000));
        QCOMPARE(g.receiveTimeout, std::chrono::milliseconds(20000));
    }

    // A step that throws ends the steps after it, here the token load, but not the root view: the
    // user still gets a screen. The exception's text goes to the log as a zone error.
    void failedStepIsLoggedAndRootStillRuns()
    {
        QStringList calls;
        FakeWindowService window(&calls, false, false, false);
        bool rootRan = false;
        StartupSteps steps;
        steps.resolveAppFolder = [] {};
        steps.machineIdentifier = [] { return QString(); };
        steps.loadSettingsAndTheme = [] { return StartupConnection{"127.0.0.1", "", ""}; };
        steps.window = &window;
        steps.installErrorHooks = [] { throw std::runtime_error("hook trouble"); };
        steps.startTokenLoad = [&](const QString &, const QString &) { calls << "token"; };
        steps.runRootView = [&] { rootRan = true; };
        runStartup(steps);
        QVERIFY(rootRan);
        QVERIFY(!calls.contains("token"));
        const QString log = test::readAppLog();
        // The newline right after the message shows that no stack text is added in this case.
        QVERIFY2(log.contains("] Zone error: hook trouble\n"), qPrintable(log));
    }

    // The number picks the logging function: 0 zone, 1 framework, 2 unhandled. An empty expected
    // text means that nothing at all may be logged, as for the geometry warning, which is dropped.
    void hookLines_data()
    {
        QTest::addColumn<int>("hook");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zone") << 0 << "bad state" << "Zone error: bad state\nframe#1";
        QTest::newRow("qt") << 1 << "QObject::connect: No such signal" << "Qt error: QObject::connect: No such signal\nframe#1";
        QTest::newRow("qt layout overflow")
            << 1 << "QWidgetWindow: Unable to set geometry 300x900+0+0 on QWidgetWindow/\"RootView\"" << "";
        QTest::newRow("unhandled") << 2 << "std::bad_alloc" << "Unhandled: std::bad_alloc\nframe#1";
    }
    void hookLines()
    {
        QFETCH(int, hook);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        if (hook == 0)
            logZoneError(text, "frame#1");
        else if (hook == 1)
            logFrameworkError(text, "frame#1");
        else
            QVERIFY(logUnhandledError(text, "frame#1"));
        const QString log = test::readAppLog();
        if (expected.isEmpty()) {
            QCOMPARE(log, QString());
        } else {
            QVERIFY2(log.startsWith('['), qPrintable(log));
            // Cuts off the stamp in brackets, which changes from run to run, and compares the
            // rest: for the first row "Zone error: bad state", then the stack on its own line,
            // then a final newline.
            QCOMPARE(log.mid(log.indexOf("] ") + 2), expected + "\n");
        }
    }

    // Qt's own warnings reach the framework hook, one line each without a stack; the layout
    // overflow report does not.
    void qtMessagesReachTheLog()
    {
        // From here Qt's messages go to the app log, warnings and critical ones alike.
        installFrameworkErrorHook();
        qWarning("QLayout: Cannot add a null widget");
        qWarning("QWidgetWindow: Unable to set geometry 10x10+0+0");
        qCritical("This plugin does not support propagateSizeHints()");
        // A null handler gives Qt its default one back, so later messages no longer go to the app
        // log.
        qInstallMessageHandler(nullptr);
        const QStringList lines = test::readAppLog().split('\n', Qt::SkipEmptyParts);
        // Three messages went in and two lines come out, because the geometry warning is dropped.
        // Splitting without empty parts ignores the piece behind the last newline.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith("] Qt error: QLayout: Cannot add a null widget"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("] Qt error: This plugin does not support propagateSizeHints()"), qPrintable(lines[1]));
    }

    void exceptionInEventHandlerIsLogged()
    {
        QObject target;
        // The timer fires only once the event loop runs, inside QTRY_VERIFY, so the exception is
        // thrown from an event handler and not from the test function.
        QTimer::singleShot(0, &target, [] { throw std::runtime_error("timer went wrong"); });
        QTRY_VERIFY(test::readAppLog().contains("Qt error: timer went wrong\n"));
    }

    // The identifier is a fixed 64 characters and never contains the system id itself. White space
    // around the id is ignored, so a file's final newline makes no difference, and an id of white
    // space alone gives an empty string, not a hash of nothing.
    void machineIdentifierIsHashed()
    {
        const QString id = machineIdentifierFrom("0123456789abcdef0123456789abcdef\n");
        QCOMPARE(id.size(), 64);
        QVERIFY(!id.contains("0123456789abcdef"));
        QCOMPARE(id, machineIdentifierFrom("0123456789abcdef0123456789abcdef"));
        QVERIFY(id != machineIdentifierFrom("fedcba9876543210fedcba9876543210"));
        QCOMPARE(machineIdentifierFrom(""), QString());
        QCOMPARE(machineIdentifierFrom("  \n"), QString());
    }

    // Without a system id every such machine would be the same "" machine to the server, and two
    // of them could bind one cash desk: each keeps a random id of its own instead.
    void machineIdentifierWithoutSystemId_data()
    {
        // An empty expected text stands for a new random identifier, which the test can only check
        // by its length and by how it behaves on a second call.
        QTest::addColumn<QByteArray>("systemId");
        QTest::addColumn<QByteArray>("keptBefore"); // the file's text; null: no file
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<QString>("expected"); // empty: a fresh random identifier
        const QByteArray kept = "00112233445566778899aabbccddeeff";
        QTest::newRow("system id, nothing kept") << QByteArray("0123456789abcdef") << QByteArray() << true
                                                 << machineIdentifierFrom("0123456789abcdef");
        QTest::newRow("no system id, first start") << QByteArray() << QByteArray() << true << QString();
        // A system id of just a newline counts as none, so the kept id is used. It goes through
        // the same hash as a system id, again without its newline.
        QTest::newRow("no system id, kept before") << QByteArray("\n") << QByteArray(kept + "\n") << true
                                                   << machineIdentifierFrom(kept);
        QTest::newRow("no system id, bad file") << QByteArray() << QByteArray("not an id") << true << QString();
        // QByteArray("") is empty but not null, so this row does create a file, one with nothing
        // in it.
        QTest::newRow("no system id, empty file") << QByteArray() << QByteArray("") << true << QString();
        QTest::newRow("no system id, cannot keep") << QByteArray() << QByteArray() << false << QString();
    }

    void machineIdentifierWithoutSystemId()
    {
        QFETCH(QByteArray, systemId);
        QFETCH(QByteArray, keptBefore);
        QFETCH(bool, folderWritable);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The parent "missing" does not exist, so a file cannot be created there. Unlike taking
        // away write permission, this also works when the tests run as root.
        const core::AppFolder folder(folderWritable ? dir.path() : dir.filePath("missing/folder"));
        const QString path = folder.filePath(machineIdentifierFileName);
        const bool hadFile = !keptBefore.isNull();
        if (hadFile) {
            // The file object ends with this block, which closes it and puts the text on disk
            // before the code under test reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(keptBefore);
        }
        const QString id = machineIdentifierFor(systemId, folder);
        QCOMPARE(id.size(), 64);
        if (!expected.isEmpty())
            QCOMPARE(id, expected);
        // Follows from the row alone: no fixed result is expected, so the code had to make an
        // identifier of its own.
        const bool madeOwn = expected.isEmpty();
        if (madeOwn && folderWritable) {
            // A second call stands for the next start. It must find the id written by the first
            // call, or the server would see a new machine each time.
            QCOMPARE(machineIdentifierFor(systemId, folder), id); // the same on the next start
            // The kept id is what tells this machine from others, so only the file's owner may
            // have access to it.
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
            QVERIFY(!(QFile::permissions(path) & others));
        }
        if (!madeOwn && !hadFile)
            QVERIFY(!QFile::exists(path)); // a system id needs no file
        // An unusable file is kept beside the new one under the name with ".bad", byte for byte,
        // so its content is not lost when a new id takes its place.
        if (hadFile && madeOwn) {
            QFile bad(path + ".bad");
            QVERIFY(bad.open(QIODevice::ReadOnly));
            QCOMPARE(bad.readAll(), keptBefore);
        }
        if (!folderWritable) {
            // With nowhere to keep the id, each call makes another one. Two such machines
            // therefore differ, at the price of a new identity on each start, and the log says so.
            QVERIFY(machineIdentifierFor(systemId, folder) != id); // this run's own, not a shared one
            QVERIFY(test::readAppLog().contains("Machine Identifier Exception: "));
        } else {
            // A bad or empty file is not reported under this text; only a failure to keep the id
            // is.
            QVERIFY(!test::readAppLog().contains("Machine Identifier Exception"));
        }
    }

    void qtWindowEndsFullScreenAndKeepsClosePrevented()
    {
        KioskWindow window;
        // Starting maximised makes the setup leave that state on a real window, which the fake can
        // only pretend.
        window.showMaximized();
        QtWindowService service(&window);
        setUpKioskWindow(service);
        QVERIFY(window.isVisible());
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // A new close event counts as accepted until someone ignores it, so the result below shows
        // that the window itself refused to close.
        QCloseEvent close;
        QCoreApplication::sendEvent(&window, &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(window.isVisible());
    }

    // A save of the pending-sale journal cut short leaves its temporary file, which the start removes.
    void unfinishedJournalSaveRemovedAtStart()
    {
        // The cleanup only looks for names on this list; without the journal's name its leftovers
        // would stay.
        QVERIFY(app::savedFileNames().contains(kiosk::pendingSaleJournalFileName));
        QTemporaryDir dir;
        // The leftover's name is the saved file's name plus a dot and six characters, and this is
        // how it is told apart from the finished file.
        QFile cut(dir.filePath(QStringLiteral("pending_sales.json.Ab12Cd")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("{\"entries\":[");
        cut.close();
        QFile whole(dir.filePath(QStringLiteral("pending_sales.json")));
        QVERIFY(whole.open(QIODevice::WriteOnly));
        whole.close();
        // The result lists just the removed names. The finished journal stays although it is
        // empty: the name decides, not the content.
        QCOMPARE(core::removeUnfinishedSaves(dir.path(), app::savedFileNames()), QStringList{"pending_sales.json.Ab12Cd"});
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("pending_sales.json"))));
    }
};

// Written out because the tests need KioskApplication, while the Qt Test macro would create a
// plain QApplication, which does not catch what an event handler throws. The application has to
// exist before the first window is made.
int main(int argc, char **argv)
{
    KioskApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
