#pragma once
// One view of a text field's text and selection, whether it is a QLineEdit or a QPlainTextEdit;
// the text box and the touch keyboard edit through it.
#include "widgets/inputformat.h"
#include <QPointer>
#include <QWidget>
#include <memory>

namespace brelo::widgets {

class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual QWidget *widget() const = 0;
    virtual EditValue value() const = 0;
    virtual void setValue(const EditValue &value) = 0;
    // 0 when the field has no limit.
    virtual int maxLength() const = 0;
    bool isAlive() const { return widget() != nullptr; }
};

// nullptr for a widget that holds no editable text.
std::unique_ptr<TextTarget> textTargetFor(QWidget *field, int maxLength = 0);

} // namespace brelo::widgets
