#pragma once
// The picture of a chosen good flying from the finger to the basket: a 219 × 219 picture that lifts,
// arcs over and drops, shrinking and fading, above everything on the window. It takes no touches,
// and is removed once: when its 1.2 s are over, or after 2.2 s whatever happened.
#include "core/clock.h"
#include "kiosk/picturecache.h"

#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace brelo::kiosk::ui {

class FlyToFooterAnimation : public QWidget {
    Q_OBJECT
public:
    // `start` and `end` in the overlay's coordinates; the picture comes from `pictures` (the
    // shopping cart on dark blue while it is not there).
    FlyToFooterAnimation(QPointF start, QPointF end, QString url, PictureCache *pictures, const core::Clock &clock,
                         std::function<void()> onDone, QWidget *overlay);

    double value() const { return t_; }
    QPointF start() const { return start_; }
    QPointF end() const { return end_; }
    bool showsPicture() const { return showsPicture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildImage();
    void moveTo(double t);

    QPointF start_;
    QPointF end_;
    QString url_;
    QPointer<PictureCache> pictures_;
    std::function<void()> onDone_;
    QVariantAnimation controller_;
    QImage image_;
    bool showsPicture_ = false;
    double t_ = 0;
    double opacity_ = 1;
};

// One flight over the context's window, from `start` to `target` (screen coordinates). Nothing when
// the window has no size yet. The flight is removed once: when it is done, or at the 2.2 s limit,
// which is logged "Kiosk Good To Footer Animation Exception: ".
FlyToFooterAnimation *flyGoodToFooter(QWidget *context, QPointF target, const QString &url, QPointF start,
                                      PictureCache *pictures, const core::Clock &clock);

} // namespace brelo::kiosk::ui
