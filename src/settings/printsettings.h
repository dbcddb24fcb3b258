#pragma once
// The "Print Settings" card of the kiosk settings: the goods code of a test sale, the dining halls
// (held by the server in the kiosk display settings, posted at Save), the group printing stations,
// the secondary and the receipt design, the receipt printer, and the sample data of the test print.
// Halls are edited in the section's copy of the display settings; stations, the printer name and
// the test code in the local settings at once; the design ids at Save.
#include "core/dialogpresenter.h"
#include "core/goods.h"
#include "core/localsettings.h"
#include "core/printdesign.h"
#include "kiosk/kioskdisplaysettings.h"
#include "kiosk/kioskgroup.h"
#include "settings/settingsservices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::settings {

// The two halls every kiosk offers.
inline const QString takeawayHallId = QStringLiteral("6a27179daf4e1d089b65b96a");
inline const QString mainDiningHallId = QStringLiteral("6a2717cdaf4e1d089b65b99b");

// The installed printers that may print receipts, in the service's order: a name holding (in any
// letter case) "Microsoft", "OneNote", "PDF", "Fax", "XPS" or "Print to" is a virtual printer.
QStringList receiptCapablePrinters(const QStringList &installed);

// "PrintDesignSettings/getAll": every design, in server order. None when the list could not be
// loaded (no answer, a status other than 200, a design that does not read), logged "Get All Design
// Print Exception: " for a failure; a 200 without a list is the server having none.
QCoro::Task<std::optional<std::vector<core::PrintDesign>>> fetchPrintDesignList();
// "GoodGroupAttribute/getAllCodeAtbs": the code attributes, each with the group of its "groupId";
// none on any other answer or a failure (logged "Get All Code Atbs Exception: ").
QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchCodeAttributes();
// "QuickGoodsSelection/getKioskSettings" read strictly; none when the server's record could not be
// had (the kiosk's own fetch gives the empty record then, which must never be saved back).
QCoro::Task<std::optional<kiosk::KioskDisplaySettings>> fetchStoredDisplaySettings();
// "QuickGoodsSelection/saveKioskSettings": true on HTTP 200 only; a failure is logged "Save Kiosk
// Settings Exception: ".
QCoro::Task<bool> postKioskSettings(kiosk::KioskDisplaySettings settings);

class PrintSettingsSection : public QObject {
    Q_OBJECT
public:
    PrintSettingsSection(core::LocalSettingsStore &store, core::DialogPresenter &dialogs, GroupsFetch fetchGroups,
                         std::function<QStringList()> printers, QObject *parent = nullptr);

    // Fills the section (groups, display settings, attributes once, designs, printers, the built-in
    // halls) and tells the view. Never fails. A newer load supersedes one still running.
    QCoro::Task<> loadGlobalSettingsScreen();
    // The page's Save: drops the checkout's kept designs, stores the design ids, checks the hall
    // names and the station printers ("Alarm" and false on an empty one) and posts the display
    // settings. What could not be loaded is never saved over what the server or the file holds: a
    // record that did not load is not posted, design ids are kept while the design list is missing,
    // and a message names what was not loaded (false).
    QCoro::Task<bool> savePrintSettings();

    // The view shows its loading ring until both have come.
    bool loaded() const { return designs_.has_value() && displaySettings_.has_value(); }
    // Whether the server's record and the design list were loaded (false while loading, and after
    // a failed load until the next load succeeds).
    bool displaySettingsLoaded() const { return displayLoaded_; }
    bool designListLoaded() const { return designsLoaded_; }

    const std::optional<std::vector<kiosk::KioskGroup>> &groups() const { return groups_; }
    const QStringList &printers() const { return printers_; }
    const std::optional<std::vector<core::PrintDesign>> &designs() const { return designs_; }
    std::vector<const core::PrintDesign *> designsOfKind(core::PagePrintType kind) const;
    const std::optional<core::PrintDesign> &secondaryDesign() const { return secondaryDesign_; }
    const std::optional<core::PrintDesign> &receiptDesign() const { return receiptDesign_; }
    const std::optional<kiosk::KioskDisplaySettings> &displaySettings() const { return displaySettings_; }
    // The code attributes, then the price attributes: the test print's sample values.
    const std::optional<std::vector<core::AttributeDefinition>> &attributes() const { return attributes_; }
    core::LocalSettings &settings() const { return store_.settings(); }

    // Edits. Choices by design id; an id of no listed design chooses none.
    void chooseSecondaryDesign(const QString &id);
    void chooseReceiptDesign(const QString &id);
    void setReceiptPrinter(const QString &name);
    void setTestGoodCode(const QString &code);
    void addHall();
    void setHallName(int index, const QString &name);
    void addStation();
    void setStationGroup(const core::ObjectId &station, const core::ObjectId &group, bool ticked);
    void setStationPrinter(const core::ObjectId &station, const QString &name);
    void removeStation(const core::ObjectId &station);

    // Called first at every Save (the receipt data's kept designs).
    void setDropPrintDesigns(std::function<void()> drop) { dropPrintDesigns_ = std::move(drop); }

signals:
    // The whole section is to be drawn again (a load, a hall or a station added or removed).
    void changed();

private:
    QCoro::Task<bool> alarm();

    core::LocalSettingsStore &store_;
    core::DialogPresenter &dialogs_;
    GroupsFetch fetchGroups_;
    std::function<QStringList()> installedPrinters_;
    std::function<void()> dropPrintDesigns_;
    std::optional<std::vector<kiosk::KioskGroup>> groups_;
    QStringList printers_;
    std::optional<std::vector<core::PrintDesign>> designs_;
    std::optional<core::PrintDesign> secondaryDesign_;
    std::optional<core::PrintDesign> receiptDesign_;
    std::optional<kiosk::KioskDisplaySettings> displaySettings_;
    std::optional<std::vector<core::AttributeDefinition>> attributes_;
    bool displayLoaded_ = false;
    bool designsLoaded_ = false;
    quint64 loads_ = 0;
};

} // namespace brelo::settings
