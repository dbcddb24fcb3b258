// The receipt data of a saved sale: the goods rows with the design's price columns, the document
// values the layout reads, the group stations' printers, and the print jobs (the designs fetched
// once, the captions, the goods, the bank and the hall) as the print service receives them.
#include "core/helpers.h"
#include "kiosk/invoicereview.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/receiptdata.h"
#include "support/jsonfixture.h"

#include <QtTest>

using namespace brelo;
using core::Json;

namespace {

// Builds one basket line. With no good given, the line still carries a fresh random goodID, so it
// looks like a line whose good has to be fetched rather than a line without an id.
kiosk::SaleDetail lineOf(std::optional<core::KioskGood> good, qint64 unitPrice, double count, QString group = {})
{
    kiosk::SaleDetail line;
    line.id = core::ObjectId::generate();
    line.goodID = good ? good->id : std::optional<core::ObjectId>(core::ObjectId::generate());
    line.unitPrice = unitPrice;
    line.count = count;
    // The product is cut to whole units, not rounded: 1000 x 1.25 gives 1250, while 333 x 0.5
    // would give 166.
    line.totalPrice = qint64(double(unitPrice) * count);
    // Moved only after goodID has been read from it; moving it earlier would leave that read on a
    // moved-from good.
    line.good = std::move(good);
    line.kioskGroupId = std::move(group);
    return line;
}

// Both column ids are set even when their column is off, so a test with a flag at false shows that
// the flag decides and not a missing id.
core::GoodsTableDesign table(bool price1, bool price2, bool percent)
{
    core::GoodsTableDesign t;
    t.priceAtb1On = price1;
    t.priceAtb1ID = QStringLiteral("atb|1005");
    t.priceAtb2On = price2;
    t.priceAtb2ID = QStringLiteral("atb|1002");
    t.showPercentageDifferenceInRow = percent;
    return t;
}

// One table row: the first three members are the input, the last four are what receiptRows must
// return for a line with count 2. The zero defaults stand for a value that is not printed or not
// computed.
struct RowCase {
    Json listPrice;  // the good's "atb|1005"; null for none
    qint64 unitPrice = 9000;
    // Without a design there are no price columns to fill, which is a different case from a design
    // with both columns off.
    std::optional<core::GoodsTableDesign> design;
    double price1 = 0;
    double price2 = 0;
    double percent = 0;
    // Belongs to the whole result, not to the row. It equals the line's profit because each case
    // has a single line.
    double profit = 0;
};

// A print service that keeps every job it is handed.
struct RecordedJob {
    core::PrintDesign design;
    printing::PrintJob job;
    bool withScreen = false;
};

// Gives each design a new id and turns on every price column, so a print made with it has to fill
// captions, percentage and profit. Any type other than "ticket" yields the customer's receipt.
core::PrintDesign designWithTable(const char *type)
{
    core::PrintDesign d;
    d.id = core::ObjectId::generate();
    d.printType = core::PagePrintType::receiptWithoutCustomer;
    // Wrapped in QByteArray to compare the characters; comparing the two pointers directly would
    // depend on where the literals are stored.
    if (QByteArray(type) == "ticket")
        d.printType = core::PagePrintType::receiptExternal;
    d.table = table(true, true, true);
    return d;
}

// Stands in for everything ReceiptPrinter fetches or prints through, and counts the calls so that
// a test can tell a cached answer from a new fetch. The callbacks hold a pointer to this object,
// so it must stay in place and outlive the printer that uses them.
struct FakeSources {
    int designFetches = 0;
    int attributeFetches = 0;
    int goodsFetches = 0;
    int displayFetches = 0;
    // Set before printing to make the design callback answer nothing; the attempt is still
    // counted.
    bool designMissing = false;
    std::vector<RecordedJob> printed;
    // Returned whole by the goods callback, whatever ids were asked for, so a test must put in
    // goods whose ids match its lines.
    std::vector<core::KioskGood> serverGoods;
    core::RecordingPresenter presenter;

