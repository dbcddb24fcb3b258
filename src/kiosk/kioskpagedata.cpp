/*
 * Loads the page's three records in sequence and runs the refresh that repeats such loads, with
 * callables that can be replaced and fall back to the real fetches. Each await goes through
 * core::guarded, whose empty or false result means the owner is gone, so the coroutine must then
 * leave without touching a member.
 */
#include "kiosk/kioskpagedata.h"

#include "net/sharedcalls.h"

namespace brelo::kiosk {

KioskPageData::KioskPageData(PageDataLoaders loaders, QObject *parent) : QObject(parent), loaders_(std::move(loaders))
{
    if (!loaders_.globalSettings)
        loaders_.globalSettings = net::globalSettingsCached;
    if (!loaders_.displaySettings)
        loaders_.displaySettings = fetchKioskDisplaySettings;
    if (!loaders_.attributes)
        loaders_.attributes = fetchAllAttributes;
}

QCoro::Task<> KioskPageData::load()
{
    ++running_;
    const auto settings = co_await core::guarded(life_, loaders_.globalSettings());
    if (!settings)
        co_return;
    globalSettings_ = *settings;
    const auto display = co_await core::guarded(life_, loaders_.displaySettings());
    if (!display)
        co_return;
    displaySettings_ = *display;
    // Two optionals are nested here: the outer one is empty when this object is gone, the inner
    // one when the fetch gave no list. So loaded_ can become true while attributes_ is none.
    auto attributes = co_await core::guarded(life_, loaders_.attributes());
    if (!attributes)
        co_return;
    attributes_ = std::move(*attributes);
    loaded_ = true;
    --running_;
    emit changed();
}

void KioskPageData::setGlobalSettings(core::GlobalSettings settings)
{
    globalSettings_ = std::move(settings);
    emit changed();
}

PageRefresh::PageRefresh(PageRefreshSteps steps, QObject *parent) : QObject(parent), steps_(std::move(steps))
{
    if (!steps_.fetchGlobalSettings)
        steps_.fetchGlobalSettings = net::fetchGlobalSettings;
}

QCoro::Task<> PageRefresh::reloadKioskPage()
{
    if (busy_)
        co_return;
    busy_ = true;
    // Counts the runs that start, including those that fail later; a call dropped as busy is not
    // counted.
    ++runs_;
    // Clears the flag on every way out, a throwing step included. The coroutine can outlast the
    // PageRefresh, and busy refers to its member, so the watch is asked first.
    struct ClearBusy {
        core::LifetimeWatch watch;
        bool &busy;
        ~ClearBusy()
        {
            if (watch.alive())
                busy = false;
        }
    } clear{core::LifetimeWatch(life_), busy_};
    const bool fetched = co_await core::guarded(life_, steps_.fetchGlobalSettings());
    if (!fetched)
        co_return;
    if (steps_.loadPageData) {
        const bool loaded = co_await core::guarded(life_, steps_.loadPageData());
        if (!loaded)
            co_return;
    }
    if (steps_.buildGroups) {
        const bool built = co_await core::guarded(life_, steps_.buildGroups());
        if (!built)
            co_return;
    }
    // Reached only when the steps before it ended without an exception; a failed refresh keeps the
    // cached designs.
    if (steps_.dropPrintDesigns)
        steps_.dropPrintDesigns();
}

} // namespace brelo::kiosk
