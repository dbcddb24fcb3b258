#pragma once
// After the window changes size or state, one refresh 100 ms after the last change: the view
// completes its pending waits, rebuilds, and returns to its scroll offset (clamped to the new extent).
#include <QPointer>
#include <QTimer>
#include <functional>

class QAbstractScrollArea;
class QWidget;

namespace brelo::widgets {

class WindowChangeRefresh : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> stillShown;               // the view is still on screen
        std::function<QAbstractScrollArea *()> scrollView; // the goods scroll view, or null
        std::function<void()> completePendingWaits;     // with 0
        std::function<void()> rebuild;                  // the rebuild counter goes up
    };
    static constexpr int delayMs = 100;

    WindowChangeRefresh(QWidget *window, Hooks hooks, QObject *parent = nullptr);
    // A size or state change: (re)starts the delay.
    void windowChanged();
    int refreshCount() const { return refreshes_; }
    void setDelay(int ms) { timer_.setInterval(ms); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QPointer<QWidget> window_;
    Hooks hooks_;
    QTimer timer_;
    int refreshes_ = 0;
};

} // namespace brelo::widgets
