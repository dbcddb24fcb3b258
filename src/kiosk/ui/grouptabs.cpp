/*
 * Paints a horizontally scrolled strip of group tiles and tells a tap, a long press and a drag
 * apart. The strip shows the groups in reverse order, position 0 being the last group, and is
 * mirrored in a right-to-left layout. An animated scroll is a coroutine waiting on a stored
 * completion, so code that stops the animation must also complete it. Painting requests the
 * pictures and keeps the spin timer running while a visible tile, or the group list itself, is
 * loading.
 */
#include "kiosk/ui/grouptabs.h"

#include "core/theme.h"
#include "kiosk/quickgoods.h"
#include "kiosk/ui/kioskpaint.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brelo::kiosk::ui {

namespace {
constexpr int dragThreshold = 12;
constexpr qreal tileInset = 8;
constexpr qreal radius = 9;
} // namespace

KioskGroupTabs::KioskGroupTabs(GroupStrip &strip, PictureCache &pictures, Handlers handlers, const core::Clock *clock,
                               QWidget *parent)
    : QWidget(parent), strip_(strip), pictures_(pictures), handlers_(std::move(handlers)),
      clock_(clock ? *clock : core::Clock::system())
{
    setObjectName(QStringLiteral("kioskGroupTabs"));
    setMouseTracking(true);
    connect(&motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setScrollOffset(v.toDouble()); });
    connect(&motion_, &QAbstractAnimation::finished, this, &KioskGroupTabs::endMotion);
    longPress_.setSingleShot(true);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        // Clearing the press point makes later moves count as hovering, so no drag can begin, and
        // the flag keeps the coming release from counting as a tap.
        longPressFired_ = true;
        pressPoint_.reset();
        if (handlers_.longPress)
            handlers_.longPress();
    });
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
        spinDegrees_ = std::fmod(spinDegrees_ + 6, 360);
        update();
    });
    connect(&strip_, &GroupStrip::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&pictures_, &PictureCache::changed, this, qOverload<>(&QWidget::update));
    connect(&pictures_, &PictureCache::cleared, this, qOverload<>(&QWidget::update));
}

// Completes a scroll still under way, so that its waiter is not left suspended for good.
KioskGroupTabs::~KioskGroupTabs() { endMotion(); }

void KioskGroupTabs::endMotion()
{
    if (motionDone_) {
        // Moved out and reset before completing: if the waiter runs at once and starts another
        // scroll, the completion stored by that scroll must not be cleared here.
        Completion<> done = std::move(*motionDone_);
        motionDone_.reset();
        done.complete();
    }
}

void KioskGroupTabs::rebuild()
{
    // stop() does not emit finished, so endMotion() has to be called by hand after it, here and
    // wherever else the motion is cut short.
    motion_.stop();
    endMotion();
    offset_ = 0;
    update();
}

// If tileExtent were 100, 10 groups in a width of 600 would scroll up to 400. A strip that fits
// gives 0, as does a missing group list.
double KioskGroupTabs::maxScroll() const
{
    const int count = strip_.groups() ? int(strip_.groups()->size()) : 0;
    return std::max(0.0, double(count) * tileExtent - width());
}

void KioskGroupTabs::setScrollOffset(double offset)
{
    offset_ = std::clamp(offset, 0.0, maxScroll());
    update();
}

// Returns once the motion has ended or was cut short by another scroll, a drag or a rebuild, so
// the waiter cannot take the target as reached. The scroll is passed by value because the
// coroutine outlives the call.
QCoro::Task<> KioskGroupTabs::scrollTo(StripScroll scroll)
{
    motion_.stop();
    endMotion();
    const double target = std::clamp(double(scroll.position) * tileExtent, 0.0, maxScroll());
    // Less than half a pixel to go, or no duration, sets the offset directly and finishes without
    // waiting.
    if (std::abs(target - offset_) < 0.5 || scroll.duration.count() <= 0) {
        setScrollOffset(target);
        co_return;
    }
    motion_.setStartValue(offset_);
    motion_.setEndValue(target);
    motion_.setDuration(int(clock_.scaled(scroll.duration).count()));
    motion_.setEasingCurve(scroll.curve);
    Completion<> done;
    // Stored before start(), so that a motion that ends at once still finds it.
    motionDone_ = done;
    motion_.start();
    co_await done.wait();
}

// In a right-to-left layout position 0 stands at the right edge and later ones follow to the left.
// stripPositionAt() undoes the same mirroring and offset.
QRectF KioskGroupTabs::tileRect(int stripPosition) const
{
    const double x = stripPosition * double(tileExtent) - offset_;
    if (layoutDirection() == Qt::RightToLeft)
        return QRectF(width() - x - tileExtent, 0, tileExtent, height());
    return QRectF(x, 0, tileExtent, height());
}

std::optional<int> KioskGroupTabs::stripPositionAt(QPoint point) const
{
    const int count = strip_.groups() ? int(strip_.groups()->size()) : 0;
    if (point.y() < 0 || point.y() >= height())
        return std::nullopt;
    const double along = layoutDirection() == Qt::RightToLeft ? width() - point.x() : point.x();
    const double at = along + offset_;
    if (at < 0)
        return std::nullopt;
    const int position = int(at / tileExtent);
    if (position >= count)
        return std::nullopt;
    return position;
}

