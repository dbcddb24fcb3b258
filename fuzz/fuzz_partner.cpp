// Customers and bank accounts: a map is read as both, a list as the bank list.
#include "core/bankaccount.h"
#include "core/partner.h"
#include "fuzzinput.h"

#include <cmath>

using namespace brelo;
using namespace brelo::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = fuzz::jsonInput(data, size);
    if (!json)
        return 0;
    if (json->is_array()) {
        std::optional<std::vector<BankAccount>> banks;
        fuzz::refusedOrRead([&] { banks = bankAccountsFromJson(*json); });
        // One bad element fails the whole list, so a list read is read whole.
        FUZZ_CHECK(!banks || banks->size() == json->size());
        return 0;
    }
    std::optional<Partner> partner;
    fuzz::refusedOrRead([&] { partner = partnerFromJson(*json); });
    FUZZ_CHECK(!partner || std::isfinite(partner->accountBalance));
    fuzz::refusedOrRead([&] { bankAccountFromJson(*json); });
    return 0;
}
