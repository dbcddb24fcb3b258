/*
 * Runs the preparing steps in one guard and the root view in a second, so a failure skips the
 * remaining preparations but not the view.
 */
#include "app/startup.h"

#include "app/errorhooks.h"
#include "core/connectionglobals.h"

#include <exception>

namespace brelo::app {

namespace {

// Turns whatever the step throws into a zone error log and a false result, so no exception from
// the step itself reaches the caller.
template <typename F>
bool guarded(F &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        logZoneError(QString::fromUtf8(e.what()), currentStackText());
    } catch (...) {
        logZoneError(QStringLiteral("unknown error"), currentStackText());
    }
    return false;
}

} // namespace

void runStartup(const StartupSteps &steps)
{
    guarded([&] {
        steps.resolveAppFolder();
        const QString machineId = steps.machineIdentifier();
        const StartupConnection connection = steps.loadSettingsAndTheme();
        setUpKioskWindow(*steps.window);
        steps.installErrorHooks();

        core::ConnectionGlobals &globals = core::connectionGlobals();
        globals.host = connection.serverIp;
        globals.port = connection.serverPort;
        globals.databaseName = connection.selectedDbName;
        globals.machineId = machineId;
        globals.setStandardTimeouts();

        // Comes last, once the connection globals hold the server, database, machine id and
        // timeouts.
        steps.startTokenLoad(connection.serverIp, connection.serverPort);
    });
    guarded([&] { steps.runRootView(); });
}

} // namespace brelo::app
