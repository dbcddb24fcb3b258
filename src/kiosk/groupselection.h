#pragma once
// Choosing a goods group: the header band's strip (the groups, which one is selected, the first
// selection of the middle group) and the body's selection (its goods request, which a newer
// selection supersedes and which is abandoned after 3 seconds as a lost server link).
#include "core/clock.h"
#include "core/goods.h"
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "kiosk/kioskgroup.h"
#include "kiosk/kioskrequestcontroller.h"
#include "kiosk/motion.h"
#include "net/restclient.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <span>
#include <vector>

namespace brelo::kiosk {

// What the body's selection needs of the body around it.
class GroupSelectionHost {
public:
    virtual ~GroupSelectionHost() = default;
    // The attribute definitions of the page data; none when they failed to load.
    virtual const std::optional<std::vector<core::AttributeDefinition>> &attributeDefinitions() const = 0;
    // The page data load (settings, display settings, attributes), run again when the definitions
    // are missing.
    virtual QCoro::Task<> loadPageData() = 0;
    // The grid shows these goods of `group` (an empty list: an empty grid).
    virtual void showGroupGoods(std::optional<KioskGroup> group, std::vector<core::KioskGood> goods) = 0;
    // After the goods are shown: the grid's intro motion, run after the next frame while `current`
    // still says so.
    virtual void goodsShown(std::function<bool()> current) { (void)current; }
};

// The fetch of one group's goods; default fetchQuickGoods.
using QuickGoodsFetch = std::function<QCoro::Task<std::vector<core::Json>>(core::ObjectId, net::CancelToken)>;

class GroupSelection : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds requestLimit{3000};

    // `clock` scales the 3 s limit (tests); the system clock when null.
    GroupSelection(KioskRequestController &gate, GroupSelectionHost &host, const core::Clock *clock = nullptr,
                   QuickGoodsFetch fetch = {}, QObject *parent = nullptr);
    ~GroupSelection() override;

    // Loads and shows the group's goods; a newer call supersedes this one (its request cancelled
    // with "Superseded by a newer kiosk group selection."). Never fails.
    QCoro::Task<> selectKioskGroup(KioskGroup group);
    // The body's end: the request in flight is cancelled ("Kiosk body disposed."), nothing is shown.
    void dispose();

    quint64 serial() const { return serial_; }
    bool requestInFlight() const { return request_.has_value(); }

private:
    core::Lifetime life_;
    QPointer<KioskRequestController> gate_;
    GroupSelectionHost &host_;
    const core::Clock &clock_;
    QuickGoodsFetch fetch_;
    quint64 serial_ = 0;
    std::optional<std::pair<quint64, net::CancelToken>> request_;
    quint64 requestSerial_ = 0;
    bool disposed_ = false;
};

// A scroll of the strip to a group's tile: its cubic curve and length.
struct StripScroll {
    int position = 0; // the strip position of the tile (scroll offset = position × tile extent)
    QEasingCurve curve;
    std::chrono::milliseconds duration{0};
};

// What the strip needs of the band around it.
class GroupStripHost {
public:
    virtual ~GroupStripHost() = default;
    // Empties the picture cache (stored and loading), so pictures come afresh.
    virtual void clearPictures() = 0;
    virtual QCoro::Task<std::vector<KioskGroup>> fetchGroups() = 0;
    virtual core::LocalSettings &settings() = 0;
    virtual bool saveSettings() = 0;
    // The strip is built afresh at its start position from groups() and selectedGroupId().
    virtual void stripChanged() = 0;
    virtual QCoro::Task<> nextFrame();
    // Whether the strip has a scroll position (it is laid out).
    virtual bool stripHasScroll() const = 0;
    // Scrolls the strip; the task ends with the motion.
    virtual QCoro::Task<> scrollStrip(StripScroll scroll) = 0;
    // The body is on screen and its link is recovering: taps on groups do nothing.
    virtual bool bodyRecovering() const = 0;
    // The body's selectKioskGroup, when the body is on screen.
    virtual QCoro::Task<> selectInBody(KioskGroup group) = 0;
};

class GroupStrip : public QObject {
    Q_OBJECT
public:
    GroupStrip(GroupStripHost &host, const core::Clock *clock = nullptr, QObject *parent = nullptr);
    ~GroupStrip() override;

    // Loads the groups, filters them by the settings, rebuilds the strip, and after the next frame
    // scrolls to the middle group and selects it a second later. Returns once the strip is filled
    // and that selection is scheduled.
    QCoro::Task<> buildKioskGroupsAndGoods();
    // A tap on a group's tile.
    QCoro::Task<> onGroupTileTap(KioskGroup group);

    // None until the first load has come.
    const std::optional<std::vector<KioskGroup>> &groups() const { return groups_; }
    const std::optional<core::ObjectId> &selectedGroupId() const { return selectedGroupId_; }
    quint64 loadSerial() const { return loadSerial_; }

    // Strip position i shows the group at sorted position count − 1 − i.
    int stripPosition(int sortedIndex) const;
    std::optional<int> sortedIndexOf(const std::optional<core::ObjectId> &id) const;

signals:
    void selectionChanged();

private:
    QCoro::Task<> selectMiddleLater(quint64 serial, KioskGroup middle);

    core::Lifetime life_;
    GroupStripHost &host_;
    const core::Clock &clock_;
    std::optional<std::vector<KioskGroup>> groups_;
    std::optional<core::ObjectId> selectedGroupId_;
    quint64 loadSerial_ = 0;
};

} // namespace brelo::kiosk
