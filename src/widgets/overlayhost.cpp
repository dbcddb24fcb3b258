/*
 * Keeps dialogs and floating widgets stacked in order over the content of one top-level window.
 * The host is a child object of that window and is found through a dynamic property on it, so any
 * widget inside can reach it. It watches the window's events to resize the layers and to put them
 * back on top, and the application's focus to keep it within the top dialog. Dialogs, layers and
 * floating widgets are held by guarded pointers, not owned.
 */
#include "widgets/overlayhost.h"
#include "widgets/dialogs.h"
#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace brelo::widgets {

namespace {
const char *hostProperty = "breloOverlayHost";
}

// Without a host the property is invalid, its value converts to a null pointer and the cast passes
// that on as nullptr.
OverlayHost *OverlayHost::of(const QWidget *context)
{
    if (!context)
        return nullptr;
    const QWidget *window = context->window();
    return qobject_cast<OverlayHost *>(window->property(hostProperty).value<QObject *>());
}

OverlayHost *OverlayHost::ensure(QWidget *context)
{
    if (!context)
        return nullptr;
    if (auto *host = of(context))
        return host;
    return new OverlayHost(context->window());
}

OverlayHost::OverlayHost(QWidget *window) : QObject(window), window_(window)
{
    // Stored as a plain QObject pointer, the same type of() reads back; both sides must agree or
    // the lookup finds nothing.
    window_->setProperty(hostProperty, QVariant::fromValue<QObject *>(this));
    window_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &OverlayHost::onFocusChanged);
}

QSize OverlayHost::availableSize() const
{
    return window_->size();
}

void OverlayHost::pushDialog(DialogHandle *dialog, QWidget *layer)
{
    dialogs_.push_back({dialog, layer});
    layer->setGeometry(window_->rect());
    layer->show();
    // The new layer was just shown over everything, so the floating widgets have to be raised
    // again.
    restack();
    emit layersChanged();
}

void OverlayHost::removeDialog(DialogHandle *dialog)
{
    // Entries whose dialog has already been destroyed go as well, so a missed removal doesn't stay
    // in dialogCount() for good.
    std::erase_if(dialogs_, [dialog](const Entry &e) { return e.dialog == dialog || !e.dialog; });
    emit layersChanged();
}

// Searches from the newest entry down and passes over dialogs that are closed but still listed.
DialogHandle *OverlayHost::topDialog() const
{
    for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
        if (it->dialog && !it->dialog->isClosed())
            return it->dialog;
    return nullptr;
}

void OverlayHost::addFloating(QWidget *widget)
{
    floating_.push_back(widget);
    restack();
}

// Each raise() puts a widget on top of its siblings, so the last one raised wins: dialogs A and B
// with a keyboard K end up as A, B, K from bottom to top.
void OverlayHost::restack()
{
    restackPending_ = false;
    for (const auto &e : dialogs_)
        if (e.layer)
            e.layer->raise();
    // Destroyed widgets are dropped first, which is why the loop below can raise without a null
    // check.
    std::erase_if(floating_, [](const QPointer<QWidget> &w) { return w.isNull(); });
    for (const auto &w : floating_)
        w->raise();
}

bool OverlayHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize:
            // No layout manages the layers, so they have to follow the window's size by hand.
            for (const auto &e : dialogs_)
                if (e.layer)
                    e.layer->setGeometry(window_->rect());
            emit availableSizeChanged(window_->size());
            break;
        case QEvent::ChildAdded:
            // A screen added later would cover the overlays; put them back on top once it is in.
            if (!restackPending_) {
                // The flag folds a burst of added children into a single restack, which clears it
                // again.
                restackPending_ = true;
                QTimer::singleShot(0, this, &OverlayHost::restack);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OverlayHost::isAboveDialogs(const QWidget *widget) const
{
    for (const auto &w : floating_)
        if (w && (w == widget || w->isAncestorOf(widget)))
            return true;
    return false;
}

// Does nothing when the focus leaves the application (now is null), goes to another window, or
// lands in a floating widget, so the keyboard stays usable over a dialog.
void OverlayHost::onFocusChanged(QWidget *, QWidget *now)
{
    // A dialog is modal: the focus may not wander (Tab, a click that slipped through) to the
    // screen behind it.
    DialogHandle *top = topDialog();
    if (!top || !now || now->window() != window_ || isAboveDialogs(now))
        return;
    QWidget *layer = top->layer();
    if (!layer || layer == now || layer->isAncestorOf(now))
        return;
    top->focusContent();
}

} // namespace brelo::widgets
