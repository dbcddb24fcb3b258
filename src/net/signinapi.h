#pragma once
// The REST calls of the sign-in road and what they read: the version gates, the API token, the
// fiscal years and cash desks, binding this machine to its desk and the server's event port.
#include "core/json.h"
#include "net/restclient.h"

#include <QString>
#include <optional>
#include <qcorotask.h>
#include <stdexcept>
#include <vector>

namespace brelo::net {

inline constexpr auto defaultWarehouseId = "66c9d8bbdd64788ffa011639";

// One cash desk of the server ("Cash/getAll").
struct CashDesk {
    QString id;
    QString cashName;
    std::optional<QString> hwid;
    QString warehouseID;
    friend bool operator==(const CashDesk &, const CashDesk &) = default;
};

// One fiscal-year database ("AccountYear/getAccountYears").
struct FiscalYear {
    QString dbName;
    QString showName;
    friend bool operator==(const FiscalYear &, const FiscalYear &) = default;
};

// "Too many login attempts. Retry after n seconds."
class LoginRateLimitedException : public std::runtime_error {
public:
    explicit LoginRateLimitedException(int seconds);
    int seconds() const { return seconds_; }

private:
    int seconds_;
};

// A list the server gave, or the failure that kept it from giving one (no answer, an error status,
// a reply that does not read as the list). An empty list is an answer, not a failure.
template <typename T>
struct FetchedList {
    std::vector<T> items;
    bool failed = false;
};

// What the token request came to: `refused` only when the server gave its verdict and no token
// (serverGaveVerdict, net/restclient.h); a request without a verdict (a time-out, a dropped or
// refused connection, 5xx) is `noVerdict`. HTTP 429 throws LoginRateLimitedException instead.
struct TokenReply {
    enum class Kind { granted, refused, noVerdict };
    Kind kind = Kind::noVerdict;
    QString token; // when granted
};

// The REST calls of the sign-in road.
class SignInApi {
public:
    virtual ~SignInApi() = default;
    virtual QCoro::Task<FetchedList<CashDesk>> fetchCashDesks() = 0;
    virtual QCoro::Task<FetchedList<FiscalYear>> fetchFiscalYears() = 0;
    virtual QCoro::Task<std::optional<int>> fetchAutoUpdatePort() = 0;
    virtual QCoro::Task<bool> isCashDeskSelectedBefore(QString posId) = 0;
    virtual QCoro::Task<bool> assignCashDeskToMachine(QString posId) = 0;
    // Throws LoginRateLimitedException on HTTP 429.
    virtual QCoro::Task<TokenReply> requestKioskToken(QString password) = 0;
    // true valid, false refused (or no token held), nullopt when the server's verdict cannot be told.
    virtual QCoro::Task<std::optional<bool>> validateApiToken() = 0;
    virtual QCoro::Task<std::optional<bool>> checkKioskVersionAllowed() = 0;
    virtual QCoro::Task<std::optional<bool>> checkServiceVersionAllowed() = 0;
    // The shop-wide settings and the store information, fetched in the background after sign-in.
    virtual void startServerWideFetches() = 0;
};

// Strict readers: a member of the wrong type throws, which fails the whole list.
CashDesk cashDeskFromJson(const core::Json &map);
FiscalYear fiscalYearFromJson(const core::Json &map);
// For an HTTP error with status 429: the wait from the body's "retryAfterSeconds", else the
// "retry-after" header, else 60 s. None for any other error.
std::optional<LoginRateLimitedException> rateLimitFromReply(const HttpError &error);

// The calls over the REST client, each with its own client.
class RestSignInApi : public SignInApi {
public:
    QCoro::Task<FetchedList<CashDesk>> fetchCashDesks() override;
    QCoro::Task<FetchedList<FiscalYear>> fetchFiscalYears() override;
    QCoro::Task<std::optional<int>> fetchAutoUpdatePort() override;
    QCoro::Task<bool> isCashDeskSelectedBefore(QString posId) override;
    QCoro::Task<bool> assignCashDeskToMachine(QString posId) override;
    QCoro::Task<TokenReply> requestKioskToken(QString password) override;
    QCoro::Task<std::optional<bool>> validateApiToken() override;
    QCoro::Task<std::optional<bool>> checkKioskVersionAllowed() override;
    QCoro::Task<std::optional<bool>> checkServiceVersionAllowed() override;
    void startServerWideFetches() override;
};

} // namespace brelo::net
