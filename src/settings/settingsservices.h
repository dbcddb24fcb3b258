#pragma once
// What the kiosk settings page takes from the app that opens it. The settings link the kiosk and its
// screens but not the app: the app's state (language, theme mode) and the kiosk page's idle timer
// reach the page through the two small interfaces here, which the app implements.
#include "core/dialogpresenter.h"
#include "core/localsettings.h"
#include "kiosk/kioskgroup.h"
#include "payment/ui/terminalpanelcontroller.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <qcorotask.h>
#include <vector>

namespace brelo::payment {
class SamanKishKeyStore;
}
namespace brelo::printing {
class PrintService;
}

namespace brelo::settings {

// The app shell's state as the settings page sees it: the language code of its locale, its theme
// mode, and the notification after which the whole app is drawn again (texts, direction, font).
class AppShell {
public:
    virtual ~AppShell() = default;
    virtual QString languageCode() const = 0;
    virtual void setLanguageCode(const QString &code) = 0;
    virtual int themeMode() const = 0;
    virtual void notify() = 0;
};

// The idle timer of the kiosk page the settings page was opened over. The implementation finds the
// page on screen at each call, and does nothing when there is none.
class KioskIdleTimer {
public:
    virtual ~KioskIdleTimer() = default;
    // stopOnly: the running timer is cancelled and none is started; otherwise a full new period.
    virtual void restartIdleTimer(bool stopOnly) = 0;
};

// The kiosk's quick goods groups ("QuickGoodsSelection/getAll"), sorted by name; empty on any
// failure.
using GroupsFetch = std::function<QCoro::Task<std::vector<kiosk::KioskGroup>>()>;

struct KioskSettingsServices {
    AppShell *shell = nullptr;               // required
    KioskIdleTimer *idleTimer = nullptr;     // none: opened without a kiosk page (the first sign-in)
    core::DialogPresenter *dialogs = nullptr; // none: the kit's dialogs over the page
    core::LocalSettingsStore *store = nullptr; // none: the process-wide store
    // Test prints and their preview; none: the page's own, with the preview over its window and the
    // printers of CUPS.
    const printing::PrintService *printService = nullptr;
    payment::ui::TerminalPanelServices terminal; // its dialogs none: the page's
    payment::SamanKishKeyStore *samanKey = nullptr; // none: the process-wide key store
    // Empties the kiosk's picture cache, so group pictures come afresh (none: nothing to empty).
    std::function<void()> clearPictures;
    // Drops the receipt and ticket designs the checkout keeps, so the next sale fetches the new ones.
    std::function<void()> dropPrintDesigns;
    GroupsFetch fetchGroups;             // none: the server's groups (kiosk::fetchQuickGoodsGroups)
    std::function<QStringList()> printers; // none: the printers installed on this machine
};

} // namespace brelo::settings
