#pragma once
// A one-shot outcome that any number of coroutines can wait for: the kiosk's "completer". The
// first complete() decides the value; waiters resume from the event loop, never inside the call
// that completed it (which may come from an object about to go away). Copies share one state, so a
// waiter keeps the state alive even when the object that made the completion is gone.
#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace brelo::kiosk {

template <typename T = std::monostate>
class Completion {
public:
    Completion() : state_(std::make_shared<State>()) {}

    bool isCompleted() const { return state_->value.has_value(); }
    // The value, once completed.
    const std::optional<T> &value() const { return state_->value; }

    // Sets the value and wakes every waiter; later calls change nothing. Returns whether this call
    // completed it.
    bool complete(T value = T())
    {
        if (state_->value)
            return false;
        state_->value = std::move(value);
        std::vector<std::coroutine_handle<>> waiters = std::move(state_->waiters);
        state_->waiters.clear();
        for (std::coroutine_handle<> waiter : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        return true;
    }

    struct Awaiter {
        std::shared_ptr<typename Completion::State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const { return *state->value; }
    };
    // co_await completion.wait() gives the value.
    Awaiter wait() const { return Awaiter{state_}; }

private:
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };
    std::shared_ptr<State> state_;
};

} // namespace brelo::kiosk
