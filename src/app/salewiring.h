#pragma once
// The sale's part of the app: the print service over the window (preview dialog, CUPS), the
// receipt printer the checkout prints through, the kiosk page's sale services, the look into the
// pending-sale journal at start, and whether a sale holds the app open.
#include "kiosk/checkoutflow.h"
#include "kiosk/receiptdata.h"
#include "kiosk/ui/kioskpageservices.h"
#include "printing/printservice.h"

#include <memory>

namespace brelo::kiosk::ui {
class KioskPage;
}

namespace brelo::app {

struct KioskServices;

struct SaleServices {
    std::unique_ptr<printing::PrintService> print;
    std::unique_ptr<kiosk::ReceiptPrinter> receipts;
    // The journal was looked at on a kiosk page of this run (once per run).
    bool pendingSalesLooked = false;
};

// Makes s.sale once the window exists.
void makeSaleServices(KioskServices &s);
// The page's sale members: receipts through the app's print service, the designs the refresh drops.
void addSaleServices(KioskServices &s, kiosk::ui::KioskPageServices &services);
// A payment runs on the page, or the journal holds a sale not confirmed by the server: the app
// must not end under it (a new version's exit waits).
bool saleHoldsApp(const KioskServices &s);
// The first kiosk page of the run shows the journal's sales to the operator behind the admin
// password (a sale charged in an earlier run and never confirmed saved).
void lookAtPendingSalesOnce(KioskServices &s, kiosk::ui::KioskPage &page);

} // namespace brelo::app
