// PDF pages through a real CUPS scheduler: the test's own cupsd (cupsfixture.h) with a cups-pdf
// queue, whose backend writes every job it prints as a PDF file into a folder of the test. The
// backend reads its settings from one fixed path; the scheduler runs in a mount namespace of its
// own where the test's settings file is bound over that path, so the machine's is never touched.
#include "core/goods.h"
#include "net/sharedcalls.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"
#include "printing/pdfroutes.h"
#include "printing/printservice.h"
#include "cupsfixture.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <qcorotask.h>
#include <sched.h>
#include <sys/mount.h>

using namespace brelo;
using namespace brelo::printing;
using test::fixtureJson;

namespace {

const QString queue = QStringLiteral("BreloPDF");
const char *backend = "/usr/lib/cups/backend/cups-pdf";
const char *ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char *backendSettings = "/etc/cups/cups-pdf.conf";

const char *invoice = R"({"printType":"a4Sale","paperW":210,"paperH":297,"printerDPI":150,"leftRightMargin":10,
    "upDownMargin":10,"actualTopSize":100,"actualDownSize":80,"tableDesignModeHeight":50,
    "defaultTextFontName":"IRANSans","defaultTextFontSize":11,"defaultTextFontColor":4278190080,
    "table":{"positionY":100,"rowOn":true,"goodsNameOn":true,"goodsNameFlex":5,"countOn":true,"totalPriceOn":true,
             "titleFontName":"IRANSans","titleFontSize":10,"titleFontColor":4278190080,"titleBackColor":4292927712,
             "rowFontName":"IRANSans","rowFontSize":10,"rowFontColor":4278190080,"rowBackColor":4294309365,
             "titleHeight":30,"rowHeight":24},
    "textFields":[{"positionX":20,"positionY":20,"text":"فاکتور فروش","fontSize":18}],
    "fieldFields":[{"fieldName":"i|docNumber","positionX":480,"positionY":10,"isBarcode":true,"barcodeType":"qrCode",
                    "barcodeHeight":70}]})";

