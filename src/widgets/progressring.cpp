#include "widgets/progressring.h"
#include "core/theme.h"
#include <QPainter>

namespace brelo::widgets {

ProgressRing::ProgressRing(QWidget *parent, qreal stroke, int diameter) : QWidget(parent), stroke_(stroke)
{
    setFixedSize(diameter, diameter);
    spin_.setStartValue(0.0);
    spin_.setEndValue(360.0);
    spin_.setDuration(1000);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ProgressRing::showEvent(QShowEvent *)
{
    spin_.start();
}

void ProgressRing::hideEvent(QHideEvent *)
{
    spin_.stop(); // no timer ticks for a ring nobody sees
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(core::activeColor(), stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const qreal inset = stroke_ / 2 + 1;
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), int(-spin_.currentValue().toReal() * 16),
              270 * 16);
}

} // namespace brelo::widgets
