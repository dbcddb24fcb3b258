#include "printing/escpos.h"

#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

// A byte with its bits in the opposite order: pixel i of eight is bit i of a mask and bit 7 - i
// of the raster.
constexpr std::array<uchar, 256> reversedBits = [] {
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                r |= 0x80 >> bit;
        table[size_t(i)] = uchar(r);
    }
    return table;
}();

// One pixel's four channels as 32-bit lanes.
using Lanes = quint32 __attribute__((vector_size(16)));

// The row's pixels widened to lanes, stored into (or added to) `sums`.
void addRow(Lanes *sums, const uchar *src, int width, bool add)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4, src += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        const Lanes px[4] = {Lanes(_mm_unpacklo_epi16(low, zero)), Lanes(_mm_unpackhi_epi16(low, zero)),
                             Lanes(_mm_unpacklo_epi16(high, zero)), Lanes(_mm_unpackhi_epi16(high, zero))};
        for (int i = 0; i < 4; ++i)
            sums[x + i] = add ? sums[x + i] + px[i] : px[i];
    }
#endif
    for (; x < width; ++x, src += 4) {
        const Lanes px = {src[0], src[1], src[2], src[3]};
        sums[x] = add ? sums[x] + px : px;
    }
}

// Four lanes of at most 255 back to four bytes.
void storeBytes(uchar *dst, Lanes lanes)
{
#if defined(__SSE2__)
    const __m128i words = _mm_packs_epi32(__m128i(lanes), __m128i(lanes));
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(dst, &packed, 4);
#else
    for (int ch = 0; ch < 4; ++ch)
        dst[ch] = uchar(lanes[ch]);
#endif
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
    // Column sums of the current block of rows, then one mean per target pixel, its four channels
    // in one vector. A division per channel would cost more than all the rest, so the truncated
    // mean comes from a multiplication: with m = ceil(2^24 / n), (sum × m) >> 24 is exactly
    // floor(sum / n) for every sum up to 255 n while 255 n² < 2^24, and sum × m stays below 2^32
    // (n < 256 source pixels in a block, every reduction of less than 16 times each way). Larger
    // blocks take the same identity in 64 bits (m = ceil(2^40 / n), n < 65660), or a division.
    std::vector<Lanes> sums(static_cast<size_t>(w0));
    struct Multiplier {
        int shift = -1;    // n a power of two: a shift is the division
        quint32 small = 0; // for n < 256
        quint64 large = 0; // for n < 65660
        quint64 n = 0;
    };
    // Row blocks take two heights at most, so the multipliers are kept per height.
    std::vector<std::pair<quint64, std::vector<Multiplier>>> multipliersByRows;
    for (int y = 0; y < h1; ++y) {
        const auto [r0, r1] = rows[size_t(y)];
        const quint64 rowCount = quint64(r1 - r0);
        addRow(sums.data(), image.row(r0), w0, false);
        for (int sy = r0 + 1; sy < r1; ++sy)
            addRow(sums.data(), image.row(sy), w0, true);
        auto known = std::find_if(multipliersByRows.begin(), multipliersByRows.end(),
                                  [&](const auto &entry) { return entry.first == rowCount; });
        if (known == multipliersByRows.end()) {
            std::vector<Multiplier> m(rasterWidth);
            for (int x = 0; x < rasterWidth; ++x) {
                Multiplier &k = m[size_t(x)];
                k.n = rowCount * quint64(columns[size_t(x)].second - columns[size_t(x)].first);
                if ((k.n & (k.n - 1)) == 0 && k.n < (quint64(1) << 31))
                    k.shift = std::countr_zero(k.n);
                else if (k.n < 256)
                    k.small = quint32(((quint64(1) << 24) + k.n - 1) / k.n);
                else if (k.n < 65660)
                    k.large = ((quint64(1) << 40) + k.n - 1) / k.n;
            }
            multipliersByRows.emplace_back(rowCount, std::move(m));
            known = multipliersByRows.end() - 1;
        }
        const std::vector<Multiplier> &multipliers = known->second;
        uchar *dst = out.row(y);
        for (int x = 0; x < rasterWidth; ++x, dst += 4) {
            const auto [c0, c1] = columns[size_t(x)];
            Lanes t = sums[size_t(c0)];
            for (int sx = c0 + 1; sx < c1; ++sx)
                t += sums[size_t(sx)];
            const Multiplier &m = multipliers[size_t(x)];
            if (m.shift >= 0) {
                storeBytes(dst, t >> m.shift);
            } else if (m.small) {
                storeBytes(dst, (t * m.small) >> 24);
            } else {
                for (int ch = 0; ch < 4; ++ch)
                    dst[ch] = uchar(m.large ? (quint64(t[ch]) * m.large) >> 40 : quint64(t[ch]) / m.n);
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
        int x = 0;
#if defined(__SSE2__)
        // Eight dots a byte: the weighted sums of four pixels at a time, compared in integers.
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_setr_epi16(299, 587, 114, 0, 299, 587, 114, 0);
        const __m128i limit = _mm_set1_epi32(128000);
        for (; x + 8 <= w; x += 8) {
            int bits = 0;
            for (int half = 0; half < 2; ++half) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px + (x + half * 4) * 4));
                const __m128 low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weights));
                const __m128 high = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weights));
                const __m128i luminance = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                                                        _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
                bits |= _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(luminance, limit))) << (half * 4);
            }
            p[x >> 3] = char(reversedBits[size_t(bits)]);
        }
        px += x * 4;
#endif
        for (; x < w; ++x, px += 4) {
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
