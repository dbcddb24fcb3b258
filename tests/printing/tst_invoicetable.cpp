// The goods table: which columns a design switches on and in what order (right to left on a
// Persian page), their shares of the width, the cells' texts, the sample rows of a test print, the
// lines' heights and fills, and borders that stay inside the lines so they add no height.
#include "core/helpers.h"
#include "net/sharedcalls.h"
#include "printing/invoicetable.h"
#include "printing/pagerender.h"
#include "printing/printservice.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;
using test::fixtureJson;

namespace {

const char *styles = R"("titleFontName":"IRANSans","titleFontSize":8,"titleFontColor":4278190080,"titleBackColor":4278255360,
    "rowFontName":"IRANSans","rowFontSize":8,"rowFontColor":4278190080,"rowBackColor":4294901760)";

core::PrintDesign designWith(const QString &table)
{
    return core::printDesignFromJson(fixtureJson(
        QStringLiteral(R"({"printType":"a4Sale","paperW":297,"paperH":100,"table":{%1,%2}})").arg(QLatin1String(styles), table)));
}

std::unique_ptr<InvoicePrintTable> tableOf(core::PrintDesign &design, std::optional<std::vector<InvoiceTableRow>> rows,
                                           Qt::LayoutDirection direction = Qt::RightToLeft)
{
    return std::make_unique<InvoicePrintTable>(design, *design.table, designPageSize(design), rows, direction);
}

InvoiceTableRow row(const QString &name, double count, double total)
{
    InvoiceTableRow r;
    r.rowNumber = QStringLiteral("1");
    r.productCode = QStringLiteral("C1");
    r.goodName = name;
    r.count = count;
    r.unitPrice = 12500;
    r.price1 = 15000;
    r.price2 = 12500;
    r.differencePercent = 12.5;
    r.discount = 0;
    r.tax = 1125;
    r.totalPrice = total;
    return r;
}

QStringList headers(const InvoicePrintTable &table) { return table.cellTexts(0); }

} // namespace

class TestInvoiceTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initProcessAppFolder();
        test::loadShippedFonts();
    }
    void init()
    {
        core::setCurrentLanguage(core::Language::English);
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
    }

    // The columns by their switches, their captions in both languages, and their widths.
    void columnsFollowTheSwitches_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<double>>("flex");
        QTest::newRow("all off: the total only") << "\"rowOn\":false" << false << QStringList{"Total Amount"}
                                                 << QList<double>{3};
        QTest::newRow("all off, Persian") << "\"rowOn\":false" << true << QStringList{"مبلغ کل"} << QList<double>{3};
        QTest::newRow("every column")
            << R"("rowOn":true,"rowFlex":1,"goodsCodeOn":true,"goodsNameOn":true,"goodsNameFlex":5,"countOn":true,
                  "unitPriceOn":true,"priceAtb1On":true,"priceAtb2On":true,"discountOn":true,"taxOn":true,"totalPriceOn":true)"
            << false
            << QStringList{"Row", "Product Code", "Product Name", "Quantity", "Unit Price", "P1", "P2", "Discount", "Tax",
                           "Total Amount"}
            << QList<double>{1, 3, 5, 3, 3, 3, 3, 3, 3, 3};
        QTest::newRow("every column, Persian")
            << R"("rowOn":true,"goodsCodeOn":true,"goodsNameOn":true,"countOn":true,"unitPriceOn":true,"discountOn":true,
                  "taxOn":true,"totalPriceOn":true)"
            << true
            << QStringList{"ردیف", "کد کالا", "نام کالا", "مقدار", "قیمت واحد", "تخفیف", "ارزش افزوده", "مبلغ کل"}
            << QList<double>{3, 3, 3, 3, 3, 3, 3, 3};
        QTest::newRow("prices in one column") << R"("priceAtb1On":true,"priceAtb2On":true,"showPriceAtb1And2InOneColumn":true,
                                                    "priceAtb1Flex":4,"priceAtb2Flex":9)"
                                              << false << QStringList{"P1\np2"} << QList<double>{4};
        // Asked for in one column without its partner: price 1 in its own column, its own share.
        QTest::newRow("one column without price 2") << R"("priceAtb1On":true,"showPriceAtb1And2InOneColumn":true,
                                                          "priceAtb1Flex":4,"totalPriceOn":true,"totalPriceFlex":2)"
                                                    << false << QStringList{"P1", "Total Amount"} << QList<double>{4, 2};
        QTest::newRow("one column without price 1") << R"("priceAtb2On":true,"showPriceAtb1And2InOneColumn":true,
                                                          "priceAtb2Flex":4)"
                                                    << false << QStringList{"P2"} << QList<double>{4};
        QTest::newRow("name in its row: no column") << R"("goodsNameOn":true,"goodNameInRow":true,"countOn":true)"
                                                    << false << QStringList{"Quantity"} << QList<double>{3};
    }
    void columnsFollowTheSwitches()
    {
        QFETCH(QString, table);
        QFETCH(bool, persian);
        QFETCH(QStringList, captions);
        QFETCH(QList<double>, flex);
        core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
        core::PrintDesign design = designWith(table);
        const auto view = tableOf(design, std::nullopt);
        QCOMPARE(headers(*view), captions);
        // The shares split the page's width exactly.
        double shares = 0;
        for (double f : flex)
            shares += f;
        const double width = designPageSize(design).width();
        QCOMPARE(view->size().width(), width);
        QCOMPARE(int(view->columns().size()), int(flex.size()));
        for (qsizetype i = 0; i < flex.size(); ++i)
            QVERIFY(qFuzzyCompare(view->columns()[size_t(i)].width, width * flex[i] / shares));
        // The guard switched the total column on in the job's own table record too.
        if (table == QLatin1String("\"rowOn\":false"))
            QVERIFY(design.table->totalPriceOn);
    }

    // Right to left the first column sits at the right edge; left to right at the left.
    void columnsRunWithThePage()
    {
        core::PrintDesign design = designWith(R"("rowOn":true,"rowFlex":1,"countOn":true,"totalPriceOn":true)");
        const double width = designPageSize(design).width();
        const auto rtl = tableOf(design, std::nullopt, Qt::RightToLeft);
        QCOMPARE(rtl->columns().front().left + rtl->columns().front().width, width);
        QCOMPARE(rtl->columns().back().left, 0.0);
        const auto ltr = tableOf(design, std::nullopt, Qt::LeftToRight);
        QCOMPARE(ltr->columns().front().left, 0.0);
        QVERIFY(qFuzzyCompare(ltr->columns().back().left + ltr->columns().back().width, width));
        // The row caption reads upwards, turned three quarters.
        QCOMPARE(rtl->headerCell(0)->rotation, 270.0);
    }

    // A test print without rows shows three sample lines.
    void sampleRows()
    {
        core::PrintDesign design = designWith(R"("rowOn":true,"goodsCodeOn":true,"goodsNameOn":true,"countOn":true,
                                                 "unitPriceOn":true,"discountOn":true,"taxOn":true,"totalPriceOn":true)");
        const auto view = tableOf(design, std::nullopt);
        QCOMPARE(view->lines().size(), size_t(4));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(view->cellTexts(size_t(i + 1)),
                     (QStringList{QString::number(i + 1), QStringLiteral("123456") + QString::number(i), "Product Name",
                                  QString::number(i + 1), "999,999", "999", "999", "9,999,999"}));
        core::setCurrentLanguage(core::Language::Persian);
        QCOMPARE(tableOf(design, std::nullopt)->cellTexts(1)[2], QStringLiteral("نام کالا"));
        // Rows given, even none: no samples.
        QCOMPARE(tableOf(design, std::vector<InvoiceTableRow>{})->lines().size(), size_t(1));
    }

    void cellTexts_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<double>("count");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("whole count") << R"("countOn":true,"totalPriceOn":true)" << 2.0 << QStringList{"2", "1,234,567"};
        QTest::newRow("weighed count") << R"("countOn":true)" << 1.5 << QStringList{"1.500"};
        QTest::newRow("prices in one, with the difference")
            << R"("priceAtb1On":true,"priceAtb2On":true,"showPriceAtb1And2InOneColumn":true,"showPercentageDifferenceInRow":true)"
            << 1.0 << QStringList{"15,000\n12.5%\n12,500"};
        QTest::newRow("prices in one, no difference")
            << R"("priceAtb1On":true,"priceAtb2On":true,"showPriceAtb1And2InOneColumn":true)" << 1.0
            << QStringList{"15,000\n12,500"};
        QTest::newRow("price 2 with the difference") << R"("priceAtb2On":true,"showPercentageDifferenceInRow":true)" << 1.0
                                                     << QStringList{"12,500\n12.5%"};
        QTest::newRow("two price columns") << R"("priceAtb1On":true,"priceAtb2On":true)" << 1.0
                                           << QStringList{"15,000", "12,500"};
    }
    void cellTexts()
    {
        QFETCH(QString, table);
        QFETCH(double, count);
        QFETCH(QStringList, cells);
        core::PrintDesign design = designWith(table);
        const auto view = tableOf(design, std::vector<InvoiceTableRow>{row(QStringLiteral("Latte"), count, 1234567)});
        QCOMPARE(view->cellTexts(1), cells);
    }

    // A difference that is no number prints as 0 %, a quantity that is none as 0.
    void unreadableNumbersPrintAsZero()
    {
        core::PrintDesign design = designWith(R"("countOn":true,"priceAtb2On":true,"showPercentageDifferenceInRow":true)");
        InvoiceTableRow r = row(QStringLiteral("x"), std::nan(""), 1);
        r.differencePercent = std::numeric_limits<double>::infinity();
        QCOMPARE(tableOf(design, std::vector<InvoiceTableRow>{r})->cellTexts(1), (QStringList{"0", "12,500\n0%"}));
        r.differencePercent = -0.0;
        QCOMPARE(tableOf(design, std::vector<InvoiceTableRow>{r})->cellTexts(1)[1], QStringLiteral("12,500\n0%"));
    }

    // The designer's captions of the two prices replace P1 and P2.
    void priceCaptions()
    {
        core::PrintDesign design = designWith(R"("priceAtb1On":true,"priceAtb2On":true)");
        design.price1Caption = QStringLiteral("Consumer price");
        design.price2Caption = QStringLiteral("Our price");
        QCOMPARE(headers(*tableOf(design, std::nullopt)), (QStringList{"Consumer price", "Our price"}));
    }

    // Heights: the header, then each goods line and (with the name in its row) its name strip,
    // goodsNameFlex points high. Fills alternate from the row colour; all at 0.8 opacity.
    void lineGeometry_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("lines");
        QTest::newRow("five rows") << R"("countOn":true,"titleHeight":30,"rowHeight":20)" << 5 << 130.0 << 6;
        QTest::newRow("names in strips") << R"("goodsNameOn":true,"goodNameInRow":true,"goodsNameFlex":12,"countOn":true,
                                              "titleHeight":30,"rowHeight":20)"
                                         << 3 << 126.0 << 7;
        QTest::newRow("strips asked without names") << R"("goodNameInRow":true,"countOn":true,"titleHeight":30,"rowHeight":20)"
                                                    << 3 << 90.0 << 4;
        QTest::newRow("thick borders add nothing") << R"("countOn":true,"titleHeight":30,"rowHeight":20,"borderThickness":6)"
                                                   << 2 << 70.0 << 3;
    }
    void lineGeometry()
    {
        QFETCH(QString, table);
        QFETCH(int, rows);
        QFETCH(double, height);
        QFETCH(int, lines);
        core::PrintDesign design = designWith(table);
        std::vector<InvoiceTableRow> goods;
        for (int i = 0; i < rows; ++i)
            goods.push_back(row(QStringLiteral("Latte ") + QString::number(i), 1, 10));
        const auto view = tableOf(design, goods);
        QCOMPARE(view->size().height(), height);
        QCOMPARE(int(view->lines().size()), lines);
        const QColor header = view->lines()[0].fill;
        QCOMPARE(header, QColor(0, 255, 0, 204));
        int goodsLine = 0;
        double y = 0;
        for (const auto &line : view->lines()) {
            QCOMPARE(line.top, y);
            y += line.height;
            if (line.kind == InvoicePrintTable::Line::header)
                continue;
            const bool even = line.row % 2 == 0;
            QCOMPARE(line.fill, even ? QColor(255, 0, 0, 204) : QColor(255, 255, 255, 204));
            if (line.kind == InvoicePrintTable::Line::goods)
                ++goodsLine;
        }
        QCOMPARE(goodsLine, rows);
        // Every border bar lies inside the table.
        const QRectF box(QPointF(0, 0), view->size());
        for (const QRectF &bar : view->borders())
            QVERIFY2(box.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(bar), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                   .arg(bar.x()).arg(bar.y())
                                                                                   .arg(bar.width()).arg(bar.height())));
    }

    // The edges: no bottom edge under the header; the table's bottom under the last line only, or
    // under every goods line when the name has its own strip (which has no top edge).
    void borders()
    {
        const auto horizontalsAt = [](const InvoicePrintTable &t) {
            QList<double> at;
            for (const QRectF &bar : t.borders())
                if (bar.width() == t.size().width())
                    at << bar.y();
            return at;
        };
        core::PrintDesign plain = designWith(R"("countOn":true,"totalPriceOn":true,"titleHeight":30,"rowHeight":20,
                                                "borderThickness":2)");
        std::vector<InvoiceTableRow> two{row("a", 1, 1), row("b", 1, 1)};
        const auto a = tableOf(plain, two);
        // Tops of the header and both lines, then the bottom inside the last line.
        QCOMPARE(horizontalsAt(*a), (QList<double>{0, 30, 50, 68}));
        core::PrintDesign strips = designWith(R"("goodsNameOn":true,"goodNameInRow":true,"goodsNameFlex":10,"countOn":true,
                                                 "titleHeight":30,"rowHeight":20,"borderThickness":2)");
        const auto b = tableOf(strips, two);
        // Header top; line 1 top and bottom; line 2 top and bottom; the last strip's bottom.
        QCOMPARE(horizontalsAt(*b), (QList<double>{0, 30, 48, 60, 78, 88}));
        // The two columns' inner edge, in every line but the strips.
        int verticals = 0;
        for (const QRectF &bar : a->borders())
            if (bar.width() == 2 && bar.x() > 2 && bar.x() < a->size().width() - 4)
                ++verticals;
        QCOMPARE(verticals, 3);
    }

    // A long goods name is cut to two lines with an ellipsis; in its strip to one.
    void longNamesAreCut()
    {
        core::PrintDesign design = designWith(R"("goodsNameOn":true,"goodsNameFlex":1,"countOn":true,"countFlex":20)");
        const QString name = QStringLiteral("Caramel macchiato with oat milk, extra shot and cinnamon on top");
        const auto view = tableOf(design, std::vector<InvoiceTableRow>{row(name, 1, 1)});
        const QString shown = view->cellTexts(1)[0];
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < name.size(), qPrintable(shown));
        core::PrintDesign strip = designWith(R"("goodsNameOn":true,"goodNameInRow":true,"goodsNameFlex":12,"countOn":true)");
        const auto stripped = tableOf(strip, std::vector<InvoiceTableRow>{row(name + name + name + name + name, 1, 1)});
        QVERIFY(stripped->cellTexts(2)[0].endsWith(QChar(0x2026)));
    }

    // The café's receipt with its goods table prints through the print service: bands around the
    // table, the sample rows, dark borders where the table says.
    void receiptWithATablePrints()
    {
        core::setCurrentLanguage(core::Language::Persian);
        net::storeInfoCache() = core::emptyStoreInfo();
        test::RecordingClock clock;
        test::FakePrinter printer;
        printer.clock = &clock;
        ReceiptJobChain chain;
        PrintServiceSetup setup;
        setup.receipts = ReceiptPrintSetup{printer.factory(), &clock, &chain};
        setup.clock = &clock;
        const PrintService service(setup);
        core::RecordingPresenter presenter;
        QFile file(QStringLiteral(BRELO_SOURCE_DIR "/tools/sim/server/data/cafe.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const core::Json cafe = fixtureJson(file.readAll());
        core::PrintDesign design = core::printDesignFromJson(cafe["printDesigns"][0]);
        QVERIFY(design.table);
        PrintJob job;
        job.checkPrinter = true;
        job.receiptPrinterName = QStringLiteral("R1");
        std::vector<InvoiceTableRow> rows;
        for (int i = 0; i < 4; ++i)
            rows.push_back(row(QStringLiteral("لاته"), i + 1, 100000 * (i + 1)));
        job.rows = rows;
        QVERIFY(QCoro::waitFor(service.printDocumentChecked(net::ScreenContext{&presenter, {}}, design, job)));
        QVERIFY2(presenter.messages.empty(), qPrintable(presenter.messages.empty() ? QString() : presenter.messages[0].text));
        QCOMPARE(printer.jobs.size(), size_t(1));

        // The page itself: 120 + 2 + (39 + 4 × 39) + 160 points high at 203 dpi.
        auto copy = std::make_shared<core::PrintDesign>(core::copyPrintDesign(design));
        const auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, copy, false, QStringLiteral("fa")));
        const auto page = service.composeDesignPage(designPageSize(*copy), *copy, placed, rows);
        QCOMPARE(page->size().height(), 120 + 2 + 39 * 5 + 160.0);
        const PixelImage pixels = renderPage(*page, 203.0 / 72);
        // The table's top border is black across the page, one row below the table's top.
        const int y = int((122 + 0.5) * 203 / 72);
        int dark = 0;
        for (int x = 0; x < pixels.width(); ++x)
            dark += qGray(pixels.image().pixel(x, y)) < 100;
        QVERIFY2(dark > pixels.width() * 9 / 10, qPrintable(QString::number(dark)));
    }
};

QTEST_MAIN(TestInvoiceTable)
#include "tst_invoicetable.moc"
