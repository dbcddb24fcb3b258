/*
 * Shows dialogs inside the application window as a barrier widget with a panel on it, and reports
 * how each one ended. presentDialog() builds the barrier, the panel around the caller's content
 * and a DialogHandle, then registers them with the window's OverlayHost. Buttons end a dialog
 * through closeIfPossible(), which climbs from the button to its handle; the handle removes the
 * layer, hands the focus on and emits finished. awaitDialog() turns that signal into a coroutine
 * result. The handle is a child of the barrier and goes away with it, so its pointer must not be
 * kept past the close.
 */
#include "widgets/dialogs.h"
#include "core/applog.h"
#include "core/language.h"
#include "core/theme.h"
#include "widgets/kiticons.h"
#include "widgets/overlayhost.h"
#include "widgets/widgetstyle.h"
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <coroutine>
#include <memory>

namespace brelo::widgets {

using core::pick;

// Without a panel size there is nothing to clamp against, and the offset is returned as it is.
QPointF clampOffsetToBounds(QPointF offset, QSizeF area, std::optional<QSizeF> panelSize)
{
    if (!panelSize)
        return offset;
    // gx, gy: the gaps beside the centred panel. Its centre, at W/2 + x, stays within [0, W].
    const qreal w = panelSize->width(), h = panelSize->height();
    // The limits reduce to plus and minus half the area. For an area 800 wide and a panel 300
    // wide, gx is 250 and x stays within -400 to 400, so an offset of 500 becomes 400 and half the
    // panel remains in view. The same limits hold for a panel wider than the area, where gx is
    // negative.
    const qreal gx = (area.width() - w) / 2, gy = (area.height() - h) / 2;
    return {std::clamp(offset.x(), -w / 2 - gx, area.width() - w / 2 - gx),
            std::clamp(offset.y(), -h / 2 - gy, area.height() - h / 2 - gy)};
}

namespace {

// The full-window layer behind a dialog: dim or transparent, and it swallows every pointer event
// so nothing behind the dialog can be touched.
class DialogBarrier : public QWidget {
public:
    DialogBarrier(QWidget *window, std::optional<QColor> dim, bool dismissible)
        : QWidget(window), dim_(dim), dismissible_(dismissible)
    {
        // Qt then paints no background of its own, so a barrier without a dim colour leaves the
        // window behind it visible.
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // Filled in by presentDialog() after construction, because the panel and the handle both need
    // the barrier to exist first. The event handlers test them for null for that reason.
    DialogHandle *handle = nullptr;
    DialogPanel *panel = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!dim_)
            return;
        QPainter p(this);
        p.fillRect(rect(), *dim_);
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        // The panel is a child of the barrier, so its geometry and the event position share one
        // coordinate system. A press that began on the panel delivers its release to the panel, so
        // a drag ending outside does not dismiss the dialog.
        if (dismissible_ && handle && panel && !panel->geometry().contains(event->position().toPoint()))
            handle->close();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    // The panel's size limits and its centre depend on the barrier's size, so it is placed again
    // with each resize.
    void resizeEvent(QResizeEvent *) override
    {
        if (panel)
            panel->place();
    }

private:
    std::optional<QColor> dim_;
    bool dismissible_;
};

// Error (a red disc with a cross) and warning (a yellow triangle with a bar) glyphs, 33 across.
class DialogIcon : public QWidget {
public:
    DialogIcon(bool error, QWidget *parent) : QWidget(parent), error_(error)
    {
        setFixedSize(33, 33);
        setObjectName(error ? QStringLiteral("errorIcon") : QStringLiteral("warningIcon"));
    }
    bool error() const { return error_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 2 leaves room for the pen, which is 2.6 wide and reaches 1.3 beyond the
        // outline; without it the edges would be clipped. The remaining square is 29 across.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPen pen;
        pen.setWidthF(2.6);
        pen.setCapStyle(Qt::RoundCap);
        if (error_) {
            const QColor red(232, 17, 35);
            pen.setColor(red);
            p.setPen(pen);
            p.drawEllipse(r);
            // Nine in from each side leaves a cross 11 across inside the disc.
            const QRectF x = r.adjusted(9, 9, -9, -9);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        } else {
            const QColor yellow(255, 235, 59);
            pen.setColor(yellow);
            pen.setJoinStyle(Qt::RoundJoin);
            p.setPen(pen);
            QPainterPath tri;
            tri.moveTo(r.center().x(), r.top() + 1);
            tri.lineTo(r.right(), r.bottom() - 2);
            tri.lineTo(r.left(), r.bottom() - 2);
            tri.closeSubpath();
            p.drawPath(tri);
            // In widget coordinates the bar runs from y 13 to 20 and the dot sits at 24.5. The
            // round cap makes the single point a visible disc as wide as the pen.
            p.drawLine(QPointF(r.center().x(), r.top() + 11), QPointF(r.center().x(), r.bottom() - 11));
            p.drawPoint(QPointF(r.center().x(), r.bottom() - 6.5));
        }
    }

private:
    bool error_;
};

} // namespace

// Parented to the layer, so deleting the layer deletes the handle. The focused widget is noted
// here, before the dialog takes the focus, so that close() can give it back.
DialogHandle::DialogHandle(QWidget *layer, DialogPanel *panel)
    : QObject(layer), layer_(layer), panel_(panel), previousFocus_(QApplication::focusWidget()),
      openGuard_(std::make_unique<DialogOpenGuard>())
{
}

DialogHandle::~DialogHandle()
{
    // The window went away with the dialog still up: it still counts as closed.
    if (!closed_) {
        closed_ = true;
        openGuard_.reset();
        // Sent while this object is still a complete DialogHandle, so connected slots still run.
        // The value is whatever result_ held before, since no close() supplied one.
        emit finished(result_);
    }
}

// Ends the dialog once; later calls are ignored and the first result stands. The order matters:
// the dialog leaves the host before the host is asked for its top dialog, the guard is released
// before finished is emitted, and finished comes last so that listeners see the dialog gone.
void DialogHandle::close(const QVariant &result)
{
    if (closed_)
        return;
    // Set before anything else, so that a close() arriving from within the steps below returns at
    // once and the destructor does not emit a second time.
    closed_ = true;
    result_ = result;
    OverlayHost *host = OverlayHost::of(layer_);
    if (host)
        host->removeDialog(this);
    if (layer_) {
        layer_->hide();
        // Deferred because close() is often called from a click on a button inside this layer.
        // Deleting at once would destroy that button, and this handle, while their code is still
        // running.
        layer_->deleteLater();
    }
    openGuard_.reset();
    // With dialogs stacked, the focus goes to the one now on top; the widget focused before the
    // dialog opened gets it only when no dialog is left.
    if (host && host->topDialog())
        host->topDialog()->focusContent();
    else if (previousFocus_)
        previousFocus_->setFocus(Qt::OtherFocusReason);
    emit finished(result_);
}

// Tries the default button, then the widget the content last had focused, then the first child
// that takes Tab, and finally the panel. The focus has to end up within the panel, since Return
// and Escape reach keyPressEvent() only from there.
void DialogHandle::focusContent()
{
    if (!panel_)
        return;
    if (panel_->defaultButton() && panel_->defaultButton()->focusPolicy() != Qt::NoFocus) {
        panel_->defaultButton()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget *w = panel_->content() ? panel_->content()->focusWidget() : nullptr;
    if (w && w != panel_->content()) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first focusable widget of the content, else the panel itself.
    for (QWidget *child : panel_->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether the child would be visible once the panel is, so the choice
        // does not depend on the window being on screen.
        if (child->isVisibleTo(panel_) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    panel_->setFocus(Qt::OtherFocusReason);
}

DialogPanel::DialogPanel(QWidget *content, const AppDialogOptions &options, QWidget *parent)
    : QWidget(parent), content_(content), options_(options),
      colour_(options.boxColor.value_or(core::openNavigationBackgroundColor()))
{
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(uiDirection());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(options.padding, options.padding, options.padding, options.padding);
    // Adding the content to the layout makes it a child of the panel, which from here on owns it.
    layout->addWidget(content);
}

// Fits the size to the options and the window, then centres the panel and adds the dragged offset.
// With a window 1000 wide, limits 280 to 499 and a hint of 200, the width is 280 and the left edge
// lies at 500 - 140 = 360.
void DialogPanel::place()
{
    QWidget *barrier = parentWidget();
    if (!barrier)
        return;
    const QSize screen = barrier->size();
    const int maxW = std::min(options_.maxWidth, screen.width());
    // The window wins over the minimum: at 240 wide, a minimum of 280 becomes 240. This also keeps
    // the lower limit from exceeding the upper one, which std::clamp requires.
    const int minW = std::min(options_.minWidth, maxW);
    const QSize hint = sizeHint();
    const int w = std::clamp(hint.width(), minW, maxW);
    // Wrapped text grows taller as the panel gets narrower, so the height is asked for at the
    // final width. A negative answer means there is none, and the size hint is used.
    int h = hasHeightForWidth() ? heightForWidth(w) : hint.height();
    if (h < 0)
        h = hint.height();
    const int maxH = std::min(options_.maxHeight, screen.height());
    h = std::clamp(h, std::min(options_.minHeight, maxH), maxH);
    const QPointF centre(screen.width() / 2.0 + offset_.x(), screen.height() / 2.0 + offset_.y());
    setGeometry(QRect(qRound(centre.x() - w / 2.0), qRound(centre.y() - h / 2.0), w, h));
}

void DialogPanel::dragBy(QPointF delta)
{
    if (options_.fixed)
        return;
    offset_ = clampOffsetToBounds(offset_ + delta);
    place();
}

// The qualified call reaches the free function, not this method again. Before the panel has been
// measured, the offset passes through unclamped.
QPointF DialogPanel::clampOffsetToBounds(QPointF offset) const
{
    const QSizeF area = parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF();
    return widgets::clampOffsetToBounds(offset, area, measuredSize_);
}

bool DialogPanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Measured after the first frame; the offset is clamped again from then on.
        QTimer::singleShot(0, this, [this] {
            // Delayed by one pass of the event loop so that the size is the laid-out one. The
            // panel is the timer's context, so nothing runs if it is destroyed first.
            measuredSize_ = QSizeF(size());
            offset_ = clampOffsetToBounds(offset_);
            place();
        });
        break;
    // Comes when the content's size needs change, for instance with a longer label text, and lets
    // the panel grow or shrink around its centre.
    case QEvent::LayoutRequest:
        place();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void DialogPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawRoundedRect(QRectF(rect()), options_.cornerRadius, options_.cornerRadius);
}

void DialogPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!options_.fixed && event->button() == Qt::LeftButton) {
        dragging_ = true;
        // Global positions are used because the panel moves under the pointer; positions relative
        // to it would shift with each step of the drag.
        lastPos_ = event->globalPosition();
    }
}

void DialogPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!dragging_)
        return;
    const QPointF pos = event->globalPosition();
    dragBy(pos - lastPos_);
    // Moved on even when the offset was clamped, so the panel follows at once when the pointer
    // turns back from the edge.
    lastPos_ = pos;
}

void DialogPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    dragging_ = false;
}

// Receives the keys that the focused child left unhandled. A disabled default button lets Return
// fall through to QWidget, and so does Escape when no handler is set.
void DialogPanel::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButton_
        && defaultButton_->isEnabled()) {
        defaultButton_->click();
        // Leaves right after the click, which may have closed the dialog.
        return;
    }
    if (event->key() == Qt::Key_Escape && onEscape_) {
        onEscape_();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Takes over the content in either outcome: it is deleted when no host can be had, and belongs to
// the panel otherwise. The panel is placed before it is shown so that it does not appear at a
// wrong position, and the focus is set after that.
DialogHandle *presentDialog(QWidget *context, QWidget *content, const AppDialogOptions &options)
{
    OverlayHost *host = OverlayHost::ensure(context);
    if (!host) {
        delete content;
        return nullptr;
    }
    std::optional<QColor> dim;
    // barrierColor counts only with dimBarrier set; otherwise the barrier stays transparent but
    // still takes the pointer events. The fallback is black at alpha 138 of 255, about 54 percent.
    if (options.dimBarrier)
        dim = options.barrierColor.value_or(QColor(0, 0, 0, 0x8A));
    auto *barrier = new DialogBarrier(host->window(), dim, options.barrierDismissible);
    auto *panel = new DialogPanel(content, options, barrier);
    auto *handle = new DialogHandle(barrier, panel);
    barrier->handle = handle;
    barrier->panel = panel;
    host->pushDialog(handle, barrier);
    panel->place();
    panel->show();
    handle->focusContent();
    return handle;
}

DialogHandle *showAppDialog(QWidget *context, QWidget *content, const AppDialogOptions &options)
{
    return presentDialog(context, content, options);
}

namespace {

constexpr int contentDialogSpacing = 16;

AppDialogOptions contentDialogOptions()
{
    AppDialogOptions o;
    o.minWidth = 280;
    o.maxWidth = 499;
    o.padding = 24;
    // Fixed dialogs ignore dragBy(), so the message and question dialogs stay centred.
    o.fixed = true;
    o.boxColor = core::backgroundColor();
    o.cornerRadius = 8;
    return o;
}

// The answer buttons of the message and question dialogs: the default answer filled, the others
// outlined, both with a button's shape and the same look in every state (a tap closes the dialog
// at once, so a hover or press look would only flicker).
QAbstractButton *actionButton(const QString &text, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(96, 38);
    const QColor fill = core::buttonIdleColor();
    const core::TextStyle style = primary ? core::primaryTextStyle() : core::hintTextStyle();
    applyTextStyle(button, style);
    // In the filled look %1 stands for both background and border. Both looks have a border of
    // 1px, so a filled and an outlined button come out with the same frame.
    const QString look = primary
        ? QStringLiteral("background:%1;color:%2;border:1px solid %1;").arg(fill.name(QColor::HexArgb), core::buttonTextColor().name(QColor::HexArgb))
        : QStringLiteral("background:transparent;color:%1;border:1px solid %2;").arg(style.colour.name(QColor::HexArgb), fill.name(QColor::HexArgb));
    button->setStyleSheet(sameInAllStates(QStringLiteral("QPushButton"), look + QStringLiteral("border-radius:8px;padding:0 18px;")));
    return button;
}

void addContentDialogActions(QVBoxLayout *column, QHBoxLayout *actions)
{
    actions->setSpacing(9);
    // The columns of these dialogs have a spacing of 0, so the gap above the buttons has to be
    // added explicitly.
    column->addSpacing(contentDialogSpacing);
    column->addLayout(actions);
}

} // namespace

DialogHandle *showMessageDialog(QWidget *context, const QString &title, const QString &text,
                                bool showErrorIcon, bool showWarningIcon,
                                const std::optional<QString> &closeLabel)
{
    if (!context)
        return nullptr;
    // With both flags set, the error icon wins and only one icon is shown.
    if (showErrorIcon && showWarningIcon)
        showWarningIcon = false;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("messageDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(16);
    if (showErrorIcon)
        titleRow->addWidget(new DialogIcon(true, content));
    if (showWarningIcon)
        titleRow->addWidget(new DialogIcon(false, content));
    auto *titleLabel = plainLabel(title, core::largeHintTextStyle(), content);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);
    column->addSpacing(contentDialogSpacing);
    auto *textLabel = plainLabel(text, core::primaryTextStyle(), content);
    textLabel->setObjectName(QStringLiteral("text"));
    textLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(textLabel);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *close = actionButton(closeLabel.value_or(pick(QStringLiteral("بستن"), QStringLiteral("Close"))), true, content);
    close->setObjectName(QStringLiteral("closeButton"));
    actions->addWidget(close);
    addContentDialogActions(column, actions);

    DialogHandle *handle = presentDialog(context, content, contentDialogOptions());
    // The button is its own context, so the click closes the dialog the button sits in, even if
    // another one has been opened on top.
    QObject::connect(close, &QAbstractButton::clicked, handle, [close] { closeIfPossible(close); });
    handle->panel()->setDefaultButton(close);
    handle->panel()->setEscapeHandler([handle] { handle->close(); });
    // presentDialog() has already set the focus once, but before a default button was known.
    // Calling it again moves the focus to the close button.
    handle->focusContent();
    return handle;
}

DialogHandle *showYesNoCancelDialog(QWidget *context, const QString &title, const QString &question,
                                    bool showCancel)
{
    if (!context)
        return nullptr;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("yesNoCancelDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleLabel = plainLabel(title, core::largeHintTextStyle(), content);
    titleLabel->setObjectName(QStringLiteral("title"));
    column->addWidget(titleLabel);
    column->addSpacing(contentDialogSpacing);
    auto *questionLabel = plainLabel(question, core::primaryTextStyle(), content);
    questionLabel->setObjectName(QStringLiteral("text"));
    column->addWidget(questionLabel);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // Builds the buttons in the order of the calls, and the order decides the look: the layout
    // holds one item for Yes, two for No and three for Cancel, so only Yes is filled. Adding
    // another item before Yes would take that away.
    auto makeButton = [&](const QString &fa, const QString &en, const char *name) {
        auto *b = actionButton(pick(fa, en), actions->count() == 1, content); // Yes, the first after the stretch
        b->setObjectName(QLatin1String(name));
        actions->addWidget(b);
        return b;
    };
    auto *yes = makeButton(QStringLiteral("بله"), QStringLiteral("Yes"), "yesButton");
    auto *no = makeButton(QStringLiteral("خیر"), QStringLiteral("No"), "noButton");
    QAbstractButton *cancel = showCancel
        ? makeButton(QStringLiteral("انصراف"), QStringLiteral("Cancel"), "cancelButton")
        : nullptr;
    addContentDialogActions(column, actions);

    AppDialogOptions options = contentDialogOptions();
    // Limits a long question; the window height limits it further when smaller.
    options.maxHeight = 699;
    DialogHandle *handle = presentDialog(context, content, options);
    // Any close that is not a button press answers false.
    QObject::connect(yes, &QAbstractButton::clicked, handle, [yes] { closeIfPossible(yes, true); });
    QObject::connect(no, &QAbstractButton::clicked, handle, [no] { closeIfPossible(no, false); });
    if (cancel)
        QObject::connect(cancel, &QAbstractButton::clicked, handle,
                         [cancel] { closeIfPossible(cancel, QVariant()); });
    // Covers the ending in which no close() is called at all, when the window is destroyed with
    // the question still open. Escape passes false itself, and Cancel passes an invalid QVariant
    // so that it can be told from No.
    handle->setDefaultResult(false);
    handle->panel()->setDefaultButton(yes);
    handle->panel()->setEscapeHandler([handle] { handle->close(false); });
    handle->focusContent();
    return handle;
}

// Yes gives true, No and Escape give false, and Cancel, being invalid, gives nullopt.
std::optional<bool> yesNoCancelResult(const QVariant &result)
{
    if (!result.isValid())
        return std::nullopt;
    return result.toBool();
}

// Climbs the parents to the nearest panel and closes its dialog; the return value tells whether
// this call closed one. A widget outside any panel closes the top dialog of its window's host, if
// there is one.
bool closeIfPossible(QWidget *context, const QVariant &result)
{
    if (!context)
        return false;
    for (QObject *o = context; o; o = o->parent()) {
        if (auto *panel = qobject_cast<DialogPanel *>(o)) {
            // The handle is not an ancestor of the content but a sibling of the panel, directly
            // under the barrier, so it is looked up there.
            if (auto *handle = panel->parentWidget()->findChild<DialogHandle *>(QString(), Qt::FindDirectChildrenOnly)) {
                // Stops here for a dialog that is already closing. Going on to the fallback would
                // let a second click close the dialog beneath it.
                if (handle->isClosed())
                    return false;
                handle->close(result);
                return true;
            }
        }
    }
    if (OverlayHost *host = OverlayHost::of(context)) {
        if (DialogHandle *top = host->topDialog()) {
            top->close(result);
            return true;
        }
    }
    return false;
}

namespace {

// An icon button whose icon takes one colour while the pointer is over it and another otherwise.
class HoverIconButton : public QToolButton {
public:
    HoverIconButton(KitIcon icon, QColor hovered, QColor normal, QWidget *parent)
        : QToolButton(parent), icon_(icon), hovered_(hovered), normal_(normal)
    {
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(26, 26));
        setMinimumSize(40, 40);
        // One look for all states, so the icon colour alone shows that the pointer is over the
        // button.
        setStyleSheet(sameInAllStates(QStringLiteral("QToolButton"), QStringLiteral("background:transparent;border:none;")));
        showColour(false);
    }
protected:
    void enterEvent(QEnterEvent *event) override
    {
        showColour(true);
        QToolButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        showColour(false);
        QToolButton::leaveEvent(event);
    }

private:
    void showColour(bool hovered)
    {
        shown_ = hovered ? hovered_ : normal_;
        setIcon(kitIcon(icon_, shown_, 26));
    }
    KitIcon icon_;
    QColor hovered_, normal_, shown_;
};

} // namespace

PreviewActions::PreviewActions(std::function<void()> print, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QColor hovered = core::navigationBackgroundColor();
    // Taken from the palette when the buttons are built; a later palette change does not recolour
    // them.
    const QColor normal = palette().color(QPalette::Highlight);
    print_ = new HoverIconButton(KitIcon::Print, hovered, normal, this);
    print_->setObjectName(QStringLiteral("printButton"));
    print_->setToolTip(pick(QStringLiteral("چاپ"), QStringLiteral("Print")));
    close_ = new HoverIconButton(KitIcon::Close, hovered, normal, this);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setToolTip(pick(QStringLiteral("بستن"), QStringLiteral("Close")));
    row->addWidget(print_);
    row->addWidget(close_);
    connect(close_, &QAbstractButton::clicked, this, [this] { closeIfPossible(this); });
    connect(print_, &QAbstractButton::clicked, this, [this, print = std::move(print)] {
        // The print action may open a message (a printer error) over the preview: the preview
        // then closes by its own handle and the message stays.
        QPointer<PreviewActions> self(this);
        // An empty print function is allowed and leaves a button that just closes the preview.
        if (print)
            print();
        // The print function may have destroyed this widget, so the guarded pointer is tested
        // before it is used again.
        if (self)
            closeIfPossible(self);
    });
}

namespace {

// What one wait shares with the dialog's finished signal. It belongs to neither the handle nor the
// layer, which are deleted as the dialog closes, so the answer cannot be lost with them.
struct DialogWait {
    QVariant result;
    bool done = false;
    // Empty until the waiting coroutine suspends, and emptied again as it is resumed, so it cannot
    // be resumed twice.
    std::coroutine_handle<> waiter;
};

class DialogWaitAwaiter {
public:
    explicit DialogWaitAwaiter(std::shared_ptr<DialogWait> wait) : wait_(std::move(wait)) {}
    // True if the dialog finished before the wait began; the coroutine then goes on without
    // suspending.
    bool await_ready() const noexcept { return wait_->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { wait_->waiter = waiter; }
    QVariant await_resume() const { return wait_->result; }

private:
    std::shared_ptr<DialogWait> wait_;
};

} // namespace

// Waits for the dialog to end and returns its result. The answer is copied into a shared
// DialogWait, held by the signal connection and by the awaiter, so it is still there when the
// handle is gone.
QCoro::Task<QVariant> awaitDialog(QPointer<DialogHandle> dialog)
{
    // A closed dialog has already sent its finished signal, and waiting for it would never end.
    // Its stored result is returned at once, or an invalid QVariant if the handle no longer
    // exists.
    if (!dialog || dialog->isClosed())
        co_return dialog ? dialog->result() : QVariant();
    auto wait = std::make_shared<DialogWait>();
    // No context object: the connection lasts as long as the handle, so the finished signal its
    // destructor sends (the window went away) still arrives.
    QObject::connect(dialog.data(), &DialogHandle::finished, [wait](const QVariant &result) {
        if (wait->done)
            return;
        wait->done = true;
        wait->result = result;
        // The caller goes on from the event loop once the close (or the window's destruction) has
        // run to its end, through the application object, which outlives every dialog.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [wait] {
                // The handle is taken out before resuming, because the resumed coroutine may run
                // to its end and destroy its own frame within this call.
                if (std::coroutine_handle<> waiter = std::exchange(wait->waiter, {}))
                    waiter.resume();
            },
            Qt::QueuedConnection);
    });
    co_return co_await DialogWaitAwaiter(wait);
}

