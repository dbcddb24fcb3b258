#include "widgets/pulsingtitle.h"

#include "core/theme.h"
#include "widgets/popuppanel.h"

#include <QPainter>

namespace brelo::widgets {

PulseLook pulseAt(qint64 elapsedMs)
{
    const qint64 period = 2 * PulsingTitle::halfPeriodMs;
    const qint64 within = ((elapsedMs % period) + period) % period;
    const double t = within <= PulsingTitle::halfPeriodMs ? double(within) / PulsingTitle::halfPeriodMs
                                                          : double(period - within) / PulsingTitle::halfPeriodMs;
    return {0.7 + 0.3 * cubicCurve(0.42, 0, 0.58, 1, t), 0.96 + 0.12 * cubicCurve(0.68, -0.55, 0.265, 1.55, t)};
}

PulsingTitle::PulsingTitle(const QString &title, const QColor &colour, QWidget *parent)
    : QWidget(parent), title_(title), colour_(colour)
{
    core::TextStyle style{colour, 23, 700};
    font_ = style.font();
    animation_.setStartValue(0);
    animation_.setEndValue(2 * halfPeriodMs);
    animation_.setDuration(2 * halfPeriodMs);
    animation_.setLoopCount(-1);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &ms) {
        look_ = pulseAt(ms.toInt());
        update();
    });
    animation_.start();
}

QSize PulsingTitle::sizeHint() const
{
    const QFontMetrics m(font_);
    // Room for the largest scale.
    return QSize(int(m.horizontalAdvance(title_) * 1.1) + 8, int(m.height() * 1.1) + 8);
}

void PulsingTitle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(look_.opacity);
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(look_.scale, look_.scale);
    p.translate(-centre);
    p.setFont(font_);
    p.setPen(colour_);
    p.drawText(rect(), Qt::AlignCenter, title_);
}

} // namespace brelo::widgets
