/*
 * Keeps an integer within bounds while the user types, steps, scrolls or uses the touch keyboard.
 * Two free functions hold the rules for reading and stepping a text and know nothing of widgets;
 * the widget feeds them the shown text and applies their result. lastValid_ is the fallback they
 * share: it replaces a text that can't be read and is updated before each callback. The event
 * filter on the line edit ties focus changes to commits and to the opening of the keyboard.
 */
#include "widgets/numberbox.h"
#include "core/applog.h"
#include "core/theme.h"
#include "widgets/inputformat.h"
#include "widgets/kiticons.h"
#include "widgets/touchkeyboard.h"
#include "widgets/widgetstyle.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace brelo::widgets {

namespace numberboxrules {

// With bounds 1 to 100 and a last value of 7, "250" gives 100 with new text, "" gives 7 with new
// text, and "42" gives 42 with none. A number within bounds leaves the text as typed, so the caret
// isn't disturbed.
NumberBoxCommit commit(const QString &text, int min, int max, int lastValid)
{
    bool ok = false;
    // Read as 64 bits, so a number too large for int is still readable and gets bounded; one too
    // large even for 64 bits counts as unreadable and falls back to lastValid.
    const qlonglong n = normalizePersianDigits(text).trimmed().toLongLong(&ok);
    if (!ok) {
        const int v = std::clamp(lastValid, min, max);
        return {v, QString::number(v)};
    }
    if (n > max)
        return {max, QString::number(max)};
    if (n < min)
        return {min, QString::number(min)};
    return {int(n), std::nullopt};
}

// With bounds 1 to 10, a step up from "10" gives nullopt, while a step down from "50" reaches 49
// and is clamped to 10.
std::optional<int> step(const QString &text, int delta, int min, int max, int lastValid)
{
    bool ok = false;
    const qlonglong read = normalizePersianDigits(text).trimmed().toLongLong(&ok);
    const qlonglong n = ok ? read : lastValid;
    // Added in 64 bits, so a step up from the largest int is compared with max and does not
    // overflow.
    const qlonglong next = n + delta;
    if (delta > 0 && next > max)
        return std::nullopt;
    // The test against 0 applies even when min is negative: with min -5 a decrease from 0 is still
    // refused.
    if (delta < 0 && (next < 0 || next < min))
        return std::nullopt;
    return int(std::clamp<qlonglong>(next, min, max));
}

} // namespace numberboxrules

// min must not be greater than max, since std::clamp is undefined otherwise, here and in the rules
// above.
NumberBox::NumberBox(int initialValue, int min, int max, const QString &label, std::function<void(int)> onChanged,
                     QWidget *parent)
    : QWidget(parent), min_(min), max_(max), lastValid_(std::clamp(initialValue, min, max)),
      onChanged_(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(plainLabel(label, core::smallHintTextStyle(), this));
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("numberBoxField"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("#numberBoxField { background: %1; border: 1.3px solid %2; border-radius: 9px; }")
                             .arg(core::inputBackground().name(QColor::HexArgb), core::inputBorder().name(QColor::HexArgb)));
    // Fixed to left-to-right, so the increase button stays on the left and the decrease button on
    // the right in a right-to-left interface too.
    frame->setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 2, 4, 2);
    up_ = new QToolButton(frame);
    up_->setObjectName(QStringLiteral("increaseButton"));
    up_->setIcon(kitIcon(KitIcon::ChevronUp, core::primaryColor(), 18));
    down_ = new QToolButton(frame);
    down_->setObjectName(QStringLiteral("decreaseButton"));
    down_->setIcon(kitIcon(KitIcon::ChevronDown, core::primaryColor(), 18));
    for (auto *b : {up_, down_}) {
        b->setAutoRaise(true);
        // A click on a step button leaves the focus in the editor, so it doesn't cause the commit
        // that a focus loss brings.
        b->setFocusPolicy(Qt::NoFocus);
    }
    edit_ = new QLineEdit(QString::number(initialValue), frame);
    edit_->setFrame(false);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setPlaceholderText(label);
    edit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    edit_->setInputMethodHints(Qt::ImhDigitsOnly);
    applyTextStyle(edit_, core::primaryTextStyle());
    row->addWidget(up_);
    row->addWidget(edit_, 1);
    row->addWidget(down_);
    column->addWidget(frame);
    edit_->installEventFilter(this);

    // textEdited reports user edits only, so the setText calls in this handler and in commit() do
    // not call it again.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString &t) {
        const EditValue v = applyFormatters({digitNormalizingFormatter(), integerInputFormatter(false)},
                                            EditValue::caretAtEnd(QString::number(lastValid_)), EditValue::caretAtEnd(t));
        if (v.text != t)
            edit_->setText(v.text);
        // Typing commits only a readable number; an emptied box waits for the focus to leave.
        if (!v.text.isEmpty())
            commit();
    });
    connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

