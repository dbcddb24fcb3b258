#pragma once
// The kiosk's goods area: it loads the page data, shows "Initializing Settings..." until they are
// there and then the goods grid, holds the server-link gate, the group selection and the
// good-selection queue, and puts a tapped good into the basket of the sale being built.
#include "kiosk/basket.h"
#include "kiosk/goodselection.h"
#include "kiosk/groupselection.h"
#include "kiosk/kioskpagedata.h"
#include "kiosk/kioskrequestcontroller.h"
#include "kiosk/picturecache.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace brelo::widgets {
class WindowChangeRefresh;
}

namespace brelo::kiosk::ui {

class KioskGoodsGrid;
class KioskPage;
class FooterVisibility;

class KioskBody : public QWidget, public SelectionHost, public GroupSelectionHost {
    Q_OBJECT
public:
    // The body of `page`'s layout: it fills `basket` and shows the footer through `footer`.
    KioskBody(KioskPage &page, Basket &basket, FooterVisibility &footer, QWidget *parent = nullptr);
    // The body's end: the recovery waiters get false, the group request and the good lookups are
    // cancelled ("Kiosk body disposed."), every pressed tile is let go.
    ~KioskBody() override;

    KioskRequestController &gate() { return *gate_; }
    GoodSelectionQueue &selection() { return *queue_; }
    GroupSelection &groupSelection() { return *groups_; }
    KioskPageData &pageData() { return *data_; }
    KioskGoodsGrid *grid() const { return grid_; }
    // The loading view shows until the page data are there.
    bool showsLoading() const;
    const std::vector<core::KioskGood> &goods() const { return goods_; }

    // The group's goods (a tap on its tile, or the strip's first selection).
    QCoro::Task<> selectKioskGroup(KioskGroup group) { return groups_->selectKioskGroup(std::move(group)); }
    QCoro::Task<> loadKioskPageData() { return data_->load(); }

    // SelectionHost
    void restartIdleTimer() override;
    std::optional<KioskGroup> selectedGroup() const override { return selectedGroup_; }
    bool footerOnScreen() const override;
    void showFooter() override;
    QCoro::Task<bool> addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group,
                                      qint64 burstNumber) override;
    void endSelectionBurst(qint64 burstNumber) override;
    void goodAdded(const core::KioskGood &good, QPointF pressPosition) override;

    // GroupSelectionHost
    const std::optional<std::vector<core::AttributeDefinition>> &attributeDefinitions() const override
    {
        return data_->attributeDefinitions();
    }
    QCoro::Task<> loadPageData() override { return data_->load(); }
    void showGroupGoods(std::optional<KioskGroup> group, std::vector<core::KioskGood> goods) override;
    void goodsShown(std::function<bool()> current) override;

signals:
    // A tapped good changed the basket: a new line or one more of a line (newest line first).
    void basketChanged(int wheelItem);

private:
    void refreshView();
    QString pictureUrl(const core::KioskGood &good) const;

    core::Lifetime life_;
    KioskPage &page_;
    QPointer<Basket> basket_;
    FooterVisibility &footer_;
    std::unique_ptr<KioskRequestController> gate_;
    std::unique_ptr<GoodSelectionQueue> queue_;
    std::unique_ptr<GroupSelection> groups_;
    KioskPageData *data_;
    std::optional<KioskGroup> selectedGroup_;
    std::vector<core::KioskGood> goods_;
    QStackedLayout *stack_;
    QWidget *loadingView_;
    KioskGoodsGrid *grid_;
    widgets::WindowChangeRefresh *windowWatch_ = nullptr;
};

} // namespace brelo::kiosk::ui
