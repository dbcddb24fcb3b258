/*
 * Flies a small picture from one point of the window to another, as a child widget laid over the
 * window's content. flyGoodToFooter() converts the points, makes the widget and shows it, and
 * showing it starts the animation. Each step goes through moveTo(), which sets place, size and
 * opacity, and paintEvent() stretches the prepared image to that size. The end of the flight or a
 * time limit then removes the widget.
 */
#include "kiosk/ui/flytofooter.h"

#include "core/applog.h"
#include "kiosk/motion.h"
#include "kiosk/ui/kioskpaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>
#include <memory>

namespace brelo::kiosk::ui {

FlyToFooterAnimation::FlyToFooterAnimation(QPointF start, QPointF end, QString url, PictureCache *pictures,
                                           const core::Clock &clock, std::function<void()> onDone, QWidget *overlay)
    : QWidget(overlay), start_(start), end_(end), url_(std::move(url)), pictures_(pictures), onDone_(std::move(onDone))
{
    setObjectName(QStringLiteral("flyToFooter"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    controller_.setStartValue(0.0);
    controller_.setEndValue(1.0);
    // The lower bound of 1 keeps the duration positive when the clock scales it down to 0.
    controller_.setDuration(int(std::max<qint64>(1, clock.scaled(std::chrono::milliseconds(FlyPath::durationMs)).count())));
    connect(&controller_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { moveTo(v.toDouble()); });
    connect(&controller_, &QAbstractAnimation::finished, this, [this] {
        moveTo(1.0);
        // The callback is moved to a local before the call, and an empty one is skipped.
        if (auto done = std::move(onDone_))
            done();
    });
    // The picture may arrive during the flight and then replaces the cart icon. Once it is shown,
    // further changes are ignored.
    if (pictures_)
        connect(pictures_, &PictureCache::changed, this, [this](const QString &url) {
            if (url == url_ && !showsPicture_)
                buildImage();
        });
    buildImage();
    moveTo(0);
}

// Draws the image once at full size, so a step of the flight only scales it. At a pixel ratio of 2
// it has twice FlyPath::side pixels each way, while the painting still uses logical units.
void FlyToFooterAnimation::buildImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSizeF side(FlyPath::side, FlyPath::side);
    QImage image((side * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QImage picture;
    if (pictures_ && pictures_->request(url_) == PictureCache::State::ready)
        picture = pictures_->image(url_, (side * ratio).toSize());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), side), FlyPath::radius, FlyPath::radius);
    p.setClipPath(clip);
    // Goes by the image itself and not by the cache's state: a ready entry that yields a null
    // image gets the icon and can be tried again at the next change.
    showsPicture_ = !picture.isNull();
    if (showsPicture_) {
        picture.setDevicePixelRatio(ratio);
        // White lies under the picture, so its transparent parts do not show the window behind.
        p.fillRect(QRectF(QPointF(0, 0), side), Qt::white);
        paintRoundedPicture(p, QRectF(QPointF(0, 0), side), picture, FlyPath::radius);
    } else {
        p.fillRect(QRectF(QPointF(0, 0), side), QColor(0xFF16345A));
        paintCartIcon(p, QRectF(side.width() * 0.25, side.height() * 0.25, side.width() * 0.5, side.height() * 0.5), Qt::white);
    }
    p.end();
    image_ = image;
    update();
}

void FlyToFooterAnimation::moveTo(double t)
{
    t_ = t;
    const FlyFrame frame = flyFrameAt(t, start_, end_);
    opacity_ = frame.opacity;
    const double s = FlyPath::side * frame.scale;
    // Rounds outwards to whole pixels: centre 100 with size 51 spans 74.5 to 125.5 and becomes 74
    // to 126.
    setGeometry(QRectF(frame.centre.x() - s / 2, frame.centre.y() - s / 2, s, s).toAlignedRect());
    update();
}

void FlyToFooterAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a flight that has not moved yet is started, so hiding and showing the widget again does
    // not repeat it.
    if (controller_.state() == QAbstractAnimation::Stopped && t_ == 0)
        controller_.start();
}

void FlyToFooterAnimation::paintEvent(QPaintEvent *)
{
    if (opacity_ <= 0 || image_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(opacity_);
    p.drawImage(QRectF(rect()), image_);
}

// Takes both points in global coordinates. Returns null, without a flight, when there is no
// context or its window has no size.
FlyToFooterAnimation *flyGoodToFooter(QWidget *context, QPointF target, const QString &url, QPointF start,
                                      PictureCache *pictures, const core::Clock &clock)
{
    QWidget *overlay = context ? context->window() : nullptr;
    if (!overlay || overlay->size().isEmpty())
        return nullptr;
    // Removed once, by whichever comes first: the flight's end or the 2.2 s limit.
    auto removed = std::make_shared<bool>(false);
    // The removal callback is needed before the flight exists, so it holds this pointer, which is
    // filled afterwards. It turns null if the window destroys the flight first.
    auto holder = std::make_shared<QPointer<FlyToFooterAnimation>>();
    auto remove = [removed, holder] {
        if (*removed)
            return;
        *removed = true;
        if (*holder)
            (*holder)->deleteLater();
    };
    auto *flight = new FlyToFooterAnimation(overlay->mapFromGlobal(start), overlay->mapFromGlobal(target), url, pictures,
                                            clock, remove, overlay);
    *holder = flight;
    // The flight is the timer's context, so the limit lapses once the widget is gone.
    QTimer::singleShot(clock.scaled(std::chrono::milliseconds(FlyPath::removalLimitMs)), flight, [remove, removed] {
        if (*removed)
            return;
        core::writeAppLog(QStringLiteral("Kiosk Good To Footer Animation Exception: the flight did not end within 2.2 seconds"));
        remove();
    });
    flight->raise();
    // Comes last because it sets off showEvent() and with it the animation.
    flight->show();
    return flight;
}

} // namespace brelo::kiosk::ui
