// A raw receipt job through a real CUPS scheduler: the test starts its own cupsd (own folders, no
// browsing, listening only on a local socket) inside the suite's loopback-only namespace, adds a
// raw queue whose socket backend dials the virtual receipt printer on 127.0.0.1, and prints.
#include "printing/escpos.h"
#include "printing/receiptconnection.h"
#include "printing/receiptprint.h"
#include "printingtesting.h"
#include "sim/printer/virtualprinter.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>
#include <qcorotask.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
const QString queue = QStringLiteral("BreloReceipt");

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
}

PixelImage receiptPicture()
{
    QRandomGenerator random(7);
    PixelImage image(945, 1600);
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            // Stripes and noise: every bit position and row carries both colours.
            const int v = ((x / 13 + y / 7) % 3 == 0) ? 0 : int(random.bounded(256));
            p[0] = p[1] = p[2] = uchar(v);
            p[3] = 255;
        }
    }
    return image;
}

} // namespace

class TestCupsRaw : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initProcessAppFolder();
        if (!QFile::exists(cupsd))
            QSKIP("cupsd is not installed (scripts/setup installs cups-daemon)");
        if (::geteuid() != 0)
            QSKIP("cupsd needs root to run its backends as another user");
        QVERIFY(printer_.listen());
        root_.setAutoRemove(true);
        const QString r = root_.path();
        // The backends run as "lp" and must reach the spool through the temporary folder.
        ::chmod(r.toLocal8Bit().constData(), 0755);
        for (const char *sub : {"conf", "spool", "cache", "state", "tmp", "log", "ssl"})
            QVERIFY(QDir(r).mkpath(QString::fromLatin1(sub)));
        socket_ = r + QStringLiteral("/cups.sock");
        QVERIFY(writeText(r + QStringLiteral("/conf/cupsd.conf"), QStringLiteral(
            "Listen %1\n"
            "Browsing No\n"
            "BrowseLocalProtocols none\n"
            "DefaultShared No\n"
            "WebInterface No\n"
            "LogLevel warn\n"
            "DefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n"
            "DefaultPolicy default\n").arg(socket_)));
        QVERIFY(writeText(r + QStringLiteral("/conf/cups-files.conf"), QStringLiteral(
            "ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
            "ServerKeychain %1/ssl\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\nFileDevice No\n").arg(r)));
        // The backends' SNMP look-ups stay off: no community name.
        QVERIFY(writeText(r + QStringLiteral("/conf/snmp.conf"), QStringLiteral("Address @LOCAL\n")));

        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // The scheduler ends with the test, also when the test itself dies.
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), r + QStringLiteral("/conf/cupsd.conf"),
                              QStringLiteral("-s"), r + QStringLiteral("/conf/cups-files.conf")});
        QVERIFY(daemon_.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket_) || daemon_.state() != QProcess::Running, 20000);
        QVERIFY2(daemon_.state() == QProcess::Running, daemon_.readAll().constData());

        // A raw queue (no driver) that ends at the virtual printer.
        http_t *http = httpConnect2(socket_.toLocal8Bit().constData(), ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
        QVERIFY(http);
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queue.toUtf8().constData());
        const QByteArray device = QStringLiteral("socket://127.0.0.1:%1").arg(printer_.port()).toLatin1();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.constData());
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippDelete(cupsDoRequest(http, request, "/admin/"));
        const ipp_status_t status = cupsLastError();
        httpClose(http);
        QVERIFY2(status <= IPP_STATUS_OK_EVENTS_COMPLETE, cupsLastErrorString());
    }

    void init() { core::setCurrentLanguage(core::Language::English); }

    void cleanupTestCase()
    {
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000))
                daemon_.kill();
        }
    }

    // The whole job reaches the printer through the scheduler, byte for byte.
    void rawJobReachesThePrinter()
    {
        QSignalSpy received(&printer_, &sim::VirtualReceiptPrinter::jobReceived);
        core::ScaledClock fast(0.01);
        ReceiptJobChain chain;
        core::RecordingPresenter presenter;
        const ReceiptPrintSetup setup{systemReceiptConnections(socket_), &fast, &chain};
        const PixelImage picture = receiptPicture();
        QVERIFY(QCoro::waitFor(enqueueReceiptImagePrint(setup, net::ScreenContext{&presenter, {}}, picture, queue)));
        QVERIFY(presenter.messages.empty());
        QVERIFY2(received.count() == 1 || received.wait(30000), qPrintable(errorLog()));
        const sim::PrintedJob &job = printer_.jobs().back();
        QVERIFY2(job.receipt.ok, qPrintable(job.receipt.error));
        QCOMPARE(job.bytes.size(), qsizetype(55511 + 3 + 3));
        QCOMPARE(job.bytes.left(15), QByteArray::fromHex("1b401b21001d21001c2e1b61311c2e"));
        QVERIFY(job.receipt.cutLast);
        QCOMPARE(job.receipt.image, test::thresholded(escpos::resizeReceiptImage(picture)));
    }

    // A queue that does not exist fails its connect step with the scheduler's reason; a name that
    // is no queue name is refused before it reaches the scheduler.
    void unknownQueuesFailTheConnectStep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such queue") << "NoSuchPrinter" << "no print queue of this name takes jobs (No such file or directory)";
        QTest::newRow("shell text") << "q; touch /tmp/brelo-cups-owned" << "not a printer name";
        QTest::newRow("a path") << "/etc/passwd" << "not a printer name";
    }
    void unknownQueuesFailTheConnectStep()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        auto connection = makeSystemReceiptConnection(socket_);
        QVERIFY(!QCoro::waitFor(connection->connect(name)));
        QCOMPARE(connection->lastError(), reason);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/brelo-cups-owned")));

        core::ScaledClock fast(0.01);
        ReceiptJobChain chain;
        core::RecordingPresenter presenter;
        const ReceiptPrintSetup setup{systemReceiptConnections(socket_), &fast, &chain};
        QVERIFY(!QCoro::waitFor(printReceiptImageEscPos(setup, net::ScreenContext{&presenter, {}}, PixelImage(512, 8), name)));
        QCOMPARE(presenter.messages.size(), size_t(1));
        QVERIFY2(presenter.messages[0].text.startsWith(QStringLiteral("Printing Error: Error Code: 10307 \n connect USB "
                                                                      "receipt printer \"") + name + QStringLiteral("\" failed")),
                 qPrintable(presenter.messages[0].text));
    }

    // The printer list comes from the same scheduler.
    void installedPrintersComeFromTheScheduler()
    {
        // This thread's libcups asks our scheduler, not the machine's.
        cupsSetServer(socket_.toLocal8Bit().constData());
        QVERIFY2(installedPrinterNames().contains(queue), qPrintable(installedPrinterNames().join(',')));
    }

private:
    QString errorLog() const
    {
        QFile f(root_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir root_;
    QString socket_;
    QProcess daemon_;
    sim::VirtualReceiptPrinter printer_;
};

QTEST_MAIN(TestCupsRaw)
#include "tst_cupsraw.moc"
