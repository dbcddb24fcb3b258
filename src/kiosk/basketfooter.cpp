/*
 * Turns basket changes into line tiles and carries a customer from picking goods to the review
 * screen and back to an empty basket. Basket signals are passed on as the model's own, and the
 * basket's lock stops the edits made here while a payment holds it. Showing the invoice waits for
 * the server and pending picks, then builds a checkout and a review over the same basket; when
 * that checkout completes its sale, a new header is started. Waits go through life_, so a
 * coroutine that resumes after the model has gone stops without touching members.
 */
#include "kiosk/basketfooter.h"

#include "core/applog.h"
#include "core/helpers.h"
#include "core/saledocument.h"
#include "net/serverpushlistener.h"

#include <chrono>

namespace brelo::kiosk {

using namespace std::chrono_literals;

QCoro::Task<> FooterHost::nextFrame() { co_await core::sleepFor(core::Clock::system(), 0ms); }

BasketFooterModel::BasketFooterModel(Basket &basket, PendingSaleJournal &journal, CheckoutPageHooks &page,
                                     FooterHost &host, core::DialogPresenter *presenter, FooterServices services,
                                     CheckoutServices checkoutServices, InvoiceReview::Sources reviewSources,
                                     QObject *parent)
    : QObject(parent), basket_(basket), journal_(journal), page_(page), host_(host), presenter_(presenter),
      services_(std::move(services)), checkoutServices_(std::move(checkoutServices)),
      reviewSources_(std::move(reviewSources))
{
    // Filled here because openInvoiceReview calls it without a test. The other two services may
    // stay empty and are tested where they are called.
    if (!services_.underStocktaking)
        services_.underStocktaking = [] { return net::ServerNotifiers::instance().underStocktaking(); };
    connect(&basket_, &Basket::linesChanged, this, &BasketFooterModel::tilesChanged);
    connect(&basket_, &Basket::headerChanged, this, &BasketFooterModel::headerReadyChanged);
}

// The review goes before the checkout it shows.
BasketFooterModel::~BasketFooterModel()
{
    review_.reset();
    checkout_.reset();
}

std::vector<FooterTile> BasketFooterModel::tiles() const
{
    std::vector<FooterTile> out;
    const auto &lines = basket_.lines();
    out.reserve(lines.size());
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        FooterTile tile;
        tile.lineId = it->id;
        tile.goodId = it->goodID;
        tile.name = it->good ? it->good->goodName : QStringLiteral("---");
        tile.countText = core::formatDecimal(it->count, true);
        tile.lastTouched = basket_.lastTouchedLineId() == it->id;
        out.push_back(std::move(tile));
    }
    return out;
}

QCoro::Task<> BasketFooterModel::tell(core::TextPair title, core::TextPair text, bool error)
{
    if (presenter_)
        co_await presenter_->showMessage(title.text(), text.text(), error, !error);
}

QCoro::Task<> BasketFooterModel::newSaleHeaderForFooter()
{
    if (basket_.isLocked())
        co_return;
    // An absent service, a missing value and a desk id that does not parse all end as "none". The
    // two lookups are kept apart so the message can name what is missing; with both missing, the
    // user is named.
    const std::optional<core::ObjectId> user = services_.signedInUser ? services_.signedInUser() : std::nullopt;
    const std::optional<BasketCashDesk> desk = services_.cashDesk ? services_.cashDesk() : std::nullopt;
    const std::optional<core::ObjectId> deskId = desk ? core::ObjectId::fromHex(desk->id) : std::nullopt;
    if (user && deskId) {
        basket_.startSale(core::newSaleHeader(*deskId, *user, core::ObjectId::fromHex(desk->warehouseId)));
        co_return;
    }
    basket_.startSale(basket_.saleHeader()); // the lines go; the old header stays
    // Lets the emptied basket be drawn before a dialog covers it. A false result means the model
    // went during the wait.
    const bool drawn = co_await core::guarded(life_, host_.nextFrame());
    if (!drawn)
        co_return;
    if (!user)
        co_await core::guarded(life_, tell({QStringLiteral("کاربر ناشناس!"), QStringLiteral("Anonymous User!")},
                                           {QStringLiteral("شناسه کاربر پیدا نشد!"), QStringLiteral("User Id Not Found!")}, true));
    else
        co_await core::guarded(life_, tell({QStringLiteral("صندوق نامشخص!"), QStringLiteral("Anonymous POS!")},
                                           {QStringLiteral("شناسه صندوق پیدا نشد!"), QStringLiteral("POS Id Not Found!")}, true));
}

QCoro::Task<bool> BasketFooterModel::addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group,
                                                     qint64 burstNumber)
{
    // An empty result means the model has gone, which is different from a basket that refused the
    // good; in both cases no signal is sent.
    const auto change = co_await core::guarded(life_, basket_.addGoodToBasket(std::move(good), std::move(group), burstNumber));
    if (!change || !change->changed)
        co_return false;
    emit turnInvoiceButton();
    emit scrollToItem(change->wheelItem);
    co_return true;
}

