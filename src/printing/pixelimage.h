#pragma once
// The rendered page the printer routes take: straight (not premultiplied) 8-bit RGBA, rows top to
// bottom, stride width × 4. A thin face over a QImage in Format_RGBA8888, so rendering hands its
// pixels over without a copy.
#include <QImage>

namespace brelo::printing {

class PixelImage {
public:
    PixelImage() = default;
    // Any image; converted to straight RGBA when it is not already.
    explicit PixelImage(QImage image);
    // A width × height image, every byte 0 (transparent black).
    PixelImage(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    bool isNull() const { return image_.isNull(); }
    // The pixel bytes of row y: width × 4 bytes R, G, B, A.
    const uchar *row(int y) const { return image_.constScanLine(y); }
    uchar *row(int y) { return image_.scanLine(y); }
    const QImage &image() const { return image_; }

private:
    QImage image_;
};

} // namespace brelo::printing
