/*
 * Opens a panel by animating its fixed height through an easing curve with a small rebound. The
 * animation runs linearly from 0 to 1; popUpPanelValue turns that time into a fraction of the full
 * height, using cubicCurve for the easing, and apply sets the height.
 */
#include "widgets/popuppanel.h"

#include <QVBoxLayout>
#include <cmath>

namespace brelo::widgets {

double cubicCurve(double x1, double y1, double x2, double y2, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    auto bezier = [](double a, double b, double s) {
        // The end points are 0 and 1, so the first term of the cubic vanishes and the last is just
        // s cubed.
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // x(s) is monotonic for control x in [0,1]: bisect for the s that gives x = t.
    double lo = 0, hi = 1, s = t;
    // Sixty halvings narrow the interval to about 2^-60, finer than needed for a height in pixels.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bezier(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bezier(y1, y2, s);
}

// The pieces meet at 1 and at 0.9, so the height doesn't jump. An eased time of 0.25 gives 0.5,
// 0.6 gives 0.95 on the way down and 0.85 gives 0.95 on the way up.
double popUpPanelValue(double t)
{
    const double c = cubicCurve(0, 0, 0.58, 1, std::clamp(t, 0.0, 1.0));
    if (c <= 0.5)
        return c / 0.5;
    if (c <= 0.7)
        return 1 - 0.1 * (c - 0.5) / 0.2;
    return 0.9 + 0.1 * (c - 0.7) / 0.3;
}

PopUpPanel::PopUpPanel(bool show, QWidget *child, QWidget *parent) : QWidget(parent), child_(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(durationMs);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &t) { apply(popUpPanelValue(t.toDouble())); });
    apply(0);
    setShow(show);
}

// Closing is immediate, and showing a panel that is already open runs the spring again from zero
// height.
void PopUpPanel::setShow(bool show)
{
    animation_.stop();
    if (show) {
        apply(0);
        animation_.start();
    } else {
        apply(0);
    }
}

void PopUpPanel::apply(double value)
{
    value_ = value;
    // Heights are whole pixels: the dip at 0.9 is 212.4 and becomes 212.
    setFixedHeight(int(std::lround(fullHeight * value)));
}

} // namespace brelo::widgets
