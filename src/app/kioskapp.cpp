/*
 * Wires the client together and starts it. startKioskApp fills the start-up steps with lambdas and
 * passes them to runStartup; the root-view step makes the updater, the exit gate and the
 * server-event handler, then gives RootView one factory for the connection screen and one for the
 * kiosk frame. The lambdas share a single KioskServices by reference, which works because it is
 * never destroyed. A server event travels from the push listener through the frame to
 * handleServerEvent, which lets the shared handler finish before it tells the page.
 */
#include "app/kioskapp.h"

#include "app/appstate.h"
#include "app/errorhooks.h"
#include "app/kioskframe.h"
#include "app/kioskservices.h"
#include "app/machineid.h"
#include "app/rootview.h"
#include "app/salewiring.h"
#include "app/settingsopener.h"
#include "app/startup.h"
#include "app/windowservice.h"
#include "core/appfolder.h"
#include "core/connectionglobals.h"
#include "core/applog.h"
#include "core/lifetime.h"
#include "core/localfile.h"
#include "core/localsettings.h"
#include "core/theme.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/ui/kioskpage.h"
#include "net/apitokenstore.h"
#include "net/servereventhandler.h"
#include "net/sharedcalls.h"
#include "net/updater.h"
#include "net/ui/serverconnectionscreen.h"
#include "payment/paymentterminalstore.h"
#include "payment/samankishkey.h"
#include "widgets/columnconfigstore.h"
#include "widgets/touchkeyboardstate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace brelo::app {

