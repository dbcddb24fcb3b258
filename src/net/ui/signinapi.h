#pragma once
// The REST calls of the sign-in road, each with its own client: version gates, the API token, the
// fiscal years and cash desks, binding this machine to its desk and the server's event port.
#include "net/restclient.h"
#include "net/ui/connectionseams.h"

namespace brelo::net::ui {

inline constexpr auto defaultWarehouseId = "66c9d8bbdd64788ffa011639";

// Strict readers: a member of the wrong type throws, which fails the whole list.
CashDesk cashDeskFromJson(const core::Json &map);
FiscalYear fiscalYearFromJson(const core::Json &map);
// For an HTTP error with status 429: the wait from the body's "retryAfterSeconds", else the
// "retry-after" header, else 60 s. None for any other error.
std::optional<LoginRateLimitedException> rateLimitFromReply(const HttpError &error);

class RestSignInApi : public SignInApi {
public:
    QCoro::Task<std::vector<CashDesk>> fetchCashDesks() override;
    QCoro::Task<std::vector<FiscalYear>> fetchFiscalYears() override;
    QCoro::Task<std::optional<int>> fetchAutoUpdatePort() override;
    QCoro::Task<bool> isCashDeskSelectedBefore(QString posId) override;
    QCoro::Task<bool> assignCashDeskToMachine(QString posId) override;
    QCoro::Task<std::optional<QString>> requestKioskToken(QString password) override;
    QCoro::Task<std::optional<bool>> validateApiToken() override;
    QCoro::Task<std::optional<bool>> checkKioskVersionAllowed() override;
    QCoro::Task<std::optional<bool>> checkServiceVersionAllowed() override;
    void startServerWideFetches() override;
};

} // namespace brelo::net::ui
