// A raw receipt job through a real CUPS scheduler: the test starts its own cupsd (cupsfixture.h)
// inside the suite's loopback-only namespace, adds a raw queue whose socket backend dials the
// virtual receipt printer on 127.0.0.1, and prints.
#include "printing/escpos.h"
#include "printing/receiptconnection.h"
#include "printing/receiptprint.h"
#include "cupsfixture.h"
#include "printingtesting.h"
#include "sim/printer/virtualprinter.h"
#include "support/testenv.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <cups/cups.h>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

const QString queue = QStringLiteral("BreloReceipt");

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
        if (const QString why = test::CupsScheduler::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(printer_.listen());
        QVERIFY2(cups_.start(), qPrintable(cups_.output()));
        socket_ = cups_.socket();
        // Set before libcups reads it on any thread (each thread reads it once); no call of this
        // test reaches the machine's scheduler.
        qputenv("CUPS_SERVER", socket_.toLocal8Bit());
        // A raw queue (no driver) that ends at the virtual printer.
        QVERIFY2(cups_.addQueue(queue, QStringLiteral("socket://127.0.0.1:%1").arg(printer_.port())),
                 qPrintable(cups_.lastError()));
    }

    void init() { core::setCurrentLanguage(core::Language::English); }

    void cleanupTestCase() { cups_.stop(); }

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

    // The kiosk names no scheduler: libcups asks the one CUPS_SERVER names, which is how the demo
    // points the kiosk at a scheduler of its own.
    void theSchedulerComesFromTheEnvironment()
    {
        QSignalSpy received(&printer_, &sim::VirtualReceiptPrinter::jobReceived);
        core::ScaledClock fast(0.01);
        ReceiptJobChain chain;
        core::RecordingPresenter presenter;
        const ReceiptPrintSetup setup{systemReceiptConnections(), &fast, &chain};
        const bool printed = QCoro::waitFor(
            enqueueReceiptImagePrint(setup, net::ScreenContext{&presenter, {}}, PixelImage(512, 24), queue));
        QVERIFY(printed);
        QVERIFY(presenter.messages.empty());
        QVERIFY2(received.count() == 1 || received.wait(30000), qPrintable(errorLog()));
        QVERIFY2(printer_.jobs().back().receipt.ok, qPrintable(printer_.jobs().back().receipt.error));
        QCOMPARE(printer_.jobs().back().receipt.image.height(), 24);
    }

    // The printer list comes from the same scheduler.
    void installedPrintersComeFromTheScheduler()
    {
        // This thread's libcups asks our scheduler, not the machine's.
        cupsSetServer(socket_.toLocal8Bit().constData());
        QVERIFY2(installedPrinterNames().contains(queue), qPrintable(installedPrinterNames().join(',')));
    }

private:
    QString errorLog() const { return cups_.errorLog(); }

    test::CupsScheduler cups_;
    QString socket_;
    sim::VirtualReceiptPrinter printer_;
};

QTEST_MAIN(TestCupsRaw)
#include "tst_cupsraw.moc"
