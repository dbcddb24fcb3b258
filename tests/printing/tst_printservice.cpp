// The print service: composing the page (layers, the bands around a goods table, tag sheets),
// rendering within the limits, the printer chooser and its messages, the preview flow, the error
// codes, tags one job at a time, and the base routes that print nothing.
#include "core/dialogpresenter.h"
#include "net/sharedcalls.h"
#include "printing/pagerender.h"
#include "printing/printservice.h"
#include "printingtesting.h"
#include "sim/printer/escposdecoder.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <qcorotask.h>

// previewFlow_data puts std::optional<bool> in a test column and QFETCH reads it back. Both go
// through the meta-type system, so the type has to be declared here, outside any namespace and
// ahead of that use.
Q_DECLARE_METATYPE(std::optional<bool>)

using namespace brelo;
using namespace brelo::printing;
using test::fixtureJson;

namespace {

// Records what reaches the page routes and the preview, and answers as told.
class FakeRoutes : public PageRoutes {
public:
    // One entry per route call. The image is kept as its pixel size only, since the tests compare
    // sizes; preview stays false for the routes that are not given such a flag.
    struct Call {
        QString route;
        QString printer;
        QSize image;
        bool preview = false;
    };
    std::vector<Call> calls;
    std::vector<QByteArray> previews;
    // The answer handed back for every preview: false stands for a dialog closed without printing,
    // true for its print button. The false default means a test that forgets to set it stops at
    // the preview.
    std::optional<bool> previewAnswer = false;
    bool answer = true;

    QCoro::Task<bool> printA4Pdf(std::optional<net::ScreenContext>, std::shared_ptr<core::PrintDesign>, PixelImage image,
                                 std::shared_ptr<const PageItem>, QString printer,
                                 std::optional<std::vector<InvoiceTableRow>>) override
    {
        calls.push_back({QStringLiteral("A"), printer, QSize(image.width(), image.height())});
        co_return answer;
    }
    // Returns only a PDF header, not a document. That is enough for tests that check the call and
    // the image size, but not for one that would read pages from it.
    QByteArray layoutA4TagPages(const core::PrintDesign &, const PixelImage &image, std::shared_ptr<const PageItem>) override
    {
        calls.push_back({QStringLiteral("T4 pages"), QString(), QSize(image.width(), image.height())});
        return QByteArrayLiteral("%PDF-1.4");
    }
    QCoro::Task<bool> printGoodsLabels(PixelImage image, std::shared_ptr<const PageItem>, std::optional<net::ScreenContext>,
                                       std::shared_ptr<core::PrintDesign>,
                                       std::optional<std::vector<core::KioskGood>>, QString printer, bool preview) override
    {
        calls.push_back({QStringLiteral("L"), printer, QSize(image.width(), image.height()), preview});
        co_return answer;
    }
    // Keeps the encoded picture, so a test can decode it and check the rendered size, and counts
    // previews by the length of the list.
    QCoro::Task<std::optional<bool>> showPreview(net::ScreenContext, QByteArray png, std::optional<QByteArray>) override
    {
        previews.push_back(png);
        co_return previewAnswer;
    }
};

// A goods table of a fixed height, as wide as the page.
GoodsTableViewBuilder fixedTable(double height)
{
    // The height is captured by value because the builder runs long after fixedTable has returned.
    // The rows are ignored, which keeps the band arithmetic in the tests independent of how a real
    // table is laid out.
    return [height](const DesignPlacedElement &table, const std::optional<std::vector<InvoiceTableRow>> &,
                    Qt::LayoutDirection) -> PageItemPtr {
        return std::make_unique<EmptyItem>(QSizeF(table.pageSize.width(), height));
    };
}

// The name is what tells two goods apart on a printed tag. The attributes are set to an empty
// list, which is not the same as leaving the optional unset.
core::KioskGood item(const QString &name)
{
    core::KioskGood g;
    g.goodName = name;
    g.attributes = std::vector<core::AttributeDefinition>{};
    return g;
}

struct Service {
    test::RecordingClock clock;
    test::FakePrinter printer;
    ReceiptJobChain chain;
    core::RecordingPresenter presenter;
    std::shared_ptr<FakeRoutes> routes = std::make_shared<FakeRoutes>();
    bool shown = true;
    PrintService service;

