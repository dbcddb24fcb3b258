#pragma once
// The REST calls several screens share: shop-wide settings, store information, banks, goods by id,
// price attributes, print designs, customers, and saving a sale. None of them throws: a failure
// writes its context line to the log and gives the call's neutral value.
#include "core/apireply.h"
#include "core/bankaccount.h"
#include "core/dialogpresenter.h"
#include "core/globalsettings.h"
#include "core/goods.h"
#include "core/partner.h"
#include "core/printdesign.h"
#include "core/saledocument.h"
#include "core/storeinfo.h"
#include "net/restclient.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace brelo::net {

// Process-wide holders, empty at first.
std::optional<core::GlobalSettings> &globalSettingsCache();
std::optional<core::StoreInfo> &storeInfoCache();
std::optional<std::vector<core::BankAccount>> &bankListCache();
void clearBankListCache();

// Who is signed in, as the sale permission check sees it: nullopt before sign-in, else the user's
// permission list (nullopt when the user has none). Wired by the sign-in code.
using SignedInPermissions = std::optional<std::optional<QStringList>>;
std::function<SignedInPermissions()> &signedInPermissionsSource();

QCoro::Task<> fetchGlobalSettings();
// The cached record, fetched first when the holder is empty; never none (the empty record,
// not kept, when the server gave none).
QCoro::Task<core::GlobalSettings> globalSettingsCached();
QCoro::Task<> fetchSalesroomInfo();

QCoro::Task<std::vector<core::BankAccount>> fetchBanks(bool ifConnectToPaymentTerminal, bool justActives);
// Named flags: the two callers' argument orders differ, two bare booleans would invite a swap.
struct BankFilter {
    bool justActives = false;               // leave out accounts in state 1
    bool connectedToPaymentTerminal = false; // leave out accounts without a terminal
};
QCoro::Task<std::vector<core::BankAccount>> bankListForSearch(BankFilter filter);
// After the server's banks changed (and after a settings change): the cache is dropped, the whole
// list loaded again, so the next reader sees the new accounts, and then the bank-change notifier
// (net/bankchangenotifier.h) fires.
QCoro::Task<> reloadBankList();

QCoro::Task<std::optional<std::vector<core::KioskGood>>> fetchGoodsByIds(QList<core::ObjectId> ids);
QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> fetchPriceAttributes(bool checkAllowShow = true);

// Where fetchPrintDesign may show its error: the screen's presenter and whether it is still shown.
struct ScreenContext {
    core::DialogPresenter *presenter = nullptr;
    std::function<bool()> stillShown;
};
QCoro::Task<std::optional<core::PrintDesign>> fetchPrintDesign(std::optional<ScreenContext> context,
                                                               QString designId);
QCoro::Task<std::optional<core::Partner>> fetchPartner(QString customerId);
QCoro::Task<qint64> fetchPartnerUnfinalizedTotal(QString customerId);

// The reply of "Sale/save". outcomeUnknown: the request may have reached the server and no answer
// says what became of it (a lost or cut reply, a time-out waiting for it, 200 without a body); the
// sale must then be looked up, never saved again blindly.
struct SaleSaveReply : core::ApiReply {
    bool outcomeUnknown = false;
};
bool hasSalePermission();
core::ApiReply handle203Response(const HttpResponse &reply);
QCoro::Task<SaleSaveReply> saveSale(core::SaleHeader header, std::vector<core::Json> lines);
// The same call with the body already made (saleDocumentToJson): a sale kept in the pending-sale
// journal is sent again byte for byte, with the ids it went out with the first time.
QCoro::Task<SaleSaveReply> saveSaleDocument(core::Json document);

// The map a reply carries: a reply wrapper's "data" when the body is one, else the body itself.
const core::Json &replyPayload(const core::Json &body);

} // namespace brelo::net
