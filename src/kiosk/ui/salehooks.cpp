#include "kiosk/ui/salehooks.h"

#include "kiosk/ui/kioskpage.h"

namespace brelo::kiosk::ui {

namespace {

// A payment counted on the page and its idle timer held, undone together.
struct PaymentHold {
    explicit PaymentHold(KioskPage &page) : page_(&page), presence_(page.beginPayment()) { page.idleTimer().hold(); }
    ~PaymentHold()
    {
        presence_.reset();
        if (page_)
            page_->idleTimer().release();
    }
    QPointer<KioskPage> page_;
    std::unique_ptr<KioskPage::PaymentPresence> presence_;
};

} // namespace

KioskSaleHooks::KioskSaleHooks(KioskPage &page) : page_(&page)
{
    KioskExitGate::Services services;
    const QPointer<KioskPage> handle(&page);
    services.context = [handle]() -> QWidget * { return handle ? handle->window() : nullptr; };
    services.dialogs = page.services().dialogs;
    services.check = page.services().checkAdminPassword;
    services.refusalTitle = core::TextPair{QStringLiteral("فروش در انتظار ثبت"), QStringLiteral("Pending sale")};
    password_ = std::make_shared<KioskExitGate>(services);
}

KioskSaleHooks::~KioskSaleHooks() = default;

void KioskSaleHooks::stopIdleTimer()
{
    if (!page_ || payment_)
        return;
    payment_ = std::make_shared<PaymentHold>(*page_);
}

void KioskSaleHooks::restartIdleTimer()
{
    if (payment_) {
        payment_.reset(); // the hold's end starts a full period
        return;
    }
    if (page_)
        page_->restartIdleTimer();
}

QCoro::Task<bool> KioskSaleHooks::adminApproved()
{
    // The box may outlive these hooks (the page going meanwhile): the gate stays with the wait.
    const std::shared_ptr<KioskExitGate> gate = password_;
    co_return co_await gate->adminApproved();
}

net::ScreenContext KioskSaleHooks::printContext()
{
    const QPointer<KioskPage> page = page_;
    return {page ? page->services().dialogs : nullptr, [page] { return !page.isNull(); }};
}

} // namespace brelo::kiosk::ui
