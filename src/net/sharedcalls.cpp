/*
 * Wraps the shared REST calls as coroutines that turn a failed request or an unreadable reply into
 * a log line and a neutral value. Settings, store information and the bank list also land in
 * process-wide holders, which other code reads without a request. The bank list holder is paired
 * with a generation counter, so a slow fetch cannot bring back a list that was dropped meanwhile.
 * Saving a sale differs from the reads: it is checked against the permissions first, sent at most
 * once, and reports separately when its outcome is unknown.
 */
#include "net/sharedcalls.h"

#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/language.h"
#include "core/modelread.h"
#include "net/bankchangenotifier.h"

#include <cmath>

namespace brelo::net {

using core::Json;

// The holder is created on first use and returned by reference, so callers fill or empty it in
// place. An empty optional means nothing has been fetched yet, which differs from a record with
// empty fields.
std::optional<core::GlobalSettings> &globalSettingsCache()
{
    static std::optional<core::GlobalSettings> cache;
    return cache;
}

std::optional<core::StoreInfo> &storeInfoCache()
{
    static std::optional<core::StoreInfo> cache;
    return cache;
}

std::optional<std::vector<core::BankAccount>> &bankListCache()
{
    static std::optional<std::vector<core::BankAccount>> cache;
    return cache;
}

namespace {

// Moves on with every drop of the bank list: a fetch that began before a drop may hold the list
// from before the change that caused the drop, so it must not become the cache.
quint64 &bankListGeneration()
{
    static quint64 generation = 0;
    return generation;
}

} // namespace

// Both steps belong together. Resetting the holder alone would let a fetch already under way store
// its older list afterwards, so code that drops the list should come through here.
void clearBankListCache()
{
    bankListCache().reset();
    ++bankListGeneration();
}

// Starts as an empty function; until it is assigned, hasSalePermission() answers false and no sale
// is sent.
std::function<SignedInPermissions()> &signedInPermissionsSource()
{
    static std::function<SignedInPermissions()> source;
    return source;
}

namespace {

void logFailure(const char *context, const std::exception &error)
{
    core::writeAppLog(QString::fromLatin1(context) + QString::fromUtf8(error.what()));
}

Json idList(const QList<core::ObjectId> &ids)
{
    // Made an array explicitly, so an empty id list is sent as [] and not as null.
    Json list = Json::array();
    for (const auto &id : ids)
        list.push_back(id.toHex());
    return list;
}

// The bank list as the server gave it, or nullopt when it gave none (failure or no body).
QCoro::Task<std::optional<std::vector<core::BankAccount>>> fetchBankList(bool ifConnectToPaymentTerminal,
                                                                         bool justActives)
{
    try {
        Json body = Json::object();
        body["justActives"] = justActives;
        body["ifConnectToPaymentTerminal"] = ifConnectToPaymentTerminal;
        const auto reply = co_await createApiClient().post(QStringLiteral("Bank/getAll"), body);
        if (reply.isOkWithBody())
            co_return core::bankAccountsFromJson(reply.body);
    } catch (const std::exception &e) {
        logFailure("Get All Banks Exception: ", e);
    }
    co_return std::nullopt;
}

} // namespace

// Returns a reference into the given body, or the body itself, so the result is valid only as long
// as that body lives. It can throw, and callers therefore use it inside their try block.
const Json &replyPayload(const Json &body)
{
    if (!body.is_object() || !body.contains("data"))
        return body;
    // One extra key is enough to make the body a plain record that happens to have a "data" field.
    // {"data": 5} gives 5, while {"data": 5, "name": "x"} comes back whole.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "message" && it.key() != "data")
            return body;
    // A wrapper with a message is treated as a refusal even though it also has "data"; the text
    // ends up in the caller's log line.
    if (const Json *message = core::member(body, "message"))
        throw core::ModelError("the server answered " + core::textForm(*message).toStdString());
    return body["data"];
}

QCoro::Task<> fetchGlobalSettings()
{
    try {
        const auto reply = co_await createApiClient().post(QStringLiteral("GlobalSettings/getSettings"));
        // The holder is assigned only after the conversion succeeded, so a failed refresh leaves
        // the earlier settings in use.
        if (reply.isOkWithBody())
            globalSettingsCache() = core::globalSettingsFromJson(reply.body);
    } catch (const std::exception &e) {
        logFailure("Get Settings Exception: ", e);
    }
}

QCoro::Task<core::GlobalSettings> globalSettingsCached()
{
    if (!globalSettingsCache())
        co_await fetchGlobalSettings();
    // The empty record is handed out without being stored, so the next call finds the holder still
    // empty and asks the server again.
    co_return globalSettingsCache().value_or(core::emptyGlobalSettings());
}

QCoro::Task<> fetchSalesroomInfo()
{
    try {
        const QString databaseName = core::connectionGlobals().databaseName;
        Json body = Json::object();
        // An empty database name is sent as JSON null rather than as an empty string.
        body["dbName"] = databaseName.isEmpty() ? Json(nullptr) : Json(databaseName);
        const auto reply = co_await createApiClient().withLimits(CallLimits::withPictures()).post(
            QStringLiteral("SalesroomInfo/getInfo"), body);
        if (reply.isOkWithBody())
            storeInfoCache() = core::storeInfoFromJson(replyPayload(reply.body));
    } catch (const std::exception &e) {
        logFailure("Get Sales Room Info Exception: ", e);
    }
    // Runs after success and failure alike. Earlier store information survives a failed refresh;
    // only a holder that was still empty gets the empty record, so readers find a value after this
    // call.
    if (!storeInfoCache())
        storeInfoCache() = core::emptyStoreInfo();
}

// Asks the server each time and leaves the bank holder alone; the server applies the two flags. A
// failure and a list without accounts look the same to the caller.
QCoro::Task<std::vector<core::BankAccount>> fetchBanks(bool ifConnectToPaymentTerminal, bool justActives)
{
    auto banks = co_await fetchBankList(ifConnectToPaymentTerminal, justActives);
    co_return banks.value_or(std::vector<core::BankAccount>{});
}

QCoro::Task<std::vector<core::BankAccount>> bankListForSearch(BankFilter filter)
{
    try {
        // Holds this caller's own copy of a fresh list. It is needed when the list was dropped
        // during the fetch, because the holder may then be empty.
        std::optional<std::vector<core::BankAccount>> fetched;
        if (!bankListCache()) {
            // Always the whole list: the filters are applied here, so a first caller asking for
            // less cannot shorten what later callers get. A failed fetch is not kept, nor one
            // overtaken by a drop of the list while it ran (this caller still gets it).
            const quint64 generation = bankListGeneration();
            fetched = co_await fetchBankList(false, false);
            if (!fetched)
                co_return std::vector<core::BankAccount>{};
            // If the counter was 4 before the request and a drop made it 5 meanwhile, the numbers
            // differ and the list is not stored.
            if (generation == bankListGeneration())
                bankListCache() = *fetched;
        }
        std::vector<core::BankAccount> banks;
        // There is no wait between here and the end of the loop, so the holder cannot be dropped
        // by another coroutine while it is being read.
        for (const auto &bank : fetched ? *fetched : *bankListCache()) {
            if (filter.justActives && bank.state == 1)
                continue;
            if (filter.connectedToPaymentTerminal && !bank.connectToPos)
                continue;
            banks.push_back(bank);
        }
        co_return banks;
    } catch (const std::exception &e) {
        logFailure("Get Bank For Search Exception: ", e);
        // Starts afresh after an unexpected error, so the next caller fetches the list again.
        clearBankListCache();
    }
    co_return std::vector<core::BankAccount>{};
}

QCoro::Task<> reloadBankList()
{
    // Dropping comes first: with a filled holder, bankListForSearch() would return the old list
    // without a request. The call below is made only to fill the holder, and its result is
    // ignored.
    clearBankListCache();
    co_await bankListForSearch(BankFilter{});
    // Also after a failed fetch: the pickers then try again and show what they get.
    bankChangeNotifier().notifyBanksChanged();
}

// The ids are taken by value because the coroutine keeps its own copy while suspended; a reference
// could dangle by the time it resumes.
QCoro::Task<std::optional<std::vector<core::KioskGood>>> fetchGoodsByIds(QList<core::ObjectId> ids)
{
    try {
        auto reply = co_await createApiClient().withLimits(CallLimits::goodsList()).post(
            QStringLiteral("Good/getGoodByIDs"), idList(ids));
        if (!reply.isOkWithBody())
            co_return std::nullopt;
        // Throwing here leads to the catch below, so a malformed reply is logged and returned as
        // nullopt just like a failed request.
        if (!reply.body.is_object())
            throw core::ModelError("the reply is not a map");
        // Stays empty when the reply has no "atbs", which keeps "no definitions sent" apart from
        // "an empty list of definitions".
        std::optional<std::vector<core::AttributeDefinition>> definitions;
        if (const Json *atbs = core::member(reply.body, "atbs"))
            definitions = core::attributeDefinitionsFromJson(*atbs);
        const Json *goods = core::member(reply.body, "goods");
        if (!goods)
            co_return std::nullopt;
        if (!goods->is_array())
            throw core::ModelError("\"goods\" is not a list");
        // Only a view of definitions, which must therefore stay alive while the goods are
        // converted.
        std::optional<std::span<const core::AttributeDefinition>> shared;
        if (definitions)
            shared = std::span<const core::AttributeDefinition>(*definitions);
        // The reply is read once: its values move into the goods.
        std::vector<core::KioskGood> result = core::kioskGoodsFromJson(std::move(reply.body.at("goods")), shared);
        co_return result;
    } catch (const std::exception &e) {
        logFailure("Get Good By IDs Exception: ", e);
    }
    co_return std::nullopt;
}

// As with the goods, nullopt means that no list was obtained, while an empty vector is a real
// answer from the server.
QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchPriceAttributes(bool checkAllowShow)
{
    try {
        Json body = Json::object();
        body["checkAllowShow"] = checkAllowShow;
        const auto reply = co_await createApiClient().post(QStringLiteral("GoodGroupAttribute/getAllPriceAtbs"), body);
        if (reply.isOkWithBody())
            co_return core::attributeDefinitionsFromJson(reply.body);
    } catch (const std::exception &e) {
        logFailure("Get All Price Atbs Exception: ", e);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<core::PrintDesign>> fetchPrintDesign(std::optional<ScreenContext> context, QString designId)
{
    // Carries the error text out of the catch block, because C++ does not allow co_await inside a
    // handler and the dialog has to be awaited.
    QString failure;
    try {
        const auto reply = co_await createApiClient().withLimits(CallLimits::withPictures()).post(
            QStringLiteral("PrintDesignSettings/getDesign"), Json(designId));
        // A reply without a usable body ends quietly; the dialog below is reached only after an
        // exception.
        if (!reply.isOkWithBody())
            co_return std::nullopt;
        co_return core::printDesignFromJson(replyPayload(reply.body));
    } catch (const std::exception &e) {
        logFailure("Get Design Print Exception: ", e);
        failure = QString::fromUtf8(e.what());
    }
    // Checked after the request, since the screen may have gone while it ran. A missing stillShown
    // counts as still shown.
    if (context && context->presenter && (!context->stillShown || context->stillShown()))
        co_await context->presenter->showMessage(core::pick(QStringLiteral("خطا!"), QStringLiteral("Error!")), failure,
                                                 true, false);
    co_return std::nullopt;
}

QCoro::Task<std::optional<core::Partner>> fetchPartner(QString customerId)
{
    try {
        const auto reply = co_await createApiClient().post(QStringLiteral("Partner/getPartner"), Json(customerId));
        if (reply.isOkWithBody())
            co_return core::partnerFromJson(reply.body);
    } catch (const std::exception &e) {
        logFailure("Get Partner Exception: ", e);
    }
    co_return std::nullopt;
}

// Returns 0 for every failure as well as for a true zero, so a caller cannot tell the two apart.
QCoro::Task<qint64> fetchPartnerUnfinalizedTotal(QString customerId)
{
    try {
        const auto reply = co_await createApiClient().post(
            QStringLiteral("Partner/getTotalPriceOfUnfinalizedDocsForPartner"), Json(customerId));
        if (!reply.isOkWithBody())
            co_return 0;
        const core::ApiReply parsed = core::apiReplyFromJson(reply.body);
        // A reply can arrive properly and still carry an error status; its data is then not read
        // as an amount.
        if (parsed.status != core::ApiStatus::none)
            co_return 0;
        const Json *balance = parsed.data.is_object() ? core::member(parsed.data, "unfinalizedBalance") : nullptr;
        const QString text = balance ? core::textForm(*balance) : QString();
        // Whole numbers are tried first, which keeps large amounts exact by not sending them
        // through floating point. If the text reads as the decimal 1250.5, llround gives 1251, as
        // it rounds halves away from zero.
        if (const auto whole = core::integerFromText(text))
            co_return *whole;
        // Amounts are whole units of the shop's currency; a fraction is rounded, not dropped to 0.
        if (const auto decimal = core::decimalFromText(text))
            co_return qint64(std::llround(*decimal));
        co_return 0;
    } catch (const std::exception &e) {
        logFailure("Get Total Price Of Unfinalized Docs For Partner Exception: ", e);
    }
    co_return 0;
}

bool hasSalePermission()
{
    try {
        // The server decides what a user may do; this only spares a request it would refuse.
        const auto &source = signedInPermissionsSource();
        // Calling an empty std::function would throw, so the missing source is answered directly
        // and without a log line.
        if (!source)
            return false;
        const SignedInPermissions user = source();
        return user && *user && (*user)->isEmpty();
    } catch (const std::exception &e) {
        logFailure("Get Permissions Exception: ", e);
    }
    return false;
}

// Reads the error reply that comes with status 203. Any other status, a missing body or an
// unreadable one gives notDefined, so the caller gets a status in every case and no exception.
core::ApiReply handle203Response(const HttpResponse &reply)
{
    core::ApiReply undefined;
    undefined.status = core::ApiStatus::notDefined;
    if (reply.status != 203 || !reply.hasBody())
        return undefined;
    try {
        if (!reply.body.is_object())
            throw core::ModelError("the reply is not a map");
        return core::apiReplyFromJson(reply.body);
    } catch (const std::exception &e) {
        logFailure("handle203Response: ", e);
    }
    return undefined;
}

QCoro::Task<SaleSaveReply> saveSale(core::SaleHeader header, std::vector<Json> lines)
{
    co_return co_await saveSaleDocument(core::saleDocumentToJson(header, lines));
}

// Ends in one of four ways: permission denied without a request, success with the reply as data,
// the server's own 203 status, or serverException. Callers should read outcomeUnknown along with
// the status, because a serverException alone does not say whether the sale may have been stored.
QCoro::Task<SaleSaveReply> saveSaleDocument(Json document)
{
    SaleSaveReply result;
    if (!hasSalePermission()) {
        result.status = core::ApiStatus::permissionDenied;
        co_return result;
    }
    // The default for the paths below that set no status of their own, the exceptions among them.
    result.status = core::ApiStatus::serverException;
    try {
        // At most once: a second arrival could store a second document for one card payment.
        const ApiClient client = ApiClient::atMostOnce();
        const auto reply = co_await client.post(QStringLiteral("Sale/save"), std::move(document));
        if (reply.status == 200 && reply.hasBody()) {
            result.status = core::ApiStatus::none;
            result.data = reply.body;
        } else if (reply.status == 203) {
            // Assigns only the ApiReply part of the result; outcomeUnknown stays false because the
            // server did answer.
            static_cast<core::ApiReply &>(result) = handle203Response(reply);
        } else {
            result.outcomeUnknown = true; // a success status without the document's numbers
        }
    } catch (const HttpError &e) {
        logFailure("Save Sale Exception: ", e);
        // The error itself knows whether the request may have got through. This handler has to
        // come before the general one, which would also catch HttpError and lose that answer.
        result.outcomeUnknown = e.outcomeUnknown();
    } catch (const std::exception &e) {
        logFailure("Save Sale Exception: ", e);
    }
    co_return result;
}

} // namespace brelo::net
