/*
 * Wraps a one-line or multi-line Qt editor in a framed field with formatting, a moving caption and
 * an error message. A typed edit goes from onUserEdit through the formatter chain, judged against
 * last_, into handleChange, which checks, repaints, commits and emits; touch keyboard input enters
 * at handleChange directly. last_ must hold the value from before the next edit, so each path that
 * alters the text refreshes it, and applying_ keeps the box's own writes from looking like typing.
 * refresh derives colours and visibility from the current state, while placeCaption and
 * showCaptionAt own the caption's geometry.
 */
#include "widgets/textbox.h"
#include "core/applog.h"
#include "core/language.h"
#include "core/theme.h"
#include "widgets/kiticons.h"
#include "widgets/touchkeyboard.h"
#include "widgets/widgetstyle.h"
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVariantAnimation>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace brelo::widgets {

using core::pick;

namespace textboxrules {

// The flags are tested in order, so a box with both isPrice and isDecimal set is a price box.
TextBoxMode modeOf(const TextBoxOptions &options)
{
    if (options.isPrice)
        return TextBoxMode::Price;
    if (options.isInteger)
        return TextBoxMode::Integer;
    if (options.isDecimal)
        return TextBoxMode::Decimal;
    return TextBoxMode::Plain;
}

// The 16 taken off is the strip above the field that the raised caption needs: one line is 49 with
// a label and 33 without. A maxLines other than 2 or 3 gets the one-line height.
int heightFor(int maxLines, bool hasLabel)
{
    const int h = maxLines == 2 ? 69 : maxLines == 3 ? 98 : 49;
    return hasLabel ? h : h - 16;
}

// Price and decimal boxes ignore the caller's maxLength; integer and plain boxes keep it.
int maxLengthFor(TextBoxMode mode, int maxLength)
{
    switch (mode) {
    case TextBoxMode::Price:
        return 17;
    case TextBoxMode::Decimal:
        return 12;
    default:
        return maxLength;
    }
}

InputFormatters formattersFor(const TextBoxOptions &options)
{
    const TextBoxMode mode = modeOf(options);
    InputFormatters chain;
    // The digit normaliser goes first so that the formatters after it can expect one form of
    // digits. A plain box without formatters of its own does not get it here; its digits are
    // normalised when the value is reported.
    if (mode != TextBoxMode::Plain || options.inputFormatters)
        chain.push_back(digitNormalizingFormatter());
    // The caller's formatters replace only the mode's formatter. The character filter and the
    // length limit still follow, and the limit is still chosen by mode.
    if (options.inputFormatters) {
        chain.insert(chain.end(), options.inputFormatters->begin(), options.inputFormatters->end());
    } else {
        switch (mode) {
        case TextBoxMode::Price:
            chain.push_back(priceInputFormatter());
            break;
        case TextBoxMode::Integer:
            chain.push_back(integerInputFormatter(false));
            break;
        case TextBoxMode::Decimal:
            chain.push_back(decimalInputFormatter(3));
            break;
        case TextBoxMode::Plain:
            chain.push_back(plainTextFormatter());
            break;
        }
    }
    if (options.allowedCharacters)
        chain.push_back(allowedCharactersFormatter(*options.allowedCharacters));
    chain.push_back(maxLengthFormatter(maxLengthFor(mode, options.maxLength)));
    return chain;
}

QVariant commitValue(TextBoxMode mode, const QString &text)
{
    const QString t = normalizePersianDigits(text);
    bool ok = false;
    switch (mode) {
    case TextBoxMode::Price: {
        const double v = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
        return ok ? v : 0.0;
    }
    case TextBoxMode::Decimal: {
        const double v = t.toDouble(&ok);
        return ok ? v : 0.0;
    }
    default:
        return t;
    }
}

// The label is appended to a caller's own text too, for example "This field cannot be empty!
// (Port)".
QString requiredMessage(const std::optional<QString> &errorText, const QString &label)
{
    const QString message = errorText.value_or(
        pick(QStringLiteral("مقدار این فیلد نمی تواند خالی باشد"), QStringLiteral("This field cannot be empty!")));
    return message + QStringLiteral(" (") + label + QStringLiteral(")");
}

int opticalCentreShift(const QFontMetricsF &metrics, const QString &shown)
{
    // The isLetter test matters because Persian digits can carry the Arabic script as well, yet
    // stand as high as Latin text and need the shift.
    const bool persianLetters = std::any_of(shown.begin(), shown.end(), [](QChar c) {
        return c.isLetter() && c.script() == QChar::Script_Arabic;
    });
    if (persianLetters)
        return 0;
    // Centre the band from the cap height to the baseline instead of the whole line box.
    return std::max(0, qRound((metrics.descent() + metrics.capHeight() - metrics.ascent()) / 2.0));
}

} // namespace textboxrules

namespace {
// Caption tops in the box's coordinates. The field of a labelled box starts at 16, so 19 lies
// inside it, like a placeholder, and the raised tops lie above it.
constexpr int captionEmptyTop = 19;
int captionRaisedTop() { return core::isPersian() ? -4 : -3; }
} // namespace

// The initialisers lean on the declaration order in the class: options_ is filled before mode_ and
// formatters_ are computed from it. The initial text is set without passing through the formatters
// and without any report.
TextBox::TextBox(TextBoxOptions options, QWidget *parent)
    : QWidget(parent), options_(std::move(options)), mode_(textboxrules::modeOf(options_)),
      formatters_(textboxrules::formattersFor(options_)), obscured_(options_.isPassword)
{
    const bool hasLabel = !options_.label.isEmpty();
    setFixedHeight(textboxrules::heightFor(options_.maxLines, hasLabel));
    setMinimumWidth(60);
    const bool numeric = mode_ != TextBoxMode::Plain;
    // A numeric box and every box outside Persian run left to right; options_.textDirection counts
    // only for plain text in Persian.
    const Qt::LayoutDirection direction = numeric || !core::isPersian()
        ? Qt::LeftToRight
        : options_.textDirection.value_or(Qt::RightToLeft);
    setLayoutDirection(direction);

    field_ = new QFrame(this);
    field_->setObjectName(QStringLiteral("textBoxField"));
    auto *row = new QHBoxLayout(field_);
    row->setContentsMargins(9, 0, 4, 0);
    row->setSpacing(2);
    const int maxLength = textboxrules::maxLengthFor(mode_, options_.maxLength);
    if (options_.maxLines > 1) {
        plain_ = new QPlainTextEdit(field_);
        plain_->setFrameShape(QFrame::NoFrame);
        plain_->setPlainText(options_.initialText);
        plain_->setPlaceholderText(options_.placeholder);
        plain_->setReadOnly(options_.readOnly);
        plain_->viewport()->setAutoFillBackground(false);
        plain_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        QTextOption option = plain_->document()->defaultTextOption();
        option.setTextDirection(direction);
        // AlignAbsolute stops Qt from mirroring left and right in a right-to-left layout, which
        // would put the text on the wrong side.
        option.setAlignment(options_.textAlign.value_or(
            (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute));
        plain_->document()->setDefaultTextOption(option);
        editor_ = plain_;
        // QPlainTextEdit::textChanged also fires for changes made by code, so applying_ has to be
        // checked here. QLineEdit::textEdited fires for user edits only and needs no such check.
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
            if (!applying_)
                onUserEdit();
        });
        // Only a caret or selection move updates the value before an edit; an edit itself is
        // seen by the change handler, which still needs the old text.
        auto track = [this] {
            if (!applying_ && text() == last_.text)
                last_ = currentValue();
        };
        connect(plain_, &QPlainTextEdit::cursorPositionChanged, this, track);
        connect(plain_, &QPlainTextEdit::selectionChanged, this, track);
    } else {
        line_ = new QLineEdit(field_);
        line_->setFrame(false);
        // Set before the text, so an initial text that is too long is cut at once. The multi-line
        // editor has no such property and relies on the length formatter.
        line_->setMaxLength(maxLength);
        line_->setText(options_.initialText);
        line_->setPlaceholderText(options_.placeholder);
        line_->setReadOnly(options_.readOnly);
        line_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
        line_->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
        // The whole height of the field, so the line moved by centreShownText is never clipped.
        line_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Start-aligned by the box's direction, whatever the direction of the text typed in it.
        line_->setAlignment(options_.textAlign.value_or(
            (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter));
        editor_ = line_;
        connect(line_, &QLineEdit::textEdited, this, [this] { onUserEdit(); });
        // Only a caret or selection move updates the value before an edit; an edit itself is
        // seen by the change handler, which still needs the old text.
        auto track = [this] {
            if (!applying_ && text() == last_.text)
                last_ = currentValue();
        };
        connect(line_, &QLineEdit::cursorPositionChanged, this, track);
        connect(line_, &QLineEdit::selectionChanged, this, track);
        // Return submits from a one-line box only; in the multi-line editor it starts a new line.
        connect(line_, &QLineEdit::returnPressed, this, &TextBox::submit);
        connect(line_, &QLineEdit::textChanged, this, &TextBox::centreShownText);
    }
    applyTextStyle(editor_, core::primaryTextStyle());
    editor_->setInputMethodHints(options_.keyboardType.value_or(
        numeric ? Qt::ImhDigitsOnly : options_.maxLines > 1 ? Qt::ImhMultiLine : Qt::ImhNone));
    // Installed after the style is applied, so that first font change is not seen by the filter.
    // The centreShownText call at the end of the constructor covers it.
    editor_->installEventFilter(this);
    row->addWidget(editor_, 1);

    trailing_ = new QToolButton(field_);
    // Without focus of its own, the button leaves the caret in the editor, and a click on it does
    // not cause a focus-out commit.
    trailing_->setFocusPolicy(Qt::NoFocus);
    trailing_->setAutoRaise(true);
    trailing_->setCursor(Qt::PointingHandCursor);
    trailing_->setIconSize(QSize(18, 18));
    // One button has two roles: it toggles the eye in a password box and clears any other box. A
    // password box therefore offers no clear button.
    connect(trailing_, &QToolButton::clicked, this, [this] {
        if (options_.isPassword) {
            obscured_ = !obscured_;
            if (line_)
                line_->setEchoMode(obscured_ ? QLineEdit::Password : QLineEdit::Normal);
            centreShownText();
            refresh();
        } else {
            clearText();
        }
    });
    row->addWidget(trailing_, 0, Qt::AlignVCenter);

    // caption_, message_ and captionMove_ are created together or not at all, so the other methods
    // test caption_ alone before using any of them.
    if (hasLabel) {
        caption_ = new QLabel(this);
        caption_->setObjectName(QStringLiteral("caption"));
        caption_->setTextFormat(Qt::PlainText);
        caption_->setText(options_.label);
        caption_->setContentsMargins(13, 6, 13, 6);
        // The resting caption lies over the empty field and would swallow the click meant for the
        // editor; the filter passes the focus on.
        caption_->installEventFilter(this);
        // Position and font size travel together: one progress value drives both.
        captionMove_ = new QVariantAnimation(this);
        captionMove_->setObjectName(QStringLiteral("captionMotion"));
        captionMove_->setDuration(200);
        captionMove_->setStartValue(0.0);
        captionMove_->setEndValue(1.0);
        connect(captionMove_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { showCaptionAt(v.toReal()); });
        message_ = new QLabel(this);
        message_->setObjectName(QStringLiteral("requiredMessage"));
        message_->setTextFormat(Qt::PlainText);
        message_->setContentsMargins(13, 6, 13, 6);
        QFont f(QStringLiteral("IRANSans"));
        f.setPixelSize(12);
        f.setBold(true);
        message_->setFont(f);
        QPalette pal = message_->palette();
        pal.setColor(QPalette::WindowText, core::failColor());
        message_->setPalette(pal);
        message_->hide();
    }
    // The first edit is judged against this value, so it must be taken after the initial text is
    // in place. The caption is then placed without animation.
    last_ = currentValue();
    refresh();
    centreShownText();
    placeCaption(false);
}

QString TextBox::text() const
{
    return line_ ? line_->text() : plain_->toPlainText();
}

// Formatters are skipped and valid_ keeps its value, so the caller has to pass text that already
// fits the mode.
void TextBox::setText(const QString &text)
{
    applyValue(EditValue::caretAtEnd(text));
    refresh();
    placeCaption(true);
}

EditValue TextBox::currentValue() const
{
    auto target = textTargetFor(editor_, textboxrules::maxLengthFor(mode_, options_.maxLength));
    return target ? target->value() : EditValue{};
}

// The editor's signals arrive synchronously inside setValue, so applying_ must be set around it;
// otherwise the write would re-enter onUserEdit or overwrite last_ halfway. last_ is read back
// from the editor rather than copied from value, because the editor may have altered it, for
// example by its length limit.
void TextBox::applyValue(const EditValue &value)
{
    applying_ = true;
    if (auto target = textTargetFor(editor_))
        target->setValue(value);
    applying_ = false;
    last_ = currentValue();
}

// The editor already holds the proposed text here, so the formatters work after the fact and a
// rejected edit is written back. The change is reported only when the editor really ends up with
// the formatted text.
void TextBox::onUserEdit()
{
    const EditValue proposed = currentValue();
    const EditValue result = applyFormatters(formatters_, last_, proposed);
    if (!(result == proposed))
        applyValue(result);
    else
        last_ = proposed;
    if (result.text == text())
        handleChange(result.text);
}

// The editor must hold the new text before this runs: commit reads it from there, while the signal
// carries the argument. Validity is recomputed for required boxes only. Listeners get
// onValueChanged first, then textChanged.
void TextBox::handleChange(const QString &text)
{
    // The touch keyboard edits the field directly: what it typed is the old value the next
    // hardware key is judged against.
    last_ = currentValue();
    const QString normalised = normalizePersianDigits(text);
    if (options_.required)
        valid_ = !normalised.isEmpty();
    edited_ = true;
    refresh();
    placeCaption(true);
    commit();
    emit textChanged(normalised);
}

// Runs on each change, on submit and on leaving the box, so onValueChanged can receive the same
// value several times in a row.
void TextBox::commit()
{
    if (options_.onValueChanged)
        options_.onValueChanged(textboxrules::commitValue(mode_, text()));
}

// The value is committed first, so an onSubmitted handler finds it already delivered. onSubmitted
// gets text in every mode, with the separators of a price still in it.
void TextBox::submit()
{
    commit();
    if (options_.onSubmitted)
        options_.onSubmitted(normalizePersianDigits(text()));
}

void TextBox::clearText()
{
    applyValue(EditValue{});
    handleChange(QString());
}

// The verdict stands until the next call or, in a required box, until the next edit recomputes it.
// Neither onValueChanged nor textChanged is triggered.
void TextBox::setFormValue(bool valid)
{
    valid_ = valid;
    last_ = currentValue();
    refresh();
    placeCaption(false);
}

// Updates validity and look from the current text but reports nothing: no commit and no
// textChanged.
void TextBox::markEdited()
{
    edited_ = true;
    last_ = currentValue();
    if (options_.required)
        valid_ = !normalizePersianDigits(text()).isEmpty();
    refresh();
}

bool TextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_) {
        switch (event->type()) {
        case QEvent::FontChange: // the grid's filters set their own font
            centreShownText();
            break;
        case QEvent::FocusIn:
            onFocusIn();
            break;
        case QEvent::FocusOut:
            onFocusOut();
            break;
        case QEvent::MouseButtonPress:
            hadFocusAtPress_ = focused_;
            break;
        case QEvent::MouseButtonRelease:
            if (hadFocusAtPress_) {
                // A tap on a box whose whole text is selected puts the caret at the end, and a
                // tap on a focused box brings back a keyboard that was closed.
                const EditValue v = currentValue();
                const bool allSelected = !v.text.isEmpty() && std::min(v.selStart, v.selEnd) == 0
                    && std::max(v.selStart, v.selEnd) == v.text.size();
                QPointer<TextBox> self(this);
                QTimer::singleShot(0, this, [self, allSelected] {
                    if (!self)
                        return;
                    if (allSelected)
                        self->applyValue(EditValue::caretAtEnd(self->text()));
                    // Focus and visibility are tested again because both can change before the
                    // timer fires.
                    if (useLocalKeyboard() && !self->options_.readOnly && self->isVisible() && self->focused_)
                        self->openKeyboardAfterFrame();
                });
            }
            break;
        default:
            break;
        }
    } else if (watched == caption_ && event->type() == QEvent::MouseButtonPress) {
        editor_->setFocus(Qt::MouseFocusReason);
        // Consumed, since the press has already done its work by moving the focus.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A read-only box only changes its colours. The others defer their work by a zero timer, guarded
// by a QPointer because the box may be deleted before it fires.
void TextBox::onFocusIn()
{
    focused_ = true;
    if (options_.readOnly) {
        refresh();
        return;
    }
    if (useLocalKeyboard()) {
        QPointer<TextBox> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->focused_)
                self->openKeyboardAfterFrame();
        });
    } else {
        QPointer<TextBox> self(this);
        // After the field's own focus handling, which may select the text.
        QTimer::singleShot(0, this, [self] {
            // Setting the caret also drops the selection that tabbing into a line edit makes, so
            // the first key adds to the text instead of replacing it. A multi-line box has no
            // line_ and keeps its caret.
            if (self && self->focused_ && self->line_)
                self->line_->setCursorPosition(int(self->line_->text().size()));
        });
    }
    refresh();
}

