/*
 * Paints a page item into an opaque bitmap and converts bitmaps to and from PNG. The design's
 * resolution gives a ratio, the ratio gives a pixel size that is checked before any memory is
 * taken, and the page is then painted band by band into one image. Bad sizes throw, while the PNG
 * functions answer failure with an empty result.
 */
#include "printing/pagerender.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <stdexcept>

namespace brelo::printing {

double pagePixelRatio(const core::PrintDesign &design)
{
    const double dpi = design.printerDPI;
    // The negated comparison also rejects NaN. 203 dpi gives about 2.82 pixels per point; 1200 is
    // cut to 600 and gives 8.33.
    if (!(dpi > 0) || !std::isfinite(dpi))
        throw std::invalid_argument("the design's printer resolution is not above 0");
    return std::min(dpi, maxPrintDpi) / 72.0;
}

QSize renderedPageSize(QSizeF points, double ratio)
{
    const double w = std::ceil(points.width() * ratio);
    const double h = std::ceil(points.height() * ratio);
    if (!(w >= 1) || !(h >= 1))
        throw std::invalid_argument("the page is empty");
    // Multiplied as doubles, so huge sides cannot overflow an int before the check. A4 at 8.33 is
    // 4961 x 7016, about 34.8 million pixels, and passes.
    if (!(w * h <= double(maxPagePixels)))
        throw std::invalid_argument(QStringLiteral("the page of %1 x %2 pixels is larger than the printable limit")
                                        .arg(w, 0, 'f', 0)
                                        .arg(h, 0, 'f', 0)
                                        .toStdString());
    return QSize(int(w), int(h));
}

PixelImage renderPage(const PageItem &view, double ratio)
{
    const QSize size = renderedPageSize(view.size(), ratio);
    // Opaque white below everything, so the premultiplied pixels are the straight ones too.
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        throw std::runtime_error("Unable to read rendered print pixels");
    image.fill(Qt::white);
    // Bands of rows keep every device coordinate small, however tall the receipt.
    constexpr int band = 4096;
    for (int top = 0; top < size.height(); top += band) {
        const int rows = std::min(band, size.height() - top);
        // Wraps the image's own rows without copying, so the image must outlive the slice.
        QImage slice(image.scanLine(top), size.width(), rows, image.bytesPerLine(), image.format());
        // 2835 dots per metre is 72 dpi: a font's point size then equals one unit before scaling.
        slice.setDotsPerMeterX(2835);
        slice.setDotsPerMeterY(2835);
        QPainter painter(&slice);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(0, -top);
        painter.scale(ratio, ratio);
        // The band's own rows (and a point more), so that items wholly outside it are skipped.
        painter.setClipRect(QRectF(-1, top / ratio - 1, size.width() / ratio + 2, rows / ratio + 2));
        view.paint(painter);
    }
    // Only relabels the bytes; this holds because the white fill leaves alpha at 255.
    image.reinterpretAsFormat(QImage::Format_RGBA8888);
    return PixelImage(std::move(image));
}

QByteArray encodePng(const PixelImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (image.isNull() || !writer.write(image.image()))
        return {};
    return bytes;
}

PixelImage decodePng(const QByteArray &png)
{
    QImage image;
    if (png.isEmpty() || !image.loadFromData(png, "png"))
        return {};
    return PixelImage(std::move(image));
}

} // namespace brelo::printing
