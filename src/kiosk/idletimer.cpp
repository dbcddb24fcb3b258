/*
 * Runs a single-shot timer whose period is read afresh at each start, with a counter of holds that
 * keeps it stopped until the last hold is released.
 */
#include "kiosk/idletimer.h"

#include "core/localsettings.h"

namespace brelo::kiosk {

IdleTimer::IdleTimer(const core::Clock *clock, Minutes minutes, QObject *parent)
    : QObject(parent), clock_(clock ? *clock : core::Clock::system()), minutes_(std::move(minutes))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &IdleTimer::expired);
}

qint64 IdleTimer::effectiveMinutes(qint64 timeOfOut) { return timeOfOut >= 1 ? timeOfOut : 3; }

void IdleTimer::restart(bool stopOnly)
{
    timer_.stop();
    if (stopOnly || holds_ > 0)
        return;
    const qint64 minutes = effectiveMinutes(minutes_ ? minutes_() : core::localSettings().timeOfOut);
    // QTimer takes an int of milliseconds: a period past 24 days stays at that bound.
    const auto wanted = std::chrono::minutes(std::min<qint64>(minutes, 24 * 24 * 60));
    const std::chrono::milliseconds scaled = clock_.scaled(wanted);
    // The 34560 minute bound is 2,073,600,000 ms, below the int limit of 2,147,483,647; this
    // second bound covers a clock that scales the period up.
    timer_.start(int(std::min<qint64>(scaled.count(), std::numeric_limits<int>::max())));
}

void IdleTimer::hold()
{
    ++holds_;
    timer_.stop();
}

void IdleTimer::release()
{
    // A release without a matching hold is ignored, so the count stays at zero and no timer
    // starts.
    if (holds_ == 0)
        return;
    if (--holds_ == 0)
        restart();
}

} // namespace brelo::kiosk
