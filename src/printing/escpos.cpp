#include "printing/escpos.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace brelo::printing::escpos {

QByteArray CommandBuilder::reset()
{
    alignment_ = Alignment::left;
    return initialise;
}

QByteArray CommandBuilder::alignment(Alignment alignment)
{
    QByteArray out;
    if (alignment != alignment_) {
        const char n = alignment == Alignment::left ? '0' : alignment == Alignment::center ? '1' : '2';
        out.append("\x1b\x61", 2).append(n);
        alignment_ = alignment;
    }
    return out.append(cancelKanji);
}

int resizedHeight(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("the receipt image is empty");
    const double h = std::round(double(height) / double(width) * rasterWidth);
    if (h < 1)
        throw std::invalid_argument("the receipt image is too wide to print");
    if (h > double(std::numeric_limits<int>::max() / (rasterWidth * 4)))
        throw std::invalid_argument("the receipt image is too tall to print");
    return int(h);
}

namespace {

// The first and one-past-last source index of each target index; an empty range takes its first.
std::vector<std::pair<int, int>> blockRanges(int source, int target)
{
    std::vector<std::pair<int, int>> ranges(static_cast<size_t>(target));
    for (int i = 0; i < target; ++i) {
        const int from = int(qint64(i) * source / target);
        int to = int(qint64(i + 1) * source / target);
        if (to <= from)
            to = std::min(from + 1, source);
        ranges[size_t(i)] = {from, to};
    }
    return ranges;
}

} // namespace

PixelImage resizeReceiptImage(const PixelImage &image)
{
    const int w0 = image.width();
    const int h0 = image.height();
    const int h1 = resizedHeight(w0, h0);
    if (w0 == rasterWidth && h0 == h1)
        return PixelImage(image.image().copy());

    const auto columns = blockRanges(w0, rasterWidth);
    const auto rows = blockRanges(h0, h1);
    PixelImage out(rasterWidth, h1);
    // Column sums of the current block of rows, then one division per target pixel.
    std::vector<quint64> sums(size_t(w0) * 4);
    for (int y = 0; y < h1; ++y) {
        const auto [r0, r1] = rows[size_t(y)];
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = r0; sy < r1; ++sy) {
            const uchar *src = image.row(sy);
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] += src[i];
        }
        uchar *dst = out.row(y);
        const quint64 rowCount = quint64(r1 - r0);
        for (int x = 0; x < rasterWidth; ++x) {
            const auto [c0, c1] = columns[size_t(x)];
            const quint64 count = rowCount * quint64(c1 - c0);
            for (int ch = 0; ch < 4; ++ch) {
                quint64 total = 0;
                for (int sx = c0; sx < c1; ++sx)
                    total += sums[size_t(sx) * 4 + size_t(ch)];
                dst[x * 4 + ch] = uchar(total / count);
            }
        }
    }
    return out;
}

QByteArray imageToEscPosRaster(const PixelImage &image, int y, int h)
{
    const int w = image.width();
    if (w <= 0 || h <= 0 || y < 0 || y + h > image.height())
        throw std::invalid_argument("the raster rows lie outside the image");
    const int b = (w + 7) / 8;
    if (b > 0xffff)
        throw std::invalid_argument("the raster is too wide");
    QByteArray out(8 + qsizetype(b) * h, '\0');
    char *p = out.data();
    *p++ = 0x1d;
    *p++ = 0x76;
    *p++ = 0x30;
    *p++ = 0x00;
    *p++ = char(b % 256);
    *p++ = char(b / 256);
    *p++ = char(h % 256);
    *p++ = char((h / 256) % 256);
    for (int row = y; row < y + h; ++row) {
        const uchar *px = image.row(row);
        for (int x = 0; x < w; ++x, px += 4) {
            if (isBlack(px[0], px[1], px[2]))
                p[x >> 3] = char(uchar(p[x >> 3]) | (0x80u >> (x & 7)));
        }
        p += b;
    }
    return out;
}

QByteArray imageToEscPosRaster(const PixelImage &image)
{
    return imageToEscPosRaster(image, 0, image.height());
}

} // namespace brelo::printing::escpos
