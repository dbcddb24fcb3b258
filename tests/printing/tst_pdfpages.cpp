// Designs as PDF pages: A4 documents cut at the goods lines (1, 30 and 300 rows), the rules for the
// part below the table, refusals of pages that cannot print, text and fonts read back from the
// PDF, A4 tag sheets, and labels whose vector bar codes are read back from the rasterised page;
// then the routes' flows against a printing system that records what it is given.
#include "core/goods.h"
#include "net/sharedcalls.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"
#include "printing/pdfroutes.h"
#include "printing/printservice.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QFile>
#include <QPainter>
#include <QTest>
#include <qcorotask.h>

Q_DECLARE_METATYPE(std::vector<brelo::printing::PageSlice>)
Q_DECLARE_METATYPE(std::optional<bool>)

using namespace brelo;
using namespace brelo::printing;
using test::fixtureJson;

namespace {

// An A4 invoice: 100 points above the table, 80 below; a header of 30 and lines of 24 points; at
// 150 dpi the goods lines start at row (100 + 2 + 30) × 150 / 72 = 275 and are 50 rows apart.
const char *a4Invoice = R"({"printType":"a4Sale","paperW":210,"paperH":297,"printerDPI":150,"leftRightMargin":10,
    "upDownMargin":10,"actualTopSize":100,"actualDownSize":80,"tableDesignModeHeight":50,
    "defaultTextFontName":"IRANSans","defaultTextFontSize":11,"defaultTextFontColor":4278190080,
    "defaultTitleFontName":"IRANSans","defaultTitleFontSize":11,"defaultTitleFontColor":4278190080,
    "table":{"positionY":100,"rowOn":true,"rowFlex":1,"goodsNameOn":true,"goodsNameFlex":5,"countOn":true,
             "unitPriceOn":true,"totalPriceOn":true,"titleFontName":"IRANSans","titleFontSize":10,
             "titleFontColor":4278190080,"titleBackColor":4292927712,"rowFontName":"IRANSans","rowFontSize":10,
             "rowFontColor":4278190080,"rowBackColor":4294309365,"titleHeight":30,"rowHeight":24,"borderThickness":1},
    "textFields":[{"positionX":20,"positionY":20,"text":"فاکتور فروش","fontSize":18}],
    "fieldFields":[{"fieldName":"i|docNumber","positionX":20,"positionY":60},
                   {"fieldName":"i|docNumber","positionX":450,"positionY":10,"isBarcode":true,"barcodeType":"qrCode",
                    "barcodeHeight":70},
                   {"fieldName":"i|payable","positionX":300,"positionY":160,"valueType":"m"}]})";

std::vector<InvoiceTableRow> rowsOf(int count, const QString &name = QStringLiteral("کاپوچینو"))
{
    std::vector<InvoiceTableRow> rows;
    for (int i = 0; i < count; ++i) {
        InvoiceTableRow r;
        r.rowNumber = QString::number(i + 1);
        r.productCode = QStringLiteral("C%1").arg(i + 1);
        r.goodName = name;
        r.count = 2;
        r.unitPrice = 125000;
        r.totalPrice = 250000;
        rows.push_back(r);
    }
    return rows;
}

struct Composed {
    std::shared_ptr<core::PrintDesign> design;
    std::shared_ptr<const PageItem> view;
    PageSource source;
};

Composed compose(const char *json, const std::optional<std::vector<InvoiceTableRow>> &rows,
                 const core::Json &values = fixtureJson(R"({"docNumber":10428,"payable":1300000})"))
{
    Composed c;
    c.design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(core::printDesignFromJson(fixtureJson(json))));
    const LayoutData data{std::nullopt, values, std::nullopt};
    auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, c.design, false, QStringLiteral("fa"), data));
    const PrintService service;
    c.view = service.composeDesignPage(designPageSize(*c.design), *c.design, std::move(placed), rows);
    c.source = PageSource{PixelImage(), c.view, pagePixelRatio(*c.design)};
    return c;
}

// Records what the routes hand to the printing system, and answers as told.
class FakePrinting : public PrintingPlatform {
public:
    struct Job {
        SystemPrinter printer;
        QByteArray pdf;
        std::optional<PageFormat> format;
        bool usePrinterSettings = false;
        QString jobName;
    };
    std::vector<SystemPrinter> installed;
    std::vector<Job> jobs;
    bool answer = true;
    int listed = 0;

    QCoro::Task<std::vector<SystemPrinter>> installedPrinters() override
    {
        ++listed;
        co_return installed;
    }
    QCoro::Task<bool> directPrintPdf(SystemPrinter printer, QByteArray pdf, std::optional<PageFormat> format,
                                     bool usePrinterSettings, QString jobName) override
    {
        jobs.push_back({printer, pdf, format, usePrinterSettings, jobName});
        co_return answer;
    }
    QString lastError() const override { return answer ? QString() : QStringLiteral("the printer is out of paper"); }
};