// The box around a page's dark pixels.
QRect inkBox(const QImage &grey)
{
    QRect box;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TestCupsPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initProcessAppFolder();
        test::loadShippedFonts();
        if (const QString why = test::CupsScheduler::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (!QFile::exists(QString::fromLatin1(backend)) || !QFile::exists(QString::fromLatin1(ppd)) ||
            !QFile::exists(QString::fromLatin1(backendSettings)))
            QSKIP("cups-pdf is not installed (scripts/setup installs printer-driver-cups-pdf)");
        const QString root = cups_.root();
        out_ = root + QStringLiteral("/pdf-out");
        for (const QString &dir : {out_, root + QStringLiteral("/pdf-spool")}) {
            QVERIFY(QDir().mkpath(dir));
            QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
        }
        settings_ = (root + QStringLiteral("/cups-pdf.conf")).toLocal8Bit();
        QVERIFY(test::CupsScheduler::writeText(QString::fromLocal8Bit(settings_), QStringLiteral(
            "Out %1\nAnonDirName %1\nSpool %2/pdf-spool\nLog %2/log\nLogType 1\nGrp root\nLabel 0\nTitlePref 0\n"
            "GSTmp %2/tmp\nUserUMask 0000\nAnonUMask 0000\n").arg(out_, root)));
        const QByteArray settings = settings_;
        // In the scheduler's process only, before it starts: a mount namespace of its own, with the
        // test's backend settings over the machine's. Without it the scheduler must not run.
        const auto ownSettings = [settings] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(settings.constData(), backendSettings, nullptr, MS_BIND, nullptr) != 0)
                ::_exit(97);
        };
        QVERIFY2(cups_.start(ownSettings), qPrintable(cups_.output()));
        QVERIFY2(cups_.addQueue(queue, QStringLiteral("cups-pdf:/"), QString::fromLatin1(ppd)), qPrintable(cups_.lastError()));
        printing_ = makeCupsPrinting(cups_.socket());
    }
    void cleanupTestCase() { cups_.stop(); }
    void init() { core::setCurrentLanguage(core::Language::English); }

    void theQueueIsListed()
    {
        const auto printers = QCoro::waitFor(printing_->installedPrinters());
        QCOMPARE(printers.size(), size_t(1));
        QCOMPARE(printers[0], (SystemPrinter{queue, queue, false, true}));
    }

    // An A4 invoice of two pages leaves the queue as two A4 pages, its content where it was sent.
    void anInvoiceComesOutOfTheQueue()
    {
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("en")));
        auto design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(core::printDesignFromJson(fixtureJson(invoice))));
        const LayoutData data{std::nullopt, fixtureJson(R"({"docNumber":10428})"), std::nullopt};
        auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, design, false, QStringLiteral("en"), data));
        std::vector<InvoiceTableRow> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back({QString::number(i + 1), {}, QStringLiteral("Espresso %1").arg(i + 1), 1, 0, 0, 0, 0, 0, 0, 95000});
        const PrintService service;
        std::shared_ptr<const PageItem> view = service.composeDesignPage(designPageSize(*design), *design, placed, rows);
        core::RecordingPresenter presenter;
        PdfPageRoutes routes(printing_);
        QVERIFY(QCoro::waitFor(routes.printA4Pdf(net::ScreenContext{&presenter, {}}, design, PixelImage(), view, queue, rows)));
        QVERIFY(presenter.messages.empty());
        const QByteArray printed = waitForOutput(1);
        QVERIFY2(!printed.isEmpty(), qPrintable(cups_.errorLog()));
        QVERIFY2(pdfPageCount(printed) == 2, qPrintable(backendLog()));
        const QImage first = rasterisePdfPage(printed, 0, 150);
        QVERIFY(qAbs(first.width() - 1240) <= 2 && qAbs(first.height() - 1754) <= 2); // A4
        QStringList codes;
        for (const auto &code : test::readBarcodes(first))
            codes << code.text;
        QCOMPARE(codes, QStringList{QStringLiteral("$10428$")});
        // The printing system redraws the pages (the PDF cups-pdf writes has no text layer left), so
        // what came out is compared as a picture with what went in.
        const QByteArray sent = layoutA4Document(*design, PageSource{PixelImage(), view, pagePixelRatio(*design)},
                                                 rows.size()).pdf;
        for (int page = 0; page < 2; ++page) {
            const QImage in = rasterisePdfPage(sent, page, 50).convertToFormat(QImage::Format_Grayscale8);
            const QImage out = rasterisePdfPage(printed, page, 50).convertToFormat(QImage::Format_Grayscale8);
            QVERIFY(qAbs(in.width() - out.width()) <= 1 && qAbs(in.height() - out.height()) <= 1);
            // Printed at its own size: the content's box stays where it was, not shrunk or moved.
            const QRect sentBox = inkBox(in);
            const QRect printedBox = inkBox(out);
            QVERIFY(sentBox.width() > in.width() / 2);
            for (const int edge : {sentBox.left() - printedBox.left(), sentBox.top() - printedBox.top(),
                                   sentBox.right() - printedBox.right(), sentBox.bottom() - printedBox.bottom()})
                QVERIFY2(qAbs(edge) <= 3, qPrintable(QStringLiteral("%1 against %2").arg(printedBox.width()).arg(sentBox.width())));
        }
        for (const auto &font : test::pdfFonts(printed))
            QVERIFY2(font.embedded, qPrintable(font.name));
    }

    // Labels print under their own job name; their bar codes survive the printing system.
    void labelsComeOutWithTheirJobName()
    {
        const auto items = core::kioskGoodsFromJson(
            fixtureJson(R"([{"groupID":"67a1b2c3d4e5f60100000001","goodName":"Tea","atb|1012":"626123450004"}])"),
            core::attributeDefinitionsFromJson(fixtureJson(
                R"([{"groupId":"67a1b2c3d4e5f60000000001","id":"atb|1012","name":"Barcode","dataType":"string"}])")));
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(
            R"({"printType":"goodsLabel","paperW":50,"paperH":30,"printerDPI":203,
                "atbFields":[{"positionX":0,"positionY":15,"atbId":"atb|1012","isBarcode":true,"barcodeType":"ean13",
                              "barcodeHeight":45}]})")));
        const PixelImage blank(399, 240);
        core::RecordingPresenter presenter;
        PdfPageRoutes routes(printing_);
        QVERIFY(QCoro::waitFor(routes.printGoodsLabels(blank, nullptr, net::ScreenContext{&presenter, {}}, design, items,
                                                       queue, false)));
        const QByteArray printed = waitForOutput(2);
        QVERIFY2(!printed.isEmpty(), qPrintable(cups_.errorLog()));
        QVERIFY2(lastFile_.contains(QStringLiteral("Label_Print")), qPrintable(lastFile_ + backendLog()));
        const auto read = test::readBarcodes(rasterisePdfPage(printed, 0, 300));
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].text, QStringLiteral("6261234500047"));
    }

    // Names that are no queue are refused before or by the scheduler, and nothing prints.
    void namesThatAreNoQueue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such queue") << "NoSuchPrinter" << "no print queue of this name takes jobs";
        QTest::newRow("shell text") << "q; touch /tmp/brelo-cups-pdf-owned" << "not a printer name";
        QTest::newRow("a path") << "../../etc/passwd" << "not a printer name";
    }
    void namesThatAreNoQueue()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(!QCoro::waitFor(printing_->directPrintPdf({name, name}, QByteArrayLiteral("%PDF-1.4\n"), std::nullopt, true,
                                                          QStringLiteral("x"))));
        QVERIFY2(printing_->lastError().startsWith(reason), qPrintable(printing_->lastError()));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/brelo-cups-pdf-owned")));
    }

private:
    QString backendLog() const
    {
        QString all;
        for (const QString &name : QDir(cups_.root() + QStringLiteral("/log")).entryList(QDir::Files)) {
            QFile f(cups_.root() + QStringLiteral("/log/") + name);
            if (f.open(QIODevice::ReadOnly))
                all += QStringLiteral("\n== ") + name + QStringLiteral("\n") + QString::fromUtf8(f.readAll().right(3000));
        }
        return all;
    }

    // The count-th file the backend wrote, once it is complete.
    QByteArray waitForOutput(int count)
    {
        QStringList files;
        for (int i = 0; i < 1200; ++i) {
            files = QDir(out_).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
            if (files.size() >= count) {
                QFile f(QDir(out_).filePath(files[count - 1]));
                // The backend writes through its own spool and renames: a file here is whole once
                // the PDF's end marker is in.
                if (f.open(QIODevice::ReadOnly)) {
                    const QByteArray bytes = f.readAll();
                    if (bytes.trimmed().endsWith("%%EOF")) {
                        lastFile_ = files[count - 1];
                        return bytes;
                    }
                }
            }
            QTest::qWait(50);
        }
        return {};
    }

    test::CupsScheduler cups_;
    QString out_;
    QByteArray settings_;
    QString lastFile_;
    std::shared_ptr<PrintingPlatform> printing_;
};

QTEST_MAIN(TestCupsPdf)
#include "tst_cupspdf.moc"
