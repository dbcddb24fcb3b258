#pragma once
// The process-wide on-screen keyboard controller: which field it types into (the last one that
// opened it) and whether its window or its restore button shows.
#include "widgets/inputformat.h"
#include "widgets/texttarget.h"
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brelo::widgets {

class OverlayHost;
class TouchKeyboardWindow;
class TouchKeyboardRestoreButton;

struct TouchKeyboardError : std::logic_error {
    using std::logic_error::logic_error;
};

// Whether fields open the built-in keyboard: the local setting "useLocalKeyboard", unless a
// source is set (tests set their own).
void setUseLocalKeyboardSource(std::function<bool()> source);
bool useLocalKeyboard();

class TouchKeyboardOverlay : public QObject {
    Q_OBJECT
public:
    using TextCallback = std::function<void(const QString &)>;
    static TouchKeyboardOverlay &instance();

    // Attaches `field` (replacing the previous target) and shows the keyboard over its window.
    // Throws TouchKeyboardError when the field's window has no overlay.
    void show(QWidget *field, InputFormatters formatters, TextCallback onChanged, TextCallback onSubmitted,
              int maxLength = 0);
    void hide();
    void minimize();
    // Only with an attached field: shows the keyboard again and focuses the field.
    void restore();

    bool isVisible() const { return visible_; }
    bool isMinimized() const { return minimized_; }
    QWidget *targetField() const { return target_ ? target_->widget() : nullptr; }
    TouchKeyboardWindow *window() const;
    TouchKeyboardRestoreButton *restoreButton() const;

    // Key actions on the attached field; all do nothing without one.
    void insertText(const QString &text);
    void deleteBackward();
    void clear();
    void submit();
    void focusTarget();

signals:
    void changed();

private:
    TouchKeyboardOverlay() = default;
    void detach();
    void applyEdit(const std::optional<EditValue> &result);
    void ensureWidgets(OverlayHost *host);
    void sync();

    std::unique_ptr<TextTarget> target_;
    InputFormatters formatters_;
    TextCallback onChanged_;
    TextCallback onSubmitted_;
    int maxLength_ = 0;
    QMetaObject::Connection targetGone_;
    bool visible_ = false;
    bool minimized_ = false;
    QPointer<OverlayHost> host_;
    QPointer<TouchKeyboardWindow> window_;
    QPointer<TouchKeyboardRestoreButton> restoreButton_;
};

// The free forms the fields call.
TouchKeyboardOverlay &showTouchKeyboard(QWidget *field, InputFormatters formatters,
                                        TouchKeyboardOverlay::TextCallback onChanged,
                                        TouchKeyboardOverlay::TextCallback onSubmitted, int maxLength = 0);
void hideTouchKeyboard();
void minimizeTouchKeyboard();
void restoreTouchKeyboard();

} // namespace brelo::widgets
