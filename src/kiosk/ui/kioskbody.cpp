/*
 * Joins the page data, the group selection and the good-selection queue to the goods grid. Presses
 * and taps on the grid go to the queue, which calls back through SelectionHost to fill the basket
 * and show the flying picture; a chosen group comes back through GroupSelectionHost with its
 * goods. Both work through one shared request gate. The visible view is derived in one place from
 * whether the page data are ready, so goods and page data may arrive in either order.
 */
#include "kiosk/ui/kioskbody.h"

#include "core/localsettings.h"
#include "core/theme.h"
#include "kiosk/quickgoods.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/kioskpage.h"
#include "widgets/progressring.h"
#include "widgets/widgetstyle.h"
#include "widgets/windowchangerefresh.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::kiosk::ui {

namespace {

// The ring above "Initializing Settings..." (one text for both languages, left to right).
QWidget *makeLoadingView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("kioskBodyLoading"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(16);
    // This stretch and the equal one after the text keep ring and text in the middle of the
    // height.
    column->addStretch(1);
    auto *ring = new widgets::ProgressRing(view, 4.5);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    auto *text = widgets::plainLabel(QStringLiteral("Initializing Settings..."), core::primaryTextStyle(), view, false);
    text->setObjectName(QStringLiteral("initializingSettings"));
    text->setLayoutDirection(Qt::LeftToRight);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

} // namespace

KioskBody::KioskBody(KioskPage &page, Basket &basket, FooterVisibility &footer, QWidget *parent)
    : QWidget(parent), page_(page), basket_(&basket), footer_(footer)
{
    setObjectName(QStringLiteral("kioskBody"));
    const KioskPageServices &services = page.services();
    // Made first, because the queue and the group selection are each given a reference to it.
    gate_ = std::make_unique<KioskRequestController>(services.dialogs, services.connectionCheck);
    queue_ = std::make_unique<GoodSelectionQueue>(*gate_, *this, services.dialogs, &page.clock());
    groups_ = std::make_unique<GroupSelection>(*gate_, *this, &page.clock());
    data_ = new KioskPageData({}, this);

    stack_ = new QStackedLayout(this);
    // This margin of 6 is subtracted again in the grid's insets below, as it already holds the
    // grid off the body's edges. Change the two together.
    stack_->setContentsMargins(6, 6, 6, 6);
    loadingView_ = makeLoadingView(this);
    stack_->addWidget(loadingView_);
    KioskGoodsGrid::Handlers handlers;
    handlers.press = [this](const core::KioskGood &good, QPointF at) { queue_->beginTilePress(good, at); };
    handlers.cancel = [this](const core::KioskGood &good) { queue_->cancelTilePress(good); };
    handlers.tap = [this](const core::KioskGood &good) { queue_->onGoodTileTap(good); };
    grid_ = new KioskGoodsGrid(page.pictures(), handlers, this);
    grid_->setColumns(gridColumns(core::localSettings().numberOfColumns));
    // The header band lies over the body's top, the footer over its bottom.
    grid_->setInsets(KioskLayout::headerHeight - KioskLayout::bodyTop - 6, FooterVisibility::footerHeight - 6);
    stack_->addWidget(grid_);
    connect(data_, &KioskPageData::changed, this, &KioskBody::refreshView);
    // Shows the right view at once instead of waiting for the first change signal.
    refreshView();

    // Window changes (size, state, screen): one rebuild 100 ms after the last, presses let go.
    widgets::WindowChangeRefresh::Hooks hooks;
    // The watch is captured by value, so stillShown can be asked without touching the body. The
    // other hooks use the body itself.
    const core::LifetimeWatch watch(life_);
    hooks.stillShown = [watch] { return watch.alive(); };
    hooks.scrollView = [this]() -> QAbstractScrollArea * { return grid_; };
    hooks.completePendingWaits = [this] { queue_->releasePendingPresses(); };
    hooks.rebuild = [this] { grid_->rebuild(); };
    windowWatch_ = new widgets::WindowChangeRefresh(window(), hooks, this);

    // Started last, when the views and the change connection are in place to receive the result.
    core::launch(data_->load(), QStringLiteral("Kiosk Body Load Page Data"));
}

KioskBody::~KioskBody()
{
    // Ended first, so that work awaited through core::guarded does not carry on in a body being
    // torn down.
    life_.end();
    // As a child widget's helper it would otherwise be deleted by the base class, after the queue
    // and the other members its hooks use are gone.
    delete windowWatch_; // the window listener goes first
    windowWatch_ = nullptr;
    gate_->dispose();
    groups_->dispose();
    queue_->dispose();
}

bool KioskBody::showsLoading() const { return stack_->currentWidget() == loadingView_; }

void KioskBody::refreshView()
{
    // The settings are dereferenced here, so they may be touched only once the data are ready. The
    // grid gets the address of goods_, not a copy.
    if (data_->ready()) {
        grid_->setGoods(&goods_, data_->displaySettings(), data_->globalSettings()->priceType,
                        [this](const core::KioskGood &good) { return pictureUrl(good); });
        stack_->setCurrentWidget(grid_);
    } else {
        stack_->setCurrentWidget(loadingView_);
    }
}

QString KioskBody::pictureUrl(const core::KioskGood &good) const { return kioskGoodImageUrl(good.id, false); }

void KioskBody::showGroupGoods(std::optional<KioskGroup> group, std::vector<core::KioskGood> goods)
{
    // Goods that come before the page data are kept here while the loading view stays; the data's
    // change signal then brings them into the grid.
    selectedGroup_ = std::move(group);
    goods_ = std::move(goods);
    refreshView();
}

void KioskBody::goodsShown(std::function<bool()> current)
{
    QPointer<KioskGoodsGrid> grid(grid_);
    // Waits for the next pass of the event loop and asks current() only then, so a selection that
    // is out of date by that time starts no motion. The timer's context object drops the call if
    // the body is deleted first.
    QTimer::singleShot(0, this, [grid, current = std::move(current)] {
        if (grid && current())
            grid->playIntroMotion();
    });
}

void KioskBody::restartIdleTimer() { page_.restartIdleTimer(); }

bool KioskBody::footerOnScreen() const { return footer_.visible(); }

void KioskBody::showFooter() { footer_.showFooter(); }

QCoro::Task<bool> KioskBody::addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group, qint64 burstNumber)
{
    // The basket is not owned here and may have been deleted; the QPointer is then null and the
    // good counts as not added.
    if (!basket_)
        co_return false;
    // An empty result means the body ended during the wait, so nothing of it may be used after
    // that.
    const auto change = co_await core::guarded(life_, basket_->addGoodToBasket(std::move(good), std::move(group), burstNumber));
    if (!change)
        co_return false;
    // The signal goes out before the caller learns the result, and only for a real change.
    if (change->changed)
        emit basketChanged(change->wheelItem);
    co_return change->changed;
}

void KioskBody::endSelectionBurst(qint64 burstNumber)
{
    if (basket_)
        basket_->endSelectionBurst(burstNumber);
}

void KioskBody::goodAdded(const core::KioskGood &good, QPointF pressPosition)
{
    page_.flyGoodToFooter(pressPosition, pictureUrl(good));
}

} // namespace brelo::kiosk::ui
