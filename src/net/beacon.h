#pragma once
// A wake-up point for coroutines that wait on several signals at once: connect every signal that
// may end the wait to fire(), then co_await wait(). The waiter checks its own condition again after
// each wake-up, so a signal that fires before the wait costs nothing.
#include <QObject>
#include <chrono>
#include <qcorosignal.h>
#include <qcorotask.h>

namespace brelo::net {

class Beacon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void fire() { emit fired(); }
    // true when fired, false when the time ran out (a negative time waits for ever).
    QCoro::Task<bool> wait(std::chrono::milliseconds timeout)
    {
        if (timeout.count() == 0)
            co_return false;
        const auto r = co_await qCoro(this, &Beacon::fired, timeout);
        co_return r.has_value();
    }

signals:
    void fired();
};

} // namespace brelo::net
