/*
 * Holds the process-wide connection state in function-local statics, each made at first use and
 * changed in place through references or setters.
 */
#include "core/connectionglobals.h"

namespace brelo::core {

ConnectionGlobals &connectionGlobals()
{
    // The lambda runs once, so the local host and standard time-outs are defaults that later
    // changes replace for every caller.
    static ConnectionGlobals globals = [] {
        ConnectionGlobals g;
        g.host = QStringLiteral("127.0.0.1");
        g.setStandardTimeouts();
        return g;
    }();
    return globals;
}

namespace {
QString &machineIdentifierValue()
{
    static QString id;
    return id;
}
bool &serverChosenValue()
{
    static bool chosen = false;
    return chosen;
}
} // namespace

const QString &machineIdentifier() { return machineIdentifierValue(); }
void setMachineIdentifier(const QString &id) { machineIdentifierValue() = id; }
bool serverChosen() { return serverChosenValue(); }
void setServerChosen(bool chosen) { serverChosenValue() = chosen; }

} // namespace brelo::core
