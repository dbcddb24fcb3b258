#pragma once
// A plain scrolling row or column with an always-visible thin scroll bar and touch scrolling. An
// owner may give its own scroll bar as the controller: the pane follows and drives it, and never
// deletes it.
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace brelo::widgets {

class ScrollPane : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int barThickness = 9;

    ScrollPane(Qt::Orientation axis, QWidget *child, QScrollBar *controller = nullptr, QWidget *parent = nullptr);
    Qt::Orientation axis() const { return axis_; }
    QScrollBar *bar() const;
    QScrollBar *controller() const { return controller_; }

private:
    Qt::Orientation axis_;
    QPointer<QScrollBar> controller_;
};

} // namespace brelo::widgets
