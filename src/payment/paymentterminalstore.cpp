/*
 * Holds the terminal list in memory, fills it from a JSON file on first use and writes the whole
 * list back after an add or a remove. A load reads and parses the file, waits for the bank
 * accounts, fills the display texts and then emits loadFinished, which wakes callers that arrived
 * meanwhile. A file that cannot be read or parsed is logged and set aside. Callers receive a
 * pointer to the cached list itself, so edits made through it reach the file with the next
 * savePaymentTerminals.
 */
#include "payment/paymentterminalstore.h"

#include "core/applog.h"
#include "core/json.h"
#include "core/localfile.h"
#include "payment/serversources.h"

#include <qcorosignal.h>

namespace brelo::payment {

PaymentTerminalStore::PaymentTerminalStore(core::AppFolder folder, BankAccountSource *banks, QObject *parent)
    : QObject(parent), folder_(std::move(folder)), banks_(banks)
{
}

QString PaymentTerminalStore::filePath() const
{
    // An unset folder is the process's app folder, read at each use.
    return (folder_.isSet() ? folder_ : core::appFolder()).filePath(fileName);
}

// "1234567" is cut to "234567", while "123456" stays whole. With no name and no number the result
// is just " - ".
QString terminalButtonText(const QString &bankName, const QString &accountNumber)
{
    const QString number = accountNumber.size() >= 7 ? accountNumber.right(6) : accountNumber;
    return bankName + QStringLiteral(" - ") + number;
}

PaymentTerminalList paymentTerminalsFromFileText(const QByteArray &bytes)
{
    QString parseError;
    const auto json = core::parseJson(bytes, &parseError);
    if (!json)
        throw std::runtime_error(parseError.toStdString());
    if (!json->is_array())
        throw std::runtime_error("the file does not hold a list");
    PaymentTerminalList list;
    list.reserve(json->size());
    // One bad record throws out of the loop, so the caller gets the full list or none. A partly
    // read list would lose the remaining terminals at the next save.
    for (const core::Json &element : *json)
        list.push_back(paymentTerminalFromJson(element));
    return list;
}

QCoro::Task<PaymentTerminalList *> PaymentTerminalStore::getPaymentTerminals()
{
    // The list stands before its display texts are filled from the bank list: a caller that comes
    // during that wait waits for the same load rather than taking records without them.
    if (loading_)
        co_await qCoro(this, &PaymentTerminalStore::loadFinished);
    else if (!cache_)
        co_await loadPaymentTerminals();
    // Set on both paths, because a load puts an empty list in place before it emits. The store
    // keeps ownership, and the pointer holds until another load replaces the list.
    co_return cache_.get();
}

QCoro::Task<> PaymentTerminalStore::loadPaymentTerminals()
{
    loading_ = true;
    const QString path = filePath();
    QString readError;
    const std::optional<QByteArray> bytes = core::readWholeFile(path, &readError);
    // No bytes and no error text means there is nothing to load: that case skips the log and the
    // setting aside, and ends in an empty list.
    if (bytes || !readError.isEmpty()) {
        try {
            if (!bytes)
                throw std::runtime_error(readError.toStdString());
            // Assigned only once parsing has succeeded; a throw leaves cache_ as it was.
            cache_ = std::make_unique<PaymentTerminalList>(paymentTerminalsFromFileText(*bytes));
        } catch (const std::exception &e) {
            core::writeAppLog(QStringLiteral("PaymentTerminalDb Read Json Exception: ") + QString::fromUtf8(e.what()));
            // Kept aside, so the next save cannot silently lose what the operator had set up.
            core::keepBadFile(path);
        }
    }
    if (cache_) {
        std::vector<core::BankAccount> accounts;
        if (banks_)
            accounts = co_await banks_->allBankAccounts();
        // The wait for the accounts is over before this loop starts and none lies inside it, so
        // the list is not changed by other work on this thread while it is walked.
        for (PaymentTerminalSettings &terminal : *cache_) {
            const core::BankAccount *account = nullptr;
            for (const core::BankAccount &a : accounts) {
                if (terminal.bankId && a.id == *terminal.bankId) {
                    account = &a;
                    break;
                }
            }
            // A terminal with no bank, or whose bank is not among the accounts, gets empty parts
            // here but still its provider name. For account 12345678 the button shows 345678,
            // while bankName carries the full number.
            const QString name = account ? account->bankName : QString();
            const QString number = account ? account->accountNumber.value_or(QString()) : QString();
            terminal.buttonText = terminalButtonText(name, number);
            terminal.bankName = name + QStringLiteral(" - ") + number;
            terminal.terminalName = pspKindName(terminal.terminalId);
        }
    }
    if (!cache_)
        cache_ = std::make_unique<PaymentTerminalList>();
    // Cleared before the signal, with the list already in place: a slot that calls
    // getPaymentTerminals would otherwise wait for a signal that has already gone out.
    loading_ = false;
    emit loadFinished();
}

void PaymentTerminalStore::savePaymentTerminals()
{
    if (!cache_)
        return;
    core::Json list = core::Json::array();
    for (const PaymentTerminalSettings &terminal : *cache_)
        list.push_back(paymentTerminalToJson(terminal, false));
    const QByteArray bytes = core::safeJsonEncodeBytes(list);
    // An empty text would replace the stored terminals with nothing.
    if (bytes.isEmpty()) {
        core::writeAppLog(QStringLiteral("PaymentTerminalDb Write Exception: the list cannot be encoded"));
        return;
    }
    QString error;
    // A failed write is only logged and the caller is not told. The cache keeps the change, and
    // the next save writes the whole list again.
    if (!core::writeFileAtomically(filePath(), bytes, false, &error))
        core::writeAppLog(QStringLiteral("PaymentTerminalDb Write Exception: ") + error);
}

void PaymentTerminalStore::addPaymentTerminal(PaymentTerminalSettings terminal)
{
    if (!cache_)
        cache_ = std::make_unique<PaymentTerminalList>();
    cache_->push_back(std::move(terminal));
    savePaymentTerminals();
}

// Ids are compared without regard to case, and every record with a matching id goes. An unknown id
// removes nothing, yet the file is still rewritten when a list is cached.
void PaymentTerminalStore::removePaymentTerminal(const QString &id)
{
    if (cache_) {
        std::erase_if(*cache_, [&](const PaymentTerminalSettings &t) {
            return t.id.compare(id, Qt::CaseInsensitive) == 0;
        });
    }
    savePaymentTerminals();
}

namespace {
// Built on the first call, so it exists before the process-wide store takes its address.
BankAccountSource &serverBanks()
{
    static SharedBankAccounts banks;
    return banks;
}
} // namespace

// Takes effect at the next load; display texts already filled stay as they are. The store keeps
// only the pointer, so the source must outlive its use there.
void setPaymentTerminalBankSource(BankAccountSource *banks)
{
    paymentTerminalStore().setBankSource(banks ? banks : &serverBanks());
}

PaymentTerminalStore &paymentTerminalStore()
{
    // Lives until the process ends, like the records the screens hold references to.
    static PaymentTerminalStore *store = new PaymentTerminalStore(core::AppFolder(), &serverBanks());
    return *store;
}

} // namespace brelo::payment