    // With fakeRoutes false the setup's pageRoutes is left at its default, which is how the tests
    // reach the behaviour of the base routes. An empty table builder likewise leaves the service
    // without a goods table view.
    explicit Service(GoodsTableViewBuilder table = {}, bool fakeRoutes = true)
        : service([&] {
              // The printer, the receipt setup and the service share one recording clock, so
              // clock.waits lists the pauses of all of them in the order they happened.
              printer.clock = &clock;
              PrintServiceSetup s;
              s.receipts = ReceiptPrintSetup{printer.factory(), &clock, &chain};
              if (fakeRoutes)
                  s.pageRoutes = routes;
              s.tableView = std::move(table);
              s.clock = &clock;
              return s;
          }())
    {
    }
    // The callback reads shown each time it is asked rather than when the context is made. It
    // captures this, so the context must not outlive the Service.
    std::optional<net::ScreenContext> screen() { return net::ScreenContext{&presenter, [this] { return shown; }}; }
    // Runs the whole print to its end before returning, so a test can check jobs, messages and
    // waits on the next line. Passing withScreen false gives the service no context at all, not a
    // context whose screen is hidden.
    void print(const char *design, PrintJob job, bool withScreen = true)
    {
        QCoro::waitFor(service.printDocument(withScreen ? screen() : std::nullopt,
                                             core::printDesignFromJson(fixtureJson(design)), std::move(job)));
    }
    // Joins title and text so one comparison covers both, as in "Print / The A4 printer is not
    // specified!". The icon is not part of it and is checked separately.
    QStringList messages() const
    {
        QStringList out;
        for (const auto &m : presenter.messages)
            out << m.title + QStringLiteral(" / ") + m.text;
        return out;
    }
};

// Rows are present but empty, and that is deliberate: a receipt with unset rows prints nothing, as
// nothingWithoutRowsOrItems shows, while an empty list still prints. An empty printer name here
// leads to the missing printer message.
PrintJob receiptJob(const QString &printer = QStringLiteral("R1"))
{
    PrintJob job;
    job.checkPrinter = true;
    job.receiptPrinterName = printer;
    job.rows = std::vector<InvoiceTableRow>{};
    job.values = fixtureJson(R"({"docNumber":12})");
    return job;
}

// A design without a goods table, so it prints with a Service that has no table builder.
const char *receipt = R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":60,"printerDPI":203,
    "textFields":[{"positionX":10,"positionY":10,"text":"کافه"}]})";

// The child of a box at index i, as a given item type.
template <typename T>
const T *child(const BoxItem &box, size_t i)
{
    // Gives null both for an index past the end and for an item of another type. The pointer is
    // borrowed: the box keeps the item, so the page must stay alive while it is used.
    return i < box.children().size() ? dynamic_cast<const T *>(box.children()[i].item.get()) : nullptr;
}

} // namespace

class TestPrintService : public QObject {
    Q_OBJECT
private slots:
    // Fonts are loaded once for all tests because text is measured and drawn with them. The app
    // folder comes first since the tests read the log back.
    void initTestCase()
    {
        test::initProcessAppFolder();
        test::loadShippedFonts();
    }
    // Language, locale, store info and log are shared by the whole process, so they are put back
    // before each test and each data row. The message checks need English, and
    // choosesThePrinterByKind needs a log that starts out empty.
    void init()
    {
        core::setCurrentLanguage(core::Language::English);
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
        net::storeInfoCache() = core::emptyStoreInfo();
        test::clearAppLog();
    }

