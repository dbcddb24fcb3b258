/*
 * Builds the run's services and points two process-wide lookups at them until the object is
 * destroyed.
 */
#include "app/kioskservices.h"

#include "net/sharedcalls.h"
#include "payment/samankishkey.h"

namespace brelo::app {

KioskServices::KioskServices()
    : rest(net::restEnvironment()),
      paymentDispatcher(shopCurrency, terminalProtocols, payment::samanKishKeyStore(), dialogs)
{
}

KioskServices::~KioskServices()
{
    // An object that was never installed leaves the lookups alone, as they may belong to another
    // instance.
    if (!installed_)
        return;
    net::signedInPermissionsSource() = nullptr;
    payment::setPaymentDispatcher(nullptr);
}

void KioskServices::installProcessWide()
{
    net::signedInPermissionsSource() = [this] { return session.permissions(); };
    payment::setPaymentDispatcher(&paymentDispatcher);
    installed_ = true;
}

} // namespace brelo::app
