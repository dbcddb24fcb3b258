/*
 * Forwards the call to a kiosk page that exists and is visible, and otherwise drops it.
 */
#include "settings/kioskpageidletimer.h"

#include "kiosk/ui/kioskpage.h"

namespace brelo::settings {

void KioskPageIdleTimer::restartIdleTimer(bool stopOnly)
{
    kiosk::ui::KioskPage *page = page_ ? page_() : nullptr;
    if (page && page->isVisible())
        page->restartIdleTimer(stopOnly);
}

} // namespace brelo::settings
