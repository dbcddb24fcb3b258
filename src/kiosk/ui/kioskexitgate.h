#pragma once
// The admin's word before the kiosk ends for a new version ("versionUpdate" from the server): the
// kiosk stands in front of customers, so the exit question is asked only after the admin password
// was typed and the server accepted it, and never while a payment runs.
#include "core/dialogpresenter.h"
#include "kiosk/admingate.h"
#include "net/servereventhandler.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace brelo::kiosk::ui {

class KioskExitGate : public net::AdminExitGate {
public:
    struct Services {
        // Where the password box shows (the kiosk window).
        std::function<QWidget *()> context;
        core::DialogPresenter *dialogs = nullptr;
        std::function<bool()> paymentInProgress;
        std::function<QCoro::Task<AdminVerdict>(QString)> check; // default checkAdminPassword
    };
    explicit KioskExitGate(Services services);

    bool paymentInProgress() const override;
    // Asks for the admin password ("Admin Password", hidden); true when the server granted it. A
    // cancelled box gives false; a refusal or no answer is told, then false.
    QCoro::Task<bool> adminApproved() override;

private:
    Services services_;
};

} // namespace brelo::kiosk::ui
