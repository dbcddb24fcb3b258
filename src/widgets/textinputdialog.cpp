/*
 * Builds two dialog contents, one for a line or block of text and one for a pair of prices, and
 * shows them through showAppDialog. The text dialog returns its text as the dialog's result, and
 * an invalid QVariant means it was left without one; the callback and coroutine entry points both
 * turn that into an empty string. The price dialog instead hands its choice to onConfirm and
 * closes without a value. Both call the owner before closing and hold themselves by a QPointer,
 * since that call may delete them.
 */
#include "widgets/textinputdialog.h"
#include "core/language.h"
#include "widgets/widgetstyle.h"
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <qcorosignal.h>

namespace brelo::widgets {

using core::pick;

namespace {
// "Cancel" closes the dialog that holds `content`, without a result.
ProgressButton *cancelButtonFor(QWidget *content)
{
    ProgressButtonOptions options;
    options.label = pick(QStringLiteral("انصراف"), QStringLiteral("Cancel"));
    // The invalid QVariant is what tells a cancelled dialog from a confirmed one.
    options.onPressed = [content] { closeIfPossible(content, QVariant()); };
    auto *button = new ProgressButton(options, content);
    button->setObjectName(QStringLiteral("cancelButton"));
    return button;
}

// Ok and Cancel centred on one row, 16 apart, as both dialogs here end.
QHBoxLayout *okCancelRow(QWidget *content, const ProgressButtonOptions &okOptions, ProgressButton *&ok,
                         ProgressButton *&cancel)
{
    // The row has no parent yet; the caller's addLayout takes it over. The buttons belong to
    // content from the start and come back through ok and cancel.
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    ok = new ProgressButton(okOptions, content);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel = cancelButtonFor(content);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addStretch(1);
    return row;
}
} // namespace

// The box has no label, so there is no caption and no required message; an empty entry shows by
// the border and the alarm on the Ok button.
TextInputDialog::TextInputDialog(const TextInputOptions &options, std::function<void(const QString &)> onSubmitted,
                                 QWidget *parent)
    : QWidget(parent), onSubmitted_(std::move(onSubmitted))
{
    setLayoutDirection(uiDirection());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *title = plainLabel(options.title, core::hintTextStyle(), this);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);
    TextBoxOptions o;
    o.initialText = options.initialText;
    o.placeholder = options.hint.isEmpty() ? options.title : options.hint;
    o.maxLines = options.maxLines;
    o.maxLength = options.maxLength;
    o.isPassword = options.password;
    // Enter in the box takes the same path as Ok, including the check for empty text.
    o.onSubmitted = [this](const QString &) { accept(); };
    box_ = new TextBox(o, this);
    column->addWidget(box_);
    ProgressButtonOptions okOptions;
    okOptions.label = options.password ? pick(QStringLiteral("تایید"), QStringLiteral("Ok"))
                                       : pick(QStringLiteral("ذخیره"), QStringLiteral("Save"));
    okOptions.onPressed = [this] { accept(); };
    column->addLayout(okCancelRow(this, okOptions, ok_, cancel_));
}

// Text of spaces alone is refused and the dialog stays open. Accepted text is passed on untrimmed,
// so " a " keeps its spaces, and with its digits as typed.
void TextInputDialog::accept()
{
    const QString text = box_->text();
    if (text.trimmed().isEmpty()) {
        box_->setFormValue(false);
        ok_->setState(ProgressButtonState::alarm, pick(QStringLiteral("مقدار فیلدهای ضروری را وارد کنید"),
                                                       QStringLiteral("Enter the required field values")));
        return;
    }
    // This dialog closes by its own handle, so a message that onSubmitted opens stays up.
    QPointer<TextInputDialog> self(this);
    if (onSubmitted_)
        onSubmitted_(text);
    if (self)
        closeIfPossible(self, text);
}

DialogHandle *showTextInputDialog(QWidget *context, const TextInputOptions &options,
                                  std::function<void(const QString &)> onClosed)
{
    // Without a context nothing is shown and onClosed is never called.
    if (!context)
        return nullptr;
    // No onSubmitted is given, so the text comes back only as the dialog's result.
    auto *content = new TextInputDialog(options, {});
    DialogHandle *handle = showAppDialog(context, content);
    if (onClosed)
        QObject::connect(handle, &DialogHandle::finished, handle, [onClosed](const QVariant &result) {
            // An empty string can only mean that no text was confirmed, since accept refuses blank
            // input.
            onClosed(result.isValid() ? normalizePersianDigits(result.toString()) : QString());
        });
    content->textBox()->editor()->setFocus(Qt::OtherFocusReason);
    return handle;
}

// Coroutine form of showTextInputDialog with the same mapping of results. options is taken by
// value so that the coroutine owns its copy, and the QPointer turns null if the handle is deleted.
QCoro::Task<QString> askTextInput(QWidget *context, TextInputOptions options)
{
    QPointer<DialogHandle> handle = showTextInputDialog(context, options);
    const QVariant result = co_await awaitDialog(handle);
    co_return result.isValid() ? normalizePersianDigits(result.toString()) : QString();
}

// The choosers edit working_, a copy of record, so leaving by Cancel changes nothing for the
// caller.
PriceRangeDialog::PriceRangeDialog(const PriceRange &record, const PriceChooserFactory &chooser,
                                   std::function<void(const QString &, const QString &)> onConfirm, QWidget *parent)
    : QWidget(parent), working_(record)
{
    setLayoutDirection(uiDirection());
    setMinimumHeight(263);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // slot is one of the two members of working_; the chooser starts from its value and writes
    // each new id straight into it. When the factory is empty or returns null, the row is left out
    // and the original id is what Ok reports.
    auto addChooser = [&](const QString &label, QString &slot) {
        if (!chooser)
            return;
        QWidget *w = chooser(label, slot, [&slot](const QString &id) { slot = id; });
        if (w) {
            // The dialog takes ownership, so the chooser, whose callback writes into working_, is
            // destroyed with it.
            w->setParent(this);
            column->addWidget(w);
        }
    };
    addChooser(pick(QStringLiteral("قیمت اول (بزرگتر)"), QStringLiteral("First price (Larger)")), working_.first);
    column->addSpacing(0);
    addChooser(pick(QStringLiteral("قیمت دوم (کوچکتر)"), QStringLiteral("Second price (Smaller)")), working_.second);
    ProgressButtonOptions okOptions;
    okOptions.label = pick(QStringLiteral("تایید"), QStringLiteral("Ok"));
    okOptions.onPressed = [this, onConfirm] {
        // The owner hears the choice while the dialog is still up; this dialog closes by its own
        // handle, so whatever the owner opens meanwhile stays.
        QPointer<PriceRangeDialog> self(this);
        if (onConfirm)
            onConfirm(working_.first, working_.second);
        if (self)
            closeIfPossible(self);
    };
    column->addSpacing(16);
    column->addLayout(okCancelRow(this, okOptions, ok_, cancel_));
}

DialogHandle *showPriceRangeDialog(QWidget *context, const PriceRange &record, const PriceChooserFactory &chooser,
                                   std::function<void(const QString &, const QString &)> onConfirm)
{
    if (!context)
        return nullptr;
    AppDialogOptions o;
    // onConfirm is called from the Ok button alone, so closing the dialog in any other way drops
    // the choice.
    o.barrierDismissible = true;
    return showAppDialog(context, new PriceRangeDialog(record, chooser, std::move(onConfirm)), o);
}

} // namespace brelo::widgets
