#pragma once
// The one way for a coroutine to know, after a `co_await`, that the object it resumes into still
// exists. A screen, dialog or service can be gone by the time a reply, a dialog or a terminal
// answers; touching it then is a use after free.
//
//   class Screen { core::Lifetime life_; ... };
//   QCoro::Task<> Screen::load()
//   {
//       const auto goods = co_await core::guarded(life_, api_.fetchGoods());
//       if (!goods)
//           co_return;          // the screen is gone: touch nothing of it
//       show(*goods);
//   }
//
// A QObject owner needs no member: `core::guarded(this, ...)` watches it through a QPointer (a
// widget is better served by a `Lifetime` member: it ends before the widget's children do).
// `guarded` on a `Task<void>` gives a bool (true while the owner lives); on a plain awaiter (one
// with await_resume, such as a wake-up point's wait) it works the same way. Locals of the
// coroutine stay usable either way; only the owner's members may be gone.
//
// An exception of the task reaches the caller only while the owner lives: a catch block may then
// touch the owner as freely as the code after the wait. Once the owner is gone the exception is
// dropped with the result, since nobody is left to show it.
//
// Name the guard's result before testing it: GCC 12 resumes a freed frame when a co_await on a
// task stands in an if condition (`if (!co_await core::guarded(...))` crashes once tasks nest):
//   const bool loaded = co_await core::guarded(life_, loadChoices());
//   if (!loaded)
//       co_return;
//
// When the answer is itself optional, the guard adds a level:
//   const auto answer = co_await core::guarded(life_, api_.checkVersion()); // optional<optional<bool>>
//   if (!answer)
//       co_return;
//   const std::optional<bool> allowed = *answer;
//
// Coroutines started and dropped (from a signal or a lambda) go through `launch`, which logs an
// exception that would otherwise vanish with the dropped task.
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

namespace brelo::core {

class LifetimeWatch;

// Held as a member by an object whose coroutines may outlive it; the watches see it end when the
// member is destroyed or `end()` is called (for an owner that is released before it is deleted).
class Lifetime {
public:
    Lifetime() : flag_(std::make_shared<bool>(true)) {}
    ~Lifetime() { *flag_ = false; }
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;

    void end() { *flag_ = false; }
    bool alive() const { return *flag_; }

private:
    friend class LifetimeWatch;
    std::shared_ptr<bool> flag_;
};

// A copyable view of an owner's life, taken before the wait and asked after it.
class LifetimeWatch {
public:
    LifetimeWatch(const Lifetime &life) : flag_(life.flag_) {}
    LifetimeWatch(const QObject *object) : object_(object), byObject_(true) {}

    bool alive() const { return byObject_ ? !object_.isNull() : (flag_ && *flag_); }
    explicit operator bool() const { return alive(); }

private:
    std::shared_ptr<const bool> flag_;
    QPointer<const QObject> object_;
    bool byObject_ = false;
};

// Awaits `task`; the result only while `owner` is still alive, none once it is gone. An
// exception of the task passes through while the owner lives.
template <typename T>
QCoro::Task<std::optional<T>> guarded(LifetimeWatch owner, QCoro::Task<T> task)
{
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        if (!owner.alive())
            co_return std::nullopt;
        throw;
    }
    if (!owner.alive())
        co_return std::nullopt;
    co_return std::move(value);
}

// The void form: true when the owner is still alive after the task ends.
QCoro::Task<bool> guarded(LifetimeWatch owner, QCoro::Task<> task);

namespace detail {
template <typename A>
concept PlainAwaiter = requires(A a) {
    a.await_ready();
    a.await_resume();
};
template <typename A>
QCoro::Task<decltype(std::declval<A &>().await_resume())> awaitPlain(A awaiter)
{
    co_return co_await awaiter;
}
} // namespace detail

// The same over a plain awaiter: optional of its result, or bool when it gives none.
template <detail::PlainAwaiter A>
auto guarded(LifetimeWatch owner, A awaiter)
{
    return guarded(std::move(owner), detail::awaitPlain(std::move(awaiter)));
}

// Starts `task` without anyone awaiting it; an exception it ends with is logged as
// `context` + " Exception: " + the error, instead of being lost with the dropped task.
void launch(QCoro::Task<> task, const QString &context);

} // namespace brelo::core
