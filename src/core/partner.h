#pragma once
// A customer of the shop, as "Partner/getPartner" gives it.
#include "core/json.h"
#include <QString>
#include <optional>

namespace brelo::core {

struct Partner {
    QString fullName;
    std::optional<QString> idCode;
    std::optional<QString> phone;
    std::optional<QString> cellPhone1;
    std::optional<QString> cellPhone2;
    std::optional<QString> cardNumber;
    std::optional<QString> accountNumber;
    std::optional<QString> shebaNumber;
    std::optional<QString> address;
    double accountBalance = 0;
    // Filled by the receipt: the balance counting the unfinalized invoices too.
    std::optional<double> accountBalanceWithThisInvoice;
};

// Strict: the kept keys and the further keys the server's customer record has must have their
// types ("type", "naturalOrLegal", "gender", "state" and "regDate" are required). Throws otherwise.
Partner partnerFromJson(const Json &map);

} // namespace brelo::core
