#pragma once
// Texts of the language objects that belong to server data: display names of goods fields and
// attributes, the bank part of a receipt's payment text, and the sign-in lock-out message.
#include "core/language.h"
#include <QString>

namespace brelo::core {

// The display name of a goods field or attribute name; unknown names come back unchanged.
QString fieldDisplayName(const QString &name, Language language = currentLanguage());

// "Bank <name>: 1,500,000 <currency>" (Persian: "1,500,000 <currency> بانک <name>"); parts are
// joined by "|", and an amount of 0 or less gives "".
QString bankPaymentText(double amount, const QString &bankName, const QString &currencyWord,
                        Language language = currentLanguage());

// The message for `seconds` until sign-in is allowed again: minutes (rounded up) above 59 s.
QString loginLockoutMessage(qint64 seconds, Language language = currentLanguage());

} // namespace brelo::core
