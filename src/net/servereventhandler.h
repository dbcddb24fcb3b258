#pragma once
// What the kiosk frame does with each server event. The reactions that need other parts of the
// client (REST refreshes, the payment dispatcher, the exit) come in as callbacks, so the table
// itself is small and testable.
#include "core/dialogpresenter.h"
#include "net/pushevents.h"

#include <functional>
#include <qcorotask.h>

namespace brelo::net {

// The seam for a "versionUpdate" exit: the kiosk screen stands in front of customers, so only an
// admin who passed the password check may be asked, and never while a payment runs.
class AdminExitGate {
public:
    virtual ~AdminExitGate() = default;
    virtual bool paymentInProgress() const = 0;
    // The admin password check; true when an admin is present and passed it.
    virtual QCoro::Task<bool> adminApproved() = 0;
};

struct ServerEventReactions {
    std::function<QCoro::Task<>()> refreshSalesroomInfo;
    std::function<QCoro::Task<>()> refreshGlobalSettings;
    std::function<void()> dropDispatcherSettings; // after the global settings were fetched
    std::function<QCoro::Task<>()> refreshBanks;
    // Ends the application (closing the listener first); only reached after the exit question.
    std::function<void()> exitApplication;
    core::DialogPresenter *presenter = nullptr;
    AdminExitGate *exitGate = nullptr;
};

// The reactions that refresh the shared holders from the server: the store information, the global
// settings and the bank list. The caller adds the payment dispatcher's drop, the exit and its gate.
ServerEventReactions sharedHolderReactions();

class ServerEventHandler {
public:
    explicit ServerEventHandler(ServerEventReactions reactions) : r_(std::move(reactions)) {}

    QCoro::Task<> handle(ServerEventKind kind);
    // A version update that waited for a payment to end is taken up now.
    QCoro::Task<> paymentFinished();
    bool versionUpdatePending() const { return versionUpdatePending_; }

private:
    QCoro::Task<> versionUpdate();

    ServerEventReactions r_;
    bool asking_ = false;
    bool versionUpdatePending_ = false;
};

} // namespace brelo::net
