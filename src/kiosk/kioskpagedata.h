#pragma once
// What the kiosk body reads before it shows goods: the shop-wide settings, the kiosk display
// settings and every goods attribute, loaded one after the other (each with its own fallback), and
// the page refresh that loads them again with the groups.
#include "core/globalsettings.h"
#include "core/goods.h"
#include "core/lifetime.h"
#include "kiosk/kioskdisplaysettings.h"

#include <QObject>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

struct PageDataLoaders {
    std::function<QCoro::Task<core::GlobalSettings>()> globalSettings;  // default net::globalSettingsCached
    std::function<QCoro::Task<KioskDisplaySettings>()> displaySettings; // default fetchKioskDisplaySettings
    std::function<QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>>()> attributes; // default fetchAllAttributes
};

class KioskPageData : public QObject {
    Q_OBJECT
public:
    explicit KioskPageData(PageDataLoaders loaders = {}, QObject *parent = nullptr);

    // The three loads, strictly in order, each stored as it arrives; then loaded. Never fails.
    QCoro::Task<> load();

    bool loaded() const { return loaded_; }
    // What the body waits for before it shows the grid: a first load done with both settings.
    bool ready() const { return loaded_ && globalSettings_ && displaySettings_; }
    int loadsRunning() const { return running_; }

    const std::optional<core::GlobalSettings> &globalSettings() const { return globalSettings_; }
    const std::optional<KioskDisplaySettings> &displaySettings() const { return displaySettings_; }
    const std::optional<std::vector<core::AttributeDefinition>> &attributeDefinitions() const { return attributes_; }
    // The shop-wide settings changed on the server and the shared holder has the new record.
    void setGlobalSettings(core::GlobalSettings settings);

signals:
    void changed();

private:
    core::Lifetime life_;
    PageDataLoaders loaders_;
    std::optional<core::GlobalSettings> globalSettings_;
    std::optional<KioskDisplaySettings> displaySettings_;
    std::optional<std::vector<core::AttributeDefinition>> attributes_;
    bool loaded_ = false;
    int running_ = 0;
};

// The page refresh (the admin menu's Refresh and F5): the shop-wide settings afresh, the page data,
// the groups and their goods, and the print designs the checkout keeps dropped. One at a time; a
// refresh asked while one runs is dropped.
struct PageRefreshSteps {
    std::function<QCoro::Task<>()> fetchGlobalSettings; // default net::fetchGlobalSettings
    std::function<QCoro::Task<>()> loadPageData;        // the body's load, when the body is on screen
    std::function<QCoro::Task<>()> buildGroups;          // the strip's buildKioskGroupsAndGoods
    std::function<void()> dropPrintDesigns;              // the checkout's cached designs
};

class PageRefresh : public QObject {
    Q_OBJECT
public:
    explicit PageRefresh(PageRefreshSteps steps, QObject *parent = nullptr);
    // A failure of a step clears the busy flag and is passed on.
    QCoro::Task<> reloadKioskPage();
    bool busy() const { return busy_; }
    int refreshesRun() const { return runs_; }

private:
    core::Lifetime life_;
    PageRefreshSteps steps_;
    bool busy_ = false;
    int runs_ = 0;
};

} // namespace brelo::kiosk
