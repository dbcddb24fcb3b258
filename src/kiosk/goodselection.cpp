/*
 * Turns tile presses into basket additions, looking each good up on the server first. A press is
 * remembered until its tap, which queues a selection whose lookup starts at once; a single chain
 * then applies the selections in tap order. pending_ and generation_ group overlapping selections
 * into bursts, and finish closes a burst when its last selection ends. Checkout calls
 * awaitPendingRequests to wait for open presses and then for the chain. After dispose, suspended
 * coroutines must return without touching the queue, which is why awaits go through life_.
 */
#include "kiosk/goodselection.h"

#include "core/applog.h"
#include "core/language.h"
#include "net/firstresult.h"

namespace brelo::kiosk {

using namespace std::chrono_literals;

namespace {

const QString disposedReason = QStringLiteral("Kiosk body disposed.");

// Wraps the reply in an optional so that, under withDeadline, an empty result can mean that the
// time ran out.
QCoro::Task<std::optional<GoodLookupReply>> lookupOnce(std::optional<core::ObjectId> id, net::CancelToken cancel)
{
    co_return co_await getGoodById(id, cancel);
}

} // namespace

QCoro::Task<> SelectionHost::nextFrame() { co_await core::sleepFor(core::Clock::system(), 0ms); }

void SelectionHost::goodAdded(const core::KioskGood &, QPointF) {}

GoodSelectionQueue::GoodSelectionQueue(KioskRequestController &gate, SelectionHost &host,
                                       core::DialogPresenter *presenter, const core::Clock *clock, QObject *parent)
    : QObject(parent), gate_(&gate), host_(host), presenter_(presenter), clock_(clock ? *clock : core::Clock::system())
{
}

GoodSelectionQueue::~GoodSelectionQueue() { dispose(); }

// A good without an id is keyed by its address, so press, cancel and tap must pass the same object
// for the press to be found.
QString GoodSelectionQueue::tileKey(const core::KioskGood &good)
{
    if (good.id)
        return good.id->toHex();
    return QStringLiteral("instance-") + QString::number(quintptr(&good), 16);
}

void GoodSelectionQueue::beginTilePress(const core::KioskGood &good, QPointF position)
{
    if (disposed_)
        return;
    host_.restartIdleTimer();
    if (!gate_ || gate_->checkoutHold())
        return;
    const QString key = tileKey(good);
    // A second press on the same tile replaces the first, which is completed so that a checkout
    // already waiting for it does not hang.
    if (auto it = presses_.find(key); it != presses_.end()) {
        it->released.complete();
        presses_.erase(it);
    }
    // The group is taken at press time, so a group change before the tap does not alter the
    // selection.
    presses_.insert(key, PendingTilePress{good, host_.selectedGroup(), position, {}});
}

void GoodSelectionQueue::cancelTilePress(const core::KioskGood &good)
{
    if (auto it = presses_.find(tileKey(good)); it != presses_.end()) {
        it->released.complete();
        presses_.erase(it);
    }
}

void GoodSelectionQueue::onGoodTileTap(const core::KioskGood &good)
{
    const auto it = presses_.find(tileKey(good));
    if (it == presses_.end())
        return; // no press was taken (the checkout held the basket)
    PendingTilePress press = std::move(*it);
    presses_.erase(it);
    try {
        if (!host_.footerOnScreen())
            host_.showFooter();
        enqueueGoodSelection(press.good, press.group, press.position);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Kiosk Body Good Tap Selection Exception: ") + QString::fromUtf8(e.what()));
    }
    // Completed after the enqueue, and also after a caught exception: a waiting checkout then
    // finds the chain already running, and a failed tap cannot block it.
    press.released.complete();
}

void GoodSelectionQueue::releasePendingPresses()
{
    QHash<QString, PendingTilePress> presses = std::move(presses_);
    presses_.clear();
    for (PendingTilePress &press : presses)
        press.released.complete();
}

void GoodSelectionQueue::enqueueGoodSelection(core::KioskGood good, std::optional<KioskGroup> group, QPointF position)
{
    if (disposed_ || !gate_)
        return;
    LinkRequest link = gate_->beginRequest();
    if (link.refused())
        return;
    // Example: with generation_ at 4 and nothing pending, a tap opens burst 5; a second tap before
    // the first finishes joins burst 5, and the next tap after both are done opens burst 6.
    if (pending_ == 0)
        ++generation_; // a new burst
    ++pending_;

    QueuedSelection selection;
    selection.goodIdText = idText(good.id);
    selection.groupIdText = group ? idText(group->id) : QStringLiteral("null");
    // The task starts running here, not when the chain reaches it, so lookups overlap. It takes
    // its own copy of the good, which has to happen before the move below.
    selection.lookup = addGoodWithTimeout(good);
    selection.good = std::move(good);
    selection.group = std::move(group);
    selection.position = position;
    selection.link = std::move(link);
    selection.burst = generation_;
    queue_.push_back(std::move(selection));
    if (!chainRunning_) {
        // Set before the launch, because runChain may run straight away and clears the flag itself
        // when it ends.
        chainRunning_ = true;
        core::launch(runChain(), QStringLiteral("Kiosk Good Selection Chain"));
    }
}

QCoro::Task<GoodLookupReply> GoodSelectionQueue::addGoodWithTimeout(core::KioskGood good)
{
    net::CancelToken cancel;
    const quint64 key = ++lookupSerial_;
    lookups_.emplace(key, cancel);
    auto lookup = net::withDeadline(lookupOnce(good.id, cancel), clock_.scaled(lookupLimit));
    // Two layers of optional: the outer one is empty when life_ ended, the inner one when the
    // deadline passed.
    const auto reply = co_await core::guarded(life_, std::move(lookup));
    if (!reply)
        co_return GoodLookupReply{}; // the body ended and cancelled the lookup
    lookups_.erase(key);
    if (*reply)
        co_return **reply;
    cancel.cancel(QStringLiteral("Kiosk good request exceeded 3 seconds."));
    core::writeAppLog(QStringLiteral("Kiosk Good Selection Timeout after 3s"));
    co_return GoodLookupReply{};
}

QCoro::Task<> GoodSelectionQueue::runChain()
{
    while (!queue_.empty()) {
        QueuedSelection selection = std::move(queue_.front());
        queue_.pop_front();
        // The next selection waits for this one: if A's reply takes 2 s and B's 0.5 s, A still
        // enters the basket first. A false result means the queue has ended, so no member may be
        // touched.
        if (!co_await core::guarded(life_, selectGood(std::move(selection))))
            co_return;
    }
    chainRunning_ = false;
    if (chainIdle_) {
        // Moved out and reset before completing, so a later wait gets a fresh completion instead
        // of one already done.
        Completion<> idle = std::move(*chainIdle_);
        chainIdle_.reset();
        idle.complete();
    }
}

// While the queue lives, a selection leaves through finish, or pending_ would never return to zero
// and the burst would stay open. Once life_ has ended, it returns without calling it.
QCoro::Task<> GoodSelectionQueue::selectGood(QueuedSelection selection)
{
    const core::LifetimeWatch watch(life_);
    try {
        if (!host_.footerOnScreen()) {
            // The tap may only just have shown the footer, so it gets one turn of the event loop
            // to appear.
            if (!co_await core::guarded(life_, host_.nextFrame()))
                co_return;
            if (!host_.footerOnScreen()) {
                core::writeAppLog(QStringLiteral("Kiosk Body Add Good: Footer was not mounted after visibility changed."));
                finish(selection.burst);
                co_return;
            }
        }
        const auto reply = co_await core::guarded(life_, std::move(selection.lookup));
        if (!reply)
            co_return;
        if (reply->status == core::ApiStatus::serverException) {
            if (selection.link.lostServer() && gate_)
                co_await core::guarded(life_, gate_->showServerUnreachableDialog());
            if (!watch.alive())
                co_return;
            finish(selection.burst);
            co_return;
        }
        selection.link.reachedServer();
        if (!reply->good) {
            // A vanished good tapped five times shows one notice for the burst, not five in a row.
            const QString key = QString::number(selection.burst) + QLatin1Char(':') + selection.goodIdText;
            if (presenter_ && !notFoundShown_.contains(key)) {
                notFoundShown_.insert(key);
                co_await core::guarded(life_, presenter_->showMessage(core::pick(QStringLiteral("موجودی"), QStringLiteral("Inventory")),
                                                                      core::pick(QStringLiteral("کالا پیدا نشد"),
                                                                                 QStringLiteral("Product Not Found")),
                                                                      false, true));
                if (!watch.alive())
                    co_return;
            }
            finish(selection.burst);
            co_return;
        }
        // Checked again because the footer may have gone while the lookup was awaited.
        if (!host_.footerOnScreen()) {
            core::writeAppLog(QStringLiteral("Kiosk Body Add Good: Footer was disposed before adding the selected good."));
            finish(selection.burst);
            co_return;
        }
        const auto added = co_await core::guarded(life_, host_.addGoodToBasket(*reply->good, selection.group, selection.burst));
        if (!added)
            co_return;
        if (*added)
            host_.goodAdded(*reply->good, selection.position);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Kiosk Good Selection Exception goodId=") + selection.goodIdText
                          + QStringLiteral(" groupId=") + selection.groupIdText + QStringLiteral(": ")
                          + QString::fromUtf8(e.what()));
        if (!watch.alive())
            co_return;
    }
    finish(selection.burst);
}

