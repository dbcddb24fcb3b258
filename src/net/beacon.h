#pragma once
// A wake-up point for coroutines that wait on several signals at once: connect every signal that
// may end the wait to fire(), then co_await wait(timeout). The waiter checks its own condition
// again after each wake-up, so a signal that fires while nobody waits costs nothing, and several
// signals in a row wake the waiter once. The waiter is resumed from the event loop, never inside
// the signal that fired (which may come from an object the waiter is about to destroy).
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>

namespace brelo::net {

class Beacon : public QObject {
    Q_OBJECT
public:
    explicit Beacon(QObject *parent = nullptr) : QObject(parent)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer); // limits must not end early
        connect(&timer_, &QTimer::timeout, this, [this] { wake(false); });
    }

    void fire() { wake(true); }

    struct Awaiter {
        Beacon *beacon;
        std::chrono::milliseconds timeout;
        bool await_ready() const noexcept { return timeout.count() == 0; }
        void await_suspend(std::coroutine_handle<> h)
        {
            beacon->waiter_ = h;
            beacon->fired_ = false;
            if (timeout.count() > 0)
                beacon->timer_.start(timeout);
        }
        bool await_resume() const noexcept { return timeout.count() != 0 && beacon->fired_; }
    };
    // true when fired, false when the time ran out (a negative time waits for ever).
    Awaiter wait(std::chrono::milliseconds timeout) { return Awaiter{this, timeout}; }

private:
    void wake(bool fired)
    {
        if (!waiter_)
            return;
        timer_.stop();
        fired_ = fired;
        const std::coroutine_handle<> h = waiter_;
        waiter_ = nullptr;
        QMetaObject::invokeMethod(this, [h] { h.resume(); }, Qt::QueuedConnection);
    }

    QTimer timer_;
    std::coroutine_handle<> waiter_;
    bool fired_ = false;
};

} // namespace brelo::net
