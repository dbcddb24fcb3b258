// A 40-line Persian receipt from design to ESC/POS bytes: layout, composing, rendering at the
// printer's resolution, the box-average resize to 512 dots and the raster. Beside it, the same
// resize and threshold done by QImage's own smooth scaling, for comparison.
#include "printbench.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/theme.h"
#include "net/sharedcalls.h"
#include "printing/designlayout.h"
#include "printing/escpos.h"
#include "printing/pagerender.h"
#include "printing/printservice.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

// Times the way from a receipt design to printer bytes, whole and in stages. receiptDesign builds
// the page, composed() lays it out, renderPage turns it into pixels, and the escpos calls shrink
// and pack them. The stage benchmarks prepare what comes before their own step outside the loop,
// so only that step is counted. The last one runs another resize over the same page and counts the
// differing dots once the timing is over.
core::PrintDesign receiptDesign(int dpi)
{
    core::Json design = {{"printType", "receiptWithoutCustomer"}, {"paperW", 80}, {"paperH", 250}, {"printerDPI", dpi},
                         {"defaultTitleFontName", "IRANSans"}, {"defaultTitleFontSize", 9},
                         {"defaultTitleFontColor", 4278190080}, {"defaultTextFontName", "IRANSans"},
                         {"defaultTextFontSize", 9}, {"defaultTextFontColor", 4278190080}};
    core::Json texts = core::Json::array();
    texts.push_back({{"positionX", 70}, {"positionY", 8}, {"text", "کافه برلو"}, {"fontSize", 18}, {"fontWeight", 7}});
    // Lines sit 14 units apart from 90, so the fortieth is at 90 + 39 × 14 = 636, just above the
    // payable field at 660. A forty-second line, at 664, would run into it.
    for (int i = 0; i < 40; ++i) {
        // Each arg() fills the lowest marker left, so the calls must stay in the order number,
        // count, price; i = 39 gives 40, 1 and 417,500.
        const QString line = QStringLiteral("%1. قهوه دمی با شیر بادام و دارچین  ×%2   %3 ریال")
                                 .arg(i + 1)
                                 .arg(i % 3 + 1)
                                 .arg(core::formatThousands(qint64(125000 + i * 7500)));
        texts.push_back({{"positionX", 8}, {"positionY", 90 + i * 14}, {"text", line.toStdString()}});
    }
    design["textFields"] = texts;
    design["fieldFields"] = core::Json::array(
        {{{"fieldName", "i|docNumber"}, {"positionX", 8}, {"positionY", 40}},
         {{"fieldName", "i|regDate"}, {"positionX", 8}, {"positionY", 56}, {"valueType", "d"}},
         {{"fieldName", "i|payable"}, {"positionX", 8}, {"positionY", 660}, {"valueType", "m"}},
         {{"fieldName", "i|docNumber"}, {"positionX", 80}, {"positionY", 680}, {"isBarcode", true}, {"barcodeHeight", 60}}});
    design["lineFields"] = core::Json::array({{{"positionX", 0}, {"positionY", 80}, {"thickness", 1},
                                                {"color", 4278190080}, {"horizontal", true}}});
    return core::printDesignFromJson(design);
}

const core::Json values = {{"docNumber", 10428}, {"payable", 3815000}, {"regDate", "2024-03-20 14:05:00"}};

// A receipt has no goods table, hence nullopt for the rows. The design is copied because the
// layout takes a shared pointer, and the service comes from the caller so that making it isn't
// timed.
PageItemPtr composed(const PrintService &service, const core::PrintDesign &design)
{
    auto copy = std::make_shared<core::PrintDesign>(core::copyPrintDesign(design));
    const LayoutData data{std::nullopt, values, std::nullopt};
    auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, copy, false, QStringLiteral("fa"), data));
    return service.composeDesignPage(designPageSize(*copy), *copy, std::move(placed), std::nullopt);
}

