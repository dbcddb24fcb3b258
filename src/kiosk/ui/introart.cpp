/*
 * Supplies the large pictures of the start screen and the kiosk background, read from an image
 * file or painted in code. The loader turns a KioskArt value into a path under the assets folder
 * and gives a null image when nothing can be read, so the caller can turn to the matching drawing
 * function. Each drawing function makes a transparent canvas, paints on it in device-independent
 * pixels and returns it by value. Theme colours and language are read while drawing, so a change
 * of either shows only in a picture drawn afterwards.
 */
#include "kiosk/ui/introart.h"

#include "core/language.h"
#include "core/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace brelo::kiosk::ui {

using core::pick;

namespace {

QImage canvas(QSize size, qreal ratio)
{
    // The pixel buffer is scaled but the painter's coordinates are not: a 420 by 120 picture at
    // ratio 1.5 holds 630 by 180 pixels and is still painted as 420 by 120.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    return image;
}

QColor withAlpha(QColor colour, double alpha)
{
    // Changes the by-value copy, so the caller's colour keeps its own alpha.
    colour.setAlphaF(alpha);
    return colour;
}

// Soft round lights over a two-colour gradient.
void paintBackdrop(QPainter &p, QSize size, const QColor &top, const QColor &bottom, const QColor &light)
{
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, top);
    base.setColorAt(1, bottom);
    p.fillRect(QRect(QPoint(0, 0), size), base);
    // x and y are fractions of width and height, r is a fraction of the longer side and a is the
    // opacity at the centre. At 1920 by 1080 the first light sits at about (230, 194) with a
    // radius of about 614.
    const struct {
        double x, y, r, a;
    } lights[] = {{0.12, 0.18, 0.32, 0.16}, {0.86, 0.30, 0.26, 0.12}, {0.30, 0.86, 0.38, 0.10}, {0.78, 0.92, 0.22, 0.14}};
    const double span = std::max(size.width(), size.height());
    for (const auto &l : lights) {
        const QPointF centre(l.x * size.width(), l.y * size.height());
        QRadialGradient glow(centre, l.r * span);
        glow.setColorAt(0, withAlpha(light, l.a));
        glow.setColorAt(1, withAlpha(light, 0));
        // The whole picture can be filled for each light: beyond the radius the gradient continues
        // with its last stop, which is fully transparent.
        p.fillRect(QRect(QPoint(0, 0), size), glow);
    }
}

