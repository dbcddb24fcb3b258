/*
 * Merges a burst of window changes into one rebuild of the view. The event filter and the screen
 * signal both restart a single-shot timer; when it runs out, refresh() calls the hooks in order
 * and puts the scroll offset back in a later pass of the event loop.
 */
#include "widgets/windowchangerefresh.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

namespace brelo::widgets {

WindowChangeRefresh::WindowChangeRefresh(QWidget *window, Hooks hooks, QObject *parent)
    : QObject(parent), window_(window), hooks_(std::move(hooks))
{
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &WindowChangeRefresh::refresh);
    if (window) {
        window->installEventFilter(this);
        // There is no handle before the native window exists; the event filter works without it.
        if (QWindow *handle = window->windowHandle())
            connect(handle, &QWindow::screenChanged, this, &WindowChangeRefresh::windowChanged);
    }
}

bool WindowChangeRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::ScreenChangeInternal:
            windowChanged();
            break;
        default:
            break;
        }
    }
    return false;
}

void WindowChangeRefresh::windowChanged()
{
    // Starting a running timer restarts it: changes at 0, 40 and 90 ms give one refresh at about
    // 190.
    timer_.start();
}

void WindowChangeRefresh::refresh()
{
    if (hooks_.stillShown && !hooks_.stillShown())
        return;
    ++refreshes_;
    QAbstractScrollArea *view = hooks_.scrollView ? hooks_.scrollView() : nullptr;
    // Read before the hooks run, since the rebuild may replace the view or reset its bar.
    std::optional<int> offset;
    if (view)
        offset = view->verticalScrollBar()->value();
    if (hooks_.completePendingWaits)
        hooks_.completePendingWaits();
    if (hooks_.rebuild)
        hooks_.rebuild();
    if (!offset)
        return;
    // After the next frame the new content has its extent.
    QTimer::singleShot(0, this, [this, offset = *offset] {
        if (hooks_.stillShown && !hooks_.stillShown())
            return;
        // Asked for again because the rebuild may have made a new view.
        QAbstractScrollArea *view = hooks_.scrollView ? hooks_.scrollView() : nullptr;
        if (!view)
            return;
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(std::clamp(offset, bar->minimum(), bar->maximum()));
    });
}

} // namespace brelo::widgets
