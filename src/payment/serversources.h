#pragma once
// The payment code's view of the server: the shop's currency from the shared global-settings holder
// and the bank accounts from the shared bank list.
#include "payment/paymentdispatcher.h"
#include "payment/paymentterminalstore.h"

namespace brelo::payment {

// The holder's priceType, fetched first when the holder is empty; nullopt while the server has not
// given the settings (never the empty record's Rial, which would undercharge a Toman shop).
class SharedSettingsCurrency : public ShopCurrencySource {
public:
    QCoro::Task<std::optional<int>> fetchedPriceType() override;
};

// Every account (no filter), from the shared cache that the settings refresh clears.
class SharedBankAccounts : public BankAccountSource {
public:
    QCoro::Task<std::vector<core::BankAccount>> allBankAccounts() override;
};

} // namespace brelo::payment
