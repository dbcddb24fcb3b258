#pragma once
// A bank account of the shop, as an element of "Bank/getAll".
#include "core/json.h"
#include "core/objectid.h"
#include <QString>
#include <optional>
#include <vector>

namespace brelo::core {

struct BankAccount {
    ObjectId id;
    QString bankName;
    std::optional<QString> accountNumber;
    bool connectToPos = false; // connected to a card-payment terminal
    qint64 state = 0;          // 1: inactive, left out by the active-only list
};

// Strict: "_id", "connectToPos" and "state" are required; further keys must have their types.
BankAccount bankAccountFromJson(const Json &map);
// Every element of the list; one bad element fails the whole list.
std::vector<BankAccount> bankAccountsFromJson(const Json &list);

} // namespace brelo::core
