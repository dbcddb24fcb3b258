/*
 * Runs one on-screen keyboard for the whole application and edits the text field it was last shown
 * for. show() binds the field with its formatters and callbacks, and insertText(),
 * deleteBackward(), clear() and submit() then act on that binding. hide(), minimize() and
 * restore() change what is visible without dropping it. visible_ and minimized_ hold the wanted
 * state, and sync() carries it over to the floating widgets.
 */
#include "widgets/touchkeyboard.h"
#include "core/localsettings.h"
#include "widgets/keyboardeditor.h"
#include "widgets/overlayhost.h"
#include "widgets/touchkeyboardwindow.h"

namespace brelo::widgets {

namespace {
// A static inside the function is built on first use, so the source can be set at any point of
// program start.
std::function<bool()> &localKeyboardSource()
{
    static std::function<bool()> source;
    return source;
}
} // namespace

void setUseLocalKeyboardSource(std::function<bool()> source)
{
    localKeyboardSource() = std::move(source);
}

// The source is asked on each call, so a new answer counts at once; without a source the built-in
// setting decides.
bool useLocalKeyboard()
{
    const auto &source = localKeyboardSource();
    return source ? source() : core::builtInKeyboardEnabled();
}

TouchKeyboardOverlay &TouchKeyboardOverlay::instance()
{
    static TouchKeyboardOverlay overlay;
    return overlay;
}

TouchKeyboardWindow *TouchKeyboardOverlay::window() const { return window_; }
TouchKeyboardRestoreButton *TouchKeyboardOverlay::restoreButton() const { return restoreButton_; }

void TouchKeyboardOverlay::show(QWidget *field, InputFormatters formatters, TextCallback onChanged,
                                TextCallback onSubmitted, int maxLength)
{
    // Both checks come before detach(), so a call that throws leaves the previous binding and the
    // shown keyboard as they were.
    OverlayHost *host = OverlayHost::of(field);
    if (!host)
        throw TouchKeyboardError("TouchKeyboardOverlay needs an Overlay above this context. "
                                 "The application root provides one (OverlayHost::ensure on the main window).");
    auto target = textTargetFor(field, maxLength);
    if (!target)
        throw TouchKeyboardError("TouchKeyboardOverlay: the field holds no editable text.");
    detach();
    target_ = std::move(target);
    formatters_ = std::move(formatters);
    onChanged_ = std::move(onChanged);
    onSubmitted_ = std::move(onSubmitted);
    maxLength_ = maxLength;
    // A field that goes away takes the keyboard with it: nothing may type into a dead field.
    targetGone_ = QObject::connect(field, &QObject::destroyed, this, [this] {
        detach();
        hide();
    });
    ensureWidgets(host);
    const bool wasShown = visible_;
    visible_ = true;
    minimized_ = false;
    // Moving to another field while the keyboard is already shown does not start it again.
    if (!wasShown)
        window_->start();
    focusTarget();
    sync();
}

// Drops the binding but not the widgets. The destroyed connection has to go too, or the old
// field's deletion would later hide the keyboard of the new one.
void TouchKeyboardOverlay::detach()
{
    if (targetGone_)
        QObject::disconnect(targetGone_);
    target_.reset();
    formatters_.clear();
    onChanged_ = nullptr;
    onSubmitted_ = nullptr;
    maxLength_ = 0;
}

// The widgets are reused while the host stays the same. Another host may belong to another window,
// so both are then deleted and built again as children of that window.
void TouchKeyboardOverlay::ensureWidgets(OverlayHost *host)
{
    if (host_ == host && window_)
        return;
    delete window_;
    delete restoreButton_;
    host_ = host;
    window_ = new TouchKeyboardWindow(host, host->window());
    window_->hide();
    restoreButton_ = new TouchKeyboardRestoreButton(host->window());
    restoreButton_->hide();
    // The button is the receiver, so the connection ends when the button is deleted.
    connect(host, &OverlayHost::availableSizeChanged, restoreButton_, &TouchKeyboardRestoreButton::place);
    host->addFloating(window_);
    host->addFloating(restoreButton_);
}

void TouchKeyboardOverlay::sync()
{
    if (window_)
        window_->setVisible(visible_);
    if (restoreButton_) {
        // Placed before it is shown, so it does not appear at an old position first.
        restoreButton_->place();
        restoreButton_->setVisible(minimized_);
    }
    if (host_)
        host_->restack();
    // Sent last, when the visibility and the stacking are already settled.
    emit changed();
}

void TouchKeyboardOverlay::hide()
{
    visible_ = false;
    minimized_ = false;
    sync();
}

void TouchKeyboardOverlay::minimize()
{
    visible_ = false;
    minimized_ = true;
    sync();
}

// Needs a living target and does nothing after detach(). It works after hide() as well as after
// minimize(), since both keep the target.
void TouchKeyboardOverlay::restore()
{
    if (!target_ || !target_->isAlive())
        return;
    const bool wasShown = visible_;
    visible_ = true;
    minimized_ = false;
    if (!wasShown && window_)
        window_->start();
    focusTarget();
    sync();
}

void TouchKeyboardOverlay::focusTarget()
{
    if (QWidget *w = targetField(); w && !w->hasFocus())
        w->setFocus(Qt::OtherFocusReason);
}

void TouchKeyboardOverlay::insertText(const QString &text)
{
    if (target_ && target_->isAlive())
        applyEdit(keyboardediting::insertText(target_->value(), text, formatters_, maxLength_));
}

void TouchKeyboardOverlay::deleteBackward()
{
    if (target_ && target_->isAlive())
        applyEdit(keyboardediting::deleteBackward(target_->value(), formatters_));
}

// An empty result means there is nothing to apply: the field stays as it is and onChanged_ is not
// called.
void TouchKeyboardOverlay::applyEdit(const std::optional<EditValue> &result)
{
    if (!result)
        return;
    target_->setValue(*result);
    if (onChanged_)
        onChanged_(result->text);
    focusTarget();
}

// Skips the formatters and the length limit, and calls onChanged_ even if the field was already
// empty.
void TouchKeyboardOverlay::clear()
{
    if (!target_ || !target_->isAlive())
        return;
    target_->setValue(EditValue{});
    if (onChanged_)
        onChanged_(QString());
    focusTarget();
}

// Reads the text from the field at this moment, so text typed on a physical keyboard is included.
// The keyboard stays open unless the callback closes it.
void TouchKeyboardOverlay::submit()
{
    if (!target_ || !target_->isAlive())
        return;
    if (onSubmitted_)
        onSubmitted_(target_->value().text);
    focusTarget();
}

TouchKeyboardOverlay &showTouchKeyboard(QWidget *field, InputFormatters formatters,
                                        TouchKeyboardOverlay::TextCallback onChanged,
                                        TouchKeyboardOverlay::TextCallback onSubmitted, int maxLength)
{
    auto &overlay = TouchKeyboardOverlay::instance();
    overlay.show(field, std::move(formatters), std::move(onChanged), std::move(onSubmitted), maxLength);
    return overlay;
}

void hideTouchKeyboard() { TouchKeyboardOverlay::instance().hide(); }
void minimizeTouchKeyboard() { TouchKeyboardOverlay::instance().minimize(); }
void restoreTouchKeyboard() { TouchKeyboardOverlay::instance().restore(); }

} // namespace brelo::widgets
