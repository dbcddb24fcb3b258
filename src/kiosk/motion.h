#pragma once
// The kiosk's motions as plain geometry: the cubic curves of its scrolls, and where the picture of
// a chosen good is at each moment of its flight to the basket.
#include <QEasingCurve>
#include <QPointF>

namespace brelo::kiosk {

// A cubic Bézier easing from (0,0) to (1,1) through (x1,y1) and (x2,y2).
QEasingCurve cubicEasing(double x1, double y1, double x2, double y2);

// One moment of a flight: the picture's centre, scale and opacity, and where its 219 × 219 box is
// placed (its top-left corner at the centre minus half its size, as drawn before scaling).
struct FlyFrame {
    QPointF centre;
    double scale = 1;
    double opacity = 1;
    QPointF topLeft;
};

struct FlyPath {
    static constexpr double side = 219;     // the picture's box
    static constexpr double radius = 14;    // its corners
    static constexpr double lift = 32;      // how far it first rises
    static constexpr double liftEnd = 0.18; // the share of the flight spent rising
    static constexpr double fadeStart = 0.72;
    static constexpr int durationMs = 1200;
    static constexpr int removalLimitMs = 2200; // the flight is removed by then, done or not
};

// The flight at t (0..1, clamped) from `start` to `end`: it lifts 32 up, then arcs over a control
// point 90 above the higher of the two and drops into the basket, shrinking from 0.9 to 0.28 and
// fading out over the last 28 %.
FlyFrame flyFrameAt(double t, QPointF start, QPointF end);

} // namespace brelo::kiosk