    // Each callback is a coroutine that finishes without suspending, so a waiting test gets its
    // answer without a server or a timer.
    kiosk::ReceiptSources sources()
    {
        kiosk::ReceiptSources s;
        s.design = [this](std::optional<net::ScreenContext>, QString id) -> QCoro::Task<std::optional<core::PrintDesign>> {
            ++designFetches;
            if (designMissing)
                co_return std::nullopt;
            // The id alone selects the kind of design. It has to equal ticketDesignId in the
            // settings below; any other id, such as the receipt's, gives a receipt design.
            co_return designWithTable(id == QLatin1String("67a1b2c3d4e5f606000000a2") ? "ticket" : "receipt");
        };
        s.priceAttributes = [this]() -> QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> {
            ++attributeFetches;
            co_return test::cafeAttributes();
        };
        s.goods = [this](QList<core::ObjectId>) -> QCoro::Task<std::optional<std::vector<core::KioskGood>>> {
            ++goodsFetches;
            co_return serverGoods;
        };
        s.banks = []() -> QCoro::Task<std::vector<core::BankAccount>> {
            core::BankAccount mellat;
            // The same id as getByBankId1 in paidSale. The payment text can name the bank only
            // because these two agree.
            mellat.id = *core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60400000001"));
            mellat.bankName = QStringLiteral("Mellat");
            co_return std::vector<core::BankAccount>{mellat};
        };
        s.displaySettings = [this]() -> QCoro::Task<kiosk::KioskDisplaySettings> {
            ++displayFetches;
            kiosk::KioskDisplaySettings d;
            // Names the main dining hall "Garden". A sale shows that name only when its
            // kioskHallId is mainDiningHallId().
            d.kioskHalls = std::vector<kiosk::KioskHall>{{kiosk::mainDiningHallId(), QStringLiteral("Garden")}};
            co_return d;
        };
        // A plain function, not a coroutine: the settings are answered directly. The language code
        // decides the wording of captions and payment text, so the English strings expected in
        // printJobs depend on "en".
        s.settings = [] {
            kiosk::ReceiptPrintSettings r;
            r.receiptDesignId = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f606000000a1"));
            r.ticketDesignId = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f606000000a2"));
            r.languageCode = QStringLiteral("en");
            r.receiptPrinterName = QStringLiteral("Counter");
            return r;
        };
        // Records instead of printing and reports success. Design and job are kept as received, in
        // call order, so printed[0] is the first job of a test.
        s.print = [this](std::optional<net::ScreenContext> screen, core::PrintDesign design,
                         printing::PrintJob job) -> QCoro::Task<bool> {
            printed.push_back({std::move(design), std::move(job), screen.has_value()});
            co_return true;
        };
        return s;
    }
};

// Makes a sale paid in full by one bank card: payable is the sum of the line totals and getByBank1
// equals it. One line of 2 x 9000 gives 18000 for both; no lines add nothing to payable.
kiosk::SaleReceipt paidSale(std::vector<kiosk::SaleDetail> lines)
{
    kiosk::SaleReceipt sale;
    sale.header = core::newSaleHeader(*core::ObjectId::fromHex(test::cafeDesk), core::adminUserId(),
                                      core::ObjectId::fromHex(test::cafeWarehouse));
    sale.header.docNumber = 1042;
    sale.header.invoiceNumber = 1042;
    // The totals are added up before the lines are moved into the sale below; after the move there
    // would be nothing left to sum.
    for (const auto &line : lines)
        sale.header.payable += line.totalPrice;
    sale.header.getByBank1 = sale.header.payable;
    sale.header.getByBankId1 = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60400000001"));
    sale.lines = std::move(lines);
    return sale;
}

} // namespace

Q_DECLARE_METATYPE(RowCase)

