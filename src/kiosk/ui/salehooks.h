#pragma once
// What the sale's logic needs of the kiosk page: its idle timer stopped from Pay until the sale is
// over (and the page told that a payment runs, so it neither goes back to the intro nor lets the
// kiosk end), the admin password for the staff's questions, and where print jobs report.
#include "kiosk/checkoutflow.h"
#include "kiosk/ui/kioskexitgate.h"

#include <QPointer>
#include <memory>

namespace brelo::kiosk::ui {

class KioskPage;

class KioskSaleHooks : public CheckoutPageHooks {
public:
    explicit KioskSaleHooks(KioskPage &page);
    ~KioskSaleHooks() override;

    // Holds the page's idle timer and counts a payment on the page until restartIdleTimer.
    void stopIdleTimer() override;
    // Ends the hold (a full new period starts), or restarts the timer when there was none.
    void restartIdleTimer() override;
    // The admin password box over the window; a refusal is told under "Pending sale".
    QCoro::Task<bool> adminApproved() override;
    // The page's presenter while the page is there.
    net::ScreenContext printContext() override;

    bool holdsPayment() const { return payment_ != nullptr; }

private:
    QPointer<KioskPage> page_;
    std::shared_ptr<KioskExitGate> password_; // shared with a password box still open
    std::shared_ptr<void> payment_;
};

} // namespace brelo::kiosk::ui
