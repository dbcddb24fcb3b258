#include "net/bankchangenotifier.h"

namespace brelo::net {

BankChangeNotifier &bankChangeNotifier()
{
    // Never destroyed: pickers may still be disconnecting from it while the process ends.
    static auto *notifier = new BankChangeNotifier;
    return *notifier;
}

} // namespace brelo::net
