/*
 * Decides whether a request may go to the server, from a three-state link: online lets all
 * through, offline lets one through as the recovery, recovering refuses the rest. beginRequest
 * hands out a permit, and the permit's report, or its end without one, moves the state and settles
 * the Completion that ensureServerReachable callers wait on. State changes come before the waiters
 * are told, so they find the new state. The notice has its own latch, apart from the link state.
 */
#include "kiosk/kioskrequestcontroller.h"

#include "core/applog.h"
#include "net/connectioncheck.h"

namespace brelo::kiosk {

// Only the permit that owns a recovery starts unsettled; for the others release(), and so the
// destructor, does nothing.
LinkRequest::LinkRequest(KioskRequestController *gate, RequestOutcome outcome, quint64 recovery)
    : gate_(gate), outcome_(outcome), recovery_(recovery), settled_(outcome != RequestOutcome::goAndRecover)
{
}

LinkRequest::LinkRequest(LinkRequest &&other) noexcept
    : gate_(std::move(other.gate_)), outcome_(other.outcome_), recovery_(other.recovery_), settled_(other.settled_)
{
    // The emptied permit must count as settled, or its destructor would fail the recovery that has
    // just moved on.
    other.gate_.clear();
    other.outcome_ = RequestOutcome::refused;
    other.settled_ = true;
}

LinkRequest &LinkRequest::operator=(LinkRequest &&other) noexcept
{
    if (this != &other) {
        // Gives up a recovery this permit still owns before its serial is overwritten. The right
        // side is evaluated earlier, so assigning a new beginRequest() to such a permit brings a
        // refusal.
        release();
        gate_ = std::move(other.gate_);
        outcome_ = other.outcome_;
        recovery_ = other.recovery_;
        settled_ = other.settled_;
        other.gate_.clear();
        other.outcome_ = RequestOutcome::refused;
        other.settled_ = true;
    }
    return *this;
}

LinkRequest::~LinkRequest() { release(); }

void LinkRequest::reachedServer()
{
    settled_ = true;
    if (gate_ && !refused())
        gate_->markLinkOnline();
}

bool LinkRequest::lostServer()
{
    settled_ = true;
    if (!gate_ || refused())
        return false;
    // An ordinary permit that fails while another request's recovery runs gets false: the link
    // stays recovering and no notice is due.
    return gate_->markLinkOffline(ownsRecovery());
}

void LinkRequest::release()
{
    if (settled_)
        return;
    // Marked first, so a second call or the destructor does nothing more. The result of
    // markLinkOffline is dropped below, so giving up shows no notice.
    settled_ = true;
    // Only the recovery this request started: another request may have ended it meanwhile (the
    // link went online), and a later recovery belongs to a later request.
    if (gate_ && gate_->state_ == KioskLinkState::recovering && gate_->recoverySerial_ == recovery_)
        gate_->markLinkOffline(true);
}

KioskRequestController::KioskRequestController(core::DialogPresenter *presenter, ConnectionCheck check, QObject *parent)
    : QObject(parent), presenter_(presenter), check_(std::move(check))
{
}

KioskRequestController::~KioskRequestController() { settleRecovery(false); }

void KioskRequestController::setState(KioskLinkState state)
{
    if (state_ == state)
        return;
    state_ = state;
    emit linkStateChanged(state);
}

void KioskRequestController::settleRecovery(bool outcome)
{
    if (!recovery_)
        return;
    // Taken out before completing, so that whatever complete() sets off already sees no running
    // recovery and can start another.
    Completion<bool> recovery = std::move(*recovery_);
    recovery_.reset();
    recovery.complete(outcome);
}

RequestOutcome KioskRequestController::beginRequestOrWait()
{
    switch (state_) {
    case KioskLinkState::online:
        return RequestOutcome::go;
    case KioskLinkState::recovering:
        return RequestOutcome::refused;
    case KioskLinkState::offline:
        break;
    }
    if (notice_.isOpen())
        return RequestOutcome::refused;
    recovery_.emplace();
    // Tells recoveries apart: if recovery 1 was ended by another request and recovery 2 now runs,
    // the permit holding 1 no longer matches and leaves 2 alone.
    ++recoverySerial_;
    notice_.markOnline(); // a new attempt: its failure may tell again
    setState(KioskLinkState::recovering);
    return RequestOutcome::goAndRecover;
}

LinkRequest KioskRequestController::beginRequest()
{
    // Must come before recoverySerial_ is read, since it raises the serial the permit has to
    // carry.
    const RequestOutcome outcome = beginRequestOrWait();
    return LinkRequest(this, outcome, recoverySerial_);
}

void KioskRequestController::markLinkOnline()
{
    setState(KioskLinkState::online);
    settleRecovery(true);
    notice_.markOnline();
}

bool KioskRequestController::markLinkOffline(bool ownsRecovery)
{
    if (state_ == KioskLinkState::recovering && !ownsRecovery)
        return false; // another request owns the running recovery
    setState(KioskLinkState::offline);
    if (ownsRecovery)
        settleRecovery(false);
    return true;
}

QCoro::Task<> KioskRequestController::showServerUnreachableDialog()
{
    // Without a presenter tryOpen() is not called, so the latch is not used up by a notice nobody
    // saw.
    if (!presenter_ || !notice_.tryOpen())
        co_return;
    const core::LifetimeWatch watch(this);
    try {
        co_await core::guarded(this, core::showServerUnreachableNotice(*presenter_));
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Server Unreachable Dialog Exception: ") + QString::fromUtf8(e.what()));
    }
    if (!watch.alive())
        co_return;
    // The state is read after the dialog closes, because a request sent earlier may have brought
    // the link online meanwhile.
    notice_.closed(state_ == KioskLinkState::online);
}

QCoro::Task<bool> KioskRequestController::ensureServerReachable()
{
    if (state_ == KioskLinkState::online)
        co_return true;
    if (state_ == KioskLinkState::recovering) {
        // dispose() settles the recovery but leaves the state at recovering, so there may be
        // nothing to wait on.
        if (!recovery_)
            co_return false;
        // Copied into the coroutine, since settleRecovery resets the member while this waits.
        const Completion<bool> recovery = *recovery_;
        co_return co_await recovery.wait();
    }
    LinkRequest request = beginRequest();
    // The link is offline here, so the answer is either the recovery or a refusal because the
    // notice is open.
    if (!request.ownsRecovery())
        co_return false;
    const auto reachable = co_await core::guarded(this, kioskConnectionCheck());
    if (!reachable)
        co_return false; // the gate ended the recovery with false as it went
    if (*reachable) {
        request.reachedServer();
        co_return true;
    }
    // lostServer() has already given the waiters false; only this caller waits until the notice
    // closes.
    if (request.lostServer())
        co_await core::guarded(this, showServerUnreachableDialog());
    co_return false;
}

QCoro::Task<bool> KioskRequestController::kioskConnectionCheck()
{
    // The copy keeps the callable and its captures alive through the await, even if the controller
    // goes meanwhile.
    const ConnectionCheck check = check_;
    try {
        if (check)
            co_return co_await check();
        co_return co_await net::kioskServerReachable();
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Check Connection Exception: ") + QString::fromUtf8(e.what()));
    }
    // A check that throws counts as unreachable, so the recovery ends as failed instead of the
    // exception reaching the caller.
    co_return false;
}

} // namespace brelo::kiosk
