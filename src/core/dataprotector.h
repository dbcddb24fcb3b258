#pragma once

#include <QByteArray>
#include <stdexcept>

namespace brelo::core {

// Raised when protecting or unprotecting fails; the text says why (shown in the log, never the data).
class DataProtectorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Protects secrets at rest for the current user of this machine. The entropy must be the same for
// protect and unprotect; a blob protected for another user, key or entropy fails to unprotect.
class DataProtector {
public:
    virtual ~DataProtector() = default;
    virtual QByteArray protect(const QByteArray &data, const QByteArray &entropy) = 0;
    virtual QByteArray unprotect(const QByteArray &data, const QByteArray &entropy) = 0;
};

} // namespace brelo::core