// Only the burst's last selection gets past the counter. It drops the burst's notice keys, so a
// later burst can show the notice again; the colon in the prefix keeps burst 4 from matching keys
// of burst 41.
void GoodSelectionQueue::finish(qint64 burst)
{
    if (--pending_ > 0)
        return;
    pending_ = 0;
    const QString prefix = QString::number(burst) + QLatin1Char(':');
    for (auto it = notFoundShown_.begin(); it != notFoundShown_.end();)
        it = it->startsWith(prefix) ? notFoundShown_.erase(it) : std::next(it);
    if (host_.footerOnScreen())
        host_.endSelectionBurst(burst);
}

QCoro::Task<> GoodSelectionQueue::awaitPendingRequests()
{
    // Held before the presses are collected, so beginTilePress adds no more while this waits.
    if (gate_)
        gate_->holdCheckout();
    // The copies share state with the originals, so they still complete after a tap or cancel
    // erases the entry from presses_.
    std::vector<Completion<>> presses;
    for (const PendingTilePress &press : std::as_const(presses_))
        presses.push_back(press.released);
    const core::LifetimeWatch watch(life_);
    for (const Completion<> &press : presses)
        co_await press.wait();
    // Dispose also releases the presses, so the watch is asked before any member is read.
    if (!watch.alive() || !chainRunning_)
        co_return;
    if (!chainIdle_)
        chainIdle_.emplace();
    // A local copy keeps the shared state alive when runChain or dispose empties chainIdle_.
    const Completion<> idle = *chainIdle_;
    co_await idle.wait();
}

// Runs its steps once, though the destructor calls it again. Completing the presses and chainIdle_
// lets a suspended awaitPendingRequests end rather than wait forever.
void GoodSelectionQueue::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    // First: a cancelled reply may resume a lookup at once, and it must find the queue gone.
    life_.end();
    std::map<quint64, net::CancelToken> lookups = std::move(lookups_);
    lookups_.clear();
    for (auto &[key, cancel] : lookups)
        cancel.cancel(disposedReason);
    releasePendingPresses();
    if (chainIdle_) {
        Completion<> idle = std::move(*chainIdle_);
        chainIdle_.reset();
        idle.complete();
    }
}

} // namespace brelo::kiosk
