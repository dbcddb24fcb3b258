#pragma once
#include <QString>
#include <chrono>
#include <optional>

namespace brelo::core {

// The connection state every REST call reads: where the server is, which database, who we are, and
// the time-outs (unset means no limit).
struct ConnectionGlobals {
    QString host;
    QString port;
    QString databaseName;
    QString machineId;
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    QString apiToken; // in memory only

    void setStandardTimeouts()
    {
        using namespace std::chrono_literals;
        connectTimeout = 8s;
        sendTimeout = 15s;
        receiveTimeout = 20s;
    }
    void clearTimeouts()
    {
        connectTimeout.reset();
        sendTimeout.reset();
        receiveTimeout.reset();
    }
};

ConnectionGlobals &connectionGlobals();

// The text identifying this machine, obtained once at start-up ("" when none was obtained).
const QString &machineIdentifier();
void setMachineIdentifier(const QString &id);

// Set once a server has been chosen (by hand or by discovery); the sign-in gate follows it.
bool serverChosen();
void setServerChosen(bool chosen);

} // namespace brelo::core
