#include "sim/server/simstate.h"

#include "core/localfile.h"

namespace brelo::sim {

bool loadSimState(SimShop &shop, const QString &path, QString *error)
{
    QString readError;
    const std::optional<QByteArray> bytes = core::readWholeFile(path, &readError);
    if (!bytes) {
        if (error)
            *error = readError;
        return readError.isEmpty(); // missing: nothing kept yet
    }
    QString parseError;
    const std::optional<core::Json> state = core::parseJson(*bytes, &parseError);
    if (!state || !state->is_object()) {
        if (error)
            *error = parseError.isEmpty() ? QStringLiteral("not a state object") : parseError;
        return false;
    }
    shop.restoreState(*state);
    return true;
}

bool saveSimState(const SimShop &shop, const QString &path, QString *error)
{
    return core::writeFileAtomically(path, core::safeJsonEncodeBytes(shop.state()), true, error);
}

} // namespace brelo::sim
