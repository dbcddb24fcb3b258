// The design test print: the sample goods and rows by kind, the switches of the print job, the
// paths of the Preview (no design, a design the server no longer has), and the Preview of the
// settings page going through the preview dialog to the virtual receipt printer.
#include "printing/socketprinter.h"
#include "printing/ui/printpreviewdialog.h"
#include "settings/designtestprint.h"
#include "settings/kiosksettingsscreen.h"
#include "settings/settingscards.h"
#include "settings/settingstesting.h"
#include "sim/printer/virtualprinter.h"
#include "support/jsonfixture.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"

#include <QtTest>

using namespace brelo;
using namespace brelo::settings;
using core::Json;
using core::PagePrintType;

namespace {

// Holds the three arguments of one print call, so a test can look at them after the coroutine that
// received them has ended.
struct RecordedJob {
    std::optional<net::ScreenContext> screen;
    core::PrintDesign design;
    printing::PrintJob job;
};

// Takes the place of the real print call: what print() returns appends to jobs and sends nothing
// to a printer. The callable keeps a pointer to the recorder, so the recorder must stay in place
// and outlive the callable's use.
struct JobRecorder {
    std::vector<RecordedJob> jobs;
    DocumentPrint print()
    {
        // The arguments are taken by value and so belong to the coroutine, which can move them
        // into jobs. There is no co_await in the body, so the job is recorded without a wait in
        // between.
        return [this](std::optional<net::ScreenContext> screen, core::PrintDesign design, printing::PrintJob job) -> QCoro::Task<> {
            jobs.push_back({std::move(screen), std::move(design), std::move(job)});
            co_return;
        };
    }
};

// The key serves as both id and name, and isPrice is the opposite of isCode, so a sample attribute
// is either a code or a price and not both.
core::AttributeDefinition attribute(const char *key, bool isCode)
{
    core::AttributeDefinition a;
    // fromHex gives an optional. The literal has the 24 hex digits of an object id, so it can be
    // dereferenced right away.
    a.groupId = *core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60000000001"));
    a.id = QString::fromLatin1(key);
    a.name = QString::fromLatin1(key);
    a.isCode = isCode;
    a.isPrice = !isCode;
    return a;
}

// One code attribute (1001) and two price attributes (1002 and 1005). The expected values in the
// rows below depend on this split. The list is static because callers get a reference to it.
const std::vector<core::AttributeDefinition> &sampleAttributes()
{
    static const std::vector<core::AttributeDefinition> all{attribute("atb|1001", true), attribute("atb|1002", false),
                                                            attribute("atb|1005", false)};
    return all;
}

// Sets the attribute id alone. The other fields keep their defaults, so a row of sampleGoods
// differs from the next just by which attributes it names and in what order.
core::DesignTextElement element(const char *key)
{
    core::DesignTextElement e;
    e.atbId = QString::fromLatin1(key);
    return e;
}

// What an item carries: "key=value" for each sample attribute.
QStringList itemValues(const core::KioskGood &good)
{
    QStringList out;
    // The item must have its attribute list set, even if it is empty. The order of the list is
    // kept, so comparing the result checks the order of the attributes as well as their values.
    for (const auto &a : *good.attributes)
        out << *a.id + QLatin1Char('=') + core::textForm(a.value);
    return out;
}

// The first design of the simulator's sample shop, which previewPaths expects under the name
// "Receipt 80 mm". It comes back by value, so a test may change its id or kind without touching
// the shop.
core::PrintDesign cafeReceipt() { return core::printDesignFromJson(sim::SimShop::sample().data()["printDesigns"][0]); }

} // namespace

// The first four fields describe the design, the last two the items expected from it. elements
// tells an unset list (nullopt) from a list with nothing in it, because the two give different
// results.
struct SampleCase {
    PagePrintType kind;
    double countInRow = 1;
    std::optional<std::vector<const char *>> elements;
    bool differencePercentage = false;
    QStringList names;
    std::vector<QStringList> values;
};
// QTest stores column values in a QVariant, which needs the type registered. The macro has to
// stand at global scope, after the struct is complete.
Q_DECLARE_METATYPE(SampleCase)

class TestDesignTestPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::english | test::theme);
        // If the fonts can't be registered, the failure here in initTestCase keeps the test
        // functions from running at all.
        QVERIFY(core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts")));
    }
    void init() { test::setUpTest(); }

    void sampleGoods_data()
    {
        QTest::addColumn<SampleCase>("sample");
        // An A4 sheet gets two rows of samples: 2 x 3 = 6 items. The last digit of the code is the
        // item's index plus one, so item 0 has 1234567891 and item 5 has 1234567896.
        QTest::newRow("A4 tag sheet of 3 a row: six items, codes 1 to 6")
            << SampleCase{PagePrintType::goodsTagA4, 3, std::vector<const char *>{"atb|1001"}, false,
                          {"Product Name 0", "Product Name 1", "Product Name 2", "Product Name 3", "Product Name 4", "Product Name 5"},
                          {{"atb|1001=1234567891"}, {"atb|1001=1234567892"}, {"atb|1001=1234567893"},
                           {"atb|1001=1234567894"}, {"atb|1001=1234567895"}, {"atb|1001=1234567896"}}};
        // countInRow is 4 but has no effect on this kind. The price is the first element, so it
        // gets 18000000.
        QTest::newRow("8 cm tag: one item")
            << SampleCase{PagePrintType::goodsTag8cm, 4, std::vector<const char *>{"atb|1002"}, false, {"Product Name 0"},
                          {{"atb|1002=18000000"}}};
        // A label gets a single row, so countInRow 2 gives two items. The sample price depends on
        // the element's position and not on the attribute: 1002 comes second here and gets
        // 16000000, while in the tag row above it came first and got 18000000.
        QTest::newRow("label, code then price: the price is the second element's")
            << SampleCase{PagePrintType::goodsLabel, 2, std::vector<const char *>{"atb|1001", "atb|1002"}, false,
                          {"Product Name 0", "Product Name 1"},
                          {{"atb|1001=1234567891", "atb|1002=16000000"}, {"atb|1001=1234567892", "atb|1002=16000000"}}};
        // With an empty list the attributes come from the design's price1 (1005, 18000000) and
        // price2 (1002, 16000000), in that order.
        QTest::newRow("label without elements but a difference percentage: both prices")
            << SampleCase{PagePrintType::goodsLabel, 1, std::vector<const char *>{}, true, {"Product Name 0"},
                          {{"atb|1005=18000000", "atb|1002=16000000"}}};
        // The unknown attribute takes position 0 and is left out, but 1005 still counts as the
        // second element. Its price is therefore 16000000 and not 18000000.
        QTest::newRow("an element of no attribute adds nothing but counts")
            << SampleCase{PagePrintType::goodsLabel, 1, std::vector<const char *>{"atb|9999", "atb|1005"}, false,
                          {"Product Name 0"}, {{"atb|1005=16000000"}}};
        // Unlike the empty list above, an unset list gives no items even with the difference
        // percentage on. The job still has its goodsItems list, which is empty.
        QTest::newRow("no attribute element list: no items")
            << SampleCase{PagePrintType::goodsLabel, 3, std::nullopt, true, {}, {}};
    }
    void sampleGoods()
    {
        QFETCH(SampleCase, sample);
        core::PrintDesign design;
        design.printType = sample.kind;
        design.countInRow = sample.countInRow;
        // Set for each row, though the items show these two just where the difference percentage
        // is on. The other rows prove that the price fields alone add nothing.
        design.price1 = QStringLiteral("atb|1005");
        design.price2 = QStringLiteral("atb|1002");
        if (sample.elements) {
            // emplace() sets the list even when the row has no elements to put in it. Without it
            // an empty list would look the same as the nullopt row.
            design.atbFields.emplace();
            for (const char *key : *sample.elements)
                design.atbFields->push_back(element(key));
        }
        // The presence of this element is what counts, so a default one is enough to switch both
        // prices on.
        if (sample.differencePercentage)
            design.differencePricePercentage = core::DesignTextElement{};
        JobRecorder recorder;
        // waitFor runs the event loop until the coroutine has ended, so the recorder is complete
        // on the next line.
        QCoro::waitFor(printSampleDocument(recorder.print(), sampleAttributes(), std::nullopt, design, "en", QString("P1")));
        QCOMPARE(recorder.jobs.size(), size_t(1));
        const printing::PrintJob &job = recorder.jobs[0].job;
        // A goods design fills goodsItems and leaves rows unset. For a receipt it is the other way
        // round, as receiptRowsAndTheJobsSwitches checks.
        QVERIFY(!job.rows);
        QVERIFY(job.goodsItems);
        QStringList names;
        std::vector<QStringList> values;
        for (const core::KioskGood &item : *job.goodsItems) {
            names << item.goodName;
            values.push_back(itemValues(item));
            // The samples share one made-up group and have no id of their own.
            QCOMPARE(item.groupID.toHex(), sampleGoodsGroupId);
            QVERIFY(!item.id);
        }
        QCOMPARE(names, sample.names);
        QCOMPARE(values, sample.values);
        // The design itself goes to the print service unchanged.
        QCOMPARE(recorder.jobs[0].design, design);
    }

    void receiptRowsAndTheJobsSwitches()
    {
        JobRecorder recorder;
        core::RecordingPresenter presenter;
        // The context holds the presenter's address, so the presenter is declared first and lives
        // longer.
        const net::ScreenContext screen{&presenter, [] { return true; }};
        QCoro::waitFor(printSampleDocument(recorder.print(), sampleAttributes(), screen, cafeReceipt(), "fa", QString("Counter")));
        QCOMPARE(recorder.jobs.size(), size_t(1));
        const printing::PrintJob &job = recorder.jobs[0].job;
        // A sample job has the printer check off, and sample mode and preview on. Of the two
        // printer names just the receipt printer's is filled in, with the name the caller passed;
        // the station's stays empty.
        QVERIFY(!job.checkPrinter);
        QCOMPARE(job.stationPrinterName, QString());
        QVERIFY(job.sampleMode);
        QVERIFY(job.preview);
        QCOMPARE(job.languageCode, QStringLiteral("fa"));
        QCOMPARE(job.receiptPrinterName, std::optional<QString>("Counter"));
        QCOMPARE(job.attributeDefinitions->size(), size_t(3));
        QVERIFY(!job.goodsItems);
        QVERIFY(recorder.jobs[0].screen);
        QCOMPARE(job.rows->size(), size_t(3));
        // j starts at 1 because it is also the printed row number, hence the index j - 1. For j =
        // 1 the code is 1234567891 and the count 10; for j = 3 they are 1234567893 and 12.
        for (int j = 1; j <= 3; ++j) {
            const printing::InvoiceTableRow &row = job.rows->at(size_t(j - 1));
            QCOMPARE(row.rowNumber, QString::number(j));
            QCOMPARE(row.productCode, QStringLiteral("123456789") + QString::number(j));
            QCOMPARE(row.goodName, QStringLiteral("Product Name"));
            QCOMPARE(row.count, double(j + 9));
            QCOMPARE(row.unitPrice, 9999999.0);
            QCOMPARE(row.price1, 9999999.0);
            QCOMPARE(row.price2, 9999999.0);
            QCOMPARE(row.differencePercent, 3.0);
            QCOMPARE(row.discount, 9999.0);
            QCOMPARE(row.tax, 9999.0);
            // The amounts are fixed samples that don't follow from each other: 10 pieces at
            // 9999999 would make 99999990, not this total.
            QCOMPARE(row.totalPrice, 999999999.0);
        }
    }

    void previewPaths_data()
    {
        // A kind that starts with "gone " gives the design an id unknown to the server and the
        // print type named after the prefix. Without the prefix the café's receipt is used as it
        // is and kind is not read. An empty title means that no message is expected.
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("title");
        QTest::newRow("no receipt design chosen: nothing") << false << "receiptWithoutCustomer" << 0 << "";
        QTest::newRow("the server has it: printed") << true << "receiptWithoutCustomer" << 1 << "";
        QTest::newRow("deleted on the server, a receipt: titled as an 8 cm tag") << true << "gone receiptWithoutCustomer" << 0
                                                                                 << "Printing Tag 8cm";
        QTest::newRow("deleted on the server, a label") << true << "gone goodsLabel" << 0 << "Printing Label";
        QTest::newRow("deleted on the server, an A4 tag") << true << "gone goodsTagA4" << 0 << "Printing Tag A4";
    }
    void previewPaths()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, kind);
        QFETCH(int, jobs);
        QFETCH(QString, title);
        test::SettingsFixture fx;
        // Called for its effect: it puts the simulator's address into the settings record.
        fx.settings();
        core::PrintDesign design = cafeReceipt();
        if (kind.startsWith("gone ")) {
            // A freshly generated id matches no design of the shop, so the server refuses the
            // fetch. mid(5) drops the five characters of "gone " and leaves the type's name.
            design.id = core::ObjectId::generate();
            design.printType = *core::pagePrintTypeFromName(kind.mid(5));
        }
        JobRecorder recorder;
        DesignPreviewSources sources;
        sources.print = recorder.print();
        // Messages raised for this screen land in the fixture's recording presenter, where the end
        // of the test reads them.
        sources.screen = net::ScreenContext{&fx.dialogs, [] { return true; }};
        sources.attributes = sampleAttributes();
        sources.languageCode = "en";
        QCoro::waitFor(showDesignPreview(sources, chosen ? std::optional(design) : std::nullopt));
        QCOMPARE(int(recorder.jobs.size()), jobs);
        // A chosen design is asked for from the server once, even though the caller already holds
        // a copy. With none chosen no request goes out.
        QCOMPARE(fx.server.sim.requestsTo("PrintDesignSettings/getDesign").size(), chosen ? 1 : 0);
        if (jobs)
            QCOMPARE(recorder.jobs[0].design.name, QStringLiteral("Receipt 80 mm"));
        if (title.isEmpty()) {
            QVERIFY(fx.dialogs.messages.empty());
        } else {
            // The fetch tells of the server's refusal first, then the Preview of the missing design.
            QCOMPARE(fx.dialogs.messages.size(), size_t(2));
            QCOMPARE(fx.dialogs.messages[0].title, QStringLiteral("Error!"));
            QCOMPARE(fx.dialogs.messages[1].title, title);
            QCOMPARE(fx.dialogs.messages[1].text, QStringLiteral("Print design not found!"));
            QVERIFY(fx.dialogs.messages[1].warningIcon);
        }
    }

    // Preview on the settings page: the design from the server, the preview dialog, its print
    // button, and the receipt on the virtual printer named as the receipt printer.
    void previewReachesTheVirtualPrinter()
    {
        test::SettingsFixture fx;
        // The file must be written before fx.services() below, which makes the store read its
        // settings. The id is that of the café's receipt design.
        fx.writeSettings({{"receiptPrintDesignID", "67a1b2c3d4e5f60600000001"}, {"receiptPrinterName", "Counter 80"},
                          {"languageCode", "en"}});
        sim::VirtualReceiptPrinter printer;
        QVERIFY(printer.listen());
        // The spy is connected before anything can print, so no job can slip by uncounted.
        QSignalSpy received(&printer, &sim::VirtualReceiptPrinter::jobReceived);
        const quint16 port = printer.port();
        // The print service setup keeps pointers to the clock and the chain. Both are declared
        // before the service, so they are destroyed after it.
        core::ScaledClock clock{0.01};
        printing::ReceiptJobChain chain;
        QWidget window;
        window.resize(1280, 900);
        widgets::OverlayHost::ensure(&window);
        printing::PrintServiceSetup setup;
        // Just the name "Counter 80" leads to the virtual printer's port. A job sent under another
        // name finds no port, and the wait for a received job below would time out.
        setup.receipts.openConnection = [port] {
            return std::make_unique<test::NamedPrinterConnection>([port](const QString &name) -> std::optional<quint16> {
                if (name != QLatin1String("Counter 80"))
                    return std::nullopt;
                return port;
            });
        };
        setup.receipts.clock = &clock;
        setup.receipts.chain = &chain;
        setup.clock = &clock;
        setup.pageRoutes = std::make_shared<printing::WidgetPageRoutes>(&window);
        const printing::PrintService service(setup);
        // The installed printer has the same name as the one stored in the settings file.
        KioskSettingsServices services = fx.services({QStringLiteral("Counter 80")});
        services.printService = &service;
        // The window is the page's parent and deletes it, so there is no delete here.
        auto *page = new KioskSettingsScreen(services, &window);
        page->resize(window.size());
        window.show();
        // The section loads through requests to the simulator, so the test has to keep the event
        // loop running until the answers are in. The next line tests printView() first because the
        // button is reached through it.
        QTRY_VERIFY(page->printSection().loaded());
        QTRY_VERIFY(page->printView() && page->printView()->previewButton());
        QCOMPARE(page->printSection().receiptDesign()->name, QStringLiteral("Receipt 80 mm"));

        page->printView()->previewButton()->click();
        printing::PrintPreviewDialog *preview = nullptr;
        // The macro evaluates its expression again on each try, so the assignment inside it
        // repeats until findChild returns the dialog.
        QTRY_VERIFY_WITH_TIMEOUT((preview = window.findChild<printing::PrintPreviewDialog *>()) != nullptr, 20000);
        QCOMPARE(printer.jobs().size(), size_t(0)); // nothing printed before Print is chosen
        preview->printButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 20000);
        const sim::PrintedJob &job = printer.jobs().front();
        QVERIFY2(job.receipt.ok, qPrintable(job.receipt.error));
        QCOMPARE(job.receipt.widthDots, 512);
        QVERIFY(job.receipt.image.height() > 200);
        QVERIFY(job.receipt.cutLast);
        QVERIFY(fx.dialogs.messages.empty());
        // The button returns to idle from the event loop, so its state is polled and not compared
        // just once.
        QTRY_COMPARE(page->printView()->previewButton()->state(), widgets::ProgressButtonState::idle);
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output has to be included in the same file,
// below the class.
QTEST_MAIN(TestDesignTestPrint)
#include "tst_designtestprint.moc"