QFont artFont(qreal pixels, int weight)
{
    QFont font(core::themeFontFamily());
    // Qt does not accept a pixel size of zero or less, so small results are raised to 1.
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A hand with a finger touching, and the rings of the touch.
void paintTouchingHand(QPainter &p, const QRectF &box, const QColor &colour)
{
    // The hand is described in fractions of a square centred in the box. A box of 200 by 100 gives
    // s = 100 and an origin 50 to the right of the box's left edge.
    const qreal s = std::min(box.width(), box.height());
    const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
    const auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The rings grow and fade outwards: radii 0.10, 0.18 and 0.26 of s with opacities 0.55, 0.40
    // and 0.25.
    for (int ring = 0; ring < 3; ++ring) {
        p.setPen(QPen(withAlpha(colour, 0.55 - ring * 0.15), s * 0.025));
        const qreal r = s * (0.10 + ring * 0.08);
        p.drawEllipse(at(0.40, 0.20), r, r);
    }
    // One closed outline: over the raised fingertip and down its side, across three bent fingers,
    // round the palm and up along the thumb. Each segment starts where the one before ended, so
    // moving an end point bends both neighbours.
    QPainterPath hand;
    hand.moveTo(at(0.36, 0.22));
    hand.cubicTo(at(0.36, 0.16), at(0.44, 0.16), at(0.44, 0.22));
    hand.lineTo(at(0.44, 0.48));
    hand.cubicTo(at(0.46, 0.42), at(0.54, 0.42), at(0.55, 0.50));
    hand.cubicTo(at(0.57, 0.45), at(0.65, 0.46), at(0.65, 0.53));
    hand.cubicTo(at(0.67, 0.49), at(0.75, 0.50), at(0.75, 0.58));
    hand.lineTo(at(0.75, 0.72));
    hand.cubicTo(at(0.75, 0.86), at(0.66, 0.94), at(0.54, 0.94));
    hand.lineTo(at(0.47, 0.94));
    hand.cubicTo(at(0.38, 0.94), at(0.33, 0.88), at(0.28, 0.80));
    hand.lineTo(at(0.18, 0.62));
    hand.cubicTo(at(0.15, 0.56), at(0.22, 0.51), at(0.27, 0.56));
    hand.lineTo(at(0.36, 0.66));
    hand.closeSubpath();
    p.setPen(QPen(colour, s * 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(withAlpha(colour, 0.18));
    p.drawPath(hand);
    p.restore();
}

} // namespace

// Built from the executable's folder, not the working directory; the application object must exist
// before this is called.
QString defaultAssetsFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets")); }

QString kioskArtPath(const QString &assetsFolder, KioskArt art)
{
    switch (art) {
    case KioskArt::introBackground:
        return QDir(assetsFolder).filePath(QStringLiteral("intro/IntroBackground.png"));
    case KioskArt::introCustomerInfo:
        return QDir(assetsFolder).filePath(QStringLiteral("intro/IntroCustomerInfo.png"));
    case KioskArt::introBreloInfo:
        return QDir(assetsFolder).filePath(QStringLiteral("intro/IntroBreloInfo.png"));
    case KioskArt::kioskBackground:
        return QDir(assetsFolder).filePath(QStringLiteral("KioskBK.jpg"));
    }
    // Reached only by a value that is none of the enumerators, since every case above returns.
    return {};
}

QImage loadKioskArt(const QString &assetsFolder, KioskArt art)
{
    // Without this check an empty folder would make the path relative, and the picture would be
    // looked up in the working directory.
    if (assetsFolder.isEmpty())
        return {};
    QImage image(kioskArtPath(assetsFolder, art));
    return image;
}

QImage drawnIntroBackground(QSize size, qreal ratio)
{
    QImage image = canvas(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(p, size, core::navigationBackgroundColor(), core::backgroundColor(), core::activeColor());
    return image;
}

QImage drawnKioskBackground(QSize size, qreal ratio)
{
    QImage image = canvas(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The same backdrop as the intro's with the two gradient colours swapped, and with lights in
    // the primary colour instead of the active one.
    paintBackdrop(p, size, core::backgroundColor(), core::navigationBackgroundColor(), core::primaryColor());
    return image;
}

QImage drawnIntroCustomerInfo(int width, qreal ratio)
{
    // The result can be wider than asked for: a width of 200 becomes 320, and the height follows
    // as 134. All sizes below derive from these two values.
    width = std::max(320, width);
    const int height = int(width * 0.42);
    QImage image = canvas(QSize(width, height), ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(0, 0, width, height);
    QColor fill = core::cardBackgroundColor();
    fill.setAlphaF(0.88);
    p.setPen(QPen(withAlpha(core::primaryColor(), 0.25), 2));
    p.setBrush(fill);
    // The 2-wide pen is centred on the outline, so the card is drawn 1 inside the edge to keep the
    // whole border in the picture.
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), height * 0.12, height * 0.12);

    const bool rtl = core::isPersian();
    const qreal handSide = height * 0.78;
    // The hand stands on the side where reading starts. With a card of 1000 by 420 it spans 42 to
    // 369.6 from left to right and 630.4 to 958 from right to left; the text gets the same width
    // of 538 in both.
    const QRectF hand(rtl ? width - height * 0.1 - handSide : height * 0.1, (height - handSide) / 2, handSide, handSide);
    paintTouchingHand(p, hand, core::activeColor());

    const qreal textLeft = rtl ? height * 0.12 : hand.right() + height * 0.1;
    const qreal textRight = rtl ? hand.left() - height * 0.1 : width - height * 0.12;
    const QRectF text(textLeft, height * 0.18, std::max<qreal>(10, textRight - textLeft), height * 0.64);
    // AlignLeading below follows this direction, so the same flags put the text at the right edge
    // for Persian.
    p.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QString title = pick(QStringLiteral("برای شروع سفارش، صفحه را لمس کنید"),
                               QStringLiteral("Touch the screen to start your order"));
    const QString hint = pick(QStringLiteral("گروه را انتخاب کنید، کالاها را لمس کنید و با کارت بانکی پرداخت کنید"),
                              QStringLiteral("Choose a group, tap your goods and pay by bank card"));
    QFont titleFont = artFont(height * 0.13, 800);
    // Shrinks the title until it fits two lines of the text box.
    for (int k = 0; k < 8; ++k) {
        // Measured with the same word wrap as the drawing. The width is tested too, because a
        // single long word cannot be wrapped and may stick out of the box.
        const QRectF need = QFontMetricsF(titleFont).boundingRect(text, Qt::TextWordWrap, title);
        if (need.height() <= text.height() * 0.62 && need.width() <= text.width())
            break;
        // Truncation makes each step slightly more than a tenth: 55 goes to 49, 44, 39 and so on.
        // There are at most eight steps and the size stays at 10 or more.
        titleFont.setPixelSize(std::max(10, int(titleFont.pixelSize() * 0.9)));
    }
    p.setFont(titleFont);
    p.setPen(core::primaryColor());
    const QRectF titleBox(text.left(), text.top(), text.width(), text.height() * 0.62);
    p.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, title);
    // The hint follows the title's final size, so it shrinks with it; a title of 55 gives a hint
    // of 25.
    p.setFont(artFont(std::max(10.0, titleFont.pixelSize() * 0.45), 400));
    p.setPen(core::hintText());
    p.drawText(QRectF(text.left(), titleBox.bottom(), text.width(), text.height() * 0.38),
               Qt::AlignTop | Qt::AlignLeading | Qt::TextWordWrap, hint);
    return image;
}

QImage drawnIntroBreloInfo(qreal ratio)
{
    // A fixed layout: the wordmark takes the top 78 of the height and the line under it the next
    // 36, which leaves 6 free at the bottom.
    const QSize size(420, 120);
    QImage image = canvas(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(artFont(56, 800));
    p.setPen(core::activeColor());
    p.drawText(QRectF(0, 0, size.width(), 78), Qt::AlignCenter, pick(QStringLiteral("برلو"), QStringLiteral("BRELO")));
    p.setFont(artFont(18, 400));
    p.setPen(core::hintText());
    p.drawText(QRectF(0, 78, size.width(), 36), Qt::AlignCenter,
               pick(QStringLiteral("کیوسک سلف سرویس"), QStringLiteral("Self-service kiosk")));
    return image;
}

} // namespace brelo::kiosk::ui
