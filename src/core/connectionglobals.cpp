#include "core/connectionglobals.h"

namespace brelo::core {

ConnectionGlobals &connectionGlobals()
{
    static ConnectionGlobals globals = [] {
        ConnectionGlobals g;
        g.host = QStringLiteral("127.0.0.1");
        g.setStandardTimeouts();
        return g;
    }();
    return globals;
}

} // namespace brelo::core
