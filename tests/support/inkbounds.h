#pragma once
// Where a widget draws: the bounds of the pixels of its picture that differ from its top-left
// corner, in the widget's own coordinates (an empty rect when it draws nothing there). Tells where
// a label put its text, whatever font the machine has.
#include <QImage>
#include <QRect>
#include <QWidget>

namespace brelo::test {

inline QRect inkBounds(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    if (image.isNull())
        return {};
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // The picture is in device pixels.
    const qreal ratio = image.devicePixelRatio();
    return QRect(QPoint(int(left / ratio), int(top / ratio)), QPoint(int(right / ratio), int(bottom / ratio)));
}

} // namespace brelo::test
