/*
 * Brings an image of another format to the RGBA8888 layout that readers of row() count on; a null
 * source or failed allocation stays null.
 */
#include "printing/pixelimage.h"

namespace brelo::printing {

PixelImage::PixelImage(QImage image)
{
    if (image.isNull())
        return;
    image_ = image.format() == QImage::Format_RGBA8888 ? std::move(image)
                                                        : image.convertToFormat(QImage::Format_RGBA8888);
}

PixelImage::PixelImage(int width, int height) : image_(width, height, QImage::Format_RGBA8888)
{
    if (!image_.isNull())
        image_.fill(Qt::transparent);
}

} // namespace brelo::printing
