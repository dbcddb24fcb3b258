/*
 * Turns mouse and wheel input into the motion of a column of items, and draws it. The widget
 * passes finger positions and clock times to the motion object, which holds the position in pixels
 * and picks the item to rest on; a 16 ms timer then advances it until it stops. The chosen index
 * is reported from settle() alone, so listeners hear nothing while the wheel is dragged or
 * gliding.
 */
#include "widgets/wheelpicker.h"
#include "core/theme.h"
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace brelo::widgets {

void WheelMotion::setCount(int count)
{
    count_ = std::max(0, count);
    // A shorter list can leave the old position past its last item.
    position_ = clampPosition(position_);
}

qreal WheelMotion::clampPosition(qreal p) const
{
    // Five items of 33 px allow 0 to 132; an empty wheel allows just 0, because the count minus
    // one is raised to zero.
    return std::min(std::max(p, 0.0), std::max(0, count_ - 1) * extent_);
}

int WheelMotion::targetIndex() const
{
    const qreal p = gliding_ ? glideTo_ : position_;
    return count_ == 0 ? 0 : std::clamp(int(std::lround(p / extent_)), 0, count_ - 1);
}

void WheelMotion::jumpTo(int index)
{
    dragging_ = gliding_ = false;
    position_ = clampPosition(index * extent_);
}

void WheelMotion::press(qreal y, qint64 ms)
{
    // A finger on a gliding wheel stops it where it is.
    gliding_ = false;
    dragging_ = true;
    pressY_ = lastY_ = y;
    // drag() measures from this anchor and not from the previous move, so a finger pulled 50 px
    // past an end has to come back those 50 px before the wheel turns again.
    pressPosition_ = position_;
    samples_.assign(1, {ms, y});
}

void WheelMotion::drag(qreal y, qint64 ms)
{
    if (!dragging_)
        return;
    lastY_ = y;
    // Moving the finger up brings later items into the band.
    position_ = clampPosition(pressPosition_ - (y - pressY_));
    samples_.push_back({ms, y});
}

void WheelMotion::release(qint64 ms)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // The window is counted back from the release, so a finger held still for longer than that
    // before lifting leaves no samples and the wheel merely snaps.
    std::erase_if(samples_, [ms](const Sample &s) { return s.ms < ms - speedWindowMs; });
    qreal speed = 0; // px/ms, in the direction of the position
    // Two samples at the same millisecond would divide by zero. The sign is turned because y
    // shrinks as the position grows: 40 px upwards in 80 ms gives +0.5 px/ms.
    if (samples_.size() >= 2 && samples_.back().ms > samples_.front().ms)
        speed = -(samples_.back().y - samples_.front().y) / qreal(samples_.back().ms - samples_.front().ms);
    samples_.clear();
    if (std::abs(speed) < minFlingSpeed) {
        startGlide(std::lround(position_ / extent_) * extent_, snapTimeConstantMs, ms);
        return;
    }
    speed = std::clamp(speed, -maxFlingSpeed, maxFlingSpeed);
    // Where the slowing wheel would stop, moved to the nearest item; the glide there starts at
    // about the finger's speed.
    const qreal reach = position_ + speed * flingTimeConstantMs;
    // From position 66 at 0.5 px/ms the reach is 66 + 162.5 = 228.5, nearest to item 7, so the
    // glide ends at 231 if the list is that long.
    startGlide(std::lround(reach / extent_) * extent_, flingTimeConstantMs, ms);
}

void WheelMotion::glideTo(int index, qint64 ms)
{
    dragging_ = false;
    startGlide(index * extent_, snapTimeConstantMs, ms);
}

void WheelMotion::startGlide(qreal target, qreal timeConstant, qint64 ms)
{
    glideFrom_ = position_;
    glideTo_ = clampPosition(target);
    glideTau_ = timeConstant;
    glideStart_ = ms;
    gliding_ = true;
    // A target less than half a pixel away ends the glide right here, so callers check isGliding()
    // before they start the frame timer.
    advance(ms);
}

