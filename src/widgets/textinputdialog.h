#pragma once
// The one-field dialogs: the text-input dialog (Ok/Save refuses an empty text) and the
// price-range dialog (two price attributes).
#include "widgets/dialogs.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include <QPointer>
#include <functional>
#include <qcorotask.h>

namespace brelo::widgets {

struct TextInputOptions {
    QString title;
    QString hint;          // the placeholder; the title when empty
    QString initialText;
    int maxLines = 1;
    int maxLength = 33;    // the field's numeric option (the print-design editor passes 333)
    bool password = false; // hidden text and "Ok" instead of "Save"
};

class TextInputDialog : public QWidget {
    Q_OBJECT
public:
    TextInputDialog(const TextInputOptions &options, std::function<void(const QString &)> onSubmitted,
                    QWidget *parent = nullptr);
    TextBox *textBox() const { return box_; }
    ProgressButton *okButton() const { return ok_; }
    ProgressButton *cancelButton() const { return cancel_; }
    // Ok: a text of blanks only counts as empty.
    void accept();

private:
    std::function<void(const QString &)> onSubmitted_;
    TextBox *box_;
    ProgressButton *ok_;
    ProgressButton *cancel_;
};

// Shows the dialog; onClosed gets the text (digits normalised), or "" after Cancel.
DialogHandle *showTextInputDialog(QWidget *context, const TextInputOptions &options,
                                  std::function<void(const QString &)> onClosed = {});
QCoro::Task<QString> askTextInput(QWidget *context, TextInputOptions options);

// A price-attribute choice field (the kiosk's chooser, which loads the attributes from the
// server): given a label, the current id and a change callback taking the chosen id.
using PriceChooserFactory =
    std::function<QWidget *(const QString &label, const QString &currentId, std::function<void(const QString &)> onChanged)>;

struct PriceRange {
    QString first;  // the larger price
    QString second; // the smaller price
};

class PriceRangeDialog : public QWidget {
    Q_OBJECT
public:
    PriceRangeDialog(const PriceRange &record, const PriceChooserFactory &chooser,
                     std::function<void(const QString &, const QString &)> onConfirm, QWidget *parent = nullptr);
    ProgressButton *okButton() const { return ok_; }
    ProgressButton *cancelButton() const { return cancel_; }

private:
    PriceRange working_;
    ProgressButton *ok_;
    ProgressButton *cancel_;
};

DialogHandle *showPriceRangeDialog(QWidget *context, const PriceRange &record, const PriceChooserFactory &chooser,
                                   std::function<void(const QString &, const QString &)> onConfirm);

} // namespace brelo::widgets