    // Table 300 high below a band of 120 and above one of 80: 120 + 2 + 300 + 80 = 502, and an
    // element designed at y 250 lands at 250 - 109 - 120 = 21 in the bottom band.
    void composesBandsAroundTheTable()
    {
        Service s(fixedTable(300));
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(
            R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":100,"actualTopSize":120,"actualDownSize":80,
                "table":{"positionY":120,"titleFontName":"A","titleFontSize":8,"titleFontColor":1,"titleBackColor":2,
                         "rowFontName":"B","rowFontSize":8,"rowFontColor":3,"rowBackColor":4},
                "textFields":[{"positionX":10,"positionY":50,"text":"above"},{"positionX":11,"positionY":250,"text":"below"},
                              {"positionX":12,"positionY":120,"text":"at the table"}],
                "rectangleFields":[{"positionX":5,"positionY":10,"thickness":1,"color":4278190080,"width":20,"height":20,"radius":0}],
                "lineFields":[{"positionX":0,"positionY":30,"thickness":1,"color":4278190080,"horizontal":true},
                              {"positionX":0,"positionY":300,"thickness":1,"color":4278190080,"horizontal":true}]})")));
        // Layout and composition are two steps: the fields are first placed as items, then
        // composeDesignPage arranges those placed items around the table. Calling them directly
        // lets the test look at the item tree without rendering.
        const auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, design, false, QStringLiteral("fa")));
        const auto page = s.service.composeDesignPage(designPageSize(*design), *design, placed, std::nullopt);
        // The width is 80 mm in points, 80 × 72 / 25.4 = 226.77. The height comes from the bands
        // and the table, not from the paper: 100 mm would have given 283.46.
        QCOMPARE(page->size(), QSizeF(226.77165354330708, 502));
        const auto &box = dynamic_cast<const BoxItem &>(*page);
        // Rectangles above, 2 points down; then the top band, the table, the bottom band.
        QCOMPARE(box.children().size(), size_t(4));
        // Rectangles are children of the page itself and not of a band, so their position is
        // counted from the top of the page: 10 + 2 = 12.
        QCOMPARE(box.children()[0].topLeft, QPointF(5, 12));
        const auto *top = child<BoxItem>(box, 1);
        QCOMPARE(top->size(), QSizeF(226.77165354330708, 120));
        QCOMPARE(top->children()[0].topLeft, QPointF(0, 32)); // the line above, lowered
        QCOMPARE(top->children()[1].topLeft, QPointF(10, 50));
        // The table starts 2 points below the top band, at 120 + 2 = 122. The bottom band follows
        // it without a gap, at 122 + 300 = 422.
        QCOMPARE(box.children()[2].topLeft, QPointF(0, 122));
        QCOMPARE(box.children()[2].item->size().height(), 300.0);
        const auto *bottom = child<BoxItem>(box, 3);
        QCOMPARE(box.children()[3].topLeft, QPointF(0, 422));
        QCOMPARE(bottom->size().height(), 80.0);
        // Positions in the bottom band are counted from the band's own top, and 229 is the sum 109
        // + 120 taken off each one. The line designed at 300 therefore lands at 300 - 229 + 2 =
        // 73, inside the 80 high band. Lines come before texts among the children, although the
        // design lists them last.
        QCOMPARE(bottom->children()[0].topLeft, QPointF(0, 300 - 229 + 2)); // the line below, lowered
        QCOMPARE(bottom->children()[1].topLeft, QPointF(11, 21));
        // An element at exactly the table's y counts as below it: 120 - 229 = -109. The negative
        // offset puts it above the top of its band, at 422 - 109 = 313 on the page.
        QCOMPARE(bottom->children()[2].topLeft, QPointF(12, -109)); // at the table's y: below
        // The cached design is untouched by the moves.
        QCOMPARE(design->textFields->at(1).positionY, 250.0);
    }

    void composesLayersWithoutATable()
    {
        Service s;
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(
            R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":100,
                "textFields":[{"positionX":10,"positionY":50,"text":"t"}],
                "rectangleFields":[{"positionX":10,"positionY":20,"thickness":2,"color":4278190080,"width":100,"height":40,"radius":0}],
                "lineFields":[{"positionX":50,"positionY":100,"thickness":1,"color":4278190080,"horizontal":true},
                              {"positionX":70,"positionY":100,"thickness":1,"color":4278190080,"horizontal":false}]})")));
        const auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, design, false, QStringLiteral("fa")));
        const auto page = s.service.composeDesignPage(designPageSize(*design), *design, placed, std::nullopt);
        // With no table the page keeps the full paper size; 100 mm is 283.46 points.
        QCOMPARE(page->size(), QSizeF(226.77165354330708, 283.46456692913387));
        const auto &box = dynamic_cast<const BoxItem &>(*page);
        // Without a table the shift goes the other way, 2 points up: 20 - 2 = 18. It does not
        // follow the thickness, since the line of thickness 1 below moves by the same 2 points,
        // from 100 to 98.
        QCOMPARE(box.children()[0].topLeft, QPointF(10, 18));  // rectangle raised
        // A horizontal line drops its designed x of 50 and starts at the left edge; a vertical one
        // drops its designed y of 100 and starts at the top.
        QCOMPARE(box.children()[1].topLeft, QPointF(0, 98));   // horizontal line raised
        QCOMPARE(box.children()[2].topLeft, QPointF(70, 0));   // vertical line kept
        QVERIFY(dynamic_cast<const TextItem *>(box.children()[3].item.get()));
    }

    void composeFailuresAreCode100_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no paper") << R"({"printType":"receiptWithoutCustomer"})" << "the design's paper size is not above 0";
        QTest::newRow("resolution 0") << R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":60,"printerDPI":0})"
                                      << "the design's printer resolution is not above 0";
        // The pixel numbers show that the resolution is cut to 600 before the size is checked:
        // 1000 mm is 2834.65 points, times 600 / 72 is 23622.05, rounded up to 23623. At 1200 dpi
        // the page would be twice as wide.
        QTest::newRow("a bitmap of gigabytes")
            << R"({"printType":"receiptWithoutCustomer","paperW":1000,"paperH":10000,"printerDPI":1200})"
            << "the page of 23623 x 236221 pixels is larger than the printable limit";
        // The design has a table but this test's Service was built without a table builder, so
        // composing must fail rather than print a receipt with the goods left out.
        QTest::newRow("no goods table view")
            << R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":60,"table":{"titleFontName":"A","titleFontSize":8,
                   "titleFontColor":1,"titleBackColor":2,"rowFontName":"B","rowFontSize":8,"rowFontColor":3,"rowBackColor":4}})"
            << "the goods table view is not available";
    }
    void composeFailuresAreCode100()
    {
        QFETCH(QString, design);
        QFETCH(QString, cause);
        Service s;
        s.print(qPrintable(design), receiptJob());
        // The cause follows the code on a second line of the message. The log gets two entries:
        // the cause where the page was composed, then the coded error where the whole print gave
        // up.
        QCOMPARE(s.messages(), QStringList{QStringLiteral("Error! / Printing Error: Error Code: 100\n") + cause});
        QVERIFY(s.presenter.messages[0].errorIcon);
        const QString log = test::readAppLog();
        QVERIFY(log.contains(QStringLiteral("Create Widget Exception: ") + cause));
        QVERIFY(log.contains(QStringLiteral("Do Print Exception: Printing Error: Error Code: 100")));
        QVERIFY(s.printer.jobs.empty());
    }

    // A resolution above 600 dpi renders at 600.
    void resolutionIsClamped()
    {
        core::PrintDesign design = core::printDesignFromJson(fixtureJson(R"({"printType":"a4Sale","printerDPI":1200})"));
        QCOMPARE(pagePixelRatio(design), 600.0 / 72);
        design.printerDPI = 203;
        QCOMPARE(pagePixelRatio(design), 203.0 / 72);
        // Sizes are taken to whole pixels after scaling: 226.77 × 300 / 72 = 944.88 gives 945, and
        // 10 × 300 / 72 = 41.67 gives 42.
        QCOMPARE(renderedPageSize(QSizeF(226.77165354330708, 10), 300.0 / 72), QSize(945, 42));
    }

    // The printer names that a kind must not use are filled in on purpose. The receipt rows carry
    // station "S" and the A4, label and external rows carry "R1", so a fallback to the wrong
    // printer would show up as a record where a message is expected.
    void choosesThePrinterByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("expected"); // name/type, or the message
        QTest::newRow("receipt") << "receiptWithoutCustomer" << "S" << "R1" << "R1/R";
        QTest::newRow("receipt with customer") << "receiptWithCustomer" << "S" << "R1" << "R1/R";
        QTest::newRow("return 8 cm") << "returnSale8cm" << "" << "R1" << "R1/R";
        QTest::newRow("tag 8 cm") << "goodsTag8cm" << "" << "R1" << "R1/R";
        QTest::newRow("no receipt printer") << "receiptWithCustomer" << "S" << "" << "The receipt printer is not specified!";
        QTest::newRow("external") << "receiptExternal" << "Bar" << "R1" << "Bar/R";
        QTest::newRow("no external printer") << "receiptExternal" << "" << "R1" << "The external printer is not specified!";
        QTest::newRow("a4") << "a4Sale" << "S" << "R1" << "The A4 printer is not specified!";
        QTest::newRow("a4 purchase") << "a4ReturnPurchase" << "S" << "R1" << "The A4 printer is not specified!";
        QTest::newRow("a4 tags") << "goodsTagA4" << "S" << "R1" << "The A4 printer is not specified!";
        QTest::newRow("labels") << "goodsLabel" << "S" << "R1" << "The label printer is not specified!";
    }
    void choosesThePrinterByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, station);
        QFETCH(QString, receipt);
        QFETCH(QString, expected);
        Service s;
        const auto design = core::printDesignFromJson(fixtureJson(QStringLiteral(R"({"printType":"%1"})").arg(kind)));
        const auto record = QCoro::waitFor(s.service.choosePrinterForDesign(s.screen(), design, station, receipt));
        // The same column holds either a record or a message, so the result decides how it is
        // read. A found printer must come without any message, and a missing one with exactly one.
        if (record) {
            QCOMPARE(record->name + QLatin1Char('/') + record->type, expected);
            QVERIFY(s.presenter.messages.empty());
        } else {
            QCOMPARE(s.messages(), QStringList{QStringLiteral("Print / ") + expected});
            QVERIFY(s.presenter.messages[0].warningIcon);
        }
        // Without the screen nothing is shown, and nothing is logged either way.
        Service quiet;
        QCoro::waitFor(quiet.service.choosePrinterForDesign(std::nullopt, design, station, receipt));
        QVERIFY(quiet.presenter.messages.empty());
        QVERIFY(test::readAppLog().isEmpty());
    }

    void receiptGoesToTheReceiptPrinter()
    {
        Service s;
        s.print(receipt, receiptJob());
        QCOMPARE(s.printer.jobs.size(), size_t(1));
        QCOMPARE(s.printer.jobs[0]->events.front().what, QStringLiteral("connect R1"));
        QVERIFY(s.presenter.messages.empty());
        // Settle 20 ms, then the receipt's own pauses.
        QCOMPARE(s.clock.waits, (std::vector<int>{20, 99, 150, 300}));
    }

    // A bar code the encoder refuses is left off; the receipt itself still prints.
    void refusedBarcodeDoesNotStopTheReceipt()
    {
        Service s;
        PrintJob job = receiptJob();
        // The last digit of an EAN-13 is a check digit. For 400638133393 the weighted sum is 20 +
        // 3 × 23 = 89, which calls for 1, so the 2 at the end makes the encoder refuse the number.
        job.values = fixtureJson(R"({"docNumber":12,"invoiceNumber":"4006381333932"})");
        s.print(R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":60,"printerDPI":203,
                    "fieldFields":[{"fieldName":"i|invoiceNumber","positionX":10,"positionY":10,"isBarcode":true,
                                    "barcodeType":"ean13"}]})",
                job);
        QCOMPARE(s.printer.jobs.size(), size_t(1));
        QCOMPARE(int(s.printer.jobs[0]->writes().size()), 3);
        QVERIFY(s.presenter.messages.empty());
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Barcode Exception: ")));
    }

    void noPrinterNoRender()
    {
        Service s;
        s.print(receipt, receiptJob(QString()));
        QCOMPARE(s.messages(), QStringList{QStringLiteral("Print / The receipt printer is not specified!")});
        QVERIFY(s.printer.jobs.empty());
        // The settle delay comes before rendering, so an empty list of waits proves that the
        // printer was chosen first and the work was skipped.
        QVERIFY(s.clock.waits.empty()); // nothing was rendered
    }

    // A receipt needs rows, while tags and labels need goods items; this job has neither. Such a
    // job ends silently, without a message, even though a receipt printer is named.
    void nothingWithoutRowsOrItems()
    {
        Service s;
        PrintJob job = receiptJob();
        job.rows.reset();
        s.print(receipt, job);
        s.print(R"({"printType":"goodsTag8cm","paperW":80,"paperH":40})", job);
        s.print(R"({"printType":"goodsLabel","paperW":40,"paperH":30})", job);
        QVERIFY(s.printer.jobs.empty() && s.presenter.messages.empty() && s.routes->calls.empty());
    }

    // The settings' test print of an A4 design: a preview, and after print the A4 printer's message.
    void previewFlow_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("withScreen");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("previews");
        QTest::newRow("printed from the preview") << std::optional<bool>(true) << true
                                                  << QStringList{"Print / The A4 printer is not specified!"} << 1;
        QTest::newRow("closed") << std::optional<bool>(false) << true << QStringList{} << 1;
        // The stored answer is true, yet it must never be asked for: without a screen there is
        // nowhere to show the preview, and the count of 0 checks that.
        QTest::newRow("no screen") << std::optional<bool>(true) << false << QStringList{} << 0;
    }
    void previewFlow()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, withScreen);
        QFETCH(QStringList, messages);
        QFETCH(int, previews);
        Service s;
        s.routes->previewAnswer = answer;
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(
            fixtureJson(R"({"printType":"a4Sale","paperW":210,"paperH":297,"printerDPI":72})")));
        RenderedJob job;
        job.preview = true;
        const auto view = std::make_shared<BoxItem>(designPageSize(*design), QColor(Qt::white));
        const bool result = QCoro::waitFor(
            s.service.printRenderedDesign(withScreen ? s.screen() : std::nullopt, design, job, view));
        // Only closing the preview gives true. Pressing print gives false here because no A4
        // printer can be found afterwards, and having no screen gives false as well.
        QCOMPARE(result, answer == false);
        QCOMPARE(s.messages(), messages);
        QCOMPARE(int(s.routes->previews.size()), previews);
        if (previews) {
            const PixelImage png = decodePng(s.routes->previews[0]);
            // An A4 page at 72 dpi has one pixel per point, rounded up: 210 mm is 595.28, so 596,
            // and 297 mm is 841.89, so 842.
            QCOMPARE(QSize(png.width(), png.height()), QSize(596, 842));
        }
        QVERIFY(s.routes->calls.empty());
    }

    // Without a preview dialog the preview is not pretended: nothing prints, and the log says why.
    void previewNotAvailable()
    {
        Service s({}, false);
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(receipt)));
        RenderedJob job;
        job.preview = true;
        // A receipt printer is named so that the job could really print. The empty job list then
        // shows that a failed preview does not turn into a print.
        job.checkPrinter = true;
        job.receiptPrinterName = QStringLiteral("R1");
        const auto view = std::make_shared<BoxItem>(designPageSize(*design), QColor(Qt::white));
        QVERIFY(!QCoro::waitFor(s.service.printRenderedDesign(s.screen(), design, job, view)));
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print preview is not available")));
        QVERIFY(s.printer.jobs.empty());
    }

    void baseRoutesSayNo()
    {
        Service s({}, false);
        PrintJob job;
        job.preview = true;
        job.sampleMode = true;
        job.goodsItems = std::vector<core::KioskGood>{item(QStringLiteral("Latte"))};
        s.print(R"({"printType":"goodsLabel","paperW":40,"paperH":30,"printerDPI":203})", job);
        QVERIFY(test::readAppLog().contains(QStringLiteral("Label printing is not available")));
        // The A4 tag sheet preview needs its pages: their absence is reported as code 102.
        s.print(R"({"printType":"goodsTagA4","paperW":50,"paperH":30,"printerDPI":72})", job);
        // Exactly one message after two prints: the label route's refusal reaches only the log,
        // while the missing tag sheet pages are also shown on the screen.
        QCOMPARE(s.messages(), QStringList{QStringLiteral("Print / Printing Error: Error Code: 102")});
        QVERIFY(test::readAppLog().contains(QStringLiteral("Do Print Exception: A4 tag sheet pages are not available")));
    }

    // Three tags on 8 cm paper: three receipt jobs, one after another, each 99 ms after the last.
    void tagsPrintOneJobEach()
    {
        Service s;
        PrintJob job;
        job.checkPrinter = true;
        job.receiptPrinterName = QStringLiteral("R1");
        job.goodsItems = std::vector<core::KioskGood>{item("a"), item("b"), item("c")};
        s.print(R"({"printType":"goodsTag8cm","paperW":80,"paperH":40,"printerDPI":203,"defaultTextFontColor":4278190080,
                    "defaultTextFontSize":20,"atbFields":[{"positionX":5,"positionY":5,"atbId":"goodName"}]})",
                job);
        QCOMPARE(s.printer.jobs.size(), size_t(3));
        // Each tag waits 99 ms first, the first tag included, then 20 ms to settle, then 99, 150
        // and 300 ms for the receipt itself. The three groups follow one another without mixing,
        // which shows that a tag starts only after the previous job is done.
        std::vector<int> expected;
        for (int i = 0; i < 3; ++i)
            expected.insert(expected.end(), {99, 20, 99, 150, 300});
        QCOMPARE(s.clock.waits, expected);
        // Each tag's own page, with its own goods name.
        const QImage first = sim::decodeEscPos(s.printer.jobs[0]->written()).image;
        const QImage second = sim::decodeEscPos(s.printer.jobs[1]->written()).image;
        QVERIFY(!first.isNull() && first != second);
    }

    void eachTagHasItsOwnPreview()
    {
        Service s;
        // Closing one preview does not cancel the tags after it, so all three are shown.
        s.routes->previewAnswer = false;
        PrintJob job;
        job.preview = true;
        job.goodsItems = std::vector<core::KioskGood>{item("a"), item("b"), item("c")};
        s.print(R"({"printType":"goodsTag8cm","paperW":80,"paperH":40,"printerDPI":72})", job);
        QCOMPARE(s.routes->previews.size(), size_t(3));
        QVERIFY(s.printer.jobs.empty());
    }

    // Four tags of 50 mm, three in a row with 2 mm between them: a sheet 436.54 points wide, two rows.
    void tagSheetLayout()
    {
        Service s;
        s.routes->previewAnswer = false;
        PrintJob job;
        job.preview = true;
        job.goodsItems = std::vector<core::KioskGood>{item("a"), item("b"), item("c"), item("d")};
        s.print(R"({"printType":"goodsTagA4","paperW":50,"paperH":30,"printerDPI":72,"countInRow":3,"columnSpace":2,
                    "rowSpace":5})",
                job);
        // The sheet is composed as one tall image and handed over once; dividing it into pages is
        // left to the route. The fourth tag stands alone in the second row, which still takes its
        // full height.
        QCOMPARE(s.routes->calls.size(), size_t(1));
        QCOMPARE(s.routes->calls[0].route, QStringLiteral("T4 pages"));
        // ceil(436.54) x ceil(2 × 85.04 + 14.17)
        QCOMPARE(s.routes->calls[0].image, QSize(437, 185));
    }

    // A label test print goes to the label route with the label row, barcodes left to that route.
    void labelPreviewGoesToTheLabelRoute()
    {
        Service s;
        PrintJob job;
        job.preview = true;
        job.goodsItems = std::vector<core::KioskGood>{item("a"), item("b")};
        s.print(R"({"printType":"goodsLabel","paperW":40,"paperH":30,"printerDPI":72,"countInRow":2,"columnSpace":2})", job);
        QCOMPARE(s.routes->calls.size(), size_t(1));
        QCOMPARE(s.routes->calls[0].route, QStringLiteral("L"));
        QCOMPARE(s.routes->calls[0].printer, QString());
        QVERIFY(s.routes->calls[0].preview);
        // Two labels of 40 mm with 2 mm between them are 2 × 113.39 + 5.67 = 232.44 points wide,
        // so 233 pixels at 72 dpi; 30 mm is 85.04 points high, so 86.
        QCOMPARE(s.routes->calls[0].image, QSize(233, 86));
        QVERIFY(s.routes->previews.empty()); // the label route shows its own preview
    }

    // An image that cannot be decoded stretches the settle delay to a second; so does having no screen.
    void settleDelays_data()
    {
        QTest::addColumn<QString>("image"); // Base64 of the element's own image, "" for no image element
        QTest::addColumn<bool>("withScreen");
        QTest::addColumn<int>("settle");
        // Only whether the bytes decode matters here, so the picture is tiny and its pixels are
        // left unset.
        const QString png = QString::fromLatin1(encodePng(PixelImage(QImage(2, 2, QImage::Format_RGB32))).toBase64());
        QTest::newRow("no images") << "" << true << 20;
        QTest::newRow("an image") << png << true << 20;
        QTest::newRow("an image, no screen") << png << false << 1000;
        QTest::newRow("an image that is none") << "aGVsbG8=" << true << 1000;
    }
    void settleDelays()
    {
        QFETCH(QString, image);
        QFETCH(bool, withScreen);
        QFETCH(int, settle);
        Service s;
        // The fragment begins with its own comma because it is placed right after the paper
        // height. When it is empty the design is still valid JSON.
        const QString images = image.isEmpty() ? QString()
                                               : QStringLiteral(R"(,"imageFields":[{"positionX":1,"positionY":1,"width":10,)"
                                                                R"("height":10,"isStoreLogo":false,"isStoreBarcodeInfo":false,"image":"%1"}])")
                                                     .arg(image);
        s.print(qPrintable(QStringLiteral(R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":40%1})").arg(images)),
                receiptJob(), withScreen);
        // The settle delay is the first wait of a receipt, ahead of the printer's own pauses. The
        // job count next to it shows that a picture that cannot be decoded delays the receipt but
        // does not stop it.
        QCOMPARE(s.clock.waits.front(), settle);
        QCOMPARE(s.printer.jobs.size(), size_t(1));
    }
};

// Supplies main() and the application object the tests run under. The moc output is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
