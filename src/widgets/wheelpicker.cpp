#include "widgets/wheelpicker.h"
#include "core/theme.h"
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace brelo::widgets {

WheelPicker::WheelPicker(QWidget *parent) : QWidget(parent)
{
    setFixedSize(109, 199);
    setCursor(Qt::OpenHandCursor);
}

void WheelPicker::setItems(const QStringList &items, int current)
{
    items_ = items;
    current_ = items_.isEmpty() ? 0 : std::clamp(current, 0, int(items_.size()) - 1);
    dragOffset_ = 0;
    update();
}

void WheelPicker::turnTo(int index)
{
    if (items_.isEmpty())
        return;
    index = std::clamp(index, 0, int(items_.size()) - 1);
    dragOffset_ = 0;
    if (index == current_) {
        update();
        return;
    }
    current_ = index;
    update();
    emit currentIndexChanged(index);
}

void WheelPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal mid = height() / 2.0;
    const QRectF band(0, mid - itemHeight / 2.0, width(), itemHeight);
    p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 1)); // grey 400
    p.drawLine(band.topLeft(), band.topRight());
    p.drawLine(band.bottomLeft(), band.bottomRight());
    const core::TextStyle style = core::primaryTextStyle();
    p.setFont(style.font());
    const int visible = height() / itemHeight / 2 + 2;
    for (int k = -visible; k <= visible; ++k) {
        const int i = current_ + k;
        if (i < 0 || i >= items_.size())
            continue;
        const qreal y = mid + k * itemHeight + dragOffset_;
        const qreal distance = std::abs(y - mid) / (height() / 2.0);
        QColor c = style.colour;
        c.setAlphaF(std::clamp(1.0 - distance * 0.75, 0.15, 1.0));
        p.setPen(c);
        p.drawText(QRectF(0, y - itemHeight / 2.0, width(), itemHeight), Qt::AlignCenter, items_.at(i));
    }
}

void WheelPicker::mousePressEvent(QMouseEvent *event)
{
    pressY_ = event->position().y();
    dragged_ = false;
    setCursor(Qt::ClosedHandCursor);
}

void WheelPicker::mouseMoveEvent(QMouseEvent *event)
{
    dragOffset_ = event->position().y() - pressY_;
    if (std::abs(dragOffset_) > 4)
        dragged_ = true;
    update();
}

void WheelPicker::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::OpenHandCursor);
    if (dragged_) {
        turnTo(current_ - int(std::lround(dragOffset_ / itemHeight)));
    } else {
        // A tap on an item above or below the band moves to it.
        const qreal fromMid = event->position().y() - height() / 2.0;
        turnTo(current_ + int(std::lround(fromMid / itemHeight)));
    }
}

void WheelPicker::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0)
        turnTo(current_ + (dy > 0 ? -1 : 1));
    event->accept();
}

} // namespace brelo::widgets