bool WheelMotion::advance(qint64 ms)
{
    if (!gliding_)
        return dragging_;
    // The remaining distance decays exponentially: a 33 px snap has about 12 px left after 80 ms
    // and drops under half a pixel, where it is cut short, after some 335 ms.
    const qreal left = (glideTo_ - glideFrom_) * std::exp(-qreal(ms - glideStart_) / glideTau_);
    if (std::abs(left) < 0.5) {
        position_ = glideTo_;
        gliding_ = false;
        return false;
    }
    position_ = glideTo_ - left;
    return true;
}

WheelPicker::WheelPicker(QWidget *parent) : QWidget(parent)
{
    setFixedSize(109, 199);
    setCursor(Qt::OpenHandCursor);
    elapsed_.start();
    now_ = [this] { return elapsed_.elapsed(); };
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &WheelPicker::step);
}

void WheelPicker::setItems(const QStringList &items, int current)
{
    frames_.stop();
    items_ = items;
    // An out-of-range choice is corrected without a signal; only turnTo() and the user's own moves
    // report a change.
    current_ = items_.isEmpty() ? 0 : std::clamp(current, 0, int(items_.size()) - 1);
    motion_.setCount(int(items_.size()));
    motion_.jumpTo(current_);
    update();
}

void WheelPicker::turnTo(int index)
{
    if (items_.isEmpty())
        return;
    frames_.stop();
    motion_.jumpTo(std::clamp(index, 0, int(items_.size()) - 1));
    settle();
}

void WheelPicker::settle()
{
    update();
    const int index = motion_.targetIndex();
    if (index == current_)
        return;
    // Stored before the signal, so a slot that asks for currentIndex() already gets the new item.
    current_ = index;
    emit currentIndexChanged(index);
}

void WheelPicker::step()
{
    if (!motion_.advance(now_())) {
        frames_.stop();
        if (!motion_.isDragging())
            settle();
    }
    update();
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
    const qreal shown = motion_.position() / itemHeight; // the item in the band, fractional
    // At a height of 199 this is 6 / 2 + 2 = 5 rows on either side, enough to cover the rows cut
    // by the edges.
    const int reach = height() / itemHeight / 2 + 2;
    for (int i = int(std::floor(shown)) - reach; i <= int(std::ceil(shown)) + reach; ++i) {
        if (i < 0 || i >= items_.size())
            continue;
        const qreal y = mid + (i - shown) * itemHeight;
        const qreal distance = std::abs(y - mid) / (height() / 2.0);
        QColor c = style.colour;
        // One row from the middle is a distance of about 0.33, which gives an opacity of about
        // 0.75.
        c.setAlphaF(std::clamp(1.0 - distance * 0.75, 0.15, 1.0));
        p.setPen(c);
        p.drawText(QRectF(0, y - itemHeight / 2.0, width(), itemHeight), Qt::AlignCenter, items_.at(i));
    }
}

void WheelPicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    frames_.stop();
    motion_.press(event->position().y(), now_());
    setCursor(Qt::ClosedHandCursor);
    update();
}

void WheelPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (!motion_.isDragging())
        return;
    motion_.drag(event->position().y(), now_());
    update();
}

void WheelPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (!motion_.isDragging())
        return;
    setCursor(Qt::OpenHandCursor);
    const qint64 now = now_();
    // This is the net distance, so a drag that returns to within 4 px of its start also counts as
    // a tap.
    const bool tap = motion_.dragDistance() <= 4;
    motion_.release(now);
    if (tap) {
        // A tap on an item above or below the band glides to it.
        const qreal fromMid = event->position().y() - height() / 2.0;
        // Replaces the glide that release() began. A tap at y 150 is 50.5 px below the middle, or
        // 1.53 rows, and so moves two items on; an index past either end is clamped by the motion.
        motion_.glideTo(motion_.targetIndex() + int(std::lround(fromMid / itemHeight)), now);
    }
    if (motion_.isGliding())
        frames_.start();
    else
        settle();
}

void WheelPicker::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0 && !motion_.isDragging()) {
        // Notches add up while the wheel is still gliding.
        motion_.glideTo(motion_.targetIndex() + (dy > 0 ? -1 : 1), now_());
        if (motion_.isGliding())
            frames_.start();
        else
            settle();
    }
    // Accepted even when nothing turns, so that a scroll area around the wheel does not scroll
    // too.
    event->accept();
}

} // namespace brelo::widgets
