// A 100-row A4 sale invoice as PDF: the whole road (layout, the goods table, composing, the cut
// points and the PDF pages with embedded fonts), the PDF pages alone from the composed page, and a
// row of goods labels with their vector bar codes.
#include "core/goods.h"
#include "printbench.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/theme.h"
#include "net/sharedcalls.h"
#include "printing/designlayout.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"
#include "printing/printservice.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

// Measures how long invoices and goods labels take to become PDF documents. Designs are written as
// JSON and read by printDesignFromJson; composed() lays one out with the fixed values and the
// generated rows, and layoutA4Document turns the resulting view into pages. The first benchmark
// repeats that whole chain, while the second composes once before its loop, so the gap between
// them is the cost of layout and composing. The label benchmark composes nothing and hands over an
// image instead of a view.
core::PrintDesign invoiceDesign()
{
    const core::Json black = 4278190080;
    core::Json design = {{"printType", "a4Sale"}, {"paperW", 210}, {"paperH", 297}, {"printerDPI", 300},
                         {"leftRightMargin", 10}, {"upDownMargin", 10}, {"actualTopSize", 130}, {"actualDownSize", 110},
                         {"tableDesignModeHeight", 80}, {"defaultTitleFontName", "IRANSans"}, {"defaultTitleFontSize", 10},
                         {"defaultTitleFontColor", black}, {"defaultTextFontName", "IRANSans"}, {"defaultTextFontSize", 10},
                         {"defaultTextFontColor", black}};
    design["table"] = {{"positionY", 130}, {"rowOn", true}, {"rowFlex", 1}, {"goodsCodeOn", true}, {"goodsCodeFlex", 2},
                       {"goodsNameOn", true}, {"goodsNameFlex", 5}, {"countOn", true}, {"countFlex", 2},
                       {"unitPriceOn", true}, {"discountOn", true}, {"discountFlex", 2}, {"taxOn", true}, {"taxFlex", 2},
                       {"totalPriceOn", true}, {"titleFontName", "IRANSans"}, {"titleFontSize", 9}, {"titleFontColor", black},
                       {"titleFontWeight", 7}, {"titleBackColor", 4292927712}, {"rowFontName", "IRANSans"},
                       {"rowFontSize", 9}, {"rowFontColor", black}, {"rowBackColor", 4294309365},
                       {"goodsNameFontName", "IRANSans"}, {"goodsNameFontSize", 9}, {"borderThickness", 0.75},
                       {"titleHeight", 30}, {"rowHeight", 22}};
    design["textFields"] = core::Json::array({{{"positionX", 400}, {"positionY", 20}, {"text", "فاکتور فروش"},
                                               {"fontSize", 20}, {"fontWeight", 7}}});
    design["fieldFields"] = core::Json::array(
        {{{"fieldName", "i|docNumber"}, {"positionX", 20}, {"positionY", 50}},
         {{"fieldName", "i|regDate"}, {"positionX", 20}, {"positionY", 70}},
         {{"fieldName", "i|docNumber"}, {"positionX", 480}, {"positionY", 40}, {"isBarcode", true},
          {"barcodeType", "qrCode"}, {"barcodeHeight", 60}},
         {{"fieldName", "i|totalPrice"}, {"positionX", 380}, {"positionY", 215}, {"valueType", "m"}},
         {{"fieldName", "i|payable"}, {"positionX", 380}, {"positionY", 235}, {"valueType", "m"}}});
    design["lineFields"] = core::Json::array({{{"positionX", 0}, {"positionY", 118}, {"thickness", 1},
                                               {"color", black}, {"horizontal", true}}});
    return core::printDesignFromJson(design);
}

std::vector<InvoiceTableRow> invoiceRows(int count)
{
    static const QStringList names{"اسپرسو", "کاپوچینو", "لاته", "چای سبز", "کیک شکلاتی", "ساندویچ مرغ"};
    std::vector<InvoiceTableRow> rows;
    for (int i = 0; i < count; ++i) {
        // The remainders keep the rows varied yet the same from run to run: i = 5 gives number 6,
        // code C0006, count 3, price 900,000, a 9 % figure of 81,000 and a last figure of
        // 2,700,000.
        const double price = (i % 7 + 1) * 150000;
        // The values go in by position, so their order has to follow InvoiceTableRow. The last one
        // is price times count alone.
        rows.push_back({QString::number(i + 1), QStringLiteral("C%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                        names[i % names.size()], double(i % 3 + 1), price, 0, 0, 0, double(i % 4) * 10000, price * 0.09,
                        price * (i % 3 + 1)});
    }
    return rows;
}

// The keys are the names that follow "i|" in the design's fieldFields. The sums are fixed and not
// added up from the rows, so another row count leaves them as they are.
const core::Json values = {{"docNumber", 10428}, {"totalPrice", 38150000}, {"payable", 38150000},
                           {"regDate", "2024-03-20 14:05:00"}};

// Keeps the composed view together with the design copy it was laid out from, since
// layoutA4Document needs both and they must describe the same page.
struct Page {
    std::shared_ptr<core::PrintDesign> design;
    std::shared_ptr<const PageItem> view;
};

Page composed(const core::PrintDesign &design, const std::vector<InvoiceTableRow> &rows)
{
    Page p;
    p.design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(design));
    const LayoutData data{std::nullopt, values, std::nullopt};
    // waitFor runs an event loop until the coroutine is done, so a Qt application object must
    // exist by now. The placed items are used once and can be moved on.
    auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, p.design, false, QStringLiteral("fa"), data));
    const PrintService service;
    p.view = service.composeDesignPage(designPageSize(*p.design), *p.design, std::move(placed), rows);
    return p;
}

