#include "kiosk/motion.h"

#include <algorithm>

namespace brelo::kiosk {

QEasingCurve cubicEasing(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

FlyFrame flyFrameAt(double t, QPointF start, QPointF end)
{
    static const QEasingCurve easeOut = cubicEasing(0, 0, 0.58, 1);
    static const QEasingCurve easeInOut = cubicEasing(0.645, 0.045, 0.355, 1);
    t = std::clamp(t, 0.0, 1.0);
    const QPointF lifted = start - QPointF(0, FlyPath::lift);
    FlyFrame frame;
    if (t <= FlyPath::liftEnd) {
        const double e = easeOut.valueForProgress(t / FlyPath::liftEnd);
        frame.centre = start + (lifted - start) * e;
    } else {
        const double u = easeInOut.valueForProgress((t - FlyPath::liftEnd) / (1 - FlyPath::liftEnd));
        const QPointF control((lifted.x() + end.x()) / 2, std::min(lifted.y(), end.y()) - 90);
        frame.centre = (1 - u) * (1 - u) * lifted + 2 * u * (1 - u) * control + u * u * end;
    }
    frame.scale = 0.9 + (0.28 - 0.9) * t;
    frame.opacity = t <= FlyPath::fadeStart ? 1.0 : std::clamp(1 - (t - FlyPath::fadeStart) / (1 - FlyPath::fadeStart), 0.0, 1.0);
    frame.topLeft = frame.centre - QPointF(FlyPath::side / 2, FlyPath::side / 2);
    return frame;
}

} // namespace brelo::kiosk
