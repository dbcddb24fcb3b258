#pragma once
// A tap on a goods tile puts the good into the basket. Taps come quickly, on one tile or many;
// each tap's server lookup starts at once and may be slow or fail; the basket is changed strictly
// in tap order, one selection after the other. Taps of one burst (queued while others are still
// pending) share a burst number, so the basket warns about an unavailable good once per burst.
#include "core/clock.h"
#include "core/dialogpresenter.h"
#include "core/goods.h"
#include "core/lifetime.h"
#include "kiosk/completion.h"
#include "kiosk/goodlookup.h"
#include "kiosk/kioskgroup.h"
#include "kiosk/kioskrequestcontroller.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <qcorotask.h>

namespace brelo::kiosk {

// A tile that is pressed and not yet released.
struct PendingTilePress {
    core::KioskGood good;
    std::optional<KioskGroup> group; // the group shown when the finger went down
    QPointF position;                // where it went down, in screen coordinates
    Completion<> released;           // completed when the press ends, however it ends
};

// What the selection needs of the kiosk body around it: the page's idle timer, the footer and its
// basket, the screen. The body implements it and owns the queue, so it outlives the queue.
class SelectionHost {
public:
    virtual ~SelectionHost() = default;
    virtual void restartIdleTimer() = 0;
    virtual std::optional<KioskGroup> selectedGroup() const = 0;
    virtual bool footerOnScreen() const = 0;
    virtual void showFooter() = 0;
    // Completes once the frame being built has been drawn, so a footer just shown exists. The
    // default waits one turn of the event loop.
    virtual QCoro::Task<> nextFrame();
    // The footer's addGoodToBasket: true when the basket changed.
    virtual QCoro::Task<bool> addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group,
                                              qint64 burstNumber) = 0;
    // The burst has ended: the footer forgets its stock warnings.
    virtual void endSelectionBurst(qint64 burstNumber) = 0;
    // A good went into the basket: its picture flies from the finger to the basket.
    virtual void goodAdded(const core::KioskGood &good, QPointF pressPosition);
};

class GoodSelectionQueue : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds lookupLimit{3000};

    // `clock` scales the 3 s lookup limit (tests); the system clock when null.
    GoodSelectionQueue(KioskRequestController &gate, SelectionHost &host, core::DialogPresenter *presenter,
                       const core::Clock *clock = nullptr, QObject *parent = nullptr);
    // The body's end (dispose).
    ~GoodSelectionQueue() override;

    // The key of a good's pending press: its id, or for a good without one "instance-" and the
    // address of the record the tile holds.
    static QString tileKey(const core::KioskGood &good);

    // A finger goes down on a tile (ignored while the checkout holds the basket).
    void beginTilePress(const core::KioskGood &good, QPointF position);
    // The press did not end as a tap.
    void cancelTilePress(const core::KioskGood &good);
    // The press ended as a tap: the good is queued (the footer is shown first when hidden).
    void onGoodTileTap(const core::KioskGood &good);
    // Queues a selection and starts its lookup; dropped when the gate refuses.
    void enqueueGoodSelection(core::KioskGood good, std::optional<KioskGroup> group, QPointF position);
    // The lookup of one tap, 3 s at most (then cancelled, logged and a server exception).
    QCoro::Task<GoodLookupReply> addGoodWithTimeout(core::KioskGood good);
    // Window changes: every pressed tile is let go without a selection.
    void releasePendingPresses();
    // The body's end: lookups cancelled ("Kiosk body disposed."), presses and waiters released;
    // nothing runs into the queue afterwards.
    void dispose();

    // A tile is held or a selection is queued or running.
    bool hasPendingSelections() const { return !presses_.isEmpty() || pending_ >= 1; }
    // The checkout's gathering: holds new presses (the gate's checkoutHold), waits until every
    // pressed tile is released and every queued selection has finished with its basket change.
    QCoro::Task<> awaitPendingRequests();

    qint64 selectionGeneration() const { return generation_; }
    int pendingSelections() const { return pending_; }
    int lookupsInFlight() const { return int(lookups_.size()); }
    int pendingPresses() const { return int(presses_.size()); }

private:
    struct QueuedSelection {
        core::KioskGood good;
        std::optional<KioskGroup> group;
        QPointF position;
        QString goodIdText;
        QString groupIdText;
        LinkRequest link;
        qint64 burst = 0;
        QCoro::Task<GoodLookupReply> lookup;
    };

    QCoro::Task<> runChain();
    QCoro::Task<> selectGood(QueuedSelection selection);
    void finish(qint64 burst);

    core::Lifetime life_;
    QPointer<KioskRequestController> gate_;
    SelectionHost &host_;
    core::DialogPresenter *presenter_;
    const core::Clock &clock_;
    QHash<QString, PendingTilePress> presses_;
    std::map<quint64, net::CancelToken> lookups_;
    quint64 lookupSerial_ = 0;
    std::deque<QueuedSelection> queue_;
    bool chainRunning_ = false;
    std::optional<Completion<>> chainIdle_;
    qint64 generation_ = 0;
    int pending_ = 0;
    QSet<QString> notFoundShown_; // burst ":" good id: "Product Not Found" once per burst and good
    bool disposed_ = false;
};

} // namespace brelo::kiosk
