#pragma once
// Waiting for one of the kit's dialogs to close. The dialog's handle goes away right after it
// reports, so the wait must not hang on the handle itself: the result travels through a future
// the wait owns.
#include "widgets/dialogs.h"
#include <QPointer>
#include <QVariant>
#include <qcorotask.h>

namespace brelo::net::ui {

// The dialog's result once it has closed (at once for none or a closed dialog).
QCoro::Task<QVariant> dialogClosed(QPointer<widgets::DialogHandle> dialog);

} // namespace brelo::net::ui
