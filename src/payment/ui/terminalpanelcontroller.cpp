/*
 * Keeps the form of the payment-terminal settings in one edited record, record_, and the stored
 * terminals in rows_ as the JSON rows the list shows. Typing, the provider choice and the bank
 * account are written into record_; save() moves it into the store and into rows_, then starts a
 * fresh one. rows_ stays empty until loadTerminalSettingsList() has finished, and save() does
 * nothing before that. The boxes are made from record_, so a method changes the record first and
 * then asks ui_ to reset and redraw. Where core::guarded gives no result, the coroutine ends
 * without touching the controller again.
 */
#include "payment/ui/terminalpanelcontroller.h"

#include "core/applog.h"
#include "core/goods.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "net/sharedcalls.h"
#include "payment/paymentdispatcher.h"
#include "payment/paymentterminalstore.h"

#include <QPointer>

namespace brelo::payment::ui {

using core::pick;
using widgets::ProgressButtonState;

namespace {

QString requiredFieldsText()
{
    return pick(QStringLiteral("مقدار فیلدهای ضروری را وارد کنید"), QStringLiteral("Enter the required field values"));
}

// The button text from a row's: the parts around the first "-", the number cut to its last 6.
QString buttonTextOfRow(const core::Json &row)
{
    // "Shop-1234567890" becomes "Shop - 567890", while a number of six characters or fewer stays
    // whole. Text after a second "-" is dropped: "Shop-12-34" gives "Shop - 12".
    try {
        const QString text = core::optionalText(row, "buttonText").value_or(QString());
        const QStringList parts = text.split(QLatin1Char('-'));
        // A row without a button text ends here too: splitting an empty text gives one empty part.
        if (parts.size() < 2)
            return {};
        const QString number = parts[1].size() >= 7 ? parts[1].right(6) : parts[1];
        return parts[0] + QStringLiteral(" - ") + number;
    } catch (const std::exception &e) {
        // editRow() calls this outside its own try block, after record_ has been replaced, so an
        // exception must end here; the edit then goes on with an empty button text.
        core::writeAppLog(QStringLiteral("Payment Terminal Button Text Exception: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

} // namespace

// The ui is held by reference and has to outlive the controller. record_ starts as a default
// terminal, so the form has something to show before any row is edited.
TerminalPanelController::TerminalPanelController(TerminalPanelServices services, TerminalPanelUi &ui, QObject *parent)
    : QObject(parent), services_(services), ui_(ui), record_(newDefaultPaymentTerminal())
{
}

PaymentTerminalStore &TerminalPanelController::store() const
{
    // Looked up at each call, so the process-wide store is not asked for when one was handed in.
    return services_.store ? *services_.store : paymentTerminalStore();
}

std::vector<widgets::ComboItem> TerminalPanelController::providerItems()
{
    std::vector<widgets::ComboItem> items;
    // The item value is the kind itself, which chooseProvider() reads back as an integer. Parsian
    // can be chosen here, but save() answers it with the not-yet-activated message.
    for (const int kind : {PspKind::NovinPardakht, PspKind::SamanKish, PspKind::BehPardakht, PspKind::Parsian})
        items.push_back({QVariant(kind), pspKindName(kind)});
    return items;
}

QString TerminalPanelController::defaultPortText(int kind)
{
    const std::optional<qint64> port = defaultTerminalPort(kind);
    return port ? QString::number(*port) : QStringLiteral("0");
}

bool TerminalPanelController::listHasIranKish() const
{
    if (!rows_)
        return false;
    for (const core::Json &row : *rows_)
        if (core::optionalInteger(row, "terminalId") == PspKind::IranKish)
            return true;
    return false;
}

QCoro::Task<> TerminalPanelController::loadTerminalSettingsList()
{
    const auto terminals = co_await core::guarded(this, store().getPaymentTerminals());
    if (!terminals)
        co_return;
    std::vector<core::Json> rows;
    // Two levels: the outer value says that the wait gave a result, the inner one that the store
    // had terminals. Without the inner one rows_ still becomes an empty list rather than none, and
    // that is what lets save() accept a first terminal.
    if (*terminals)
        for (const PaymentTerminalSettings &terminal : **terminals)
            rows.push_back(paymentTerminalToJson(terminal, true));
    // Replaced in one step after the wait, so the old rows stay readable while the new ones load.
    rows_ = std::move(rows);
    ui_.resetList();
    ui_.redraw();
}

// Unlike cancel(), this keeps record_ and editing_: the boxes come back with the values typed so
// far, and an edit stays an edit.
void TerminalPanelController::resetTerminalPanel()
{
    resetSettingsFormHolders(false);
    ui_.redraw();
}

void TerminalPanelController::resetSettingsFormHolders(bool withSendTest)
{
    ui_.resetFormHolders(withSendTest);
}

// The checks run in order and stop at the first failure, so at most one box is marked. A missing
// bank account marks neither box and shows just the message. An empty port is an error for Novin
// Pardakht alone; for other kinds save() fills in the default port where there is one. sendTest()
// uses this check too, so its failure also appears on the Save button.
bool TerminalPanelController::validateTerminalForm()
{
    bool ipValid = true;
    bool portValid = true;
    bool valid = true;
    if (!record_.bankId) {
        valid = false;
    } else if (record_.ip.isEmpty()) {
        valid = ipValid = false;
    } else if (record_.terminalId == PspKind::NovinPardakht && record_.port.isEmpty()) {
        valid = portValid = false;
    }
    // Also called when both are valid, which clears the marks of an earlier failed attempt.
    ui_.markAddressBoxes(ipValid, portValid);
    if (!valid)
        ui_.setSaveState(ProgressButtonState::fail, requiredFieldsText());
    return valid;
}

void TerminalPanelController::chooseProvider(const QVariant &value)
{
    bool ok = false;
    const int kind = value.toInt(&ok);
    record_.terminalId = ok ? kind : -1;
    record_.terminalName = pspKindName(record_.terminalId);
    // The port follows the provider, replacing whatever was typed before; the IP and the bank
    // account stay. The port box is reset afterwards so that it picks up the new text.
    record_.port = defaultPortText(record_.terminalId);
    ui_.resetPortBox();
    ui_.resetSendTestButton();
    ui_.redraw();
}

// An account without a number gives a bank name ending in " - ". Just the list is made anew here:
// resetFormHolders() would also rebuild the picker that is reporting and drop what was typed in
// the boxes.
void TerminalPanelController::bankAccountReported(const core::BankAccount &account)
{
    const QString number = account.accountNumber.value_or(QString());
    record_.bankId = account.id;
    record_.bankName = account.bankName + QStringLiteral(" - ") + number;
    record_.buttonText = terminalButtonText(account.bankName, number);
    ui_.resetList();
    ui_.redraw();
}

// Writes to the record without calling ui_, so the box being typed in is not rebuilt under the
// cursor. The merchant ID lands in iranKishAcceptorNo.
void TerminalPanelController::typed(TerminalField field, const QString &text)
{
    switch (field) {
    case TerminalField::ip:
        record_.ip = text;
        break;
    case TerminalField::port:
        record_.port = text;
        break;
    case TerminalField::deviceSerial:
        record_.iranKishDeviceSerial = text;
        break;
    case TerminalField::terminal:
        record_.iranKishTerminal = text;
        break;
    case TerminalField::merchantId:
        record_.iranKishAcceptorNo = text;
        break;
    }
}

// Enter walks from IP to port and saves there, except for Iran Kish, which goes on through device
// serial, terminal and merchant ID and saves at the last. The text is taken by value because the
// coroutine can be suspended in save() after the caller's string is gone.
QCoro::Task<> TerminalPanelController::enterPressed(TerminalField field, QString text)
{
    switch (field) {
    case TerminalField::ip:
        typed(field, text);
        ui_.focusField(TerminalField::port);
        break;
    case TerminalField::port:
        if (record_.terminalId == PspKind::IranKish) {
            ui_.focusField(TerminalField::deviceSerial);
        } else {
            // Stored before save(), which reads record_ and not the boxes.
            typed(field, text);
            co_await save();
        }
        break;
    case TerminalField::deviceSerial:
        typed(field, text);
        ui_.focusField(TerminalField::terminal);
        break;
    case TerminalField::terminal:
        typed(field, text);
        ui_.focusField(TerminalField::merchantId);
        break;
    case TerminalField::merchantId:
        typed(field, text);
        co_await save();
        break;
    }
}

QCoro::Task<> TerminalPanelController::save()
{
    // The form is not on screen before the list has loaded, and without the list the one-terminal
    // rule cannot be kept.
    if (!rows_)
        co_return;
    // An edit passes because it replaces the stored terminal; a new record is refused as long as
    // rows_ holds one.
    if (!editing_ && !rows_->empty()) {
        co_await core::guarded(this, services_.dialogs->showMessage(
                                         paymentTerminalTitle().text(),
                                         pick(QStringLiteral("کارت خوان قبلا تعیین شده است"),
                                              QStringLiteral("A payment terminal has already been assigned")),
                                         false, true));
        co_return;
    }
    const int kind = record_.terminalId;
    // Refused ahead of the form check, so these kinds get their message even when the form is
    // incomplete, and no box is marked.
    if (kind == PspKind::AsanPardakht || kind == PspKind::Parsian || kind == PspKind::FanAva) {
        co_await core::guarded(this, services_.dialogs->showMessage(pspKindName(kind), notYetActivatedText().text(),
                                                                    false, true));
        co_return;
    }
    if (!validateTerminalForm())
        co_return;
    ui_.setSaveState(ProgressButtonState::loading);
    // The old entry goes before the new one is added: record_ still has the id it was read with,
    // and a removal by id afterwards would take out the new row as well.
    if (editing_)
        deletePaymentTerminalRow(record_.id);
    // The dispatcher calls a terminal with an empty port on its provider's default port, while the
    // checkout takes a terminal without a port for none: stored with it, both reach the same port.
    if (record_.port.trimmed().isEmpty())
        if (const std::optional<qint64> port = defaultTerminalPort(kind))
            record_.port = QString::number(*port);
    store().addPaymentTerminal(record_);
    // Mirrors the store, so the list is right without another load.
    rows_->push_back(paymentTerminalToJson(record_, true));
    // With a fresh record and editing_ cleared, the next save() counts as a new terminal and meets
    // the one-terminal rule. Both are set before the reset, which builds the boxes from the
    // record.
    record_ = newDefaultPaymentTerminal();
    editing_ = false;
    resetSettingsFormHolders(false);
    ui_.redraw();
    ui_.setSaveState(ProgressButtonState::success);
}

// Drops the unsaved values. The stored terminal is untouched, since editRow() works on a copy and
// removes nothing until save().
void TerminalPanelController::cancel()
{
    record_ = newDefaultPaymentTerminal();
    editing_ = false;
    resetSettingsFormHolders(true);
    ui_.redraw();
}

void TerminalPanelController::editRow(const core::Json &row)
{
    try {
        // If the row cannot be read, the assignment does not happen: the current record and
        // editing_ stay as they were.
        record_ = paymentTerminalFromJson(row);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Edit Payment Terminal Exception: ") + QString::fromUtf8(e.what()));
        return;
    }
    record_.buttonText = buttonTextOfRow(row);
    editing_ = true;
    resetSettingsFormHolders(true);
    ui_.redraw();
}

// Takes the row by value, as the list it came from may be reloaded or changed while the question
// is open.
QCoro::Task<> TerminalPanelController::deleteRow(core::Json row)
{
    const QString id = core::optionalText(row, "id").value_or(QString());
    if (id.isEmpty()) {
        co_await core::guarded(this, services_.dialogs->showMessage(pick(QStringLiteral("خطا!"), QStringLiteral("Error!")),
                                                                    pick(QStringLiteral("شناسه پیدا نشد"),
                                                                         QStringLiteral("ID Not Found")),
                                                                    true, false));
        co_return;
    }
    const QString question = pick(QStringLiteral("از حذف آیتم اطمینان دارید؟"),
                                  QStringLiteral("Are you sure you want to delete the item?"))
                             + QStringLiteral("\n\n      ") + core::optionalText(row, "terminalName").value_or(QString());
    const auto answer = co_await core::guarded(
        this, services_.dialogs->askYesNoCancel(pick(QStringLiteral("حذف"), QStringLiteral("Delete")), question));
    // The inner answer may be yes, no or none for cancel; comparing with true lets nothing but a
    // yes through.
    if (!answer || *answer != true)
        co_return;
    deletePaymentTerminalRow(id);
    ui_.resetList();
    ui_.redraw();
}

// Keeps the store and rows_ in step. Before the list has loaded, the store alone is changed; a row
// without an id matches nothing.
void TerminalPanelController::deletePaymentTerminalRow(const QString &id)
{
    store().removePaymentTerminal(id);
    if (rows_)
        std::erase_if(*rows_, [&](const core::Json &row) { return core::optionalText(row, "id") == id; });
}

QCoro::Task<bool> TerminalPanelController::confirmTestPurchase()
{
    // The settings are needed for the currency word, so that the question names the amount,
    // 100000, in the shop's own currency.
    const core::GlobalSettings settings = co_await net::globalSettingsCached();
    const QString amount = core::formatThousands(testAmount) + QLatin1Char(' ') + core::currencyWord(settings.priceType);
    const QString question =
        pick(QStringLiteral("یک خرید واقعی به مبلغ %1 به کارت خوان فرستاده می شود و کارتی که روی آن پرداخت شود، "
                            "برداشت می شود. ارسال شود؟"),
             QStringLiteral("This sends a real purchase of %1 to the payment terminal; a card paid on it is "
                            "charged. Send it?"))
            .arg(amount);
    const std::optional<bool> answer = co_await services_.dialogs->askYesNoCancel(
        pick(QStringLiteral("ارسال آزمایشی"), QStringLiteral("Send Test")), question);
    // No and cancel both give false.
    co_return answer == true;
}

// Tests the edited record as it stands, saved or not.
QCoro::Task<> TerminalPanelController::sendTest()
{
    if (sending_ || !validateTerminalForm())
        co_return;
    // Set before the first wait, so a second press is turned away while the question is still open
    // and not just during the sending.
    sending_ = true;
    // A kind that sends nothing (the dispatcher says why) needs no warning about a purchase.
    if (providerSendsAmount(record_.terminalId)) {
        const auto confirmed = co_await core::guarded(this, confirmTestPurchase());
        if (!confirmed)
            co_return;
        if (!*confirmed) {
            // Declining frees the button for another try; the terminal has been sent nothing.
            sending_ = false;
            co_return;
        }
    }
    ui_.setSendTestState(ProgressButtonState::loading, pick(QStringLiteral("ارسال"), QStringLiteral("Sending"))
                                                             + QStringLiteral("..."));
    PaymentDispatcher *dispatcher = services_.dispatcher ? services_.dispatcher : paymentDispatcher();
    const auto approved = co_await core::guarded(
        this, dispatcher->sendAmountToTerminal(QPointer<QObject>(this), record_, double(testAmount)));
    if (!approved)
        co_return;
    sending_ = false;
    // An approved purchase returns the button to idle, any other result shows as failed.
    ui_.setSendTestState(*approved ? ProgressButtonState::idle : ProgressButtonState::fail);
}

} // namespace brelo::payment::ui
