/*
 * Draws pictures, their loading and missing states and a cart symbol with the caller's painter,
 * and prepares the font and line breaks of names. The shapes are centred in the box they are given
 * and shrink to fit it. Functions that change the painter's settings save and restore them, so the
 * caller's pen, brush and clip survive.
 */
#include "kiosk/ui/kioskpaint.h"

#include "widgets/kiticons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace brelo::kiosk::ui {

void paintProgressRing(QPainter &painter, const QRectF &box, std::optional<double> fraction, double spinDegrees,
                       const QColor &colour, qreal diameter)
{
    const qreal stroke = 4.5;
    // The pen reaches half its width beyond the circle on either side, so a whole stroke is taken
    // off: a box of 30 gives a diameter of 25.5 instead of 34.
    const qreal d = std::min({diameter, box.width() - stroke, box.height() - stroke});
    if (d <= 0)
        return;
    const QRectF ring(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor track = colour;
    track.setAlphaF(0.2);
    painter.setPen(QPen(track, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. The
    // fraction starts at the top and runs clockwise: 0.25 gives a span of -1440, a quarter turn.
    // Without a fraction, a 100 degree arc moves clockwise as spinDegrees grows.
    if (fraction)
        painter.drawArc(ring, 90 * 16, -int(std::clamp(*fraction, 0.0, 1.0) * 360 * 16));
    else
        painter.drawArc(ring, int(-spinDegrees * 16), 100 * 16);
    painter.restore();
}

void paintPicturePlaceholder(QPainter &painter, const QRectF &box, qreal size)
{
    const qreal s = std::min({size, box.width(), box.height()});
    if (s <= 1)
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = widgets::kitPixmap(widgets::KitIcon::Image, core::hintText(), int(s), ratio);
    painter.drawPixmap(QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s), icon, QRectF(icon.rect()));
}

void paintRoundedPicture(QPainter &painter, const QRectF &box, const QImage &picture, qreal radius)
{
    if (picture.isNull() || box.isEmpty())
        return;
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    const QSizeF fitted = (QSizeF(picture.size()) / ratio).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The corners follow the fitted picture, not the box: a 200 x 100 picture in a 100 x 100 box
    // is rounded on its 100 x 50 area.
    clip.addRoundedRect(target, radius, radius);
    // Intersecting keeps a clip the caller has set in force.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(target, picture);
    painter.restore();
}

void paintCartIcon(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal s = std::min(box.width(), box.height());
    const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
    // Maps fractions of the icon's square to painter coordinates: with a side of 50, at(0.12,
    // 0.22) lies 6 right of and 11 below its corner.
    const auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max(2.0, s * 0.06), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The cart's outline is an open path, which a brush would fill.
    painter.setBrush(Qt::NoBrush);
    QPainterPath basket;
    basket.moveTo(at(0.12, 0.22));
    basket.lineTo(at(0.24, 0.22));
    basket.lineTo(at(0.34, 0.62));
    basket.lineTo(at(0.78, 0.62));
    basket.lineTo(at(0.88, 0.32));
    basket.lineTo(at(0.28, 0.32));
    painter.drawPath(basket);
    painter.setBrush(colour);
    painter.drawEllipse(at(0.40, 0.76), s * 0.06, s * 0.06);
    painter.drawEllipse(at(0.72, 0.76), s * 0.06, s * 0.06);
    painter.restore();
}

QFont serverTextFont(const core::TextStyle &style)
{
    QFont font = style.font();
    font.setFamily(QStringLiteral("IRANSansEN"));
    return font;
}

QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    // Line breaks in the text become spaces too, so the width alone decides where lines end.
    const QString simple = text.simplified();
    if (simple.isEmpty() || width <= 0)
        return lines;
    maxLines = std::max(1, maxLines);
    const QFontMetricsF metrics(font);
    QTextLayout layout(simple, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last allowed line takes all the remaining text, not just what the layout put there,
        // so the cut becomes visible: "Fresh orange juice" in two narrow lines may give "Fresh"
        // and "orange j…". A rest that fits stays whole.
        if (int(lines.size()) == maxLines - 1) {
            lines << metrics.elidedText(simple.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << simple.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace brelo::kiosk::ui
