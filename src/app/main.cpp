#include "app/errorhooks.h"
#include "app/machineid.h"
#include "app/rootview.h"
#include "app/startup.h"
#include "app/windowservice.h"
#include "core/appfolder.h"
#include "core/theme.h"
#include "net/apitokenstore.h"

#include <QVBoxLayout>

using namespace brelo;

int main(int argc, char **argv)
{
    app::KioskApplication application(argc, argv);
    app::KioskWindow window;
    app::QtWindowService windowService(&window);

    app::StartupSteps steps;
    steps.resolveAppFolder = [] { core::setAppFolder(QCoreApplication::applicationDirPath()); };
    steps.machineIdentifier = [] { return app::readMachineIdentifier(); };
    steps.loadSettingsAndTheme = [] {
        core::registerAppFonts();
        core::ensureThemeLoaded(1);
        return app::StartupConnection{QStringLiteral("127.0.0.1"), QString(), QString()};
    };
    steps.window = &windowService;
    steps.installErrorHooks = [] {
        app::installFrameworkErrorHook();
        app::installUnhandledErrorHook();
    };
    // Synchronous: a small file read and one decryption, done before any request can go out; a
    // server chosen later loads its token the same way before applyServerAddress returns.
    steps.startTokenLoad = [](const QString &host, const QString &port) {
        net::installApiTokenLoader();
        net::loadApiToken(host, port);
    };
    steps.runRootView = [&window] {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new app::RootView([](std::function<void()>) { return new QWidget; },
                                            [] { return new QWidget; }));
        if (!window.isVisible())
            window.show();
    };
    app::runStartup(steps);
    return application.exec();
}