class TestReceiptData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initKioskTests(); }
    void init() { test::setUpTest(); }

    // Read together, the cases give the rules. Profit is (price1 - price2) x count and is taken
    // only when the second column is on; the percentage is the difference relative to price1, and
    // needs both prices to be non-zero.
    void priceColumns_data()
    {
        QTest::addColumn<RowCase>("row");
        // The good has a list price, yet without a design neither price nor profit is filled.
        QTest::newRow("no price columns") << RowCase{Json("12000"), 9000, std::nullopt, 0, 0, 0, 0};
        // (12000 - 9000) x 2 = 6000 profit, and 3000 / 12000 = 25 percent. The good has no
        // "atb|1002" value, so the 9000 can only come from the line's unit price.
        QTest::newRow("12000 as text, both columns and the difference")
            << RowCase{Json("12000"), 9000, table(true, true, true), 12000, 9000, 25, 6000};
        // Switching the percentage off leaves the profit as it was, so the two are independent.
        QTest::newRow("difference not shown") << RowCase{Json("12000"), 9000, table(true, true, false), 12000, 9000, 0, 6000};
        // The percentage stays 0 instead of 100 for a free line, while the profit still counts the
        // full list price: 12000 x 2.
        QTest::newRow("unit price 0") << RowCase{Json("12000"), 0, table(true, true, true), 12000, 0, 0, 24000};
        // A list price of 0 must not be divided by. The profit is still taken: (0 - 9000) x 2 =
        // -18000.
        QTest::newRow("price1 0") << RowCase{Json("0"), 9000, table(true, true, true), 0, 9000, 0, -18000};
        // A first column that is off counts as price 0 in the profit, even though the good has a
        // list price.
        QTest::newRow("second column only, profit negative")
            << RowCase{Json("12000"), 9000, table(false, true, true), 0, 9000, 0, -18000};
        // If profit followed the same formula here it would be 24000; 0 shows that it waits for
        // the second column.
        QTest::newRow("first column only, no profit") << RowCase{Json("12000"), 9000, table(true, false, true), 12000, 0, 0, 0};
        QTest::newRow("a number, trimmed text, a fraction")
            << RowCase{Json(" 12000.5 "), 9000, table(true, false, false), 12000.5, 0, 0, 0};
        // 2000 / 11000 is 18.18 percent, expected as the whole number 18.
        QTest::newRow("a real number") << RowCase{Json(11000.0), 9000, table(true, true, true), 11000, 9000, 18, 4000};
        // Text that does not parse counts as 0 and does not stop the receipt, with the same result
        // as no value at all.
        QTest::newRow("not a number") << RowCase{Json("soon"), 9000, table(true, true, true), 0, 9000, 0, -18000};
        QTest::newRow("no value") << RowCase{Json(nullptr), 9000, table(true, true, true), 0, 9000, 0, -18000};
    }
    void priceColumns()
    {
        QFETCH(RowCase, row);
        Json fields = {{"atb|1001", "C001"}, {"atb|1003", "Number"}, {"goodName", "Espresso"}};
        // For the null case the key is left out altogether, so it tests a good that lacks the
        // attribute, not one that holds a null.
        if (!row.listPrice.is_null())
            fields["atb|1005"] = row.listPrice;
        const auto rows = kiosk::receiptRows({lineOf(test::makeGood(fields), row.unitPrice, 2)}, row.design);
        QCOMPARE(rows.rows.size(), size_t(1));
        const printing::InvoiceTableRow &r = rows.rows.front();
        QCOMPARE(r.rowNumber, QStringLiteral("1"));
        QCOMPARE(r.productCode, QStringLiteral("C001"));
        QCOMPARE(r.goodName, QStringLiteral("Espresso"));
        QCOMPARE(r.count, 2.0);
        QCOMPARE(r.unitPrice, double(row.unitPrice));
        QCOMPARE(r.price1, row.price1);
        QCOMPARE(r.price2, row.price2);
        QCOMPARE(r.differencePercent, row.percent);
        QCOMPARE(rows.profit, row.profit);
    }

    void productCodes_data()
    {
        QTest::addColumn<Json>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << Json("C001") << "C001";
        // A code kept as a number prints as its digits; it does not end the receipt.
        QTest::newRow("whole number") << Json(1001) << "1001";
        QTest::newRow("none") << Json(nullptr) << "";
    }
    void productCodes()
    {
        QFETCH(Json, code);
        QFETCH(QString, text);
        Json fields = Json::object();
        // As above, "none" means an absent key, for which the code text must be empty.
        if (!code.is_null())
            fields["atb|1001"] = code;
        QCOMPARE(kiosk::productCodeText(test::makeGood(fields)), text);
    }

    // The receipt's value map, as the layout reads it by key: one table of cases.
    void values_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("card");
        QTest::addColumn<qint64>("priceType");
        QTest::addColumn<std::optional<QString>>("hall");
        QTest::addColumn<Json>("expected"); // the made keys only
        QTest::newRow("English, Rial, card")
            << "en" << qint64(1500000) << qint64(1) << std::optional<QString>("Garden")
            << test::fixtureJson(R"({"totalItems":"3","yourProfit":"6000","totalPriceBeforeDiscount":"1506000",
                "paymentMethod":"Bank Mellat: 1,500,000 Rial","kioskHallName":"Garden"})");
        // Only the currency word and the word order change: price type 2 does not rescale the
        // amount, which stays 1,500,000. No hall was given, so the expected map has no
        // kioskHallName key rather than an empty one.
        QTest::newRow("Persian, Toman, card")
            << "fa" << qint64(1500000) << qint64(2) << std::optional<QString>()
            << test::fixtureJson(R"({"totalItems":"3","yourProfit":"6000","totalPriceBeforeDiscount":"1506000",
                "paymentMethod":"1,500,000 تومان بانک Mellat"})");
        // With no card amount the paymentMethod key remains, but its text is empty even though a
        // bank name is passed.
        QTest::newRow("test print: no card amount")
            << "en" << qint64(0) << qint64(1) << std::optional<QString>()
            << test::fixtureJson(R"({"totalItems":"3","yourProfit":"6000","totalPriceBeforeDiscount":"1506000",
                "paymentMethod":""})");
    }
    void values()
    {
        QFETCH(QString, language);
        QFETCH(qint64, card);
        QFETCH(qint64, priceType);
        QFETCH(std::optional<QString>, hall);
        QFETCH(Json, expected);
        core::SaleHeader header = paidSale({}).header;
        // Set by hand because a sale without lines has no payable. The total before discount is
        // this amount plus the profit: 1500000 + 6000 = 1506000.
        header.payable = 1500000;
        header.getByBank1 = card;
        header.totalQuantity = 3;
        kiosk::ReceiptRows rows;
        rows.items = 3;
        rows.profit = 6000;
        const Json values = kiosk::receiptValues(header, rows, QStringLiteral("Mellat"), priceType, hall,
                                                 core::languageFromCode(language));
        // The header's own keys first, in the document's order, then the five of the receipt.
        const Json document = core::saleDocumentToJson(header, true);
        // Comes first because the two loops below advance one iterator through values without
        // checking its end; equal sizes keep it in range.
        QCOMPARE(values.size(), document.size() + expected.size());
        // One iterator runs through both loops, so the check covers order as well as content: the
        // header's keys, then the receipt's own keys in the order written in the case.
        auto it = values.begin();
        for (auto d = document.begin(); d != document.end(); ++d, ++it) {
            QCOMPARE(QString::fromStdString(it.key()), QString::fromStdString(d.key()));
            QCOMPARE(*it, *d);
        }
        for (auto e = expected.begin(); e != expected.end(); ++e, ++it) {
            QCOMPARE(QString::fromStdString(it.key()), QString::fromStdString(e.key()));
            QCOMPARE(QString::fromStdString(it->get<std::string>()), QString::fromStdString(e->get<std::string>()));
        }
        // Not among the expected keys, so it comes from the header part; the header was made with
        // the admin user's id.
        QCOMPARE(QString::fromStdString(values["username"].get<std::string>()), QStringLiteral("Admin"));
    }

    // 1.25 kg of a weighed good and 2 pieces: 3 items, as the header counts them.
    void itemCount()
    {
        const auto weighed = test::makeGood({{"atb|1003", "Kilogram"}});
        const auto pieces = test::makeGood({{"atb|1003", "Number"}});
        // The weighed line counts as 1 whatever its weight, the pieces count 2, and the line
        // without a good adds 1, giving 4.
        const auto rows = kiosk::receiptRows({lineOf(weighed, 1000, 1.25), lineOf(pieces, 500, 2), lineOf(std::nullopt, 7, 1)}, {});
        QCOMPARE(rows.items, 4.0);
        // A line whose good is unknown keeps its row and its number but has an empty name, so the
        // numbering has no gaps.
        QCOMPARE(rows.rows[2].goodName, QString());
        QCOMPARE(rows.rows[2].rowNumber, QStringLiteral("3"));
        // Without the third line the count is 1 + 2, and it prints as "3" with no decimal part.
        QCOMPARE(core::formatDecimal(kiosk::receiptRows({lineOf(weighed, 1000, 1.25), lineOf(pieces, 500, 2)}, {}).items, true),
                 QStringLiteral("3"));
    }

    void stationPrinters_data()
    {
        QTest::addColumn<QStringList>("lineGroups");
        QTest::addColumn<QStringList>("printers");
        QTest::newRow("g2 and g3: the kitchen once") << QStringList{"g2", "g3"} << QStringList{"Kitchen"};
        QTest::newRow("g4: the bar") << QStringList{"g4"} << QStringList{"Bar"};
        // The lines come as g4, g1, yet Kitchen is listed first: the order follows the stations,
        // not the basket.
        QTest::newRow("every group: station order") << QStringList{"g4", "g1"} << QStringList{"Kitchen", "Bar"};
        QTest::newRow("picked outside any group: none") << QStringList{""} << QStringList{};
    }
    void stationPrinters()
    {
        QFETCH(QStringList, lineGroups);
        QFETCH(QStringList, printers);
        // Two stations share the printer "Kitchen", so lines from g2 and g3 match different
        // stations and must still give that printer only once.
        const QList<core::GroupPrintStation> stations{{core::ObjectId::generate(), {"g1", "g2"}, "Kitchen"},
                                                      {core::ObjectId::generate(), {"g3"}, "Kitchen"},
                                                      {core::ObjectId::generate(), {"g4"}, "Bar"}};
        std::vector<kiosk::SaleDetail> lines;
        for (const QString &group : lineGroups)
            lines.push_back(lineOf(std::nullopt, 100, 1, group));
        QCOMPARE(kiosk::ticketPrinters(lines, stations), printers);
    }

    // One receipt and two tickets: each design fetched once, the captions completed from one fetch
    // of the price attributes, the goods of lines without one fetched, the bank and the hall named.
    void printJobs()
    {
        FakeSources fake;
        // The code is stored as a number and the list price as text, so the full print path meets
        // both forms.
        auto espresso = test::makeGood({{"atb|1001", 1001}, {"atb|1005", "12000"}, {"atb|1003", "Number"}});
        espresso.goodName = QStringLiteral("Espresso");
        fake.serverGoods = {espresso};
        kiosk::ReceiptPrinter printer(fake.sources());
        kiosk::SaleDetail fromServer = lineOf(std::nullopt, 9000, 2);
        // Ties the line without a good to the one the fake server returns; with the random id from
        // lineOf the fetched good would not match it.
        fromServer.goodID = espresso.id;
        kiosk::SaleReceipt sale = paidSale({fromServer});
        sale.header.kioskHallId = kiosk::mainDiningHallId();
        const net::ScreenContext screen{&fake.presenter, {}};

        // The flag picks the design: false prints the receipt, true a ticket for the named station
        // printer. The same sale object is used each time, still without its good.
        QVERIFY(QCoro::waitFor(printer.printSale(sale, QString(), false, screen)));
        QVERIFY(QCoro::waitFor(printer.printSale(sale, QStringLiteral("Kitchen"), true, screen)));
        QVERIFY(QCoro::waitFor(printer.printSale(sale, QStringLiteral("Bar"), true, screen)));
        // Three prints but two designs: the ticket for Bar reuses the design fetched for Kitchen.
        QCOMPARE(fake.designFetches, 2);
        QCOMPARE(fake.attributeFetches, 2); // once per design, for both its captions
        // Unlike designs, goods are fetched anew for each print, because the sale passed in still
        // has a line without its good.
        QCOMPARE(fake.goodsFetches, 3);
        QCOMPARE(fake.displayFetches, 3); // no halls were given with the sale
        QCOMPARE(fake.printed.size(), size_t(3));

        const RecordedJob &receipt = fake.printed[0];
        QCOMPARE(receipt.design.printType, core::PagePrintType::receiptWithoutCustomer);
        QCOMPARE(receipt.design.price1Caption, std::optional<QString>(QStringLiteral("Price on the Item")));
        QCOMPARE(receipt.design.price2Caption, std::optional<QString>(QStringLiteral("Sale Price")));
        QVERIFY(receipt.job.checkPrinter);
        QVERIFY(!receipt.job.sampleMode);
        QVERIFY(!receipt.job.preview);
        QCOMPARE(receipt.job.stationPrinterName, QString());
        // The receipt job carries the printer from the settings and an empty station name.
        QCOMPARE(receipt.job.receiptPrinterName, std::optional<QString>(QStringLiteral("Counter")));
        QVERIFY(!receipt.job.customer);
        const auto &row = receipt.job.rows->front();
        QCOMPARE(row.productCode, QStringLiteral("1001"));
        QCOMPARE(row.goodName, QStringLiteral("Espresso"));
        QCOMPARE(row.differencePercent, 25.0);
        const Json &values = *receipt.job.values;
        // The line total 2 x 9000, with the bank found by its id and the amount grouped in
        // thousands.
        QCOMPARE(QString::fromStdString(values["paymentMethod"].get<std::string>()), QStringLiteral("Bank Mellat: 18,000 Rial"));
        QCOMPARE(QString::fromStdString(values["kioskHallName"].get<std::string>()), QStringLiteral("Garden"));
        // (12000 - 9000) x 2, using the list price of the fetched good.
        QCOMPARE(QString::fromStdString(values["yourProfit"].get<std::string>()), QStringLiteral("6000"));
        QCOMPARE(values["docNumber"].get<qint64>(), qint64(1042));
        QCOMPARE(fake.printed[1].design.printType, core::PagePrintType::receiptExternal);
        QCOMPARE(fake.printed[1].job.stationPrinterName, QStringLiteral("Kitchen"));
        QCOMPARE(fake.printed[2].job.stationPrinterName, QStringLiteral("Bar"));
        QVERIFY(fake.presenter.messages.empty());

        // The receipt again, from what was kept; a refresh drops the designs.
        QVERIFY(QCoro::waitFor(printer.reprintLastReceipt(screen)));
        QCOMPARE(fake.printed.size(), size_t(4));
        // The fourth job was printed without another design fetch.
        QCOMPARE(fake.designFetches, 2);
        printer.dropCachedDesigns();
        QVERIFY(QCoro::waitFor(printer.printSale(sale, QString(), false, screen)));
        // Only the receipt is printed after the drop, so one design is fetched again, not both.
        QCOMPARE(fake.designFetches, 3);
    }

    void noDesign()
    {
        FakeSources fake;
        fake.designMissing = true;
        kiosk::ReceiptPrinter printer(fake.sources());
        // A missing design makes the print fail before any job is handed over, and the customer's
        // screen gets one warning.
        QVERIFY(!QCoro::waitFor(printer.printSale(paidSale({}), QString(), false, net::ScreenContext{&fake.presenter, {}})));
        QVERIFY(fake.printed.empty());
        QCOMPARE(fake.presenter.messages.size(), size_t(1));
        QCOMPARE(fake.presenter.messages.front().title, QStringLiteral("Print"));
        QCOMPARE(fake.presenter.messages.front().text, QStringLiteral("Print design not found!"));
        QVERIFY(fake.presenter.messages.front().warningIcon);
        // No screen: nothing to show it on.
        QVERIFY(!QCoro::waitFor(printer.printSale(paidSale({}), QString(), false, std::nullopt)));
        // Still the one message from the first attempt; the second attempt failed silently but
        // also returned false.
        QCOMPARE(fake.presenter.messages.size(), size_t(1));
    }
};

// Runs with a core application and no GUI, which still provides the event loop that QCoro::waitFor
// needs.
QTEST_GUILESS_MAIN(TestReceiptData)
#include "tst_receiptdata.moc"
