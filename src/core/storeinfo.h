#pragma once
// The store's own information (name, contacts, logo) as "SalesroomInfo/getInfo" gives it.
#include "core/json.h"
#include <QString>
#include <optional>

namespace brelo::core {

struct StoreInfo {
    QString name; // deciphered
    std::optional<QString> phone;
    std::optional<QString> cellPhone;
    std::optional<QString> site;
    std::optional<QString> email;
    std::optional<QString> identityCode;
    std::optional<QString> instagram;
    std::optional<QString> whatsApp;
    std::optional<QString> address;
    std::optional<QString> logo;        // Base64 image
    std::optional<QString> infoBarCode; // Base64 image
};

// The nine texts from name to address empty, logo and infoBarCode none.
StoreInfo emptyStoreInfo();

// Every member must be a text or null; a "name" that is not "" is deciphered. Throws on a wrong
// type and on a name that cannot be deciphered.
StoreInfo storeInfoFromJson(const Json &map);

// Base64, then AES-128-CTR with the server's fixed key and counter, then PKCS7 and UTF-8. Throws
// std::invalid_argument on any failure (not Base64, bad padding, not UTF-8).
QString decryptStoreName(const QString &text);

} // namespace brelo::core
