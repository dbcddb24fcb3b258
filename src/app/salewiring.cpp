#include "app/salewiring.h"

#include "app/kioskservices.h"
#include "core/lifetime.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/ui/kioskpage.h"
#include "kiosk/ui/salehooks.h"
#include "printing/printingplatform.h"
#include "printing/ui/printpreviewdialog.h"

#include <QTimer>

namespace brelo::app {

namespace {

// The recovery and the page hooks it asks through, kept together until it has run.
struct Recovery {
    Recovery(kiosk::ui::KioskPage &page, core::DialogPresenter *dialogs, kiosk::CheckoutServices checkout)
        : hooks(page), recovery(kiosk::pendingSaleJournal(), hooks, dialogs, std::move(checkout))
    {
    }
    kiosk::ui::KioskSaleHooks hooks;
    kiosk::PendingSaleRecovery recovery;
};

// Holds the recovery until it has run; core::launch logs what it throws.
QCoro::Task<> runRecovery(std::shared_ptr<Recovery> recovery)
{
    co_await recovery->recovery.run();
}

} // namespace

void makeSaleServices(KioskServices &s)
{
    if (s.sale)
        return;
    s.sale = std::make_unique<SaleServices>();
    printing::PrintServiceSetup setup;
    setup.pageRoutes = std::make_shared<printing::WidgetPageRoutes>(&s.window, printing::makeCupsPrinting());
    s.sale->print = std::make_unique<printing::PrintService>(std::move(setup));
    kiosk::ReceiptSources sources;
    sources.print = kiosk::printThrough(*s.sale->print);
    s.sale->receipts = std::make_unique<kiosk::ReceiptPrinter>(std::move(sources));
}

void addSaleServices(KioskServices &s, kiosk::ui::KioskPageServices &services)
{
    makeSaleServices(s);
    services.checkout.receipts = s.sale->receipts.get();
    services.dropPrintDesigns = [&s] { s.sale->receipts->dropCachedDesigns(); };
}

bool saleHoldsApp(const KioskServices &s)
{
    if (s.page && s.page->paymentInProgress())
        return true;
    return !kiosk::pendingSaleJournal().entries().empty();
}

void lookAtPendingSalesOnce(KioskServices &s, kiosk::ui::KioskPage &page)
{
    makeSaleServices(s);
    if (s.sale->pendingSalesLooked)
        return;
    kiosk::PendingSaleJournal &journal = kiosk::pendingSaleJournal();
    if (journal.entries().empty() && !journal.loadProblem())
        return;
    s.sale->pendingSalesLooked = true;
    kiosk::CheckoutServices checkout;
    checkout.receipts = s.sale->receipts.get();
    auto recovery = std::make_shared<Recovery>(page, &s.dialogs, checkout);
    // After the page's first frame, so the questions stand over the kiosk and not over nothing
    // (with the page as context: a page gone by then starts nothing).
    QTimer::singleShot(0, &page, [recovery] {
        core::launch(runRecovery(recovery), QStringLiteral("Pending Sale Recovery"));
    });
}

} // namespace brelo::app
