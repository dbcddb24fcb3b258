#pragma once
// How the app opens the kiosk settings page: over the kiosk page (the admin menu's Settings, which
// stops the page's idle timer while the settings are open) and, once after the first sign-in, from
// the connection screen, with no kiosk page yet.
#include "app/appstate.h"
#include "settings/settingsservices.h"

#include <QWidget>
#include <qcorotask.h>

namespace brelo::app {

struct KioskServices;

// The app state as the settings page sees it: its language code, its theme mode, and the notice
// on which the root view and the kiosk frame draw everything again.
class AppStateShell : public settings::AppShell {
public:
    QString languageCode() const override { return appState().languageCode(); }
    void setLanguageCode(const QString &code) override { appState().setLanguageCode(code); }
    int themeMode() const override { return appState().themeMode(); }
    void notify() override { appState().notify(); }
};

// What a settings page takes from the run's services; withKioskPage: it stops the idle timer of
// the kiosk page on screen while it is open.
settings::KioskSettingsServices kioskSettingsServices(KioskServices &s, bool withKioskPage);
// The page over `context`'s window; completes when it has closed.
QCoro::Task<> openKioskSettings(KioskServices &s, QWidget *context, bool withKioskPage);

} // namespace brelo::app