// Everything a receipt job computes before its first write.
void BM_Receipt40LinesRenderAndEncode(benchmark::State &state)
{
    const PrintService service;
    const core::PrintDesign design = receiptDesign(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        // Each step needs the one before: the view is drawn at the design's pixel ratio, brought
        // to the raster width, then packed into bits by the threshold.
        const auto page = composed(service, design);
        const PixelImage pixels = renderPage(*page, pagePixelRatio(design));
        const PixelImage resized = escpos::resizeReceiptImage(pixels);
        const QByteArray raster = escpos::imageToEscPosRaster(resized);
        bytes = raster.size();
        benchmark::DoNotOptimize(raster.constData());
    }
    state.counters["rasterBytes"] = double(bytes);
}
// Runs for a 203 dpi design and again for 300, which changes the pixels to draw and shrink while
// the raster width stays the same.
BENCHMARK(BM_Receipt40LinesRenderAndEncode)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Receipt40LinesLayoutAndCompose(benchmark::State &state)
{
    const PrintService service;
    const core::PrintDesign design = receiptDesign(203);
    // The page lives to the end of the statement, so the pointer is valid when read, and freeing
    // the page counts in the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(composed(service, design).get());
}
BENCHMARK(BM_Receipt40LinesLayoutAndCompose)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Receipt40LinesRenderOnly(benchmark::State &state)
{
    const PrintService service;
    const core::PrintDesign design = receiptDesign(int(state.range(0)));
    const auto page = composed(service, design);
    for (auto _ : state) {
        const PixelImage pixels = renderPage(*page, pagePixelRatio(design));
        benchmark::DoNotOptimize(pixels.row(0));
    }
}
BENCHMARK(BM_Receipt40LinesRenderOnly)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Gives the resize benchmarks their input. The composed page is a temporary that lasts until
// renderPage has returned; only the pixels are kept.
PixelImage renderedPage(int dpi)
{
    const PrintService service;
    const core::PrintDesign design = receiptDesign(dpi);
    return renderPage(*composed(service, design), pagePixelRatio(design));
}

// The client's resize: the exact box average, truncated, then the integer threshold.
void BM_BoxAverageResizeAndThreshold(benchmark::State &state)
{
    const PixelImage page = renderedPage(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray raster = escpos::imageToEscPosRaster(escpos::resizeReceiptImage(page));
        benchmark::DoNotOptimize(raster.constData());
    }
}
BENCHMARK(BM_BoxAverageResizeAndThreshold)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// QImage's smooth scaling to the same size, then the same threshold; "differentDots" counts the
// dots where it disagrees with the box average.
void BM_QImageScaledResizeAndThreshold(benchmark::State &state)
{
    const PixelImage page = renderedPage(int(state.range(0)));
    // The height comes from the client's own rule, and the scaling below ignores the aspect ratio
    // to hit it exactly. The comparison after the loop goes byte by byte and needs rasters of
    // equal size.
    const int height = escpos::resizedHeight(page.width(), page.height());
    QByteArray raster;
    for (auto _ : state) {
        const PixelImage scaled(page.image().scaled(escpos::rasterWidth, height, Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation));
        raster = escpos::imageToEscPosRaster(scaled);
        benchmark::DoNotOptimize(raster.constData());
    }
    const QByteArray box = escpos::imageToEscPosRaster(escpos::resizeReceiptImage(page));
    qint64 different = 0;
    // Starts at 8 to skip the header of the ESC/POS raster command. Each set bit of the XOR is one
    // dot that differs: 10110000 against 10010000 gives 00100000, one dot. The uchar cast matters,
    // as a negative value would widen to int and add 24 bits that aren't dots.
    for (qsizetype i = 8; i < box.size(); ++i)
        different += __builtin_popcount(uchar(box[i] ^ raster[i]));
    state.counters["differentDots"] = double(different);
    state.counters["dots"] = double(escpos::rasterWidth) * height;
}
BENCHMARK(BM_QImageScaledResizeAndThreshold)->Arg(203)->Arg(300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return brelo::bench::runPrintBenchmarks(argc, argv);
}
