#pragma once
// The dialog seam of the logic code, shown with the kit's real dialogs over one window.
#include "core/dialogpresenter.h"
#include <QPointer>
#include <QWidget>

namespace brelo::widgets {

class WidgetDialogPresenter : public core::DialogPresenter {
public:
    explicit WidgetDialogPresenter(QWidget *context) : context_(context) {}
    void setContext(QWidget *context) { context_ = context; }
    QCoro::Task<> showMessage(QString title, QString text, bool showErrorIcon, bool showWarningIcon,
                              std::optional<QString> closeLabel = std::nullopt) override;
    QCoro::Task<std::optional<bool>> askYesNoCancel(QString title, QString question,
                                                    bool showCancel = false) override;

private:
    QPointer<QWidget> context_;
};

} // namespace brelo::widgets
