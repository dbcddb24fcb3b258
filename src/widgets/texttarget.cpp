/*
 * Adapts a line edit and a plain text edit to one value of text plus selection, so a caller can
 * read, change and write back either field the same way. textTargetFor() picks the adapter by the
 * widget's real type. Both adapters hold the field through a QPointer, so once the field is
 * destroyed value() gives an empty value and setValue() does nothing.
 */
#include "widgets/texttarget.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace brelo::widgets {

namespace {

class LineEditTarget : public TextTarget {
public:
    explicit LineEditTarget(QLineEdit *edit) : edit_(edit) {}
    QWidget *widget() const override { return edit_; }
    EditValue value() const override
    {
        if (!edit_)
            return {};
        if (edit_->hasSelectedText()) {
            const int start = edit_->selectionStart();
            return {edit_->text(), start, start + int(edit_->selectedText().size())};
        }
        const int caret = edit_->cursorPosition();
        return {edit_->text(), caret, caret};
    }
    void setValue(const EditValue &value) override
    {
        if (!edit_)
            return;
        // Equal text is not set again, because setText() would drop the undo history and move the
        // cursor.
        if (edit_->text() != value.text)
            edit_->setText(value.text);
        // The length is read back because the field may have cut the text: with a maximum of 4, a
        // selection of 2 to 10 becomes 2 to 4.
        const int n = int(edit_->text().size());
        const int a = std::clamp(value.selStart, 0, n), b = std::clamp(value.selEnd, 0, n);
        if (a == b)
            edit_->setCursorPosition(a);
        else
            edit_->setSelection(a, b - a);
    }
    int maxLength() const override { return edit_ ? edit_->maxLength() : 0; }

private:
    QPointer<QLineEdit> edit_;
};

class PlainTextTarget : public TextTarget {
public:
    PlainTextTarget(QPlainTextEdit *edit, int maxLength) : edit_(edit), maxLength_(maxLength) {}
    QWidget *widget() const override { return edit_; }
    EditValue value() const override
    {
        if (!edit_)
            return {};
        const QTextCursor c = edit_->textCursor();
        return {edit_->toPlainText(), c.selectionStart(), c.selectionEnd()};
    }
    void setValue(const EditValue &value) override
    {
        if (!edit_)
            return;
        if (edit_->toPlainText() != value.text)
            edit_->setPlainText(value.text);
        const int n = int(edit_->toPlainText().size());
        QTextCursor c = edit_->textCursor();
        c.setPosition(std::clamp(value.selStart, 0, n));
        // KeepAnchor leaves the anchor at selStart and moves only the caret, which makes the
        // selection; equal ends give a plain caret.
        c.setPosition(std::clamp(value.selEnd, 0, n), QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
    }
    int maxLength() const override { return maxLength_; }

private:
    QPointer<QPlainTextEdit> edit_;
    int maxLength_;
};

} // namespace

// maxLength reaches only the plain text edit, which has no limit property of its own; a line edit
// reports the limit set on it.
std::unique_ptr<TextTarget> textTargetFor(QWidget *field, int maxLength)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return std::make_unique<LineEditTarget>(line);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return std::make_unique<PlainTextTarget>(plain, maxLength);
    return nullptr;
}

} // namespace brelo::widgets
