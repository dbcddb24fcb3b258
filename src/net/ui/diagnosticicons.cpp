#include "net/ui/diagnosticicons.h"
#include "widgets/kiticons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brelo::net::ui {

namespace {

void drawGlobe(QPainter &p, bool withLines)
{
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawEllipse(QPointF(12, 12), 4, 9);
    p.drawLine(QPointF(3, 12), QPointF(21, 12));
    if (withLines) {
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
    }
}

} // namespace

QPixmap diagnosticIcon(DiagnosticIcon icon, const QColor &colour, int size, qreal dpr)
{
    QPixmap pixmap = widgets::iconCanvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0); // drawn on a 24 × 24 grid
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case DiagnosticIcon::locationPin: {
        QPainterPath pin;
        pin.moveTo(12, 22);
        pin.cubicTo(12, 22, 4.5, 14.5, 4.5, 9.5);
        pin.arcTo(QRectF(4.5, 2, 15, 15), 180, -180);
        pin.cubicTo(19.5, 14.5, 12, 22, 12, 22);
        p.drawPath(pin);
        p.drawEllipse(QPointF(12, 9.5), 2.6, 2.6);
        break;
    }
    case DiagnosticIcon::ethernet: {
        QPainterPath plug;
        plug.moveTo(3, 19);
        plug.lineTo(3, 8);
        plug.lineTo(7, 8);
        plug.lineTo(7, 4);
        plug.lineTo(17, 4);
        plug.lineTo(17, 8);
        plug.lineTo(21, 8);
        plug.lineTo(21, 19);
        plug.closeSubpath();
        p.drawPath(plug);
        for (qreal x : {8.0, 12.0, 16.0})
            p.drawLine(QPointF(x, 13), QPointF(x, 16));
        break;
    }
    case DiagnosticIcon::router:
        p.drawRoundedRect(QRectF(3, 13, 18, 7), 2, 2);
        p.drawLine(QPointF(8, 13), QPointF(5, 5));
        p.drawLine(QPointF(16, 13), QPointF(19, 5));
        p.setBrush(colour);
        p.drawEllipse(QPointF(7.5, 16.5), 0.8, 0.8);
        p.drawEllipse(QPointF(11, 16.5), 0.8, 0.8);
        break;
    case DiagnosticIcon::server:
        p.drawRoundedRect(QRectF(3, 3.5, 18, 7), 2, 2);
        p.drawRoundedRect(QRectF(3, 13.5, 18, 7), 2, 2);
        p.setBrush(colour);
        p.drawEllipse(QPointF(7, 7), 0.8, 0.8);
        p.drawEllipse(QPointF(7, 17), 0.8, 0.8);
        p.drawLine(QPointF(12, 7), QPointF(17, 7));
        p.drawLine(QPointF(12, 17), QPointF(17, 17));
        break;
    case DiagnosticIcon::globe:
        drawGlobe(p, false);
        break;
    case DiagnosticIcon::languageGlobe:
        drawGlobe(p, true);
        break;
    case DiagnosticIcon::localNetwork:
        p.drawRoundedRect(QRectF(8.5, 2.5, 7, 5.5), 1.2, 1.2);
        p.drawRoundedRect(QRectF(2.5, 16, 7, 5.5), 1.2, 1.2);
        p.drawRoundedRect(QRectF(14.5, 16, 7, 5.5), 1.2, 1.2);
        p.drawLine(QPointF(12, 8), QPointF(12, 12));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        p.drawLine(QPointF(6, 12), QPointF(6, 16));
        p.drawLine(QPointF(18, 12), QPointF(18, 16));
        break;
    case DiagnosticIcon::lightBulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 16.5);
        bulb.cubicTo(9, 13.5, 5.5, 12.5, 5.5, 9);
        bulb.arcTo(QRectF(5.5, 2.5, 13, 13), 180, -180);
        bulb.cubicTo(18.5, 12.5, 15, 13.5, 15, 16.5);
        bulb.closeSubpath();
        p.drawPath(bulb);
        p.drawLine(QPointF(9.5, 19.5), QPointF(14.5, 19.5));
        p.drawLine(QPointF(10.5, 22), QPointF(13.5, 22));
        break;
    }
    case DiagnosticIcon::verified: {
        QPainterPath badge;
        for (int i = 0; i < 16; ++i) { // a seal with eight points
            const qreal angle = i * M_PI / 8;
            const qreal radius = i % 2 ? 8.2 : 10;
            const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
            i ? badge.lineTo(point) : badge.moveTo(point);
        }
        badge.closeSubpath();
        p.drawPath(badge);
        p.drawPolyline(QPolygonF{QPointF(8, 12.2), QPointF(11, 15), QPointF(16.2, 9.3)});
        break;
    }
    case DiagnosticIcon::power:
        p.drawArc(QRectF(4, 4.5, 16, 16), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 2.5), QPointF(12, 11));
        break;
    case DiagnosticIcon::troubleshoot: { // a wrench
        p.drawArc(QRectF(12, 3, 9, 9), 90 * 16, 270 * 16); // its jaw open to the upper right
        QPen handle = pen;
        handle.setWidthF(3.2);
        p.setPen(handle);
        p.drawLine(QPointF(13.6, 10.4), QPointF(4.5, 19.5));
        break;
    }
    case DiagnosticIcon::refresh: {
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 270 * 16);
        const QPointF tip(12 + 7.5 * std::cos(M_PI / 3), 12 - 7.5 * std::sin(M_PI / 3));
        p.drawPolyline(QPolygonF{tip + QPointF(-4.5, -1), tip, tip + QPointF(0.5, 4.5)});
        break;
    }
    }
    return pixmap;
}

QPixmap spinnerFrame(const QColor &colour, int size, qreal stroke, qreal angle, qreal dpr)
{
    QPixmap pixmap = widgets::iconCanvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const qreal inset = stroke / 2 + 0.5;
    p.drawArc(QRectF(0, 0, size, size).adjusted(inset, inset, -inset, -inset), int(-angle * 16), 270 * 16);
    return pixmap;
}

} // namespace brelo::net::ui
