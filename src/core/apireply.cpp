/*
 * Turns a reply's JSON into a status with its data, and that pair into display text in English or
 * Persian. A single table supplies the names and the texts, and the lookups in both directions are
 * built on it. Compile-time checks tie the table to the enum, so a status can index its row
 * directly. Parsing and message building both throw std::invalid_argument on content they cannot
 * interpret, so callers must expect exceptions from either.
 */
#include "core/apireply.h"

#include <QHash>
#include <array>
#include <stdexcept>

namespace brelo::core {

namespace {
// A row's position in the table must equal the numeric value of its status. The text members point
// to string literals, which live as long as the program.
struct StatusRow {
    ApiStatus status;
    // The exact spelling expected in a reply's "message". Changing it makes replies with the old
    // spelling fail to parse. It is decoded as Latin-1, so keep it plain ASCII.
    const char *name;
    const char *en; // UTF-8
    const char *fa;
};

// serverException, customMessage and goodIsInStockTaking are completed from the reply's data.
constexpr StatusRow statusRows[] = {
    {ApiStatus::none, "none", "---", "---"},
    {ApiStatus::tokenTimeOut, "tokenTimeOut", "Token timed out", "Token Time Out"},
    {ApiStatus::notDefined, "notDefined", "Unknown Error", "خطای ناشناخته"},
    {ApiStatus::notFound, "notFound", "No Results Found", "نتیجه ای پیدا نشد"},
    {ApiStatus::wrongPassword, "wrongPassword", "Incorrect password", "رمز عبور اشتباه"},
    {ApiStatus::wrongAccountName, "wrongAccountName", "Incorrect account name", "نام حساب اشتباه"},
    {ApiStatus::missingParameters, "missingParameters", "Missing parameters", "پارامترهای اشتباه"},
    {ApiStatus::saveError, "saveError", "Error while saving", "خطای ذخیره سازی"},
    {ApiStatus::clientException, "clientException", "Client error", "خطای برنامه"},
    {ApiStatus::serverException, "serverException", "Server error", "خطای سرور"},
    {ApiStatus::userNameIsDuplicate, "userNameIsDuplicate", "Username already exists", "نام کاربری تکراری است"},
    {ApiStatus::illegalCharacterInAccountName, "illegalCharacterInAccountName", "Illegal character", "کاراکتر غیر مجاز در نام حساب"},
    {ApiStatus::failedToCreateBackup, "failedToCreateBackup", "Failed to create backup", "تهیه نسخه پشتیبان با خطا متوقف شد"},
    {ApiStatus::failedToEncryptBackup, "failedToEncryptBackup", "Failed to encrypt backup", "رمزنگاری نسخه پشتیبان با خطا متوقف شد"},
    {ApiStatus::failedToDecryptBackup, "failedToDecryptBackup", "Failed to decrypt backup", "رمزگشایی نسخه پشتیبان با خطا متوقف شد"},
    {ApiStatus::failedToRestoreBackup, "failedToRestoreBackup", "Failed to restore backup", "بازیابی پایگاه داده با خطا متوقف شد"},
    {ApiStatus::mongoToolsNotFound, "mongoToolsNotFound", "MongoDB tools were not found. Please add the mongodump.exe and mongorestore.exe files to the app directory.", "ابزار Mongo یافت نشد، لطفا فایل (mongodump.exe) و (mongorestore.exe) را به پوشه برنامه اضافه کنید"},
    {ApiStatus::theFileNameIsDuplicated, "theFileNameIsDuplicated", "The file name is duplicated", "نام فایل تکراری است"},
    {ApiStatus::fileNotFound, "fileNotFound", "File not found", "فایل پیدا نشد"},
    {ApiStatus::duplicateName, "duplicateName", "Duplicate name", "نام تکراری است"},
    {ApiStatus::identifyTheParentGroup, "identifyTheParentGroup", "Please select the parent group", "سرگروه را مشخص کنید"},
    {ApiStatus::failed, "failed", "Failed", "خطا"},
    {ApiStatus::databaseNotSelected, "databaseNotSelected", "No database selected", "پایگاه داده انتخاب نشده است"},
    {ApiStatus::groupIsNotEmpty, "groupIsNotEmpty", "The group is not empty and cannot be deleted", "گروه خالی نیست و قابل حذف نمی باشد"},
    {ApiStatus::duplicateCode, "duplicateCode", "Duplicate Code", "کد تکراری است"},
    {ApiStatus::failedGenerateAutoCode, "failedGenerateAutoCode", "Automatic code generation error", "خطا در تولید کد خودکار"},
    {ApiStatus::loadAttributesFailed, "loadAttributesFailed", "Load Attributes Failed", "خطا در بارگیری ویژگی ها"},
    {ApiStatus::customMessage, "customMessage", "", ""},
    {ApiStatus::duplicateGoodName, "duplicateGoodName", "The product name is duplicated", "نام کالا تکراری است"},
    {ApiStatus::duplicateCustomerGroupLevel, "duplicateCustomerGroupLevel", "The level is duplicated", "سطح تکراری است"},
    {ApiStatus::partnerIsUsed, "partnerIsUsed", "There are documents in this person's name and the person cannot be deleted!", "اسنادی به نام این شخص ثبت شده است و امکان حذف آن وجود ندارد!"},
    {ApiStatus::goodsIsUsed, "goodsIsUsed", "There are documents in this product name and the product cannot be deleted!", "اسنادی به نام این کالا ثبت شده است و امکان حذف آن وجود ندارد!"},
    {ApiStatus::warehouseIDNotFound, "warehouseIDNotFound", "Warehouse ID not found", "شناسه انبار پیدا نشد"},
    {ApiStatus::addWarehouseDocError, "addWarehouseDocError", "Warehouse document registration error", "خطای ثبت سند انبار"},
    {ApiStatus::addGoodCountError, "addGoodCountError", "Inventory registration error", "خطای ثبت موجودی کالا"},
    {ApiStatus::insertSubsidiaryLedgerError, "insertSubsidiaryLedgerError", "Error while inserting the subsidiary ledger document", "خطای ثبت سند معین"},
    {ApiStatus::insertAccountBalanceError, "insertAccountBalanceError", "Error while inserting the account balance", "خطای ثبت مانده حساب"},
    {ApiStatus::documentNotFound, "documentNotFound", "Document not found", "سند پیدا نشد!"},
    {ApiStatus::thisDocumentIsFinalizedCannotDeletedPleaseUseReturn, "thisDocumentIsFinalizedCannotDeletedPleaseUseReturn", "This document has been finalized and cannot be deleted. Please use the return option.", "این سند قطعی شده است و امکان حذف آن وجود ندارد، لطفا از گزینه مرجوعی استفاده نمایید"},
    {ApiStatus::thisDocumentIsFinalizedCannotDeleted, "thisDocumentIsFinalizedCannotDeleted", "This document has been finalized and cannot be deleted", "این سند قطعی شده است و امکان حذف آن وجود ندارد"},
    {ApiStatus::thisDocumentIsFinalizedCannotEditedPleaseUseReturn, "thisDocumentIsFinalizedCannotEditedPleaseUseReturn", "This document has been finalized and cannot be edited. Please use the return option.", "این سند قطعی شده است و امکان ویرایش آن وجود ندارد، لطفا از گزینه مرجوعی استفاده نمایید"},
    {ApiStatus::thisDocumentIsFinalizedCannotEdited, "thisDocumentIsFinalizedCannotEdited", "This document has been finalized and cannot be edited", "این سند قطعی شده است و امکان ویرایش آن وجود ندارد"},
    {ApiStatus::thisDocumentHasAlreadyBeenFinalized, "thisDocumentHasAlreadyBeenFinalized", "This document has already been finalized!", "این سند قبلا قطعی شده است!"},
    {ApiStatus::permissionDenied, "permissionDenied", "You do not have permission to perform this action!", "شما مجاز به انجام این عملیات نیستید!"},
    {ApiStatus::callBreloSupport, "callBreloSupport", "Contact Brelo Support", "با پشتیبانی برلو تماس بگیرید"},
    {ApiStatus::goodIsInStockTaking, "goodIsInStockTaking", "This item is under stocktaking", "این کالا در حال انبارگردانی میباشد"},
    {ApiStatus::warehouseIsInStockTaking, "warehouseIsInStockTaking", "This warehouse is under stocktaking", "انبار در حال انبارگردانی میباشد"},
    {ApiStatus::thereIsAnOperationForThisCheckAndNotPossibleToEditOrDelete, "thereIsAnOperationForThisCheckAndNotPossibleToEditOrDelete", "An operation has already been performed for this check, so it cannot be edited or deleted!", "برای این چک عملیاتی انجام شده و امکان حذف یا ویرایش آن وجود ندارد!"},
    {ApiStatus::finalizingInProcess, "finalizingInProcess", "A finalization process is in progress. Please wait...", "یک عملیات قطعی کردن در حال اجرا می باشد، لطفا صبر کنید..."},
    {ApiStatus::thisDocumentOver30DaysOld, "thisDocumentOver30DaysOld", "This document is over 30 days old and cannot be edited or voided. Please use the return option", "از تاریخ قطعی شدن این سند بیش از 30 روز گذشته و امکان ویرایش یا باطل کردن آن وجود ندارد لطفا از گزینه مرجوعی استفاده کنید"},
    {ApiStatus::thisSaleDocumentHasReturnSaleAndCannotBeVoided, "thisSaleDocumentHasReturnSaleAndCannotBeVoided", "This sales document has an invoice-based sales return and cannot be edited or voided. To return the remaining items, continue using the sales return process.", "برای این سند فروش، سند مرجوعی با فاکتور ثبت شده است و امکان ویرایش یا باطل کردن آن وجود ندارد. برای برگشت سایر اقلام از مسیر مرجوعی فروش استفاده کنید."},
};

// The status column copied out at compile time, in enum order: none, tokenTimeOut, notDefined and
// so on. Having static storage, it can be handed out as a span without a lifetime concern.
constexpr std::array<ApiStatus, std::size(statusRows)> statusList = [] {
    std::array<ApiStatus, std::size(statusRows)> list{};
    for (size_t i = 0; i < std::size(statusRows); ++i)
        list[i] = statusRows[i].status;
    return list;
}();

// Compares each row's enum value with its index: notFound stands at index 3, so its value must be
// 3. Swapped rows or a gap in the middle fail here, but rows missing at the end would pass, which
// is why the row count is checked separately.
constexpr bool rowsFollowEnum()
{
    for (size_t i = 0; i < std::size(statusRows); ++i)
        if (size_t(statusRows[i].status) != i)
            return false;
    return true;
}
static_assert(rowsFollowEnum(), "the status rows must follow the enum order");
// Each name in the status list expands to +1, so a list of three names would give 0 +1 +1 +1 = 3.
// A status added to the list without a table row then stops the build.
#define BRELO_X(name) +1
static_assert(std::size(statusRows) == 0 BRELO_API_STATUSES(BRELO_X), "one row per status");
#undef BRELO_X

// Indexes without a range check. The two static assertions make this valid for every listed
// status, but a number cast to ApiStatus from elsewhere must be checked before it gets here.
const StatusRow &rowOf(ApiStatus status)
{
    return statusRows[size_t(status)];
}

// Any language other than Persian gets the English text. For customMessage the result is empty,
// since its row holds no text of its own.
QString fixedText(ApiStatus status, Language language)
{
    const StatusRow &row = rowOf(status);
    return QString::fromUtf8(language == Language::Persian ? row.fa : row.en);
}
} // namespace

// The span refers to static storage and stays valid for the whole run; the order is that of the
// enum.
std::span<const ApiStatus> allApiStatuses()
{
    return statusList;
}

QString apiStatusName(ApiStatus status)
{
    return QString::fromLatin1(rowOf(status).name);
}

// The reverse of apiStatusName. The match is exact and case-sensitive: "notFound" is found,
// "NotFound" gives nullopt, and the caller decides whether that is an error.
std::optional<ApiStatus> apiStatusFromName(const QString &name)
{
    // Built on the first call and only read afterwards. C++ guarantees that the initialisation of
    // a local static runs once, even when several threads arrive together.
    static const QHash<QString, ApiStatus> byName = [] {
        QHash<QString, ApiStatus> map;
        // insert() replaces the value of an existing key, so two rows sharing a name would leave
        // only the later one reachable. Names must stay distinct.
        for (const StatusRow &row : statusRows)
            map.insert(QString::fromLatin1(row.name), row.status);
        return map;
    }();
    const auto it = byName.constFind(name);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

// A message of "notFound" with data 5 gives the status notFound and the data 5. Both members are
// optional: whatever is absent keeps the default of ApiReply.
ApiReply apiReplyFromJson(const Json &map)
{
    ApiReply reply;
    if (const auto name = optionalText(map, "message")) {
        const auto status = apiStatusFromName(*name);
        // An unknown name is an error and is not mapped to notDefined, so a status added on the
        // server needs a row here before its replies can be read.
        if (!status)
            throw std::invalid_argument("unknown reply code: " + name->toStdString());
        reply.status = *status;
    }
    // The value is copied, so the reply does not depend on the parsed map afterwards.
    if (const Json *data = member(map, "data"))
        reply.data = *data;
    return reply;
}

// Most statuses need only their table text; the cases below are those where the data adds to it or
// replaces it.
QString replyStatusMessage(const ApiReply &reply, Language language)
{
    const bool fa = language == Language::Persian;
    switch (reply.status) {
    case ApiStatus::serverException: {
        static const QString marker = QStringLiteral("Error Code:");
        QString text = textForm(reply.data);
        // Without the marker the data is not shown at all and the general server error text stands
        // in for it.
        if (!text.contains(marker))
            return fixedText(reply.status, language);
        // Removes every occurrence of the marker. A text of "Error Code: 17" becomes " 17", is
        // trimmed to "17" and shown as "Server error: 17".
        text.remove(marker);
        return (fa ? QStringLiteral("خطای سرور ") : QStringLiteral("Server error: ")) + text.trimmed();
    }
    case ApiStatus::customMessage:
        // The table has no text to fall back on, so data that is null, a number or an object
        // throws instead of giving an empty message. The check also makes the string reference
        // below valid.
        if (!reply.data.is_string())
            throw std::invalid_argument("customMessage: the data must be a text");
        return fromStd(reply.data.get_ref<const std::string &>());
    case ApiStatus::goodIsInStockTaking:
        // With a data text of "Milk" the message is the fixed sentence, a blank line and "Milk".
        // Null data adds no text, but the separator is still appended.
        return fixedText(reply.status, language) + QStringLiteral(" \n\n ")
            + (reply.data.is_null() ? QString() : textForm(reply.data));
    // For all other statuses the data is left out of the message, even when the reply carries
    // some.
    default:
        return fixedText(reply.status, language);
    }
}

} // namespace brelo::core
