#pragma once
// brelo-sim's own state file: what its shop keeps across runs (SimShop::state: the API tokens it
// issued and the cash desks' machines), so a kiosk that signed in before signs in again by itself
// after the simulator restarts, as with a real server. Written whole after each change, readable
// by its owner only (it holds tokens).
#include "sim/server/simshop.h"

#include <QString>

namespace brelo::sim {

inline const QString simStateFileName = QStringLiteral("brelo-sim-state.json");

// Loads the file into the shop; true when it is missing (a first run) too. False, with *error, when
// it exists but cannot be read as a state.
bool loadSimState(SimShop &shop, const QString &path, QString *error = nullptr);
bool saveSimState(const SimShop &shop, const QString &path, QString *error = nullptr);

} // namespace brelo::sim
