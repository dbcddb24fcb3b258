#pragma once
// The shared text field: a caption that rises while the box holds text, a "required" message,
// a clear button or a password eye, four input modes with their formatters, Persian digits
// normalised in what it reports, and the touch keyboard when the local setting asks for it.
#include "widgets/inputformat.h"
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVariantAnimation;

namespace brelo::widgets {

enum class TextBoxMode { Plain, Price, Integer, Decimal };

struct TextBoxOptions {
    QString label;                     // no caption and no required message when empty
    std::optional<QString> errorText;  // default "This field cannot be empty!"
    std::function<void(const QVariant &)> onValueChanged;
    std::function<void(const QString &)> onSubmitted;
    std::optional<Qt::LayoutDirection> textDirection; // plain text in Persian
    std::optional<Qt::Alignment> textAlign;
    bool isPrice = false;
    bool isInteger = false;
    bool isDecimal = false;
    bool required = false;
    bool alwaysShowClear = false;
    bool isPassword = false;
    bool readOnly = false;
    std::optional<InputFormatters> inputFormatters; // replace the mode's formatters
    std::optional<Qt::InputMethodHints> keyboardType;
    int maxLines = 1;
    int maxLength = 33;
    // The labelled text box's filter: a pattern every typed character must match.
    std::optional<QRegularExpression> allowedCharacters;
    QString initialText;
    QString placeholder;
};

// The rules of the box, testable without a display.
namespace textboxrules {
TextBoxMode modeOf(const TextBoxOptions &options);
// 49/69/98 for 1/2/3 lines (49 otherwise), 16 less without a caption.
int heightFor(int maxLines, bool hasLabel);
int maxLengthFor(TextBoxMode mode, int maxLength);
// Digit normalisation first, then the mode's (or the caller's) formatters, then the length limit.
InputFormatters formattersFor(const TextBoxOptions &options);
// What onValueChanged receives: a number (0 when unreadable) in price and decimal modes, else the
// normalised text.
QVariant commitValue(TextBoxMode mode, const QString &text);
QString requiredMessage(const std::optional<QString> &errorText, const QString &label);
// How far (pixels) a line of `shown` text moves down to look centred. The font's line box leaves
// room below the baseline for Persian letters; text without them (Latin, digits of either form)
// fills only the cap height above the baseline and would stand high. 0 for Persian letters.
int opticalCentreShift(const QFontMetricsF &metrics, const QString &shown);
} // namespace textboxrules

class TextBox : public QWidget {
    Q_OBJECT
public:
    explicit TextBox(TextBoxOptions options, QWidget *parent = nullptr);

    QString text() const;
    // Sets the text as the caller's controller would: no change handling, no report.
    void setText(const QString &text);
    // A new caption (the language changed); boxes made without one stay without.
    void setLabel(const QString &label);
    bool isValid() const { return valid_; }
    bool isFocused() const { return focused_; }
    bool isObscured() const { return obscured_; }
    TextBoxMode mode() const { return mode_; }
    QWidget *editor() const { return editor_; }
    QLabel *caption() const { return caption_; }
    QLabel *messageLabel() const { return message_; }
    QToolButton *trailingButton() const { return trailing_; }
    const InputFormatters &formatters() const { return formatters_; }

    // The form's verdict on the content (the terminal form marks its IP and Port boxes); shows
    // the required message while false.
    void setFormValue(bool valid);
    // The form treats the box as edited: the change handling runs on its current text.
    void markEdited();
    // Clear button: empties the box, then the change handling.
    void clearText();
    void submit();
    void commit();

signals:
    void textChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onUserEdit();
    void handleChange(const QString &text);
    void onFocusIn();
    void onFocusOut();
    void openKeyboardAfterFrame();
    void refresh();
    void centreShownText();
    void placeCaption(bool animate);
    void showCaptionAt(qreal progress);
    EditValue currentValue() const;
    void applyValue(const EditValue &value);

    TextBoxOptions options_;
    TextBoxMode mode_;
    InputFormatters formatters_;
    QFrame *field_ = nullptr;
    QWidget *editor_ = nullptr;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *plain_ = nullptr;
    QToolButton *trailing_ = nullptr;
    QLabel *caption_ = nullptr;
    QLabel *message_ = nullptr;
    // The caption's top and font size (pixels) at rest on an empty or a filled box, and between.
    struct CaptionPose {
        qreal top = 0;
        qreal size = 0;
        bool operator==(const CaptionPose &) const = default;
    };
    QVariantAnimation *captionMove_ = nullptr;
    CaptionPose captionFrom_, captionTo_, captionNow_;
    EditValue last_;
    bool applying_ = false;
    bool focused_ = false;
    bool valid_ = true;
    bool obscured_ = false;
    bool edited_ = false;
    bool hadFocusAtPress_ = false;
};

// The settings forms' labelled box: every keystroke reported, Enter reported, an optional filter
// of allowed characters and a whole-number mode.
TextBox *makeLabelledTextBox(const QString &label, const QString &initialText,
                             std::function<void(const QString &)> onChanged, std::function<void(const QString &)> onEnter,
                             std::optional<QRegularExpression> allowedCharacters = std::nullopt,
                             bool wholeNumber = false, QWidget *parent = nullptr);

} // namespace brelo::widgets