// Also runs the callback when the number is the same as before, for instance when the focus leaves
// an untouched box. Listeners must accept repeats.
void NumberBox::commit()
{
    const NumberBoxCommit c = numberboxrules::commit(edit_->text(), min_, max_, lastValid_);
    if (c.newText)
        edit_->setText(*c.newText);
    lastValid_ = c.value;
    if (onChanged_)
        onChanged_(c.value);
}

// At a bound nothing happens at all: the text, the stored value and the callback are left alone.
void NumberBox::stepBy(int delta)
{
    const auto next = numberboxrules::step(edit_->text(), delta, min_, max_, lastValid_);
    if (!next)
        return;
    edit_->setText(formatDecimal(*next, false, 1));
    lastValid_ = *next;
    if (onChanged_)
        onChanged_(*next);
}

void NumberBox::wheelEvent(QWheelEvent *event)
{
    // Wheel up (the toolkit's negative scroll delta) increases.
    const int dy = event->angleDelta().y();
    // One event is one step, however large its delta is.
    if (dy > 0)
        stepBy(1);
    else if (dy < 0)
        stepBy(-1);
    // Accepted even when no step was possible, so a scroll area around the box doesn't start to
    // move at a bound.
    event->accept();
}

void NumberBox::openKeyboard()
{
    // The callbacks hold a guarded pointer because the keyboard may still call them after the box
    // has been destroyed.
    QPointer<NumberBox> self(this);
    try {
        showTouchKeyboard(
            edit_, {digitNormalizingFormatter(), integerInputFormatter(false)},
            [self](const QString &t) {
                // An emptied text is skipped here as it is during typing; the second callback
                // commits it too, which brings back the last valid number.
                if (self && !t.isEmpty())
                    self->commit();
            },
            [self](const QString &) {
                if (self)
                    self->commit();
            });
    } catch (const TouchKeyboardError &e) {
        // The exception ends here, because this method is called from a timer and an event filter
        // and Qt does not support exceptions passing through its event handling.
        core::writeAppLog(QString::fromUtf8(e.what()));
    }
}

bool NumberBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn) {
            QPointer<NumberBox> self(this);
            // Deferred until the editor has handled the focus event and the mouse press that may
            // have caused it, as the press would clear the selection. The focus can have moved on
            // by then, hence the check inside.
            QTimer::singleShot(0, this, [self] {
                if (!self || !self->edit_->hasFocus())
                    return;
                self->edit_->selectAll();
                if (useLocalKeyboard())
                    self->openKeyboard();
            });
        } else if (event->type() == QEvent::FocusOut) {
            commit();
        } else if (event->type() == QEvent::MouseButtonPress && edit_->hasFocus() && useLocalKeyboard()) {
            // A press in an editor that already has the focus brings no FocusIn, so this is the
            // way to reopen a keyboard that was closed.
            openKeyboard();
        }
    }
    // The event is only observed; the base class lets it go on to the editor.
    return QWidget::eventFilter(watched, event);
}

} // namespace brelo::widgets
