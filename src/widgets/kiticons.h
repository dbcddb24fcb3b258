#pragma once
// The kit's icons, drawn with QPainter so nothing depends on a platform icon font.
#include <QColor>
#include <QIcon>

namespace brelo::widgets {

enum class KitIcon {
    Clear, Eye, EyeOff, ChevronUp, ChevronDown, Keyboard, Language, Backspace, CapsLock, Minimize,
    Close, SwitchMode, Resize, DateRange, Image, Enter, Print,
};

QIcon kitIcon(KitIcon icon, const QColor &colour, int size = 24);
QPixmap kitPixmap(KitIcon icon, const QColor &colour, int size, qreal devicePixelRatio = 1.0);

// A transparent square of `size` logical pixels at the given pixel ratio, for drawn icons.
QPixmap iconCanvas(int size, qreal devicePixelRatio);

} // namespace brelo::widgets
