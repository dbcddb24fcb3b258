/*
 * Builds the key entry form and carries a typed key from the box to the key store. Save and Enter
 * both end in accept(), which normalises the digits, parses them and stores the result, leaving at
 * the first step that fails with the dialog still open. Closing reports true after a successful
 * store and an invalid QVariant on Cancel, so a waiter can tell the two apart with toBool(). The
 * store is held by reference and must outlive the dialog.
 */
#include "payment/ui/samankishkeydialog.h"

#include "core/applog.h"
#include "core/language.h"
#include "payment/samankishkey.h"
#include "widgets/dialogs.h"
#include "widgets/inputformat.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/widgetstyle.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace brelo::payment::ui {

using core::pick;
using widgets::ProgressButtonState;

QString samanKishKeyTitle()
{
    return pick(QStringLiteral("کلید امنیتی سامان کیش"), QStringLiteral("Saman Kish security key"));
}

QString samanKishKeyStateText(bool set)
{
    return set ? pick(QStringLiteral("کلید امنیتی سامان کیش تنظیم شده است."),
                      QStringLiteral("The Saman Kish security key is set."))
               : pick(QStringLiteral("کلید امنیتی سامان کیش تنظیم نشده است."),
                      QStringLiteral("The Saman Kish security key is not set."));
}

SamanKishKeyDialog::SamanKishKeyDialog(SamanKishKeyStore &store, QWidget *parent) : QWidget(parent), store_(store)
{
    setLayoutDirection(widgets::uiDirection());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *title = widgets::plainLabel(samanKishKeyTitle(), core::boldPrimaryTextStyle(), this);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);
    // The store is asked once, while the form is built; the line does not follow later changes,
    // which does no harm as a successful save closes the dialog.
    auto *state = widgets::plainLabel(samanKishKeyStateText(store_.samanKishKeyHalf().has_value()),
                                      core::hintTextStyle(), this);
    state->setObjectName(QStringLiteral("state"));
    column->addWidget(state);
    widgets::TextBoxOptions o;
    o.label = pick(QStringLiteral("کلید امنیتی (هگزادسیمال)"), QStringLiteral("Security key (hexadecimal)"));
    o.isPassword = true;
    o.maxLength = 16;
    o.textDirection = Qt::LeftToRight;
    // Persian and Arabic-Indic digits may be typed too, which is why accept() normalises the text
    // before it parses it as hexadecimal.
    o.allowedCharacters = QRegularExpression(QStringLiteral("[0-9A-Fa-f\u06F0-\u06F9\u0660-\u0669]"));
    o.onSubmitted = [this](const QString &) { accept(); };
    box_ = new widgets::TextBox(o, this);
    column->addWidget(box_);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    widgets::ProgressButtonOptions saveOptions;
    saveOptions.label = pick(QStringLiteral("ذخیره"), QStringLiteral("Save"));
    saveOptions.onPressed = [this] { accept(); };
    save_ = new widgets::ProgressButton(saveOptions, this);
    save_->setObjectName(QStringLiteral("saveButton"));
    widgets::ProgressButtonOptions cancelOptions;
    cancelOptions.label = pick(QStringLiteral("انصراف"), QStringLiteral("Cancel"));
    cancelOptions.onPressed = [this] { widgets::closeIfPossible(this, QVariant()); };
    cancel_ = new widgets::ProgressButton(cancelOptions, this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    row->addStretch(1);
    row->addWidget(save_);
    row->addWidget(cancel_);
    row->addStretch(1);
    column->addLayout(row);
}

// A text that does not parse marks the box and raises an alarm; a failed write leaves the box as
// it is, so the user can press Save again without typing the key anew.
void SamanKishKeyDialog::accept()
{
    const QString typed = widgets::normalizePersianDigits(box_->text());
    const std::optional<QByteArray> key = SamanKishKeyStore::keyHalfFromHex(typed);
    if (!key) {
        box_->setFormValue(false);
        save_->setState(ProgressButtonState::alarm, pick(QStringLiteral("16 رقم هگزادسیمال وارد کنید"),
                                                         QStringLiteral("Enter 16 hexadecimal digits")));
        return;
    }
    QString error;
    if (!store_.setKeyHalf(*key, &error)) {
        // The reason comes from the protector or the file, never from the key itself.
        core::writeAppLog(QStringLiteral("Saman Kish Key Write Exception: ") + error);
        save_->setState(ProgressButtonState::fail,
                        pick(QStringLiteral("کلید ذخیره نشد"), QStringLiteral("The key could not be stored")));
        return;
    }
    // The typed key is wiped from the box before closing, so it does not linger in the widget
    // while the dialog goes away.
    box_->setText(QString());
    widgets::closeIfPossible(this, true);
}

// Returns null when there is no context to show the dialog over, so callers must be ready for a
// null handle. Otherwise the cursor is put in the key box, ready for typing.
widgets::DialogHandle *showSamanKishKeyDialog(QWidget *context, SamanKishKeyStore &store)
{
    if (!context)
        return nullptr;
    auto *content = new SamanKishKeyDialog(store);
    widgets::DialogHandle *handle = widgets::showAppDialog(context, content);
    content->keyBox()->editor()->setFocus(Qt::OtherFocusReason);
    return handle;
}

} // namespace brelo::payment::ui
