// The update: download into the package file (whole or not at all), progress, and the start of
// the updater with its exact program, arguments and folder through a recording launcher.
#include "core/appfolder.h"
#include "core/connectionglobals.h"
#include "net/updater.h"
#include "scriptedhttppeer.h"
#include "sim/server/lanpeers.h"
#include "sim/server/simserver.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <qcorotimer.h>

using namespace brelo;
using namespace brelo::net;

namespace {

// Downloads the kiosk package over loopback HTTP and follows the updater up to the point where it
// would start a program and end the process. Both of those effects go to recorders instead, and
// messages go to a recording presenter. The download cases use a scripted peer that replies with
// chosen bytes; one case runs the whole path against the simulator, and the remaining updater
// cases swap the download for a small coroutine. The package path and the connection globals are
// shared, so pointAt() has to come before a real download.
class RecordingLauncher : public ProcessLauncher {
public:
    QString program, folder;
    QStringList arguments;
    int starts = 0;
    bool succeed = true;
    bool startDetached(const QString &p, const QStringList &a, const QString &w, QString *error) override
    {
        // Counted before the outcome is decided, so starts is the number of attempts, failed ones
        // included.
        ++starts;
        program = p;
        arguments = a;
        folder = w;
        // The reason is written only on failure and only if the caller passed a place for it. The
        // "start failed" row expects this text at the end of its message.
        if (!succeed && error)
            *error = QStringLiteral("no such program");
        return succeed;
    }
};

QString packagePath() { return core::appDataFilePath(updatePackageName); }

// Changes process-wide settings. The database name and token set here are the ones
// downloadOutcomes() looks for in the request headers.
void pointAt(int port)
{
    auto &g = core::connectionGlobals();
    g.host = QStringLiteral("127.0.0.1");
    g.port = QString::number(port);
    g.databaseName = QStringLiteral("fy1404");
    g.apiToken = QStringLiteral("tok");
}

// Blocks on an event loop until the download ends, so the list behind the pointer outlives the
// callbacks made during it. A null pointer just drops the progress.
bool download(QList<QPair<qint64, qint64>> *progress = nullptr)
{
    return QCoro::waitFor(downloadKioskUpdate([progress](qint64 r, qint64 t) {
        if (progress)
            progress->append({r, t});
    }));
}

// Without a file already in place, the check that a failed download leaves no package would pass
// even if nothing were ever removed. The QFile destructor closes and flushes it before the
// download begins.
void plantOldPackage()
{
    QFile f(packagePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old package");
}

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }
    void init() { test::setUpTest(); }

