// A saved sale's receipt from design to paper: the print service lays out a receipt design whose
// QR code holds the document number, renders it, and the receipt job sends it over a socket to the
// virtual receipt printer, whose own decoding of the ESC/POS stream is read back with zxing-cpp.
#include "net/sharedcalls.h"
#include "printing/escpos.h"
#include "printing/printservice.h"
#include "printingtesting.h"
#include "socketprinter.h"
#include "sim/printer/virtualprinter.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

// 80 mm at 300 dpi and 400 mm long: 945 x 4725 pixels, 512 x 2560 dots, five bands of 512. The QR
// code sits across the first band boundary (dot row 512 is page point 226.8).
const char *longReceipt = R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":400,"printerDPI":300,
  "defaultTitleFontName":"IRANSans","defaultTitleFontSize":10,"defaultTitleFontColor":4278190080,
  "defaultTextFontName":"IRANSans","defaultTextFontSize":10,"defaultTextFontColor":4278190080,
  "textFields":[{"positionX":60,"positionY":10,"text":"کافه برلو","fontSize":20,"fontWeight":7},
                {"positionX":10,"positionY":900,"text":"با تشکر از خرید شما"}],
  "fieldFields":[{"fieldName":"i|docNumber","positionX":12,"positionY":60},
                 {"fieldName":"i|payable","positionX":12,"positionY":80,"valueType":"m"},
                 {"fieldName":"i|regDate","positionX":12,"positionY":100,"valueType":"d"},
                 {"fieldName":"i|docNumber","positionX":12,"positionY":190,"isBarcode":true,"barcodeHeight":80},
                 {"fieldName":"i|invoiceNumber","positionX":110,"positionY":300,"isBarcode":true,"barcodeType":"code128",
                  "barcodeWidth":100,"barcodeHeight":40,"valueType":"n","showBarcodeText":true}],
  "lineFields":[{"positionX":0,"positionY":130,"thickness":1,"color":4278190080,"horizontal":true}]})";

} // namespace

class TestReceiptRoad : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        folder_ = test::initProcessAppFolder();
        test::loadShippedFonts();
        core::setCurrentLanguage(core::Language::Persian);
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
        net::storeInfoCache() = core::emptyStoreInfo();
    }

    void receiptCodesReadBackFromThePrinter()
    {
        sim::VirtualReceiptPrinter printer;
        QVERIFY(printer.listen());
        QSignalSpy received(&printer, &sim::VirtualReceiptPrinter::jobReceived);
        test::RecordingClock clock;
        ReceiptJobChain chain;
        PrintServiceSetup setup;
        const quint16 port = printer.port();
        setup.receipts = ReceiptPrintSetup{[port] { return std::make_unique<test::SocketReceiptConnection>(port); }, &clock, &chain};
        setup.clock = &clock;
        const PrintService service(setup);

        PrintJob job;
        job.checkPrinter = true;
        job.receiptPrinterName = QStringLiteral("Counter");
        job.rows = std::vector<InvoiceTableRow>{};
        job.values = test::fixtureJson(R"({"docNumber":10428,"invoiceNumber":3051,"payable":1300000,
                                           "regDate":"2024-03-20 14:05:00"})");
        core::RecordingPresenter presenter;
        QCoro::waitFor(service.printDocument(net::ScreenContext{&presenter, {}},
                                             core::printDesignFromJson(test::fixtureJson(longReceipt)), job));
        QVERIFY2(presenter.messages.empty(), presenter.messages.empty() ? "" : qPrintable(presenter.messages[0].text));
        QVERIFY(received.count() == 1 || received.wait(10000));

        const sim::PrintedJob &printed = printer.jobs().front();
        QVERIFY2(printed.receipt.ok, qPrintable(printed.receipt.error));
        QCOMPARE(printed.receipt.widthDots, 512);
        QCOMPARE(printed.receipt.bandHeights, (std::vector<int>{512, 512, 512, 512, 512}));
        QVERIFY(printed.receipt.cutLast);
        QCOMPARE(printed.receipt.feedLines, 3);

        const auto codes = test::readBarcodes(printed.receipt.image);
        QStringList texts;
        for (const auto &c : codes)
            texts << c.format + QLatin1Char('=') + c.text;
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("Code128=3051"), QStringLiteral("QRCode=$10428$")}));
        // Where the design put them: the QR code's centre at (52, 230) points, 2.2575 dots a point.
        const double dotsPerPoint = 512 / 226.77165354330708;
        for (const auto &c : codes) {
            if (c.format != QLatin1String("QRCode"))
                continue;
            QVERIFY2(std::abs(c.centre.x() - 52 * dotsPerPoint) < 6 && std::abs(c.centre.y() - 230 * dotsPerPoint) < 6,
                     qPrintable(QStringLiteral("%1,%2").arg(c.centre.x()).arg(c.centre.y())));
        }
        // For a look by eye: the printed receipt beside the test's log.
        QVERIFY(writeJobFiles(printed, folder_, QStringLiteral("receipt-road")));
    }

private:
    QString folder_;
};

QTEST_MAIN(TestReceiptRoad)
#include "tst_receiptroad.moc"
