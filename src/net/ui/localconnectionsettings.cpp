/*
 * Translates between the settings and token stores and the values the sign-in screen uses. The
 * three coroutines contain no co_await, so each one's store call and its return run without a
 * suspension between them.
 */
#include "net/ui/localconnectionsettings.h"

namespace brelo::net::ui {

std::vector<std::pair<QString, core::HostEntry>> LocalConnectionSettings::successfulServers() const
{
    std::vector<std::pair<QString, core::HostEntry>> servers;
    for (const auto &[key, entry] : store_.settings().successfulServers)
        servers.emplace_back(key, core::HostEntry{entry.ip, entry.port, entry.name});
    return servers;
}

void LocalConnectionSettings::setSuccessfulServer(const QString &key, const core::HostEntry &entry)
{
    // Changes the settings in memory; the callers follow it with save().
    store_.settings().successfulServers.insert(key, core::HostEntry{entry.ip, entry.port, entry.name});
}

// The strings are taken by value, so the coroutine frame owns them whatever the caller passes.
QCoro::Task<> LocalConnectionSettings::applyServerAddress(QString host, QString port)
{
    store_.applyServerAddress(nullptr, host, port);
    co_return;
}

QCoro::Task<> LocalConnectionSettings::storeApiToken(QString host, QString port, QString token)
{
    tokens_.storeApiToken(host, port, token); // a protection failure throws to the sign-in
    co_return;
}

QCoro::Task<> LocalConnectionSettings::forgetApiToken(QString host, QString port)
{
    tokens_.forgetApiToken(host, port);
    co_return;
}

} // namespace brelo::net::ui
