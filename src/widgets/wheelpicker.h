#pragma once
// A fixed-extent selection wheel: a column of items 33 high, the chosen one in a band between two
// thin lines; dragged, flung, scrolled or tapped, it settles on one item.
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace brelo::widgets {

// The wheel's motion, on its own clock (milliseconds) so tests can drive it. The position is in
// pixels, item i standing in the band at i × extent. A drag follows the finger; on release the
// finger's speed carries the wheel on, slowing down, and it comes to rest exactly on an item.
class WheelMotion {
public:
    explicit WheelMotion(qreal extent) : extent_(extent) {}
    void setCount(int count);
    // At rest on item `index`.
    void jumpTo(int index);
    void press(qreal y, qint64 ms);
    void drag(qreal y, qint64 ms);
    void release(qint64 ms);
    // A glide to item `index` (mouse wheel, tap on an item).
    void glideTo(int index, qint64 ms);
    // Moves the wheel to time `ms`; false once it is at rest.
    bool advance(qint64 ms);
    qreal position() const { return position_; }
    bool isDragging() const { return dragging_; }
    bool isGliding() const { return gliding_; }
    // The item the wheel stands on, or will come to rest on while it glides.
    int targetIndex() const;
    // How far the finger has moved since the press.
    qreal dragDistance() const { return std::abs(lastY_ - pressY_); }

    // Fling physics: the speed decays with this time constant, so a fling travels speed × it.
    static constexpr qreal flingTimeConstantMs = 325;
    static constexpr qreal snapTimeConstantMs = 80;
    // Slower releases only settle on the nearest item.
    static constexpr qreal minFlingSpeed = 0.25; // px/ms
    static constexpr qreal maxFlingSpeed = 6.0;
    // Finger samples older than this before the release do not count towards its speed.
    static constexpr qint64 speedWindowMs = 100;

private:
    qreal clampPosition(qreal p) const;
    void startGlide(qreal target, qreal timeConstant, qint64 ms);

    qreal extent_;
    int count_ = 0;
    qreal position_ = 0;
    bool dragging_ = false;
    qreal pressY_ = 0, lastY_ = 0, pressPosition_ = 0;
    struct Sample {
        qint64 ms;
        qreal y;
    };
    std::vector<Sample> samples_;
    bool gliding_ = false;
    qreal glideFrom_ = 0, glideTo_ = 0, glideTau_ = 1;
    qint64 glideStart_ = 0;
};

class WheelPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int itemHeight = 33;
    explicit WheelPicker(QWidget *parent = nullptr);
    void setItems(const QStringList &items, int current);
    const QStringList &items() const { return items_; }
    int currentIndex() const { return current_; }
    // Moves to an item at once as a user would, reporting it.
    void turnTo(int index);
    // The wheel's time source (milliseconds); tests set their own.
    void setClock(std::function<qint64()> now) { now_ = std::move(now); }
    const WheelMotion &motion() const { return motion_; }
    QSize sizeHint() const override { return {109, 199}; }

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void step();
    void settle();

    QStringList items_;
    int current_ = 0;
    WheelMotion motion_{itemHeight};
    QTimer frames_;
    QElapsedTimer elapsed_;
    std::function<qint64()> now_;
};

} // namespace brelo::widgets
