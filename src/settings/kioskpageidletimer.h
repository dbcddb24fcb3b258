#pragma once
// The settings page's view of the kiosk page's idle timer: the page on screen at the moment of the
// call (the frame makes the page anew at each language change), or nothing when there is none.
#include "settings/settingsservices.h"

#include <functional>

namespace brelo::kiosk::ui {
class KioskPage;
}

namespace brelo::settings {

class KioskPageIdleTimer : public KioskIdleTimer {
public:
    explicit KioskPageIdleTimer(std::function<kiosk::ui::KioskPage *()> page) : page_(std::move(page)) {}
    void restartIdleTimer(bool stopOnly) override;

private:
    std::function<kiosk::ui::KioskPage *()> page_;
};

} // namespace brelo::settings