void TextBox::onFocusOut()
{
    focused_ = false;
    if (!options_.readOnly)
        commit();
    refresh();
}

// The keyboard is given the formatters, so its text goes straight to handleChange and not through
// onUserEdit. Its callbacks hold a QPointer because the keyboard may outlive the box. The
// exception is caught here, as this is called from timer callbacks and must not throw through Qt's
// event loop.
void TextBox::openKeyboardAfterFrame()
{
    QPointer<TextBox> self(this);
    try {
        showTouchKeyboard(
            editor_, formatters_,
            [self](const QString &t) {
                if (self)
                    self->handleChange(t);
            },
            [self](const QString &) {
                if (self)
                    self->submit();
            },
            textboxrules::maxLengthFor(mode_, options_.maxLength));
    } catch (const TouchKeyboardError &e) {
        core::writeAppLog(QString::fromUtf8(e.what()));
    }
}

void TextBox::refresh()
{
    const bool hasText = !text().isEmpty();
    // Qt's own placeholder colour is the platform's half-black, unreadable on the dark theme.
    QPalette editorPalette = editor_->palette();
    // Compared first so that the palette is not set again on every keystroke.
    if (editorPalette.color(QPalette::PlaceholderText) != core::hintText()) {
        editorPalette.setColor(QPalette::PlaceholderText, core::hintText());
        editor_->setPalette(editorPalette);
    }
    // An invalid box keeps the fail colour even while focused; focus then shows in the background
    // only.
    const QColor border = !valid_ ? core::failColor() : focused_ ? core::inputBorderFocused() : core::inputBorder();
    const QColor back = focused_ ? core::inputBackgroundFocused() : core::inputBackground();
    field_->setStyleSheet(QStringLiteral("QFrame#textBoxField { background: %1; border: 1.3px solid %2; "
                                         "border-radius: 9px; }")
                              .arg(back.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    if (options_.isPassword) {
        trailing_->setIcon(kitIcon(obscured_ ? KitIcon::EyeOff : KitIcon::Eye, core::hintText(), 18));
        trailing_->setObjectName(QStringLiteral("eyeButton"));
        trailing_->show();
    } else if (options_.alwaysShowClear || (hasText && !options_.readOnly)) {
        trailing_->setIcon(kitIcon(KitIcon::Clear, core::hintText(), 18));
        trailing_->setObjectName(QStringLiteral("clearButton"));
        trailing_->show();
    } else {
        trailing_->hide();
    }
    if (caption_) {
        QPalette pal = caption_->palette();
        pal.setColor(QPalette::WindowText, hasText ? core::hintText() : core::textHeaderColor());
        caption_->setPalette(pal);
        caption_->setVisible(valid_);
        // Rebuilt on each refresh, so a new label or language reaches it. The size must be
        // adjusted here because placeCaption uses the message's width to right-align it.
        message_->setText(textboxrules::requiredMessage(options_.errorText, options_.label));
        message_->adjustSize();
        message_->setVisible(!valid_ && options_.required);
    }
}

// Measures what is drawn: the placeholder while the box is empty, and the masking characters, not
// the password, while it is obscured.
void TextBox::centreShownText()
{
    if (!line_)
        return; // several lines start at the top
    const QString shown = line_->text().isEmpty() ? line_->placeholderText() : line_->displayText();
    // With nothing shown, the caret of a right-to-left box stands where Persian letters will.
    const int shift = shown.isEmpty() && layoutDirection() == Qt::RightToLeft
        ? 0
        : textboxrules::opticalCentreShift(QFontMetricsF(line_->font()), shown);
    // Down by `shift` at an unchanged height: the size the box asks for stays the same.
    if (line_->textMargins().top() != shift)
        line_->setTextMargins(0, shift, 0, -shift);
}

void TextBox::setLabel(const QString &label)
{
    if (!caption_)
        return;
    options_.label = label;
    caption_->setText(label);
    // refresh comes first, as it resizes the message that placeCaption then positions.
    refresh();
    placeCaption(false);
}

void TextBox::placeCaption(bool animate)
{
    if (!caption_)
        return;
    const bool raised = !text().isEmpty();
    const CaptionPose target{qreal(raised ? captionRaisedTop() : captionEmptyTop), raised ? 12.0 : 13.0};
    // The caption and the message sit on the screen's reading side, also over a box whose text
    // runs the other way (an address or a number in a Persian form).
    message_->move(uiDirection() == Qt::RightToLeft ? width() - message_->width() : 0, captionRaisedTop());
    // Three cases: a move already heading for this target goes on and is only repositioned; a new
    // target on a visible box starts a move from wherever the caption stands now, so a reversal
    // halfway does not jump; anything else places the caption at rest at once.
    const bool moving = captionMove_->state() == QAbstractAnimation::Running;
    if (moving && target == captionTo_) {
        showCaptionAt(captionMove_->currentValue().toReal()); // a new width while it travels
    } else if (animate && isVisible() && !(target == captionNow_)) {
        captionMove_->stop();
        captionFrom_ = captionNow_;
        captionTo_ = target;
        captionMove_->start();
    } else {
        captionMove_->stop();
        captionFrom_ = captionTo_ = target;
        showCaptionAt(1.0);
    }
    caption_->raise();
    message_->raise();
}

void TextBox::showCaptionAt(qreal progress)
{
    captionNow_ = {captionFrom_.top + (captionTo_.top - captionFrom_.top) * progress,
                   captionFrom_.size + (captionTo_.size - captionFrom_.size) * progress};
    QFont f(QStringLiteral("IRANSans"));
    // Points carry a fractional size; pixels would jump from 13 to 12 in one step.
    f.setPointSizeF(captionNow_.size * 72.0 / caption_->logicalDpiY());
    caption_->setFont(f);
    caption_->adjustSize();
    const int x = uiDirection() == Qt::RightToLeft ? width() - caption_->width() : 0;
    caption_->move(x, qRound(captionNow_.top));
}

// The field keeps its height with or without a caption and sits at the bottom: for one line it is
// 33 high, starting at 16 in a labelled box and at 0 otherwise. The caption and the message may
// hang on the right edge, so they are placed again for the new width.
void TextBox::resizeEvent(QResizeEvent *)
{
    const int fieldHeight = textboxrules::heightFor(options_.maxLines, true) - 16;
    field_->setGeometry(0, height() - fieldHeight, width(), fieldHeight);
    placeCaption(false);
}

TextBox *makeLabelledTextBox(const QString &label, const QString &initialText,
                             std::function<void(const QString &)> onChanged, std::function<void(const QString &)> onEnter,
                             std::optional<QRegularExpression> allowedCharacters, bool wholeNumber, QWidget *parent)
{
    TextBoxOptions o;
    o.label = label;
    o.initialText = initialText;
    o.isInteger = wholeNumber;
    o.allowedCharacters = std::move(allowedCharacters);
    // Wrapped only when set: the lambda itself would count as a callable, and calling an empty
    // onChanged inside it would throw. Whole-number mode commits text, so toString returns the
    // digits as entered, normalised.
    if (onChanged)
        o.onValueChanged = [onChanged](const QVariant &v) { onChanged(v.toString()); };
    o.onSubmitted = std::move(onEnter);
    return new TextBox(o, parent);
}

} // namespace brelo::widgets
