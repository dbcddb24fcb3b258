#pragma once
// What the app makes once per run and hands to its screens: the window and its dialog presenter,
// the signed-in session, the sign-in calls, the updater, the server's events, the card-payment
// dispatcher and the REST environment. A screen takes what it uses through its constructor and
// reaches none of these through a global accessor.
#include "app/kioskframe.h"
#include "app/salewiring.h"
#include "app/settingsopener.h"
#include "app/windowservice.h"
#include "kiosk/ui/kioskexitgate.h"
#include "kiosk/ui/kioskpage.h"
#include "net/restclient.h"
#include "net/servereventhandler.h"
#include "net/signinapi.h"
#include "net/signinsession.h"
#include "net/ui/localconnectionsettings.h"
#include "net/ui/serverconnectioncontroller.h"
#include "net/updater.h"
#include "payment/paymentdispatcher.h"
#include "payment/serversources.h"
#include "settings/kioskpageidletimer.h"
#include "widgets/widgetdialogpresenter.h"

#include <memory>

namespace brelo::app {

struct KioskServices {
    KioskServices();
    ~KioskServices();
    KioskServices(const KioskServices &) = delete;
    KioskServices &operator=(const KioskServices &) = delete;

    // Points the process-wide lookups that the code under the screens still reads at these
    // services: the sale permission check (net::signedInPermissionsSource) at the session and
    // payment::paymentDispatcher() at the dispatcher below. Undone by the destructor.
    void installProcessWide();

    KioskWindow window;
    QtWindowService windowService{&window};
    // Every dialog of the app is shown over the window through this one presenter.
    widgets::WidgetDialogPresenter dialogs{&window};
    // Filled by the sign-in; the kiosk reads the desk, its warehouse, the user and the event port.
    net::SignInSession session;
    // The clock, retry delay and network access of every REST call (process-wide: each ApiClient
    // reads it when it sends).
    net::RestEnvironment &rest;
    net::ui::LanServerFinder finder;
    net::RestSignInApi signInApi;
    payment::SharedSettingsCurrency shopCurrency;
    payment::TerminalProtocols terminalProtocols;
    payment::PaymentDispatcher paymentDispatcher;
    net::SystemProcessLauncher launcher;
    net::UpdateProgress updateProgress;
    // Made once the settings store is loaded (start-up's root-view step).
    std::unique_ptr<net::ui::LocalConnectionSettings> connectionSettings;
    std::unique_ptr<net::KioskUpdater> updater;
    std::unique_ptr<net::ServerEventHandler> serverEvents;
    // The kiosk page on screen now (the frame makes it anew at each language or theme change).
    QPointer<KioskFrame> frame;
    QPointer<kiosk::ui::KioskPage> page;
    kiosk::ui::SettingsScreenState settingsState;
    // What the settings page reaches of the app: its state, and the idle timer of the page above.
    AppStateShell settingsShell;
    settings::KioskPageIdleTimer pageIdleTimer{[this] { return page.data(); }};
    // Asks for the admin password before a new version's exit question.
    std::unique_ptr<kiosk::ui::KioskExitGate> exitGate;
    // The print service and the receipts of the sale (salewiring.h).
    std::unique_ptr<SaleServices> sale;

private:
    bool installed_ = false;
};

} // namespace brelo::app
