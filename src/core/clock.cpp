/*
 * Supplies the shared real-time clock and a delay whose length the given clock decides.
 */
#include "core/clock.h"

#include <QTimer>
#include <qcorotimer.h>

namespace brelo::core {

Clock &Clock::system()
{
    static Clock c;
    return c;
}

std::chrono::milliseconds ScaledClock::scaled(std::chrono::milliseconds wanted) const
{
    // The fraction is cut off: 15 ms at factor 0.1 becomes 1 ms.
    return std::chrono::milliseconds(qint64(double(wanted.count()) * factor_));
}

QCoro::Task<> sleepFor(const Clock &clock, std::chrono::milliseconds wanted)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(clock.scaled(wanted));
    co_await timer;
}

} // namespace brelo::core
