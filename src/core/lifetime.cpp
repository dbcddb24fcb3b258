#include "core/lifetime.h"
#include "core/applog.h"

#include <exception>

namespace brelo::core {

QCoro::Task<bool> guarded(LifetimeWatch owner, QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        if (!owner.alive())
            co_return false;
        throw;
    }
    co_return owner.alive();
}

namespace {

QCoro::Task<> runLogged(QCoro::Task<> task, QString context)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        writeAppLog(context + QStringLiteral(" Exception: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        writeAppLog(context + QStringLiteral(" Exception: unknown error"));
    }
}

} // namespace

void launch(QCoro::Task<> task, const QString &context)
{
    // The returned task is dropped on purpose: QCoro keeps a dropped coroutine running to its end.
    runLogged(std::move(task), context);
}

} // namespace brelo::core
