#pragma once
#include <QDateTime>
#include <chrono>
#include <qcorotask.h>

namespace brelo::core {

// Time and delays through one seam: production waits the real time; tests shrink every delay
// (retries, reconnects, countdowns) so nothing sleeps for seconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // The real length of a delay the client asks for.
    virtual std::chrono::milliseconds scaled(std::chrono::milliseconds wanted) const { return wanted; }
    static Clock &system();
};

// A clock whose delays last `factor` of their nominal length (for tests).
class ScaledClock : public Clock {
public:
    explicit ScaledClock(double factor) : factor_(factor) {}
    std::chrono::milliseconds scaled(std::chrono::milliseconds wanted) const override;

private:
    double factor_;
};

// Waits `wanted` (scaled by the clock) on the event loop.
QCoro::Task<> sleepFor(const Clock &clock, std::chrono::milliseconds wanted);

} // namespace brelo::core
