/*
 * Reads bank accounts from the server's JSON, letting ModelError out when the shape is wrong. The
 * list reader passes each element to the single reader, so both apply the same checks.
 */
#include "core/bankaccount.h"

#include "core/modelread.h"

namespace brelo::core {

BankAccount bankAccountFromJson(const Json &map)
{
    BankAccount b;
    b.id = requiredObjectIdFromJson(requiredMember(map, "_id"));
    b.bankName = optionalText(map, "bankName").value_or(QString());
    b.accountNumber = optionalText(map, "accountNumber");
    b.connectToPos = requiredBool(map, "connectToPos");
    b.state = requiredInteger(map, "state");

    // Checked, not kept.
    for (const char *key : {"branchName", "accountHolder", "branchCode", "cardNumber", "shebaNumber", "address",
                            "regDate"})
        optionalText(map, key);
    numberTextMember(map, "accountBalance");
    optionalInteger(map, "row");
    optionalNumber(map, "beginningAccount");
    return b;
}

std::vector<BankAccount> bankAccountsFromJson(const Json &list)
{
    // Without this check null would give an empty list and a map would be read value by value, as
    // both can be iterated.
    if (!list.is_array())
        throw ModelError("the bank accounts must be a list");
    std::vector<BankAccount> accounts;
    accounts.reserve(list.size());
    for (const Json &element : list)
        accounts.push_back(bankAccountFromJson(element));
    return accounts;
}

} // namespace brelo::core