namespace {

// Tells once when a widget has painted.
class FirstPaintWatch : public QObject {
public:
    // The watch is made a child of the widget it watches, so the two are deleted together and the
    // caller need not keep a pointer.
    FirstPaintWatch(QWidget *widget, std::function<void()> callback) : QObject(widget), callback_(std::move(callback))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && callback_) {
            // Taken out and cleared before it is used, so later paints find nothing to call. The
            // explicit nullptr is needed because a moved-from std::function is not guaranteed to
            // be empty.
            auto callback = std::move(callback_);
            callback_ = nullptr;
            // The filter sees the paint event before the widget does. Queuing puts the callback on
            // a later turn of the event loop, after this paint has been carried out.
            QMetaObject::invokeMethod(this, [callback] { callback(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> callback_;
};

// Ends the event loop only: application.exec() in main then returns this code and main returns it
// to the system. Without a running loop the call has no effect.
void exitProcess(int code) { QCoreApplication::exit(code); }

// What the kiosk page takes from the signed-in session and the app: the one place they are filled.
kiosk::ui::KioskPageServices kioskPageServices(KioskServices &s, QPointer<KioskFrame> frame)
{
    kiosk::ui::KioskPageServices services;
    services.dialogs = &s.dialogs;
    // The session is read at each call and not copied while wiring, so the page gets the desk and
    // warehouse that hold at that moment.
    services.cashDesk = [&s]() -> std::optional<kiosk::BasketCashDesk> {
        const auto &desk = s.session.cashDesk();
        if (!desk)
            return std::nullopt;
        // The session's warehouse comes first; the desk's own is used only when the session names
        // none.
        return kiosk::BasketCashDesk{desk->id, s.session.warehouseId().value_or(desk->warehouseID)};
    };
    services.user = [&s]() -> std::optional<kiosk::ui::KioskUser> {
        const auto &user = s.session.user();
        // A user whose id fromHex does not accept is reported as no user, just as when nobody is
        // signed in.
        const auto id = user ? core::ObjectId::fromHex(user->id) : std::nullopt;
        if (!id)
            return std::nullopt;
        return kiosk::ui::KioskUser{*id, user->name};
    };
    services.openSettings = [&s](QWidget *context) { return openKioskSettings(s, context, true); };
    // The guarded pointer makes the request do nothing once the frame is deleted, or when the page
    // was made under a parent that is no KioskFrame.
    services.exitApplication = [frame]() -> QCoro::Task<> {
        if (frame)
            co_await frame->confirmExitApplication();
    };
    services.settingsState = &s.settingsState;
    addSaleServices(s, services);
    return services;
}

// The frame's reaction to a server event: the shared holders first, then what the page shows.
QCoro::Task<> handleServerEvent(KioskServices &s, net::ServerEventKind kind)
{
    // The page is looked up after this wait, not before: a language or theme change may have
    // replaced it meanwhile, and the guarded pointer then gives the new page, or null when there
    // is none.
    co_await s.serverEvents->handle(kind);
    if (s.page)
        s.page->serverEventHandled(kind);
}

// Shown while the kiosk frame is: the store information, the shop-wide settings, the bank list.
QCoro::Task<> loadShopData()
{
    // The loads run one after another, and an exception from one leaves those after it undone.
    co_await net::fetchSalesroomInfo();
    co_await net::fetchGlobalSettings();
    co_await net::reloadBankList();
}

} // namespace

QStringList savedFileNames()
{
    return {core::localSettingsFileName,
            core::themeFileName,
            payment::PaymentTerminalStore::fileName,
            payment::SamanKishKeyStore::fileName,
            widgets::DataGridColumnConfigStore::fileName,
            QString::fromLatin1(widgets::touchKeyboardStateFileName),
            machineIdentifierFileName,
            net::updatePackageName,
            kiosk::pendingSaleJournalFileName};
}

void startKioskApp(const KioskAppOptions &options)
{
    // Because its destructor never runs, the process-wide lookups set by installProcessWide stay
    // valid to the end. A second call of this function would get the same object again.
    static KioskServices *services = new KioskServices; // lives for the run
    KioskServices &s = *services;
    s.installProcessWide();

    StartupSteps steps;
    steps.resolveAppFolder = [] {
        // Set before the cleanup, which reads the folder back through core::appFolder().
        core::setAppFolder(QCoreApplication::applicationDirPath());
        for (const QString &name : core::removeUnfinishedSaves(core::appFolder().path(), savedFileNames()))
            core::writeAppLog(QStringLiteral("Unfinished save removed: ") + name);
    };
    steps.machineIdentifier = [] {
        const QString id = readMachineIdentifier();
        core::setMachineIdentifier(id);
        return id;
    };
    steps.loadSettingsAndTheme = [] {
        core::registerAppFonts();
        core::setThemeModeResetHook([] { resetThemeMode(appState()); });
        const core::LocalSettings &settings = core::localSettings(); // loads once; defaults on any failure
        // Stored without a notify, since the root view that would rebuild on it is made only in a
        // later step.
        appState().setLanguageCode(settings.languageCode);
        return StartupConnection{settings.serverIp, settings.serverPort, settings.selectedDbName};
    };
    steps.window = &s.windowService;
    steps.installErrorHooks = [] {
        installFrameworkErrorHook();
        installUnhandledErrorHook();
    };
    steps.startTokenLoad = [](const QString &host, const QString &port) {
        net::installApiTokenLoader(); // a server chosen later brings its own token
        net::loadApiToken(host, port);
    };
    steps.runRootView = [&s, options] {
        s.connectionSettings =
            std::make_unique<net::ui::LocalConnectionSettings>(core::localSettingsStore(), net::apiTokenStore());
        net::UpdaterContext update;
        update.launcher = &s.launcher;
        update.presenter = &s.dialogs;
        update.screenShown = [&s] { return s.window.isVisible(); };
        update.exitProcess = exitProcess;
        update.progress = &s.updateProgress;
        s.updater = std::make_unique<net::KioskUpdater>(update);
        net::ServerEventReactions reactions = net::sharedHolderReactions();
        // Starts from the shared reactions and adds what needs this run's services: the payment
        // dispatcher, the dialogs, the exit and the gate.
        reactions.dropDispatcherSettings = [&s] { s.paymentDispatcher.dropCachedSettings(); };
        reactions.presenter = &s.dialogs;
        reactions.exitApplication = [&s] {
            // The answer to a new version's exit question: the event channel goes first.
            if (s.frame && s.frame->pushListener())
                s.frame->pushListener()->close();
            exitProcess(0);
        };
        kiosk::ui::KioskExitGate::Services gate;
        gate.context = [&s]() -> QWidget * { return &s.window; };
        gate.dialogs = &s.dialogs;
        // Asked at the time of the question, so a sale begun after start-up counts too. The other
        // half is the paymentFinished connection in the page factory, which lets a waiting
        // question go on.
        gate.paymentInProgress = [&s] { return saleHoldsApp(s); };
        // The gate is made before the event handler because the reactions handed to that handler
        // carry a raw pointer to it.
        s.exitGate = std::make_unique<kiosk::ui::KioskExitGate>(gate);
        reactions.exitGate = s.exitGate.get();
        s.serverEvents = std::make_unique<net::ServerEventHandler>(reactions);
        // Options are captured by value: a factory may be called after startKioskApp has returned,
        // when the caller's object, perhaps the default temporary, is gone.
        auto makeScreen = [&s, options](std::function<void()> onConnected) -> QWidget * {
            net::ui::ConnectionScreenServices services;
            services.finder = &s.finder;
            services.api = &s.signInApi;
            services.runKioskUpdater = [&s] { return s.updater->runKioskUpdater(); };
            services.updateProgress = &s.updateProgress;
            services.settings = s.connectionSettings.get();
            services.session = &s.session;
            // Once after the first sign-in, before there is a kiosk page.
            services.openKioskSettings = [&s] { return openKioskSettings(s, &s.window, false); };
            // The screen shows the kit's dialogs itself and waits on them its own way.
            services.exitProcess = exitProcess;
            auto *screen = new net::ui::ServerConnectionScreen(services, std::move(onConnected));
            screen->setAutoStart(options.startDiscovery);
            if (options.onFirstFrame)
                new FirstPaintWatch(screen, options.onFirstFrame);
            return screen;
        };
        auto makeFrame = [&s]() -> QWidget * {
            auto listener = [&s](QObject *parent) {
                net::PushListenerOptions options;
                // Host and port are functions, so they are read when the listener asks: the host
                // from the local settings, the port from the session that the sign-in filled.
                options.host = [] { return core::localSettings().serverIp; };
                options.port = [&s] { return s.session.pushPort(); };
                options.presenter = &s.dialogs;
                options.contextShown = [&s] { return s.window.isVisible(); };
                return new net::ServerPushListener(options, parent);
            };
            auto page = [&s](QWidget *parent) -> QWidget * {
                // The frame calls this factory from its own constructor, when s.frame is not yet
                // assigned, so the frame is taken from the parent. It runs again at each rebuild;
                // s.page then moves to the new page while the old one still waits for its
                // deletion.
                s.page = new kiosk::ui::KioskPage(kioskPageServices(s, qobject_cast<KioskFrame *>(parent)), parent);
                // A new version's exit question waits for the payment that ran when it came.
                QObject::connect(s.page, &kiosk::ui::KioskPage::paymentFinished, s.page, [&s] {
                    core::launch(s.serverEvents->paymentFinished(), QStringLiteral("Server Event"));
                });
                lookAtPendingSalesOnce(s, *s.page);
                return s.page;
            };
            s.frame = new KioskFrame(page, &s.dialogs, exitProcess, listener,
                                     [&s](net::ServerEventKind kind) {
                                         core::launch(handleServerEvent(s, kind), QStringLiteral("Server Event"));
                                     },
                                     loadShopData);
            return s.frame;
        };
        auto *layout = new QVBoxLayout(&s.window);
        layout->setContentsMargins(0, 0, 0, 0);
        // RootView is made without a parent; adding it to the layout makes it a child of the
        // window, which owns it from then on.
        layout->addWidget(new RootView(makeScreen, makeFrame));
        // The window is shown only once the root view is in it, so it does not come up empty; one
        // that is already visible is left alone.
        if (!s.window.isVisible())
            s.window.show();
    };
    runStartup(steps);
}

} // namespace brelo::app
