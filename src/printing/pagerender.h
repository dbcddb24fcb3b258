#pragma once
// Rendering a page off-screen at the printer's resolution: design points × printerDPI / 72 pixels,
// on opaque white (uncovered pixels would otherwise print black: the receipt raster ignores alpha).
#include "core/printdesign.h"
#include "printing/pageitems.h"
#include "printing/pixelimage.h"
#include <QByteArray>
#include <QSize>

namespace brelo::printing {

// Designs come from the server: they may not ask for any resolution or any size of bitmap.
constexpr double maxPrintDpi = 600;              // higher resolutions render at 600
constexpr qint64 maxPagePixels = 64'000'000;     // 256 MB of RGBA at most

// printerDPI / 72, the resolution clamped to maxPrintDpi. Throws std::invalid_argument for a
// resolution that is not above 0.
double pagePixelRatio(const core::PrintDesign &design);
// ceil(W × ratio) × ceil(H × ratio); throws std::invalid_argument when it is empty or beyond
// maxPagePixels.
QSize renderedPageSize(QSizeF points, double ratio);

// The view painted at `ratio` pixels per point: straight RGBA, every pixel opaque.
PixelImage renderPage(const PageItem &view, double ratio);
// PNG bytes; empty when encoding failed.
QByteArray encodePng(const PixelImage &image);
// The PNG decoded to straight RGBA; a null image when it is not one.
PixelImage decodePng(const QByteArray &png);

} // namespace brelo::printing