// The routes with a preview that answers as told.
class Routes : public PdfPageRoutes {
public:
    explicit Routes(std::shared_ptr<PrintingPlatform> p) : PdfPageRoutes(std::move(p)) {}
    std::optional<bool> previewAnswer = false;
    std::vector<QByteArray> previews;
    QCoro::Task<std::optional<bool>> showPreview(net::ScreenContext, QByteArray png, std::optional<QByteArray>) override
    {
        previews.push_back(png);
        co_return previewAnswer;
    }
};

struct Route {
    std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
    Routes routes{printing};
    core::RecordingPresenter presenter;
    bool shown = true;
    std::optional<net::ScreenContext> screen() { return net::ScreenContext{&presenter, [this] { return shown; }}; }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : presenter.messages)
            out << m.title + QStringLiteral(" / ") + m.text;
        return out;
    }
};

// Labels of 40 × 30 mm, three in a row 2 mm apart, at 203 dpi.
const char *labelDesign = R"({"printType":"goodsLabel","paperW":40,"paperH":30,"printerDPI":203,"countInRow":3,"columnSpace":2,
    "defaultTextFontName":"IRANSans","defaultTextFontSize":8,"defaultTextFontColor":4278190080,
    "atbFields":[{"positionX":6,"positionY":3,"atbId":"goodName"},
                 {"positionX":6,"positionY":20,"atbId":"atb|1012","isBarcode":true,"barcodeType":"ean13",
                  "barcodeHeight":40,"showBarcodeText":true,"barcodeTextFontSize":7}]})";

std::vector<core::KioskGood> goods(const QStringList &codes)
{
    core::Json list = core::Json::array();
    int i = 0;
    for (const QString &code : codes) {
        core::Json good = fixtureJson(R"({"groupID":"67a1b2c3d4e5f60100000001","atb|1002":950000})");
        good["goodName"] = QStringLiteral("کالای %1").arg(++i).toStdString();
        good["atb|1012"] = code.toStdString();
        list.push_back(good);
    }
    const auto definitions = core::attributeDefinitionsFromJson(fixtureJson(
        R"([{"groupId":"67a1b2c3d4e5f60000000001","id":"atb|1002","name":"Sale Price","dataType":"decimal","isPrice":true},
            {"groupId":"67a1b2c3d4e5f60000000001","id":"atb|1012","name":"Barcode","dataType":"string"}])"));
    return core::kioskGoodsFromJson(list, definitions);
}

// The EAN-13 of twelve digits: they and their check digit.
QString ean13(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve[i].digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// A picture with a white margin around it: the quiet zone a scanner sees beyond the label.
QImage withMargin(const QImage &picture, int margin)
{
    QImage out(picture.size() + QSize(2 * margin, 2 * margin), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(margin, margin, picture);
    return out;
}

// The label sheet the print service renders: one label page per item, side by side, codes hidden.
Composed labelSheet(const char *json, const std::vector<core::KioskGood> &items)
{
    Composed c;
    c.design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(core::printDesignFromJson(fixtureJson(json))));
    const PrintService service;
    std::vector<PageItemPtr> pages;
    for (const auto &item : items) {
        const LayoutData data{std::nullopt, std::nullopt, item};
        auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, c.design, false, QStringLiteral("fa"), data));
        pages.push_back(service.composeDesignPage(designPageSize(*c.design), *c.design, std::move(placed), std::nullopt, true));
    }
    c.view = composeSheet(std::move(pages), *c.design, designPageSize(*c.design).width(), 0);
    const double ratio = pagePixelRatio(*c.design);
    c.source = PageSource{renderPage(*c.view, ratio), c.view, ratio};
    return c;
}

} // namespace

class TestPdfPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initProcessAppFolder();
        test::loadShippedFonts();
    }
    void init()
    {
        core::setCurrentLanguage(core::Language::Persian);
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
        net::storeInfoCache() = core::emptyStoreInfo();
        test::clearAppLog();
    }

    // A4 pages of 1809 rows (the printable 785.20 points over 538.58 / 1241 points a row): every
    // page but the last ends on a goods line's boundary, and the part below the table starts a
    // page of its own when it fits on one.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("pageEnds");
        // (132 + 24 N + 80) points at 150 dpi, rounded up.
        QTest::newRow("1 row") << 1 << 492 << QList<int>{492};
        // The table ends at row 1775; the page stops 3 rows (the border) below it.
        QTest::newRow("30 rows") << 30 << 1942 << QList<int>{1778, 1942};
        // 30 lines on the first page, 36 on each next one, the last 18 with the part below.
        QTest::newRow("300 rows") << 300 << 15442
                                  << QList<int>{1775, 3575, 5375, 7175, 8975, 10775, 12575, 14375, 15442};
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        QFETCH(QList<int>, pageEnds);
        const Composed c = compose(a4Invoice, rowsOf(rows));
        QCOMPARE(c.source.pixelSize(), QSize(1241, height));
        const CutPoints cuts = a4CutPoints(*c.design, height, size_t(rows));
        QCOMPARE(int(cuts.rows.size()), rows + 1);
        for (int j = 0; j <= rows; ++j)
            QCOMPARE(cuts.rows[size_t(j)], 275 + 50 * j);
        QCOMPARE(cuts.footerHeight, height - (275 + 50 * rows));
        QCOMPARE(cuts.borderHeight, 3);
        // The table's own lines lie exactly on the cut points: its borders add no height.
        const auto &page = dynamic_cast<const BoxItem &>(*c.view);
        const auto *table = dynamic_cast<const InvoicePrintTable *>(page.children()[1].item.get());
        QVERIFY(table);
        QCOMPARE(page.children()[1].topLeft.y() + table->lines()[1].top, 132.0);
        QCOMPARE(table->size().height(), 30.0 + 24 * rows);

        const A4Document document = layoutA4Document(*c.design, c.source, size_t(rows));
        QList<int> ends;
        for (const PageSlice &s : document.slices) {
            QVERIFY(s.rows <= 1809);
            ends << s.top + s.rows;
        }
        QCOMPARE(ends, pageEnds);
        QCOMPARE(pdfPageCount(document.pdf), int(pageEnds.size()));
        // Whole points on the sheet: 595 × 842.
        const QImage first = rasterisePdfPage(document.pdf, 0, 72);
        QVERIFY(qAbs(first.width() - 595) <= 1 && qAbs(first.height() - 842) <= 1);
    }

    // At 300 dpi the same invoice cuts at the same lines: 30 rows end the first page at row 3550,
    // 5 rows of border below the table.
    void pageBreaksAtPrinterResolution()
    {
        QByteArray json(a4Invoice);
        json.replace("\"printerDPI\":150", "\"printerDPI\":300");
        const Composed c = compose(json.constData(), rowsOf(30));
        const A4Document document = layoutA4Document(*c.design, c.source, 30);
        QCOMPARE(document.slices, (std::vector<PageSlice>{{0, 3555}, {3555, 329}}));
    }

    // A design asking for more than 600 dpi is rendered at 600: its cut points fall on that
    // picture's rows, not on rows of a picture twice as tall. No rows or no table: no cut points.
    void cutPointsFollowTheRenderedPicture()
    {
        QByteArray json(a4Invoice);
        json.replace("\"printerDPI\":150", "\"printerDPI\":1200");
        const core::PrintDesign design = core::printDesignFromJson(fixtureJson(json.constData()));
        const CutPoints cuts = a4CutPoints(design, 100000, 2);
        QCOMPARE(cuts.rows, (std::vector<int>{1100, 1300, 1500}));
        QCOMPARE(cuts.borderHeight, 9);
        QVERIFY(a4CutPoints(design, 100000, 0).rows.empty());
        core::PrintDesign noTable = design;
        noTable.table.reset();
        QVERIFY(a4CutPoints(noTable, 100000, 5).rows.empty());
        // Cut points beyond the picture stop at its last row.
        QCOMPARE(a4CutPoints(design, 1200, 2).rows, (std::vector<int>{1100, 1200}));
    }

    // The slicing rule by itself.
    void sliceRules_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("slice");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<int>("footer");
        QTest::addColumn<std::vector<PageSlice>>("pages");
        QTest::newRow("shorter than a page") << 500 << 1000 << QList<int>{100, 200, 300} << 200
                                             << std::vector<PageSlice>{{0, 500}};
        QTest::newRow("no table") << 2500 << 1000 << QList<int>{} << 0
                                  << std::vector<PageSlice>{{0, 1000}, {1000, 1000}, {2000, 500}};
        QTest::newRow("nothing kept together below") << 1500 << 1000 << QList<int>{100, 400, 700, 1000, 1300} << 0
                                                     << std::vector<PageSlice>{{0, 1000}, {1000, 500}};
        QTest::newRow("footer starts its own page") << 1500 << 1000 << QList<int>{100, 400, 700, 900} << 600
                                                    << std::vector<PageSlice>{{0, 905}, {905, 595}};
        QTest::newRow("footer taller than a page") << 2600 << 1000 << QList<int>{100, 400} << 2200
                                                   << std::vector<PageSlice>{{0, 1000}, {1000, 1000}, {2000, 600}};
        QTest::newRow("a line taller than the page") << 2500 << 1000 << QList<int>{100, 1200, 2300} << 200
                                                     << std::vector<PageSlice>{{0, 100}, {100, 1000}, {1100, 100},
                                                                               {1200, 1000}, {2200, 300}};
    }
    void sliceRules()
    {
        QFETCH(int, height);
        QFETCH(int, slice);
        QFETCH(QList<int>, cuts);
        QFETCH(int, footer);
        QFETCH(std::vector<PageSlice>, pages);
        CutPoints points;
        points.rows.assign(cuts.begin(), cuts.end());
        points.footerHeight = footer;
        points.borderHeight = footer > 0 ? 5 : 0;
        QCOMPARE(a4PageSlices(height, slice, points), pages);
    }

    // 210 × 297 mm with 10 mm margins and a picture 2480 pixels wide: pages of 3615 rows.
    void pageSliceOfThePicture()
    {
        core::PrintDesign design = core::printDesignFromJson(fixtureJson(
            R"({"printType":"a4Sale","paperW":210,"paperH":297,"printerDPI":300,"leftRightMargin":10,"upDownMargin":10})"));
        const PixelImage picture(2480, 4000);
        const A4Document document = layoutA4Document(design, pageSourceFor(design, picture, nullptr), 0);
        QCOMPARE(document.slices, (std::vector<PageSlice>{{0, 3615}, {3615, 385}}));
        QCOMPARE(pdfPageCount(document.pdf), 2);
    }

    // A page that cannot print is refused with its reason, never divided by zero or printed blank.
    void pagesThatCannotPrint_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no paper") << R"({"printType":"a4Sale"})" << QSize(100, 100) << "the design's paper size is not above 0";
        QTest::newRow("paper 0 wide") << R"({"printType":"a4Sale","paperW":0,"paperH":297})" << QSize(100, 100)
                                      << "the design's paper size is not above 0";
        QTest::newRow("margins over half the paper")
            << R"({"printType":"a4Sale","paperW":210,"paperH":297,"leftRightMargin":105})" << QSize(100, 100)
            << "the design's margins exceed the printable page size";
        QTest::newRow("up and down margins") << R"({"printType":"a4Sale","paperW":210,"paperH":297,"upDownMargin":200})"
                                             << QSize(100, 100) << "the design's margins exceed the printable page size";
        QTest::newRow("an empty picture") << R"({"printType":"a4Sale","paperW":210,"paperH":297})" << QSize(0, 0)
                                          << "the page has nothing to print";
    }
    void pagesThatCannotPrint()
    {
        QFETCH(QString, design);
        QFETCH(QSize, picture);
        QFETCH(QString, reason);
        auto d = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(design)));
        const PixelImage pixels = picture.isEmpty() ? PixelImage() : PixelImage(picture.width(), picture.height());
        Route r;
        QVERIFY(!QCoro::waitFor(r.routes.printA4Pdf(r.screen(), d, pixels, nullptr, QStringLiteral("HP"), std::nullopt)));
        QVERIFY(r.printing->jobs.empty());
        QCOMPARE(r.messages(), QStringList{QStringLiteral("چاپ / خطای چاپ\n") + reason});
        QVERIFY(r.presenter.messages[0].errorIcon);
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Error: ") + reason));
    }

    // What the PDF says, read back by pdftotext, in either language; every font embedded.
    void textAndFontsReadBack_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QStringList>("texts");
        // Qt's PDF writer maps a glyph back to its letter only through the font's character map:
        // letters the font draws with glyphs it reaches by its shaping rules alone (Vazirmatn's
        // joined pe and some medial teh and yeh) are missing from the extracted text. The printed page is whole; the
        // words here are ones whose glyphs all map back.
        QTest::newRow("Persian") << true
                                 << QStringList{"فاکتور فروش", "ردیف", "نام کالا", "مقدار", "قیمت واحد", "مبلغ کل",
                                                "کیک شکلاتی", "125,000", "250,000", "1,300,000"};
        QTest::newRow("English") << false
                                 << QStringList{"Row", "Product Name", "Quantity", "Unit Price", "Total Amount",
                                                "Cappuccino", "125,000", "250,000", "1,300,000"};
    }
    void textAndFontsReadBack()
    {
        QFETCH(bool, persian);
        QFETCH(QStringList, texts);
        core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
        core::setAppLocale(core::appLocaleForLanguageCode(persian ? QStringLiteral("fa") : QStringLiteral("en")));
        const Composed c = compose(a4Invoice, rowsOf(3, persian ? QStringLiteral("کیک شکلاتی") : QStringLiteral("Cappuccino")));
        const QByteArray pdf = layoutA4Document(*c.design, c.source, 3).pdf;
        const QString text = test::pdfText(pdf);
        for (const QString &t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in: ") + text));
        const auto fonts = test::pdfFonts(pdf);
        QVERIFY(!fonts.empty());
        for (const auto &f : fonts)
            QVERIFY2(f.embedded, qPrintable(f.name));
        // Vector pages: the text is text, not a picture of it.
        QVERIFY(test::popplerTool(QStringLiteral("pdfimages"), {QStringLiteral("-list")}, pdf).count(QLatin1Char('\n')) <= 2);
    }

    // A page cut in two shows each line once: what lies beyond a page's slice is not in it.
    void eachPageHoldsOnlyItsSlice()
    {
        std::vector<InvoiceTableRow> rows = rowsOf(60);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].goodName = QStringLiteral("G%1").arg(i + 1000);
        const Composed named = compose(a4Invoice, rows);
        const A4Document document = layoutA4Document(*named.design, named.source, rows.size());
        QCOMPARE(document.slices.size(), size_t(2));
        const QString first = test::pdfText(document.pdf, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                           QStringLiteral("1")});
        const QString second = test::pdfText(document.pdf, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                            QStringLiteral("2")});
        // 30 lines on the first page, the other 30 on the second.
        QVERIFY2(first.contains(QStringLiteral("G1029")) && !first.contains(QStringLiteral("G1030")), qPrintable(first));
        QVERIFY2(second.contains(QStringLiteral("G1030")) && !second.contains(QStringLiteral("G1029")), qPrintable(second));
        QCOMPARE(first.count(QStringLiteral("G10")), 30);
        QCOMPARE(second.count(QStringLiteral("G10")), 30);
        QVERIFY(!second.contains(QStringLiteral("فاکتور فروش")));
    }

    // The invoice's QR code reads back from the rasterised PDF page.
    void a4BarcodeReadsBack()
    {
        const Composed c = compose(a4Invoice, rowsOf(2));
        const QByteArray pdf = layoutA4Document(*c.design, c.source, 2).pdf;
        const QImage page = rasterisePdfPage(pdf, 0, 150);
        QVERIFY(!page.isNull());
        QStringList read;
        for (const auto &code : test::readBarcodes(page))
            read << code.format + QLatin1Char(':') + code.text;
        QCOMPARE(read, QStringList{QStringLiteral("QRCode:$10428$")});
    }

    // The A4 route prints on the named printer, at the pages' own size with no margins, the
    // printer's settings not used and no job name of its own; a refusal is reported.
    void a4Route()
    {
        const Composed c = compose(a4Invoice, rowsOf(30));
        Route r;
        QVERIFY(QCoro::waitFor(r.routes.printA4Pdf(r.screen(), c.design, PixelImage(), c.view, QStringLiteral("Office"),
                                                   rowsOf(30))));
        QCOMPARE(r.printing->jobs.size(), size_t(1));
        const auto &job = r.printing->jobs[0];
        QCOMPARE(job.printer, (SystemPrinter{QStringLiteral("Office"), QStringLiteral("Office"), false, true}));
        QCOMPARE(job.format->size, designPageSize(*c.design));
        QCOMPARE(job.format->margins, QMarginsF());
        QVERIFY(!job.usePrinterSettings);
        QCOMPARE(job.jobName, QString());
        QCOMPARE(pdfPageCount(job.pdf), 2);
        QVERIFY(r.presenter.messages.empty());
        QCOMPARE(r.printing->listed, 0); // A4 printers are named, not looked up

        r.printing->answer = false;
        QVERIFY(!QCoro::waitFor(r.routes.printA4Pdf(r.screen(), c.design, PixelImage(), c.view, QStringLiteral("Office"),
                                                    rowsOf(30))));
        const QString error = QStringLiteral("directPrintPdf returned false (the printer is out of paper)");
        QCOMPARE(r.messages(), QStringList{QStringLiteral("چاپ / خطای چاپ\n") + error});
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Error: ") + error));
        // Without the screen the failure is only logged.
        r.shown = false;
        QVERIFY(!QCoro::waitFor(r.routes.printA4Pdf(r.screen(), c.design, PixelImage(), c.view, QStringLiteral("Office"),
                                                    rowsOf(30))));
        QCOMPARE(r.presenter.messages.size(), size_t(1));
    }

    // A4 tag sheets: pages of A4 inside the design's margins; the last page holds what is left.
    void tagSheets()
    {
        core::PrintDesign design = core::printDesignFromJson(fixtureJson(
            R"({"printType":"goodsTagA4","paperW":50,"paperH":30,"printerDPI":72,"leftRightMargin":10,"upDownMargin":10})"));
        QCOMPARE(pageFormatForDesign(design),
                 (PageFormat{QSizeF(595.2755905511812, 841.8897637795276), QMarginsF(56.69291338582677, 56.69291338582677,
                                                                                     56.69291338582677, 56.69291338582677)}));
        // 538.58 points wide: a picture of 300 × 1000 rows fills 300 × 785.20 / (538.58 / 300) = 437 rows a page.
        const PixelImage sheet(300, 1000);
        const QByteArray pdf = layoutA4TagSheet(design, pageSourceFor(design, sheet, nullptr));
        QCOMPARE(pdfPageCount(pdf), 3);
        design.isLandscape = true;
        QCOMPARE(pageFormatForDesign(design).size, QSizeF(841.8897637795276, 595.2755905511812));
        QCOMPARE(pdfPageCount(layoutA4TagSheet(design, pageSourceFor(design, sheet, nullptr))), 5);

        design.leftRightMargin = 300;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, layoutA4TagSheet(design, pageSourceFor(design, sheet, nullptr)));
        try {
            layoutA4TagSheet(design, pageSourceFor(design, sheet, nullptr));
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("A4 tag margins exceed the printable page size"));
        }
        // The route: the preview's pages when given, with the A4 format and its 20 mm margins.
        Route r;
        auto d = std::make_shared<core::PrintDesign>(design);
        QVERIFY(!QCoro::waitFor(r.routes.printA4TagPdf(r.screen(), d, sheet, nullptr, std::nullopt, QStringLiteral("T"))));
        QCOMPARE(r.messages(),
                 QStringList{QStringLiteral("چاپ / خطای چاپ\nA4 tag margins exceed the printable page size")});
        QVERIFY(QCoro::waitFor(r.routes.printA4TagPdf(r.screen(), d, sheet, nullptr, pdf, QStringLiteral("T"))));
        QCOMPARE(r.printing->jobs.back().pdf, pdf);
        QCOMPARE(*r.printing->jobs.back().format, pageFormatForDesign(design));
        QVERIFY(!r.printing->jobs.back().usePrinterSettings);
    }

    // 40 mm labels, three in a row 2 mm apart: a page of 351.50 × 85.04 points; bar codes 271
    // printer dots (96.12 points) wide, centred in their labels; the third at 2 × 119.06 + (113.39 − w) / 2.
    void labelGeometry()
    {
        const core::PrintDesign design = core::printDesignFromJson(fixtureJson(labelDesign));
        const QSizeF page = labelPageSize(design);
        QVERIFY(qAbs(page.width() - 351.496) < 0.01 && qAbs(page.height() - 85.039) < 0.01);
        const auto codes = labelBarcodes(design, goods({"626123450001", "626123450002", "626123450003"}));
        QCOMPARE(codes.size(), size_t(3));
        const double w = 271 * 72.0 / 203;
        const double label = 40 * 72 / 25.4;
        const double gap = 2 * 72 / 25.4;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(qAbs(codes[size_t(i)].box.x() - (i * (label + gap) + (label - w) / 2)) < 1e-9);
            QCOMPARE(codes[size_t(i)].box.width(), w);
            QCOMPARE(codes[size_t(i)].box.top(), 20.0);
            QCOMPARE(codes[size_t(i)].box.height(), 40.0);
            QCOMPARE(codes[size_t(i)].page, 0);
        }
        QVERIFY(qAbs(codes[2].box.x() - (2 * 119.055 + (113.386 - 96.118) / 2)) < 0.01);
        // Paper too narrow for the margins: a fixed 10 mm.
        core::PrintDesign narrow = design;
        narrow.paperW = 6;
        QCOMPARE(labelBarcodes(narrow, goods({"1"}))[0].box.width(), 28.35);
    }

    // The label PDF's bar codes read back from the rasterised page, each in its own label.
    void labelBarcodesReadBack()
    {
        const auto items = goods({"626123450001", "۶۲۶۱۲۳۴۵۰۰۰۲", "626123450003"});
        const Composed c = labelSheet(labelDesign, items);
        const LabelDocument document = layoutLabelDocument(*c.design, c.source, items);
        QCOMPARE(document.pageCount, 1);
        const QImage page = rasterisePdfPage(document.pdf, 0, 203);
        QVERIFY(qAbs(page.width() - 992) <= 3 && qAbs(page.height() - 240) <= 3);
        const double dotsPerPoint = 203.0 / 72;
        const QStringList expected{ean13("626123450001"), ean13("626123450002"), ean13("626123450003")};
        constexpr int margin = 40;
        for (int i = 0; i < 3; ++i) {
            const int left = int(i * (40 + 2) / 25.4 * 203);
            const QImage label = withMargin(page.copy(left, 0, int(40 / 25.4 * 203), page.height()), margin);
            const auto read = test::readBarcodes(label);
            QCOMPARE(read.size(), size_t(1));
            QCOMPARE(read[0].format, QStringLiteral("EAN-13"));
            QCOMPARE(read[0].text, expected[i]);
            // Centred in its label, where the overlay was placed.
            const double centre = document.barcodes[size_t(i)].box.center().x() * dotsPerPoint - left + margin;
            QVERIFY2(qAbs(read[0].centre.x() - centre) < 8, qPrintable(QString::number(read[0].centre.x())));
            QVERIFY(qAbs(read[0].centre.x() - margin - 40 / 25.4 * 203 / 2) < 8);
        }
        // The goods names come from the sheet's view, as text.
        const QString text = test::pdfText(document.pdf);
        QVERIFY2(text.contains(QStringLiteral("کالای 1")) && text.contains(QStringLiteral("کالای 3")), qPrintable(text));
    }

    // More items than a row holds: a page per row of labels, each as high as a label.
    void labelRowsGetPagesOfTheirOwn()
    {
        const auto items = goods({"1", "2", "3", "4"});
        const Composed c = labelSheet(labelDesign, items);
        const LabelDocument document = layoutLabelDocument(*c.design, c.source, items);
        QCOMPARE(document.pageCount, 2);
        QCOMPARE(pdfPageCount(document.pdf), 2);
        QCOMPARE(document.barcodes[3].page, 1);
        QCOMPARE(document.barcodes[3].box.x(), document.barcodes[0].box.x());
        const auto read = test::readBarcodes(rasterisePdfPage(document.pdf, 1, 203));
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].text, ean13("000000000004"));
    }

    // Values an EAN-13 encoder refuses: the sign is cleaned off; a code that still cannot be made is
    // left out of its label, and the labels print.
    void refusedLabelCodesAreLeftOut()
    {
        const auto items = goods({"-42", "4006381333932", "12345678901234"});
        const Composed c = labelSheet(labelDesign, items);
        Route r;
        QVERIFY(QCoro::waitFor(r.routes.printGoodsLabels(c.source.pixels, c.view, r.screen(), c.design, items,
                                                         QStringLiteral("Zebra"), false)) == false);
        // (no such printer installed; the document itself was made)
        QVERIFY(test::readAppLog().contains(QStringLiteral("Printer not found: Zebra")));
        const LabelDocument document = layoutLabelDocument(*c.design, c.source, items);
        QCOMPARE(document.barcodes[0].data, QStringLiteral("000000000042"));
        QVERIFY(document.barcodes[0].modules);
        QVERIFY(!document.barcodes[1].modules); // a wrong check digit
        QVERIFY(!document.barcodes[2].modules); // fourteen digits
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Barcode Exception: ")));
        const auto read = test::readBarcodes(rasterisePdfPage(document.pdf, 0, 203));
        QCOMPARE(read.size(), size_t(1));
        QCOMPARE(read[0].text, ean13("000000000042"));
    }

    // A QR code on the goods name carries the name; an empty type on a price is a Code 128.
    void labelCodeKinds()
    {
        const char *design = R"({"printType":"goodsLabel","paperW":50,"paperH":40,"printerDPI":300,
            "atbFields":[{"positionX":0,"positionY":2,"atbId":"goodName","isBarcode":true,"barcodeHeight":50},
                         {"positionX":0,"positionY":60,"atbId":"atb|1002","isBarcode":true,"barcodeHeight":40}]})";
        const auto items = goods({"1"});
        const Composed c = labelSheet(design, items);
        const LabelDocument document = layoutLabelDocument(*c.design, c.source, items);
        QCOMPARE(document.barcodes[0].type, core::MyBarcodeType::qrCode);
        QCOMPARE(document.barcodes[1].type, core::MyBarcodeType::code128);
        QStringList read;
        for (const auto &code : test::readBarcodes(rasterisePdfPage(document.pdf, 0, 300)))
            read << code.format + QLatin1Char(':') + code.text;
        read.sort();
        QCOMPARE(read, (QStringList{QStringLiteral("Code128:950000"), QStringLiteral("QRCode:کالای 1")}));
        // A type that names no symbology is the design's fault: the job fails and says so.
        const char *wrong = R"({"printType":"goodsLabel","paperW":50,"paperH":40,"printerDPI":300,
            "atbFields":[{"positionX":0,"positionY":2,"atbId":"goodName","isBarcode":true,"barcodeType":"upc"}]})";
        const Composed w = labelSheet(wrong, items);
        Route r;
        QVERIFY(!QCoro::waitFor(r.routes.printGoodsLabels(w.source.pixels, w.view, r.screen(), w.design, items,
                                                          QStringLiteral("Zebra"), false)));
        QCOMPARE(r.messages(), QStringList{QStringLiteral("چاپ / خطای چاپ\n\"upc\" is not a barcode type")});
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Label Error: \"upc\" is not a barcode type")));
    }

    // Printing labels: the installed printer of that name, the job "Label Print", the printer's own
    // settings; the preview first when asked, and its print action afterwards.
    void labelFlows_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("logged");
        QTest::newRow("printed") << false << std::optional<bool>() << "Zebra" << true << true << 1 << QStringList{} << "";
        QTest::newRow("refused") << false << std::optional<bool>() << "Zebra" << false << false << 1
                                 << QStringList{"چاپ / خطای چاپ\ndirectPrintPdf returned false (the printer is out of paper)"}
                                 << "Print Label Error: directPrintPdf returned false";
        QTest::newRow("not installed") << false << std::optional<bool>() << "Brother" << true << false << 0
                                       << QStringList{"چاپ / خطای چاپ\nPrinter not found: Brother"}
                                       << "Print Label Error: Printer not found: Brother";
        QTest::newRow("no printer named") << false << std::optional<bool>() << "" << true << false << 0
                                          << QStringList{"چاپ / چاپگر لیبل مشخص نشده است!"} << "";
        QTest::newRow("preview closed") << true << std::optional<bool>(false) << "Zebra" << true << true << 0
                                        << QStringList{} << "";
        QTest::newRow("printed from the preview") << true << std::optional<bool>(true) << "Zebra" << true << true << 1
                                                  << QStringList{} << "";
        QTest::newRow("preview's print with no printer") << true << std::optional<bool>(true) << "" << true << true << 0
                                                         << QStringList{"چاپ / چاپگر لیبل مشخص نشده است!"} << "";
        QTest::newRow("no preview to show") << true << std::optional<bool>() << "Zebra" << true << false << 0
                                            << QStringList{} << "Print preview is not available";
    }
    void labelFlows()
    {
        QFETCH(bool, preview);
        QFETCH(std::optional<bool>, answer);
        QFETCH(QString, printer);
        QFETCH(bool, accepted);
        QFETCH(bool, result);
        QFETCH(int, jobs);
        QFETCH(QStringList, messages);
        QFETCH(QString, logged);
        const auto items = goods({"626123450001"});
        const Composed c = labelSheet(labelDesign, items);
        Route r;
        r.routes.previewAnswer = answer;
        r.printing->answer = accepted;
        r.printing->installed = {{QStringLiteral("HP"), QStringLiteral("HP")}, {QStringLiteral("Zebra"), QStringLiteral("Zebra")}};
        QCOMPARE(QCoro::waitFor(r.routes.printGoodsLabels(c.source.pixels, c.view, r.screen(), c.design, items, printer,
                                                          preview)),
                 result);
        QCOMPARE(int(r.printing->jobs.size()), jobs);
        QCOMPARE(r.messages(), messages);
        if (!logged.isEmpty())
            QVERIFY2(test::readAppLog().contains(logged), qPrintable(test::readAppLog()));
        if (jobs) {
            const auto &job = r.printing->jobs[0];
            QCOMPARE(job.printer.name, QStringLiteral("Zebra"));
            QCOMPARE(job.jobName, QStringLiteral("Label Print"));
            QVERIFY(job.usePrinterSettings);
            QVERIFY(!job.format);
            QCOMPARE(pdfPageCount(job.pdf), 1);
        }
        if (preview) {
            QCOMPARE(r.routes.previews.size(), size_t(1));
            // Page 1 at the printer's resolution.
            const PixelImage png = decodePng(r.routes.previews[0]);
            QVERIFY(qAbs(png.width() - 992) <= 3 && qAbs(png.height() - 240) <= 3);
        }
    }

    // Without the screen a label preview shows nothing and ends well.
    void labelPreviewWithoutScreen()
    {
        const auto items = goods({"1"});
        const Composed c = labelSheet(labelDesign, items);
        Route r;
        r.shown = false;
        QVERIFY(QCoro::waitFor(r.routes.printGoodsLabels(c.source.pixels, c.view, r.screen(), c.design, items,
                                                         QStringLiteral("Zebra"), true)));
        QVERIFY(r.routes.previews.empty() && r.printing->jobs.empty() && r.presenter.messages.empty());
    }

    // A label design without paper is refused with its reason.
    void labelsWithoutPaper()
    {
        const auto items = goods({"1"});
        Composed c = labelSheet(labelDesign, items);
        c.design->paperW = 0;
        Route r;
        QVERIFY(!QCoro::waitFor(r.routes.printGoodsLabels(c.source.pixels, c.view, r.screen(), c.design, items,
                                                          QStringLiteral("Zebra"), false)));
        QCOMPARE(r.messages(), QStringList{QStringLiteral("چاپ / خطای چاپ\nthe design's paper size is not above 0")});
        QVERIFY(r.printing->jobs.empty());
    }
};

QTEST_MAIN(TestPdfPages)
#include "tst_pdfpages.moc"