    // The total column is what progress should report, with -1 for unknown. Failing rows hold 0
    // there, which is not looked at.
    void downloadOutcomes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QByteArray>("saved");
        // The explicit length 4 fixes how many bytes of the literal are taken. The package is 3004
        // bytes in all.
        const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(3000, 'z');
        QTest::newRow("whole") << test::ScriptedHttpPeer::headFor(zip) << zip << true << qint64(zip.size()) << zip;
        // With no Content-Length the end of the body is marked by the connection closing, so this
        // counts as whole although the size was never announced.
        QTest::newRow("no length") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") << zip << true << qint64(-1) << zip;
        // The length names the compressed bytes, not the package: no percentage can be shown.
        const QByteArray packed = sim::gzipCompress(zip);
        QTest::newRow("compressed") << test::ScriptedHttpPeer::headFor(packed, 200, "Content-Encoding: gzip\r\n") << packed
                                    << true << qint64(-1) << zip;
        QTest::newRow("404") << test::ScriptedHttpPeer::headFor("missing", 404) << QByteArray("missing") << false << qint64(0)
                             << QByteArray();
        // The head promises 5000 bytes and 3004 arrive, so the download must report failure and
        // leave no file.
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n") << zip << false << qint64(0)
                                   << QByteArray();
        // An empty body whose announced length is zero is a complete download: it succeeds and
        // leaves an empty package file.
        QTest::newRow("empty 200") << test::ScriptedHttpPeer::headFor("") << QByteArray() << true << qint64(0) << QByteArray();
        // Past what any other reply may be (4 MiB): the package has its own, larger cap.
        const QByteArray large = QByteArray("PK\x03\x04", 4) + QByteArray(6 * 1024 * 1024, 'z');
        QTest::newRow("larger than other replies") << test::ScriptedHttpPeer::headFor(large) << large << true
                                                   << qint64(large.size()) << large;
    }
    void downloadOutcomes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(qint64, total);
        QFETCH(QByteArray, saved);
        test::ScriptedHttpPeer peer;
        peer.head = head;
        peer.body = body;
        pointAt(peer.port());
        plantOldPackage();
        QList<QPair<qint64, qint64>> progress;
        // The callback pairs are gathered during this call and judged further down, once the file
        // has been checked.
        QCOMPARE(download(&progress), ok);
        QVERIFY(peer.request.startsWith("GET /Updater/downloadFile HTTP/1.1\r\n"));
        QVERIFY(peer.request.contains("\r\ndbName: fy1404\r\n"));
        QVERIFY(peer.request.contains("\r\nAuthorization: Bearer tok\r\n"));
        // The part name travels as a JSON body on a GET request, which is unusual but has to stay
        // exactly so.
        QVERIFY(peer.request.endsWith("\r\n\r\n{\"partName\":\"kiosk\"}"));
        // The log line must be there on failure and absent on success; both directions are
        // checked.
        QCOMPARE(test::readAppLog().contains("Download File Exception: "), !ok);
        // The old package is gone in every case; a new one exists only when whole.
        QCOMPARE(QFileInfo::exists(packagePath()), ok);
        if (ok) {
            QFile f(packagePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), saved);
            // An empty package may finish without any progress call, so the checks on the list are
            // skipped for it.
            if (!body.isEmpty()) {
                QVERIFY(!progress.isEmpty());
                // Progress counts the bytes of the unpacked package: the compressed row must end
                // at 3004, not at the size of the gzip data.
                QCOMPARE(progress.last().first, qint64(saved.size()));
                // Without a length no percentage can show: the total is unknown until the end.
                for (const auto &[received, reported] : progress)
                    QVERIFY(reported == total || (total < 0 && (reported < 0 || reported == received)));
            }
        }
    }

    // The percentage is received * 100 / total while a download is under way, as in 50 of 100
    // giving 50. It falls back to 0 when the total is reached, unknown or zero.
    void progressPercent_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << qint64(50) << qint64(100) << 50;
        QTest::newRow("done closes") << qint64(100) << qint64(100) << 0;
        QTest::newRow("unknown total") << qint64(10) << qint64(-1) << 0;
        QTest::newRow("zero total") << qint64(10) << qint64(0) << 0;
        QTest::newRow("zero of zero") << qint64(0) << qint64(0) << 0;
        // Both numbers are beyond a signed 32-bit integer, so the sum has to be done in 64 bits.
        QTest::newRow("large") << qint64(3'000'000'000) << qint64(4'000'000'000) << 75;
    }
    void progressPercent()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        UpdateProgress p;
        p.onUpdateProgress(received, total);
        QCOMPARE(p.percent(), percent);
    }

    // From brelo-sim's archive to the launcher: exact program, arguments and folder.
    void downloadAndLaunchFromSimulator()
    {
        sim::SimServer server(sim::SimShop::sample());
        sim::LanPeers peers(sim::LanPeerOptions{});
        // The route keeps a reference to peers, which therefore has to stay alive while requests
        // are being answered.
        server.extraRoutes = [&peers](const sim::RecordedRequest &r) { return peers.answer(r); };
        const int port = server.start();
        QVERIFY(port > 0);
        pointAt(port);

        QTemporaryDir install;
        // This file is never created. Only its folder and name matter, as they decide where the
        // updater is looked for and what it is told.
        const QString exe = install.filePath("brelo-kiosk");
        // The updater has to exist to be found, but an empty file is enough because the launcher
        // never runs it.
        QFile updater(install.filePath("updater.sh"));
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.close();

        RecordingLauncher launcher;
        core::RecordingPresenter presenter;
        QList<int> exits;
        UpdateProgress progress;
        QSignalSpy percents(&progress, &UpdateProgress::percentChanged);
        UpdaterContext c;
        c.launcher = &launcher;
        c.presenter = &presenter;
        c.executablePath = exe;
        // Records the code instead of ending the test process, so the checks after the run can
        // still happen.
        c.exitProcess = [&](int code) { exits << code; };
        c.progress = &progress;
        // c.download is left unset, so the real download runs; the request counts below confirm
        // that it ran exactly once.
        KioskUpdater u(c);
        QCoro::waitFor(u.runKioskUpdater());
        QCOMPARE(peers.archive().downloads(), 1);
        QCOMPARE(server.requestsTo("Updater/downloadFile").size(), 1);
        QCOMPARE(server.requestsTo("Updater/downloadFile").first().method, QByteArray("GET"));
        QCOMPARE(launcher.starts, 1);
        QCOMPARE(launcher.program, install.filePath("updater.sh"));
        QCOMPARE(launcher.folder, install.path());
        // The updater gets the program's bare file name and then the package path relative to the
        // install folder, which is also its working folder.
        QCOMPARE(launcher.arguments,
                 (QStringList{"brelo-kiosk", QDir(install.path()).relativeFilePath(packagePath())}));
        QCOMPARE(exits, QList<int>{0});
        QVERIFY(presenter.messages.empty());
        QVERIFY(!u.updating());
        // The finished download has put the percentage back to 0.
        QCOMPARE(progress.percent(), 0);
    }

    void launchFailures_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("updaterPresent");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("shown");
        // Empty texts mark the quiet case: after a failed download the updater adds no message of
        // its own and starts nothing.
        QTest::newRow("download failed") << false << true << true << QString() << QString();
        QTest::newRow("no updater") << true << false << true << "Updater not found: " << "Updater not found!";
        // The log text is a prefix, the updater's sentence and the launcher's reason joined
        // together; the user sees the same without the log prefix.
        QTest::newRow("start failed") << true << true << false << "Get New Version Exception: the updater did not start: no such program"
                                      << "the updater did not start: no such program";
    }
    void launchFailures()
    {
        QFETCH(bool, downloaded);
        QFETCH(bool, updaterPresent);
        QFETCH(bool, starts);
        QFETCH(QString, logged);
        QFETCH(QString, shown);
        QTemporaryDir install;
        if (updaterPresent) {
            QFile f(install.filePath("updater.sh"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RecordingLauncher launcher;
        launcher.succeed = starts;
        core::RecordingPresenter presenter;
        int exits = 0;
        UpdaterContext c;
        c.launcher = &launcher;
        c.presenter = &presenter;
        c.executablePath = install.filePath("brelo-kiosk");
        c.exitProcess = [&](int) { ++exits; };
        // The coroutine reads downloaded from the lambda object, not from its own frame, so the
        // stored lambda has to live until the run is over.
        c.download = [downloaded](ProgressCallback) -> QCoro::Task<bool> { co_return downloaded; };
        KioskUpdater u(c);
        QCoro::waitFor(u.runKioskUpdater());
        // The kiosk must keep running whenever the update did not start, whichever step failed.
        QCOMPARE(exits, 0);
        // The flag has to be cleared on the failing paths too, or no later update could begin.
        QVERIFY(!u.updating());
        if (logged.isEmpty()) {
            QCOMPARE(launcher.starts, 0);
            QVERIFY(presenter.messages.empty());
            return;
        }
        QVERIFY2(test::readAppLog().contains(logged), qPrintable(test::readAppLog()));
        QCOMPARE(presenter.messages.size(), size_t(1));
        QCOMPARE(presenter.messages.front().text, shown);
        QVERIFY(presenter.messages.front().errorIcon);
    }

    void oneRunAtATime()
    {
        int downloads = 0;
        UpdaterContext c;
        c.download = [&](ProgressCallback) -> QCoro::Task<bool> {
            ++downloads;
            // The pause keeps the first run open long enough for the second to meet it. Returning
            // false afterwards ends the run before a launcher or presenter is needed, and neither
            // is set here.
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return false;
        };
        KioskUpdater u(c);
        // A QCoro task starts at once and runs to its first suspension, so updating() is already
        // true on the next line.
        auto first = u.runKioskUpdater();
        QVERIFY(u.updating());
        QCoro::waitFor(u.runKioskUpdater());
        // The first run must finish before this function returns, because its download still uses
        // the local counter and the stored lambda.
        QCoro::waitFor(first);
        // The second run came back without calling download, so the count stays at 1.
        QCOMPARE(downloads, 1);
        QVERIFY(!u.updating());
    }
};

// A QCoreApplication is enough here: the sockets and timers need an event loop but no display.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