DialogHandle *showServerUnreachableDialog(QWidget *context)
{
    return showMessageDialog(context, core::serverUnreachableTitle().text(), core::serverUnreachableText().text(), true,
                             false);
}

void scheduleAnonymousNotices(QWidget *context, bool userMissing, bool posMissing)
{
    if (!context)
        return;
    QPointer<QWidget> ctx(context);
    // Shown from the event loop, after the caller has finished its current work. If the context is
    // destroyed before that, the timer does not fire. With both flags set, the POS notice opens
    // last and lies on top; closing it returns the focus to the user notice.
    QTimer::singleShot(0, context, [ctx, userMissing, posMissing] {
        if (userMissing)
            showMessageDialog(ctx, pick(QStringLiteral("کاربر ناشناس!"), QStringLiteral("Anonymous User!")),
                              pick(QStringLiteral("شناسه کاربر پیدا نشد!"), QStringLiteral("User Id Not Found!")),
                              true, false);
        if (posMissing)
            showMessageDialog(ctx, pick(QStringLiteral("صندوق نامشخص!"), QStringLiteral("Anonymous POS!")),
                              pick(QStringLiteral("شناسه صندوق پیدا نشد!"), QStringLiteral("POS Id Not Found!")),
                              true, false);
    });
}

} // namespace brelo::widgets
