#pragma once
// The strip of goods groups on the header band: one tile per group, 183 along the strip, dragged by
// touch or mouse and scrolled to a tile with a curve. A tile shows the group's picture and its name;
// the selected one glows. Holding a finger on the strip for 3 seconds opens the admin menu.
#include "core/clock.h"
#include "kiosk/completion.h"
#include "kiosk/groupselection.h"
#include "kiosk/picturecache.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace brelo::kiosk::ui {

class KioskGroupTabs : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileExtent = 183;
    static constexpr int longPressMs = 3000;

    struct Handlers {
        std::function<void(const KioskGroup &)> tap;
        std::function<void()> longPress; // the admin menu's gesture
    };

    KioskGroupTabs(GroupStrip &strip, PictureCache &pictures, Handlers handlers, const core::Clock *clock = nullptr,
                   QWidget *parent = nullptr);
    ~KioskGroupTabs() override;

    // The strip made afresh at its start position (new groups).
    void rebuild();
    double scrollOffset() const { return offset_; }
    void setScrollOffset(double offset);
    double maxScroll() const;
    // Moves to the tile at `scroll.position` with its curve; ends when the motion has ended (or a
    // newer motion or the strip's end stopped it).
    QCoro::Task<> scrollTo(StripScroll scroll);
    bool scrolling() const { return motion_.state() == QAbstractAnimation::Running; }

    // The strip position under a point, and the box of a strip position.
    std::optional<int> stripPositionAt(QPoint point) const;
    QRectF tileRect(int stripPosition) const;
    // The group shown at a strip position.
    std::optional<KioskGroup> groupAt(int stripPosition) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintTile(QPainter &painter, const KioskGroup &group, const QRectF &box, bool selected, bool &loading);
    void endMotion();

    GroupStrip &strip_;
    PictureCache &pictures_;
    Handlers handlers_;
    const core::Clock &clock_;
    double offset_ = 0;
    QVariantAnimation motion_;
    std::optional<Completion<>> motionDone_;
    QTimer longPress_;
    QTimer spin_;
    double spinDegrees_ = 0;
    std::optional<QPoint> pressPoint_;
    double pressOffset_ = 0;
    bool dragging_ = false;
    bool longPressFired_ = false;
};

} // namespace brelo::kiosk::ui
