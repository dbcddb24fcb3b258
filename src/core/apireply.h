#pragma once
// The small wrapper many server calls answer with: a reply code sent by its name, and a payload.
#include "core/json.h"
#include "core/language.h"
#include <QString>
#include <optional>
#include <span>

namespace brelo::core {

// The reply codes, in the server's order; the server sends the member name (case-sensitive).
#define BRELO_API_STATUSES(X) \
    X(none) X(tokenTimeOut) X(notDefined) X(notFound) X(wrongPassword) X(wrongAccountName) \
    X(missingParameters) X(saveError) X(clientException) X(serverException) X(userNameIsDuplicate) \
    X(illegalCharacterInAccountName) X(failedToCreateBackup) X(failedToEncryptBackup) \
    X(failedToDecryptBackup) X(failedToRestoreBackup) X(mongoToolsNotFound) \
    X(theFileNameIsDuplicated) X(fileNotFound) X(duplicateName) X(identifyTheParentGroup) X(failed) \
    X(databaseNotSelected) X(groupIsNotEmpty) X(duplicateCode) X(failedGenerateAutoCode) \
    X(loadAttributesFailed) X(customMessage) X(duplicateGoodName) X(duplicateCustomerGroupLevel) \
    X(partnerIsUsed) X(goodsIsUsed) X(warehouseIDNotFound) X(addWarehouseDocError) \
    X(addGoodCountError) X(insertSubsidiaryLedgerError) X(insertAccountBalanceError) \
    X(documentNotFound) X(thisDocumentIsFinalizedCannotDeletedPleaseUseReturn) \
    X(thisDocumentIsFinalizedCannotDeleted) X(thisDocumentIsFinalizedCannotEditedPleaseUseReturn) \
    X(thisDocumentIsFinalizedCannotEdited) X(thisDocumentHasAlreadyBeenFinalized) \
    X(permissionDenied) X(callBreloSupport) X(goodIsInStockTaking) X(warehouseIsInStockTaking) \
    X(thereIsAnOperationForThisCheckAndNotPossibleToEditOrDelete) X(finalizingInProcess) \
    X(thisDocumentOver30DaysOld) X(thisSaleDocumentHasReturnSaleAndCannotBeVoided)

enum class ApiStatus {
#define BRELO_X(name) name,
    BRELO_API_STATUSES(BRELO_X)
#undef BRELO_X
};

std::span<const ApiStatus> allApiStatuses();
QString apiStatusName(ApiStatus status);
// The member of exactly that name, else nullopt.
std::optional<ApiStatus> apiStatusFromName(const QString &name);

struct ApiReply {
    ApiStatus status = ApiStatus::none;
    Json data = ""; // the empty text when the reply has none
};

// "message" absent or null gives none; otherwise it must be a text naming a member (a name that is
// not one throws std::invalid_argument, another type nlohmann's type_error); "data" absent or null
// gives the empty text. The map itself must be a map.
ApiReply apiReplyFromJson(const Json &map);

// The text of the reply's status. customMessage shows the data, which must be a text (else
// std::invalid_argument); serverException and goodIsInStockTaking are built from the data.
QString replyStatusMessage(const ApiReply &reply, Language language = currentLanguage());

} // namespace brelo::core
