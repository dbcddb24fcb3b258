/*
 * Gathers what a settings page needs from the run's services and opens the page with it. The
 * bundle holds pointers and callbacks into the services, so those must outlive the open page.
 */
#include "app/settingsopener.h"

#include "app/kioskservices.h"
#include "kiosk/quickgoods.h"
#include "settings/kiosksettingsscreen.h"

namespace brelo::app {

settings::KioskSettingsServices kioskSettingsServices(KioskServices &s, bool withKioskPage)
{
    settings::KioskSettingsServices services;
    services.shell = &s.settingsShell;
    services.idleTimer = withKioskPage ? &s.pageIdleTimer : nullptr;
    services.dialogs = &s.dialogs;
    services.terminal.dispatcher = &s.paymentDispatcher;
    services.clearPictures = [&s] {
        // The page is looked up when the callback runs, so without a kiosk page it does nothing.
        if (s.page)
            s.page->pictures().clear();
    };
    services.dropPrintDesigns = [&s] {
        if (s.page && s.page->services().dropPrintDesigns)
            s.page->services().dropPrintDesigns();
    };
    services.fetchGroups = kiosk::fetchQuickGoodsGroups;
    return services;
}

QCoro::Task<> openKioskSettings(KioskServices &s, QWidget *context, bool withKioskPage)
{
    co_await settings::showKioskSettings(context, kioskSettingsServices(s, withKioskPage));
}

} // namespace brelo::app
