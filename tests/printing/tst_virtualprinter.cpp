// The virtual receipt printer's files: the demo points it at one folder run after run, so a new
// run numbers its jobs on after what is there and never writes over an earlier receipt.
#include "printing/escpos.h"
#include "printing/pixelimage.h"
#include "sim/printer/virtualprinter.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo;
using namespace brelo::sim;

namespace {

bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("old") == 3;
}

// One small raster receipt, cut, as the kiosk sends it.
QByteArray receiptJob()
{
    const printing::PixelImage image(512, 16); // transparent black prints black
    return QByteArray::fromHex("1b40") + printing::escpos::imageToEscPosRaster(image) + QByteArray::fromHex("1b64031d5600");
}

} // namespace

class TestVirtualPrinter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initProcessAppFolder(); }

    void jobsAreNumberedOnAfterTheFolder_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("stem");
        QTest::newRow("empty folder") << QStringList{} << "job-1";
        QTest::newRow("after the highest job") << QStringList{"job-1.png", "job-7.json", "job-3.bin"} << "job-8";
        QTest::newRow("other files ignored") << QStringList{"job-x.png", "job-12", "notes-40.png", "job-2.png"} << "job-3";
    }
    void jobsAreNumberedOnAfterTheFolder()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, stem);
        QTemporaryDir folder;
        for (const QString &name : present)
            QVERIFY(touch(folder.filePath(name)));
        VirtualReceiptPrinter printer;
        printer.setOutputFolder(folder.path());
        QVERIFY(printer.listen());
        QCOMPARE(printer.jobFileStem(0), folder.filePath(stem));

        QSignalSpy received(&printer, &VirtualReceiptPrinter::jobReceived);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, printer.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(receiptJob());
        QVERIFY(socket.waitForBytesWritten(5000));
        socket.disconnectFromHost();
        QVERIFY(received.wait(5000));
        QVERIFY2(printer.jobs().back().receipt.ok, qPrintable(printer.jobs().back().receipt.error));
        for (const char *ext : {".bin", ".png", ".json"})
            QVERIFY2(QFile::exists(folder.filePath(stem + QLatin1String(ext))), ext);
        // What was there is left as it was.
        for (const QString &name : present) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
    }
};

QTEST_MAIN(TestVirtualPrinter)
#include "tst_virtualprinter.moc"
