#pragma once
// The start-up sequence, one step after the other, each step a seam so the order can be checked.
#include "app/windowservice.h"
#include <QString>
#include <functional>

namespace brelo::app {

struct StartupConnection {
    QString serverIp;
    QString serverPort;
    QString selectedDbName;
};

struct StartupSteps {
    std::function<void()> resolveAppFolder;
    std::function<QString()> machineIdentifier;
    // Loads the local settings and the theme. Must not throw: an unreadable file gives the defaults
    // (and a log line), so the window never locks full screen over a start-up that cannot go on.
    std::function<StartupConnection()> loadSettingsAndTheme;
    WindowService *window = nullptr;
    std::function<void()> installErrorHooks;
    std::function<void(const QString &host, const QString &port)> startTokenLoad;
    std::function<void()> runRootView;
};

// Runs the steps. An error in any step before the root view is logged as a zone error and the root
// view still runs, so the operator never faces a blank window that cannot be closed.
void runStartup(const StartupSteps &steps);

} // namespace brelo::app
