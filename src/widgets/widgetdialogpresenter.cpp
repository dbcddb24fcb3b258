/*
 * Implements the coroutine dialog interface with the kit's widget dialogs: each method opens one
 * over the current window and suspends its caller until awaitDialog() finishes.
 */
#include "widgets/widgetdialogpresenter.h"
#include "widgets/dialogs.h"

namespace brelo::widgets {

QCoro::Task<> WidgetDialogPresenter::showMessage(QString title, QString text, bool showErrorIcon,
                                                 bool showWarningIcon, std::optional<QString> closeLabel)
{
    // A window already gone: nothing to show, as with a missing context.
    QPointer<DialogHandle> dialog =
        showMessageDialog(context_, title, text, showErrorIcon, showWarningIcon, closeLabel);
    co_await awaitDialog(dialog);
}

QCoro::Task<std::optional<bool>> WidgetDialogPresenter::askYesNoCancel(QString title, QString question,
                                                                       bool showCancel)
{
    QPointer<DialogHandle> dialog = showYesNoCancelDialog(context_, title, question, showCancel);
    // Without a dialog the caller gets a definite false at once, not the empty optional.
    if (!dialog)
        co_return false;
    const QVariant result = co_await awaitDialog(dialog);
    co_return yesNoCancelResult(result);
}

} // namespace brelo::widgets
