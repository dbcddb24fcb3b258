#pragma once
// The kiosk page's idle timer: after `timeOfOut` minutes without a touch the page goes back to its
// intro screen. Screens that must not be left under an admin (the admin menu, the settings page)
// hold it: while held it does not run, and a restart asked meanwhile starts nothing; the last
// release starts a full new period.
#include "core/clock.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace brelo::kiosk {

class IdleTimer : public QObject {
    Q_OBJECT
public:
    // The period in minutes, read at each restart; default: the local setting "timeOfOut".
    using Minutes = std::function<qint64()>;

    explicit IdleTimer(const core::Clock *clock = nullptr, Minutes minutes = {}, QObject *parent = nullptr);

    // A stored value below 1 minute (only a hand-edited file holds one) would send every customer
    // back to the intro at once: the default 3 minutes stand in for it.
    static qint64 effectiveMinutes(qint64 timeOfOut);

    // Cancels the running timer and, unless stopOnly or held, starts a new full period.
    void restart(bool stopOnly = false);
    void stop() { timer_.stop(); }
    void hold();
    void release();

    bool running() const { return timer_.isActive(); }
    bool held() const { return holds_ > 0; }
    // The period of the last start (scaled by the clock).
    std::chrono::milliseconds interval() const { return std::chrono::milliseconds(timer_.interval()); }

signals:
    void expired();

private:
    const core::Clock &clock_;
    Minutes minutes_;
    QTimer timer_;
    int holds_ = 0;
};

} // namespace brelo::kiosk
