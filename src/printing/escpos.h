#pragma once
// The ESC/POS bytes of a receipt: the command builder (reset and alignment, tracking the alignment
// in force), the box-average resize to the printer's 512 dots and the GS v 0 raster of an image.
// Persian never travels as text: the whole receipt goes as one bitmap.
#include "printing/pixelimage.h"
#include <QByteArray>

namespace brelo::printing::escpos {

constexpr int rasterWidth = 512;          // dots across the paper
constexpr int directMaxRows = 2169;       // whole-raster limits of one write
constexpr int directMaxBytes = 132096;
constexpr int bandRows = 512;             // rows per band on the chunked path

inline const QByteArray initialise{"\x1b\x40", 2};
inline const QByteArray printModeZero{"\x1b\x21\x00", 3};
inline const QByteArray characterSizeOne{"\x1d\x21\x00", 3};
inline const QByteArray cancelKanji{"\x1c\x2e", 2};
inline const QByteArray feedThreeLines{"\x1b\x64\x03", 3};
inline const QByteArray fullCut{"\x1d\x56\x00", 3};

enum class Alignment { left, center, right };

// The command state of one job. Only the alignment ever changes; font and code table stay none.
class CommandBuilder {
public:
    // ESC @; the tracked style returns to its defaults (left).
    QByteArray reset();
    // ESC a n when `alignment` differs from the one in force, then FS . in every case.
    QByteArray alignment(Alignment alignment);
    Alignment current() const { return alignment_; }

private:
    Alignment alignment_ = Alignment::left;
};

// Black when 299 R + 587 G + 114 B < 128000 (the 0.299/0.587/0.114 weights, in integers: in doubles
// (128,128,128) lands a hair under 128). Alpha is not looked at.
inline bool isBlack(int r, int g, int b) { return 299 * r + 587 * g + 114 * b < 128000; }

// H1 = round(H0 / W0 × 512), halves away from zero. Throws std::invalid_argument for an empty image,
// or one so wide that H1 is 0.
int resizedHeight(int width, int height);

// Box average to 512 dots wide: each target pixel is the mean of its block of source columns and
// rows, channel by channel; an empty block takes its first column or row. The mean is truncated
// (the mean of a black and a white dot, 127.5, becomes 127 and prints black, as the real mean
// would). An image already 512 × H1 is copied unchanged. Throws std::invalid_argument as
// resizedHeight does.
PixelImage resizeReceiptImage(const PixelImage &image);

// GS v 0, mode 0: 1D 76 30 00 xL xH yL yH, then b × h bytes (b = ceil(w / 8)); the most significant
// bit is the leftmost dot, 1 prints; bits past the width are 0.
QByteArray imageToEscPosRaster(const PixelImage &image);
// The same for rows y .. y + h - 1 at full width, without copying the image.
QByteArray imageToEscPosRaster(const PixelImage &image, int y, int h);

} // namespace brelo::printing::escpos
