/*
 * Sends the sign-in requests and turns each reply into a value the caller can act on. The two list
 * calls go through fetchList, which awaits the request, lets listFrom read the elements with a
 * strict reader and folds a failure into one flag. The single-value calls each pick their own
 * fallback when the server gives no usable answer: a blocking value, a refusal or an empty
 * optional. A rate limit on the token request is the exception to this: it leaves as
 * LoginRateLimitedException, so that the caller learns how long to wait.
 */
#include "net/signinapi.h"

#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/helpers.h"
#include "core/modelread.h"
#include "core/version.h"
#include "net/apitokenstore.h"
#include "net/sharedcalls.h"

namespace brelo::net {

using core::Json;

namespace {

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

QString hexOf(const std::optional<core::ObjectId> &id) { return id ? id->toHex() : QString(); }

// "true" or "false" as the body's text; anything else is none.
std::optional<bool> exactTruth(const HttpResponse &reply)
{
    // An unreadable answer stays apart from false because the callers fall back differently:
    // isCashDeskSelectedBefore takes it as true, the two version checks take it as false.
    const QString text = core::textForm(reply.body);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

// The list a reply carries; anything but 200 with an array throws, so the caller's one failure
// path logs it and tells the list failed.
template <typename T, typename Read>
std::vector<T> listFrom(const HttpResponse &reply, Read read)
{
    if (!reply.isOkWithBody() || !reply.body.is_array())
        throw std::runtime_error("HTTP " + std::to_string(reply.status) + " without a list");
    std::vector<T> out;
    for (const Json &element : reply.body) {
        // One bad element fails the whole list: with three elements of which the second is a plain
        // string, the caller gets no list at all rather than two entries.
        if (!element.is_object())
            core::failModel("element", "a map");
        out.push_back(read(element));
    }
    return out;
}

// Both desk calls send this same pair, so the check and the later assignment speak of the same
// desk and the same machine.
Json machineBody(const QString &posId)
{
    return Json{{"PosId", core::toStd(posId)}, {"hwid", core::toStd(core::connectionGlobals().machineId)}};
}

} // namespace

LoginRateLimitedException::LoginRateLimitedException(int seconds)
    : std::runtime_error("Too many login attempts. Retry after " + std::to_string(seconds) + " seconds."),
      seconds_(seconds)
{
}

CashDesk cashDeskFromJson(const Json &map)
{
    CashDesk desk;
    // A desk without "_id" is still read and gets an empty id.
    desk.id = hexOf(core::objectIdMember(map, "_id"));
    desk.cashName = core::optionalText(map, "cashName").value_or(QString());
    desk.hwid = core::optionalText(map, "hwid");
    // The results of this and the other bare reads below are dropped on purpose: the members are
    // read only so that a wrong type fails the desk, and they have no place in CashDesk.
    core::optionalBool(map, "justForSale");
    core::optionalBool(map, "forAndroid");
    core::numberTextMember(map, "accountBalance");
    const auto warehouse = core::objectIdMember(map, "warehouseID");
    // Without a warehouse the desk gets the default one here, so the code after this need not
    // handle a missing warehouse for desks that came from the server.
    desk.warehouseID = warehouse ? warehouse->toHex() : QString::fromLatin1(defaultWarehouseId);
    core::optionalInteger(map, "state");
    if (const Json *date = core::member(map, "regDate"))
        core::toDateTime(*date, true);
    core::optionalText(map, "warehouseName");
    return desk;
}

FiscalYear fiscalYearFromJson(const Json &map)
{
    // Without "showName" the combo shows the literal text "name".
    return {core::optionalText(map, "dbName").value_or(QString()),
            core::optionalText(map, "showName").value_or(QStringLiteral("name"))};
}

std::optional<LoginRateLimitedException> rateLimitFromReply(const HttpError &error)
{
    // Both conditions must hold before the reply is dereferenced below. A 429 without a stored
    // response also gives none, and the caller then treats it like any other HTTP error.
    if (error.status() != 429 || !error.response())
        return std::nullopt;
    const HttpResponse &reply = *error.response();
    std::optional<qint64> seconds;
    Json body = reply.body;
    // The body may be a JSON text wrapped in a string. It is parsed once more here; if that fails,
    // the string stays as it is, the object test below does not match and the header is tried.
    if (body.is_string() && !body.get<std::string>().empty()) {
        if (auto decoded = core::parseJson(QByteArray::fromStdString(body.get<std::string>())))
            body = *decoded;
    }
    if (body.is_object() && body.contains("retryAfterSeconds"))
        seconds = core::integerFromText(core::textForm(body["retryAfterSeconds"]));
    // The header is read only when the body gave no number, so with 45 in the body and 120 in the
    // header the wait is 45 seconds.
    if (!seconds)
        seconds = core::integerFromText(QString::fromLatin1(reply.header("retry-after")).trimmed());
    // The 60 stands in only when neither place gave a number; a wait of 0 sent by the server stays
    // 0.
    return LoginRateLimitedException(int(seconds.value_or(60)));
}

namespace {

// The list a request gives, or `failed` (logged under `context`) when it gives none.
template <typename T, typename Read>
QCoro::Task<FetchedList<T>> fetchList(QCoro::Task<HttpResponse> request, Read read, const char *context)
{
    // The request comes in already made, and its exception surfaces at the co_await inside the
    // try, so a network failure and an unreadable list end in the same handler. `context` is kept
    // as a bare pointer across the suspension, so it must outlive the request, as the callers'
    // string literals do.
    FetchedList<T> list;
    try {
        const HttpResponse reply = co_await std::move(request);
        list.items = listFrom<T>(reply, read);
        co_return list;
    } catch (const std::exception &e) {
        core::writeAppLog(QLatin1String(context) + errorText(e));
    }
    // Reached only from the handler. The items are assigned after the whole list was read, so a
    // failed list is also an empty one.
    list.failed = true;
    co_return list;
}

} // namespace

QCoro::Task<FetchedList<CashDesk>> RestSignInApi::fetchCashDesks()
{
    // Bodies are built before the co_await: GCC 12 cannot keep brace-built temporaries across it.
    const Json body = {{"justActives", true}, {"forAndroid", false}};
    ApiClient client = createApiClient(); // outlives the request it sends
    co_return co_await fetchList<CashDesk>(client.post(QStringLiteral("Cash/getAll"), body), cashDeskFromJson,
                                           "Get Cashes Exception: ");
}

QCoro::Task<FetchedList<FiscalYear>> RestSignInApi::fetchFiscalYears()
{
    ApiClient client = createApiClient();
    co_return co_await fetchList<FiscalYear>(client.get(QStringLiteral("AccountYear/getAccountYears")),
                                             fiscalYearFromJson, "Get AccountYears Exception: ");
}

QCoro::Task<std::optional<int>> RestSignInApi::fetchAutoUpdatePort()
{
    try {
        const HttpResponse reply = co_await createApiClient().post(QStringLiteral("Support/getAutoUpdatePort"));
        // A reply without a readable port gives none without a log entry; only an exception is
        // logged.
        if (reply.isOkWithBody())
            if (auto port = core::integerFromText(core::textForm(reply.body)))
                co_return int(*port);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get Auto Update Port Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> RestSignInApi::isCashDeskSelectedBefore(QString posId)
{
    try {
        const Json body = machineBody(posId);
        const HttpResponse reply = co_await createApiClient().post(QStringLiteral("Cash/isThePosSelectedBefore"), body);
        if (reply.isOkWithBody())
            co_return exactTruth(reply).value_or(true); // an answer that cannot be read blocks
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Clear Selection Cashes Exception: ") + errorText(e));
    }
    // Fails closed: an exception or a reply that is not OK counts as "selected before", the same
    // as an unreadable answer.
    co_return true;
}

QCoro::Task<bool> RestSignInApi::assignCashDeskToMachine(QString posId)
{
    try {
        const Json body = machineBody(posId);
        const HttpResponse reply = co_await createApiClient().post(QStringLiteral("Cash/assignCashToHWID"), body);
        co_return reply.isOkWithBody();
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Clear Selection Cashes Exception: ") + errorText(e));
    }
    co_return false;
}

QCoro::Task<TokenReply> RestSignInApi::requestKioskToken(QString password)
{
    // Starts as noVerdict, the kind's default, and moves to refused or granted only once a reply
    // has arrived.
    TokenReply answer;
    std::optional<LoginRateLimitedException> limited;
    try {
        // At most once: the server's attempt counter must count a typed password once.
        const Json body = {{"userPass", core::toStd(password)}};
        const HttpResponse reply = co_await ApiClient::atMostOnce().post(QStringLiteral("User/kioskToken"), body);
        // The server answered: a token, or its refusal of the password.
        answer.kind = TokenReply::Kind::refused;
        if (reply.isOkWithBody() && reply.body.is_object()) {
            // The token is trimmed before the test, so a missing, empty or blank "apiToken" leaves
            // the answer at refused. A member of the wrong type throws instead and ends as
            // noVerdict in the last handler.
            const QString token = core::optionalText(reply.body, "apiToken").value_or(QString()).trimmed();
            if (!token.isEmpty()) {
                // Stored before the answer is returned, so the token is already in place when the
                // caller sees granted.
                setApiToken(token);
                answer = {TokenReply::Kind::granted, token};
            }
        }
        co_return answer;
    } catch (const HttpError &e) {
        // The 429 is looked for first; otherwise it would be sorted into refused or noVerdict and
        // the waiting time would be lost.
        limited = rateLimitFromReply(e);
        if (!limited) {
            core::writeAppLog(QStringLiteral("Get Kiosk API Token Exception: ") + errorText(e));
            answer.kind = serverGaveVerdict(e) ? TokenReply::Kind::refused : TokenReply::Kind::noVerdict;
        }
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Get Kiosk API Token Exception: ") + errorText(e));
        answer.kind = TokenReply::Kind::noVerdict;
    }
    // Thrown after the try block, so none of the handlers above can swallow it.
    if (limited)
        throw *limited;
    co_return answer;
}

QCoro::Task<std::optional<bool>> RestSignInApi::validateApiToken()
{
    // Without a token the answer is known, so no request is sent.
    if (!hasApiToken())
        co_return false;
    try {
        const HttpResponse reply = co_await createApiClient(0).get(QStringLiteral("User/validateToken"));
        // A reply that arrives without an HttpError but with another status than 200 counts as
        // refused.
        co_return reply.status == 200;
    } catch (const HttpError &e) {
        if (e.status() == 401)
            co_return false;
        // 403, 5xx, a time-out: the server's verdict cannot be told.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<bool>> RestSignInApi::checkKioskVersionAllowed()
{
    try {
        const Json body = {{"kioskMajorVersion", core::kioskMajorVersion}, {"kioskMinorVersion", core::kioskMinorVersion},
                           {"kioskPatchVersion", core::kioskPatchVersion}};
        const HttpResponse reply = co_await createApiClient().get(QStringLiteral("Updater/allowKioskVersion"), body);
        // An answer of 200 that is neither "true" nor "false" forbids the version. Another status
        // or an exception gives none, so the caller can tell "not allowed" from "could not ask".
        if (reply.status == 200)
            co_return exactTruth(reply).value_or(false);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Allow Kiosk Version Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> RestSignInApi::checkServiceVersionAllowed()
{
    try {
        const Json body = {{"clientMajorVersion", core::kioskMajorVersion}, {"clientMinorVersion", core::kioskMinorVersion}};
        const HttpResponse reply = co_await createApiClient().post(QStringLiteral("Updater/allowServiceVersion"), body);
        // Same rule as in checkKioskVersionAllowed: only a 200 is a verdict, and an unreadable one
        // means not allowed.
        if (reply.status == 200)
            co_return exactTruth(reply).value_or(false);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Allow Service Version Exception: ") + errorText(e));
    }
    co_return std::nullopt;
}

void RestSignInApi::startServerWideFetches()
{
    // Neither is awaited, nor waits for the other: the kiosk comes up while the shop-wide settings
    // and the store information load side by side.
    fetchGlobalSettings();
    fetchSalesroomInfo();
}

} // namespace brelo::net