std::optional<KioskGroup> KioskGroupTabs::groupAt(int stripPosition) const
{
    if (!strip_.groups())
        return std::nullopt;
    const int count = int(strip_.groups()->size());
    // With 5 groups, position 0 is index 4 and position 4 is index 0. paintEvent() uses the same
    // reversal, so the tapped group is the one drawn.
    const int sorted = count - 1 - stripPosition;
    if (sorted < 0 || sorted >= count)
        return std::nullopt;
    return (*strip_.groups())[size_t(sorted)];
}

void KioskGroupTabs::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wider strip has a smaller maximum, so the current offset is clamped again.
    setScrollOffset(offset_);
}

void KioskGroupTabs::paintTile(QPainter &painter, const KioskGroup &group, const QRectF &box, bool selected, bool &loading)
{
    const QRectF tile = box.adjusted(tileInset, tileInset, -tileInset, -tileInset);
    if (tile.width() <= 0 || tile.height() <= 0)
        return;
    const QRectF picture(tile.left(), tile.top(), tile.width(), tile.height() * 0.83);
    const QRectF name(tile.left(), tile.top() + tile.height() * 0.86, tile.width(), tile.height() * 0.14);
    // The glow around the picture: the theme colour, stronger on the selected group.
    QColor glow = core::primaryColor();
    const double strength = selected ? 0.6 : 0.3;
    painter.setPen(Qt::NoPen);
    // The four translucent rings overlap, so the glow builds up towards the picture. The widest
    // reaches 6 pixels out, within the inset of 8, and so stays inside the tile's own box.
    for (int ring = 4; ring >= 1; --ring) {
        glow.setAlphaF(strength * 0.22);
        painter.setBrush(glow);
        painter.drawRoundedRect(picture.adjusted(-ring * 1.5, -ring * 1.5, ring * 1.5, ring * 1.5), radius + ring, radius + ring);
    }
    QColor card = core::cardBackgroundColor();
    card.setAlphaF(0.9);
    painter.setBrush(card);
    painter.drawRoundedRect(picture, radius, radius);

    const QString url = kioskGoodImageUrl(group.id, true);
    const PictureCache::State state = pictures_.request(url);
    bool drawn = false;
    if (state == PictureCache::State::ready) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        QImage image = pictures_.image(url, (picture.size() * ratio).toSize());
        if (!image.isNull()) {
            image.setDevicePixelRatio(ratio);
            paintRoundedPicture(painter, picture, image, radius);
            drawn = true;
        }
    }
    if (!drawn) {
        if (pictures_.state(url) == PictureCache::State::loading) {
            loading = true;
            paintProgressRing(painter, picture, pictures_.progress(url), spinDegrees_, core::primaryColor());
        } else {
            paintPicturePlaceholder(painter, picture);
        }
    }
    // The text size is 0.8 of the name's height, held between 11 and 14: a height of 15 gives 12.
    const core::TextStyle style{core::primaryColor(), std::max(11.0, std::min(14.0, name.height() * 0.8)), selected ? 700 : 400};
    const QFont font = serverTextFont(style);
    painter.setFont(font);
    painter.setPen(style.colour);
    painter.drawText(name, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(group.groupName.simplified(), Qt::ElideRight, name.width()));
}

void KioskGroupTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool loading = false;
    if (!strip_.groups()) {
        loading = true;
        paintProgressRing(painter, rect(), std::nullopt, spinDegrees_, core::primaryColor());
    } else {
        const int count = int(strip_.groups()->size());
        for (int position = 0; position < count; ++position) {
            const QRectF box = tileRect(position);
            // Tiles outside the strip are skipped, so their pictures are not requested until they
            // scroll into view.
            if (box.right() < 0 || box.left() > width())
                continue;
            const KioskGroup &group = (*strip_.groups())[size_t(count - 1 - position)];
            // The first test keeps a group without an id from showing as selected when the strip's
            // selected id is unset as well.
            paintTile(painter, group, box, group.id && group.id == strip_.selectedGroupId(), loading);
        }
    }
    if (loading && !spin_.isActive())
        spin_.start();
    else if (!loading && spin_.isActive())
        spin_.stop();
}

void KioskGroupTabs::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = event->position().toPoint();
    pressOffset_ = offset_;
    dragging_ = false;
    longPressFired_ = false;
    longPress_.start(int(clock_.scaled(std::chrono::milliseconds(longPressMs)).count()));
}

void KioskGroupTabs::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!pressPoint_) {
        setCursor(stripPositionAt(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const int delta = at.x() - pressPoint_->x();
    // Only a real drag stops the long press timer and a running motion; a smaller movement leaves
    // both alone.
    if (!dragging_ && std::abs(delta) + std::abs(at.y() - pressPoint_->y()) > dragThreshold) {
        dragging_ = true;
        longPress_.stop();
        motion_.stop();
        endMotion();
    }
    // Dragging right by 30 lowers the offset by 30 from left to right and raises it by 30 from
    // right to left, so the tiles follow the finger in both.
    if (dragging_)
        setScrollOffset(pressOffset_ + (layoutDirection() == Qt::RightToLeft ? delta : -delta));
}

void KioskGroupTabs::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    longPress_.stop();
    // Worked out before the press state is cleared below. The tile is then looked up at the point
    // of release, not of the press.
    const bool tap = pressPoint_ && !dragging_ && !longPressFired_;
    const QPoint at = event->position().toPoint();
    pressPoint_.reset();
    dragging_ = false;
    if (!tap)
        return;
    if (const auto position = stripPositionAt(at))
        if (const auto group = groupAt(*position); group && handlers_.tap)
            handlers_.tap(*group);
}

} // namespace brelo::kiosk::ui
