#pragma once
// A full-width panel at the bottom of its area that springs open: up to 236 high, down to 212.4 and
// back to 236, in 500 ms.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace brelo::widgets {

// A cubic Bézier easing from (0,0) to (1,1) through (x1,y1) and (x2,y2); y may leave [0,1].
double cubicCurve(double x1, double y1, double x2, double y2, double t);
// The panel's value at controller time t (0..1): eased by cubic(0, 0, 0.58, 1), then 0 -> 1 over
// the first half, 1 -> 0.9 over the next fifth and 0.9 -> 1 over the rest.
double popUpPanelValue(double t);

class PopUpPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int fullHeight = 236;
    static constexpr int durationMs = 500;

    PopUpPanel(bool show, QWidget *child, QWidget *parent = nullptr);
    // true runs the spring from closed; false closes the panel.
    void setShow(bool show);
    double value() const { return value_; }
    QWidget *child() const { return child_; }

private:
    void apply(double value);
    QPointer<QWidget> child_;
    QVariantAnimation animation_;
    double value_ = 0;
};

} // namespace brelo::widgets
