#include "net/ui/dialogwait.h"

#include <QFuture>
#include <QPromise>
#include <memory>
#include <qcorofuture.h>

namespace brelo::net::ui {

QCoro::Task<QVariant> dialogClosed(QPointer<widgets::DialogHandle> dialog)
{
    if (!dialog || dialog->isClosed())
        co_return dialog ? dialog->result() : QVariant();
    auto promise = std::make_shared<QPromise<QVariant>>();
    QFuture<QVariant> future = promise->future();
    promise->start();
    QObject::connect(dialog.data(), &widgets::DialogHandle::finished, [promise](const QVariant &result) {
        promise->addResult(result);
        promise->finish();
    });
    co_await future;
    co_return future.resultCount() > 0 ? future.result() : QVariant();
}

} // namespace brelo::net::ui
