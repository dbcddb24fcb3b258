#pragma once
// The kiosk page's server-link gate. Group and good taps ask it before each request and report
// each outcome: while the server answers requests go out; after a failure the link is offline and
// the next request alone goes out to find out whether the server is back (the recovery), while the
// others are refused; the server-unreachable notice shows at most once per failed recovery. The
// checkout asks it to confirm the server first.
#include "core/dialogpresenter.h"
#include "core/lifetime.h"
#include "core/servernotice.h"
#include "kiosk/completion.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::kiosk {

enum class KioskLinkState { online, offline, recovering };

// What beginRequestOrWait answers.
enum class RequestOutcome {
    go,             // the link is online: send the request
    goAndRecover,   // the link was offline: this request owns the recovery; its result decides the link
    refused,        // a recovery runs already, or the notice is on screen: do not send
};

class KioskRequestController;

// One request's permit, kept while the request runs. It settles the gate on every way out: a
// request that owned the recovery and ends without reporting (superseded, cancelled, an error of
// its own) gives the recovery up as failed, so the link never sticks in "recovering".
class LinkRequest {
public:
    LinkRequest() = default; // refused
    LinkRequest(LinkRequest &&other) noexcept;
    LinkRequest &operator=(LinkRequest &&other) noexcept;
    LinkRequest(const LinkRequest &) = delete;
    LinkRequest &operator=(const LinkRequest &) = delete;
    ~LinkRequest();

    RequestOutcome outcome() const { return outcome_; }
    bool refused() const { return outcome_ == RequestOutcome::refused; }
    bool ownsRecovery() const { return outcome_ == RequestOutcome::goAndRecover; }

    // The request reached the server (markLinkOnline).
    void reachedServer();
    // The request failed for a reason that points at the server or the network (markLinkOffline);
    // true when the caller shows the notice.
    bool lostServer();
    // Neither: the outcome says nothing about the link (the recovery it owns is given up).
    void release();

private:
    friend class KioskRequestController;
    LinkRequest(KioskRequestController *gate, RequestOutcome outcome, quint64 recovery);

    QPointer<KioskRequestController> gate_;
    RequestOutcome outcome_ = RequestOutcome::refused;
    quint64 recovery_ = 0;
    bool settled_ = true;
};

class KioskRequestController : public QObject {
    Q_OBJECT
public:
    // The one check of the server within 3 seconds; default: net::kioskServerReachable.
    using ConnectionCheck = std::function<QCoro::Task<bool>()>;

    explicit KioskRequestController(core::DialogPresenter *presenter, ConnectionCheck check = {},
                                    QObject *parent = nullptr);
    // The body's end: a running recovery ends with false for everyone waiting on it.
    ~KioskRequestController() override;

    KioskLinkState linkState() const { return state_; }
    bool recoveryRunning() const { return recovery_.has_value(); }
    bool noticeShown() const { return notice_.latched(); }
    bool noticeOpen() const { return notice_.isOpen(); }
    bool checkoutHold() const { return checkoutHold_; }
    void setPresenter(core::DialogPresenter *presenter) { presenter_ = presenter; }

    // The gate's operations by the names the page's code uses. Prefer beginRequest, whose permit
    // settles the recovery itself.
    RequestOutcome beginRequestOrWait();
    LinkRequest beginRequest();
    void markLinkOnline();
    bool markLinkOffline(bool ownsRecovery);

    // The notice "Could not connect to the server!"; at most one at a time and one per failed
    // recovery. Completes when it has closed.
    QCoro::Task<> showServerUnreachableDialog();
    // True when requests may go out now: at once while online; the running recovery's outcome
    // while one runs; else one check of the server (which owns a new recovery).
    QCoro::Task<bool> ensureServerReachable();
    QCoro::Task<bool> kioskConnectionCheck();

    // The body's end: a running recovery ends with false for everyone waiting on it.
    void dispose() { settleRecovery(false); }

    // The checkout gathers the basket: new tile presses are refused until endCheckoutHold.
    void holdCheckout() { checkoutHold_ = true; }
    void endCheckoutHold() { checkoutHold_ = false; }

signals:
    void linkStateChanged(brelo::kiosk::KioskLinkState state);

private:
    friend class LinkRequest;
    void setState(KioskLinkState state);
    void settleRecovery(bool outcome);

    core::DialogPresenter *presenter_;
    ConnectionCheck check_;
    KioskLinkState state_ = KioskLinkState::online;
    std::optional<Completion<bool>> recovery_;
    quint64 recoverySerial_ = 0;
    core::ServerUnreachableNotice notice_;
    bool checkoutHold_ = false;
};

} // namespace brelo::kiosk