QCoro::Task<> BasketFooterModel::removeOrDecrementLine(core::ObjectId lineId)
{
    if (basket_.isLocked())
        co_return;
    const auto &lines = basket_.lines();
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const SaleDetail &l) { return l.id == lineId; });
    if (found != lines.end()) {
        // A copy, since the edit may change the vector that found points into while this coroutine
        // is suspended.
        const SaleDetail line = *found;
        // A count of 3 becomes 2, while 1 or a fraction such as 0.5 removes the line, so no line
        // is left at zero or below.
        if (line.count > 1) {
            const auto edited = co_await core::guarded(life_, basket_.editSaleDetail(line.count - 1, line));
            if (!edited)
                co_return;
        } else {
            basket_.removeLine(line.id);
        }
    }
    // Asked after the edit, because the footer may have left the screen during the wait.
    if (!host_.footerOnScreen())
        co_return;
    if (basket_.lines().empty())
        host_.hideFooter();
    else
        emit tilesChanged();
}

QCoro::Task<> BasketFooterModel::deleteSalesInvoice()
{
    if (basket_.isLocked())
        co_return;
    const bool alive = co_await core::guarded(life_, newSaleHeaderForFooter());
    if (alive && host_.footerOnScreen())
        host_.hideFooter();
}

void BasketFooterModel::setInProgress(bool on)
{
    if (inProgress_ == on)
        return;
    inProgress_ = on;
    emit inProgressChanged(on);
}

// The button turns on each press, but showingInvoice_ lets one run through at a time. The run goes
// server check, pending picks, review screen, and each step asks again whether the model and the
// footer are still there.
QCoro::Task<> BasketFooterModel::showSalesInvoice()
{
    emit turnInvoiceButton();
    if (showingInvoice_)
        co_return;
    showingInvoice_ = true;
    // Held weakly and locally: the page's body may go during a wait, and the hold must be ended
    // below even when this model has gone.
    QPointer<KioskRequestController> gate = host_.gate();
    const core::LifetimeWatch watch(life_);
    try {
        bool go = true;
        if (gate) {
            const auto reachable = co_await core::guarded(life_, gate->ensureServerReachable());
            go = reachable && *reachable;
        }
        if (go && watch.alive() && gate) {
            GoodSelectionQueue *queue = host_.selection();
            // Progress is shown just when picks are still on their way, so an already settled
            // queue causes no flicker.
            if (queue && queue->hasPendingSelections() && host_.footerOnScreen())
                setInProgress(true);
            if (queue)
                go = co_await core::guarded(life_, queue->awaitPendingRequests());
        }
        if (go && watch.alive() && host_.footerOnScreen()) {
            setInProgress(false);
            co_await core::guarded(life_, openInvoiceReview());
        }
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Kiosk Footer Show Receipt Exception: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success, an early stop or an exception alike, and placed before the alive test
    // because it uses no member.
    if (gate)
        gate->endCheckoutHold();
    if (!watch.alive())
        co_return;
    setInProgress(false);
    showingInvoice_ = false;
}

QCoro::Task<> BasketFooterModel::openInvoiceReview()
{
    if (services_.underStocktaking()) {
        co_await core::guarded(life_, tell({QStringLiteral("هشدار"), QStringLiteral("Warning")},
                                           {QStringLiteral("انبار در حال انبارگردانی میباشد"),
                                            QStringLiteral("This warehouse is under stocktaking")},
                                           true));
        co_return;
    }
    page_.restartIdleTimer();
    if (basket_.saleHeader() && !basket_.lines().empty()) {
        basket_.recalculateSaleHeader();
        // A checkout that still holds a charged sale is shown again as it stands; else a fresh one.
        if (!checkout_ || !checkout_->paymentInProgress()) {
            // The old review refers to the old checkout, so it goes before the checkout is
            // replaced.
            review_.reset();
            checkout_ = std::make_unique<CheckoutFlow>(basket_, journal_, page_, presenter_, checkoutServices_);
            // finishSale unlocks the basket before it emits this signal; newSaleHeaderForFooter
            // would return at once on a locked one.
            connect(checkout_.get(), &CheckoutFlow::saleCompleted, this,
                    [this] { core::launch(newSaleHeaderForFooter(), QStringLiteral("Kiosk Footer New Sale")); });
        }
        if (!review_)
            review_ = std::make_unique<InvoiceReview>(basket_, *checkout_, page_, reviewSources_);
        // Started without waiting, so the screen can open while its preparation runs.
        core::launch(review_->kioskScreenInit(), QStringLiteral("Kiosk Screen Init"));
        const bool alive = co_await core::guarded(life_, host_.openReviewScreen(*review_));
        if (!alive)
            co_return;
    }
    // The basket may have been emptied by a completed sale while the review was open, hence the
    // second look at its lines.
    if (basket_.lines().empty() && host_.footerOnScreen())
        host_.hideFooter();
    else
        emit tilesChanged();
}

bool BasketFooterModel::startOver()
{
    if (paymentInProgress()) {
        core::writeAppLog(QStringLiteral("Kiosk idle reset refused: a payment holds the basket."));
        return false;
    }
    // Closed before the new sale starts, so the review is not left showing a basket that is being
    // emptied.
    if (review_)
        review_->closeReviewScreen();
    core::launch(newSaleHeaderForFooter(), QStringLiteral("Kiosk Footer New Sale"));
    return true;
}

} // namespace brelo::kiosk
