/*
 * Turns a KitIcon and a colour into a pixmap or a QIcon by stroking lines, ellipses and paths at
 * run time. kitIcon asks kitPixmap for one pixmap per pixel ratio; kitPixmap takes an empty canvas
 * from iconCanvas, prepares a painter and passes it to draw, which holds the shapes. The shapes
 * are given on a 24-unit grid and scaled to the requested size, so an icon keeps its proportions
 * at each size. Nothing is cached here: a call paints afresh.
 */
#include "widgets/kiticons.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace brelo::widgets {

namespace {

// Sets no pen of its own, so colour, width and the round caps come from the caller, and closed
// shapes stay hollow only because the caller sets no brush. An enumerator without a case here
// would leave the canvas transparent.
void draw(QPainter &p, KitIcon icon, qreal s)
{
    // At size 18 a unit is 0.75, so the grid centre (12, 12) lands on (9, 9).
    const qreal u = s / 24.0; // drawn on a 24-unit grid
    auto pt = [u](qreal x, qreal y) { return QPointF(x * u, y * u); };
    auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) { p.drawLine(pt(x1, y1), pt(x2, y2)); };
    auto rect = [u](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * u, y * u, w * u, h * u); };
    switch (icon) {
    case KitIcon::Clear:
        p.drawEllipse(rect(3, 3, 18, 18));
        line(9, 9, 15, 15);
        line(15, 9, 9, 15);
        break;
    case KitIcon::Eye:
    case KitIcon::EyeOff: {
        // The control points at y 2 and y 22 are not reached: a quadratic curve passes halfway to
        // them, so the lids peak at y 7 and y 17, just clear of the iris between 9 and 15.
        QPainterPath path;
        path.moveTo(pt(2, 12));
        path.quadTo(pt(12, 2), pt(22, 12));
        path.quadTo(pt(12, 22), pt(2, 12));
        p.drawPath(path);
        if (icon == KitIcon::Eye) {
            p.drawEllipse(rect(9, 9, 6, 6));
        } else {
            // The brush is needed for this one filled circle; restoring puts the hollow style back
            // for whatever is drawn next.
            p.save();
            p.setBrush(p.pen().color());
            p.drawEllipse(rect(9, 9, 6, 6));
            p.restore();
            line(4, 4, 20, 20);
        }
        break;
    }
    case KitIcon::ChevronUp:
        line(6, 15, 12, 9);
        line(12, 9, 18, 15);
        break;
    case KitIcon::ChevronDown:
        line(6, 9, 12, 15);
        line(12, 15, 18, 9);
        break;
    case KitIcon::Keyboard:
        p.drawRoundedRect(rect(2, 6, 20, 13), 2 * u, 2 * u);
        // Two rows of keys at y 9.5 and 12.5, with columns at x 5, 8.5, 12, 15.5 and 19. A point
        // is as large as the pen is wide and is round because of the round cap.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 5; ++col)
                p.drawPoint(pt(5 + col * 3.5, 9.5 + row * 3));
        line(7, 16, 17, 16);
        break;
    case KitIcon::Language:
        p.drawEllipse(rect(3, 3, 18, 18));
        p.drawEllipse(rect(8, 3, 8, 18));
        line(3, 12, 21, 12);
        break;
    case KitIcon::Backspace: {
        QPainterPath path;
        path.moveTo(pt(8, 5));
        path.lineTo(pt(21, 5));
        path.lineTo(pt(21, 19));
        path.lineTo(pt(8, 19));
        path.lineTo(pt(2, 12));
        path.closeSubpath();
        p.drawPath(path);
        line(11, 9, 17, 15);
        line(17, 9, 11, 15);
        break;
    }
    case KitIcon::CapsLock: {
        QPainterPath path;
        path.moveTo(pt(12, 3));
        path.lineTo(pt(20, 12));
        path.lineTo(pt(15, 12));
        path.lineTo(pt(15, 16));
        path.lineTo(pt(9, 16));
        path.lineTo(pt(9, 12));
        path.lineTo(pt(4, 12));
        path.closeSubpath();
        p.drawPath(path);
        line(9, 20, 15, 20);
        break;
    }
    case KitIcon::Minimize:
        line(5, 17, 19, 17);
        break;
    case KitIcon::Close:
        line(6, 6, 18, 18);
        line(18, 6, 6, 18);
        break;
    case KitIcon::SwitchMode:
        line(4, 8, 18, 8);
        // Both strokes of an arrowhead end on the tip of its shaft, here (18, 8), so moving the
        // shaft means moving all three end points.
        line(15, 5, 18, 8);
        line(15, 11, 18, 8);
        line(20, 16, 6, 16);
        line(9, 13, 6, 16);
        line(9, 19, 6, 16);
        break;
    case KitIcon::Resize:
        // Along each stroke x + y is constant (28, 33, 38), which keeps the three parallel while
        // they shorten towards the lower right corner.
        line(20, 8, 8, 20);
        line(20, 13, 13, 20);
        line(20, 18, 18, 20);
        break;
    case KitIcon::DateRange:
        p.drawRoundedRect(rect(3, 5, 18, 16), 2 * u, 2 * u);
        line(3, 10, 21, 10);
        line(8, 3, 8, 7);
        line(16, 3, 16, 7);
        for (int i = 0; i < 3; ++i)
            p.drawPoint(pt(8 + i * 4, 15));
        break;
    case KitIcon::Image: {
        p.drawRoundedRect(rect(3, 4, 18, 16), 2 * u, 2 * u);
        p.drawEllipse(rect(7, 7, 3.5, 3.5));
        QPainterPath path;
        path.moveTo(pt(4, 18));
        path.lineTo(pt(10, 12));
        path.lineTo(pt(14, 16));
        path.lineTo(pt(16, 14));
        path.lineTo(pt(20, 18));
        p.drawPath(path);
        break;
    }
    case KitIcon::Enter:
        line(19, 5, 19, 14);
        line(19, 14, 5, 14);
        line(9, 10, 5, 14);
        line(9, 18, 5, 14);
        break;
    case KitIcon::Print: {
        // A printer: the body, the paper tray above and the sheet coming out below.
        QPainterPath body;
        // The outline stays open between x 6 and x 18 at the bottom, where the sheet's rectangle
        // is drawn; closing the path would put a line across the sheet.
        body.moveTo(pt(6, 17));
        body.lineTo(pt(3, 17));
        body.lineTo(pt(3, 9));
        body.lineTo(pt(21, 9));
        body.lineTo(pt(21, 17));
        body.lineTo(pt(18, 17));
        p.drawPath(body);
        p.drawRect(rect(6, 3, 12, 6));
        p.drawRect(rect(6, 13, 12, 8));
        p.drawPoint(pt(17.5, 11.5));
        break;
    }
    }
}

} // namespace

// A size of 24 at ratio 2 gives 48 by 48 device pixels that still measure 24 logical ones, so
// painting code keeps working in logical units.
QPixmap iconCanvas(int size, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined content, so without this fill the icon could sit on stray
    // pixels.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap kitPixmap(KitIcon icon, const QColor &colour, int size, qreal devicePixelRatio)
{
    QPixmap pixmap = iconCanvas(size, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour);
    // A twelfth of the size, but at least 1.2: size 24 gets a pen of 2, size 18 one of 1.5, and
    // anything below 14.4 gets 1.2.
    pen.setWidthF(std::max(1.2, size / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The logical size is passed, not the device size: the pixmap's ratio already scales the
    // painter, and multiplying here would scale twice.
    draw(p, icon, size);
    return pixmap;
}

// Holds the icon at ratios 1 and 2, so Qt can choose the sharper pixmap on a high-density screen.
QIcon kitIcon(KitIcon icon, const QColor &colour, int size)
{
    QIcon result;
    result.addPixmap(kitPixmap(icon, colour, size, 1.0));
    result.addPixmap(kitPixmap(icon, colour, size, 2.0));
    return result;
}

} // namespace brelo::widgets
