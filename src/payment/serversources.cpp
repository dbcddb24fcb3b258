#include "payment/serversources.h"

#include "net/sharedcalls.h"

#include <algorithm>
#include <limits>

namespace brelo::payment {

QCoro::Task<std::optional<int>> SharedSettingsCurrency::fetchedPriceType()
{
    const core::GlobalSettings settings = co_await net::globalSettingsCached();
    if (!net::globalSettingsCache())
        co_return std::nullopt;
    // Clamped, not cut: a huge value must stay an unknown type, never wrap round to Toman.
    co_return int(std::clamp<qint64>(settings.priceType, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

QCoro::Task<std::vector<core::BankAccount>> SharedBankAccounts::allBankAccounts()
{
    co_return co_await net::bankListForSearch(net::BankFilter{});
}

} // namespace brelo::payment