// The invoice from its design and rows to the bytes of its PDF pages.
void BM_A4Invoice100RowsPdf(benchmark::State &state)
{
    const core::PrintDesign design = invoiceDesign();
    // The row count comes from Arg(100) below. Design and rows are made before the loop and stay
    // out of the timing.
    const auto rows = invoiceRows(int(state.range(0)));
    qsizetype bytes = 0;
    size_t pages = 0;
    for (auto _ : state) {
        const Page page = composed(design, rows);
        const A4Document document =
            layoutA4Document(*page.design, PageSource{PixelImage(), page.view, pagePixelRatio(*page.design)}, rows.size());
        bytes = document.pdf.size();
        pages = document.slices.size();
        benchmark::DoNotOptimize(document.pdf.constData());
    }
    state.counters["pdfBytes"] = double(bytes);
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_A4Invoice100RowsPdf)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The PDF pages alone, from the page already composed.
void BM_A4Invoice100RowsPdfPagesOnly(benchmark::State &state)
{
    const auto rows = invoiceRows(100);
    // Composing happens once here, and page stays alive through the loop because layoutA4Document
    // reads the design from it every time.
    const Page page = composed(invoiceDesign(), rows);
    const PageSource source{PixelImage(), page.view, pagePixelRatio(*page.design)};
    for (auto _ : state) {
        const A4Document document = layoutA4Document(*page.design, source, rows.size());
        benchmark::DoNotOptimize(document.pdf.constData());
    }
}
BENCHMARK(BM_A4Invoice100RowsPdfPagesOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Three 40 × 30 mm labels in a row with EAN-13 codes, from the rendered row to the PDF.
void BM_LabelRowPdf(benchmark::State &state)
{
    // The string atb|1012 ties three places together: the field's atbId, the key in each goods
    // entry and the id of the attribute definition. Change one and the others have to follow.
    const core::PrintDesign design = core::printDesignFromJson(core::Json{
        {"printType", "goodsLabel"}, {"paperW", 40}, {"paperH", 30}, {"printerDPI", 203}, {"countInRow", 3},
        {"columnSpace", 2},
        {"atbFields", core::Json::array({{{"positionX", 6}, {"positionY", 30}, {"atbId", "atb|1012"}, {"isBarcode", true},
                                          {"barcodeType", "ean13"}, {"barcodeHeight", 32}, {"showBarcodeText", true}}})}});
    core::Json list = core::Json::array();
    // Each code is eleven fixed digits plus i, from 626123450000 to 626123450002. That makes
    // twelve, the EAN-13 data without its check digit, and it holds only while i has one digit.
    for (int i = 0; i < 3; ++i)
        list.push_back({{"groupID", "67a1b2c3d4e5f60100000001"}, {"goodName", "کالا"}, {"atb|1012", "62612345000" + std::to_string(i)}});
    const auto items = core::kioskGoodsFromJson(
        list, core::attributeDefinitionsFromJson(core::Json::array(
                  {{{"groupId", "67a1b2c3d4e5f60000000001"}, {"id", "atb|1012"}, {"name", "Barcode"}, {"dataType", "string"}}})));
    // Three 40 mm labels and two gaps of 2 mm make 124 mm, about 991 dots at 203 dpi, and 30 mm is
    // about 240, so the image has roughly the size of a printed row.
    const PixelImage row(993, 240);
    for (auto _ : state) {
        // The ratio is the design's 203 dpi over 72 points per inch, about 2.82. It is written
        // 203.0 because whole-number division would give 2.
        const LabelDocument document = layoutLabelDocument(design, PageSource{row, nullptr, 203.0 / 72}, items);
        benchmark::DoNotOptimize(document.pdf.constData());
    }
}
BENCHMARK(BM_LabelRowPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return brelo::bench::runPrintBenchmarks(argc, argv);
}
