/*
 * Takes a kiosk basket through card payment, saving on the server, printing and a closing
 * countdown, and keeps a journal entry for the sale from before the terminal is asked until the
 * server has it or staff settle it. CheckoutFlow drives one sale: payWithCard writes the entry and
 * charges, save sends the stored document, afterSaved prints and counts down, and finishSale
 * releases the basket. Failures after the card step stay locked for a repeat save or staff.
 * PendingSaleRecovery works through entries left in the journal with the same staff questions and
 * the same save routine. Coroutines wait through life_ and stop once their owner has gone.
 */
#include "kiosk/checkoutflow.h"

#include "core/applog.h"
#include "core/helpers.h"
#include "net/serverpushlistener.h"
#include "payment/terminalamount.h"

#include <limits>

namespace brelo::kiosk {

using core::Json;
using core::TextPair;

namespace {

const TextPair errorTitle{QStringLiteral("خطا!"), QStringLiteral("Error!")};
const TextPair warningTitle{QStringLiteral("هشدار"), QStringLiteral("Warning")};
const TextPair pendingSaleTitle{QStringLiteral("فروش در انتظار ثبت"), QStringLiteral("Pending sale")};

const TextPair terminalNotFound{QStringLiteral("تنظیمات کارت خوان پیدا نشد"), QStringLiteral("Payment terminal settings not found")};
const TextPair underStocktakingText{QStringLiteral("انبار در حال انبارگردانی میباشد"),
                                    QStringLiteral("This warehouse is under stocktaking")};
const TextPair journalFailed{QStringLiteral("فروش در دفتر فروش‌های در انتظار نوشته نشد، پس پرداختی آغاز نشد: "),
                             QStringLiteral("The sale could not be written to the pending-sale journal, so no card payment was started: ")};
const TextPair cardUnknown{
    QStringLiteral("نتیجه پرداخت نامشخص است: کارت خوان را بررسی کنید. دوباره پرداخت نکنید؛ کارکنان این فروش را بررسی می‌کنند."),
    QStringLiteral("The outcome of the card payment is unknown: check the terminal. Do not pay again; staff will look at "
                   "this sale.")};
const TextPair chargedNotSaved{
    QStringLiteral("مبلغ از کارت برداشت شد، ولی فروش هنوز ثبت نشده است. «ذخیره دوباره» را بزنید یا کارکنان را صدا کنید؛ کارت "
                   "دوباره برداشت نمی‌شود."),
    QStringLiteral("The card payment was taken, but the sale is not saved yet. Press Save again, or call staff; the card "
                   "is not charged again.")};
const TextPair replyLostText{
    QStringLiteral("پاسخ سرور به ثبت فروش نرسید؛ شاید ثبت شده باشد. «ذخیره دوباره» همین فروش را با همان شناسه می‌فرستد؛ کارت "
                   "دوباره برداشت نمی‌شود."),
    QStringLiteral("The server's answer to the sale was lost; it may have been saved. Save again sends this same sale "
                   "with the same ids; the card is not charged again.")};
const TextPair storedOrNotText{
    QStringLiteral("سرور فروشی را که پس از گم شدن پاسخ دوباره فرستاده شد نپذیرفت: شاید پیش‌تر ثبت شده باشد. کارکنان آن را در "
                   "سرور بررسی می‌کنند؛ کارت دوباره برداشت نمی‌شود."),
    QStringLiteral("The server refused the sale sent again after its answer was lost: it may be stored already. Staff "
                   "will check it on the server; the card is not charged again.")};
const TextPair emptyBasket{QStringLiteral("سبد خرید خالی است"), QStringLiteral("The basket is empty")};
const TextPair nothingToPay{QStringLiteral("مبلغی برای پرداخت نیست"), QStringLiteral("There is nothing to pay")};

// The server's word on a refused save, in the current language.
QString refusalText(const net::SaleSaveReply &reply)
{
    // Building the message can throw; the plain status name then stands in, so a text problem does
    // not break off the handling of a charged sale.
    try {
        return core::replyStatusMessage(reply);
    } catch (const std::exception &) {
        return core::apiStatusName(reply.status);
    }
}

// Both conditions count: a status of none proves nothing when the outcome is unknown.
bool savedByServer(const net::SaleSaveReply &reply)
{
    return reply.status == core::ApiStatus::none && !reply.outcomeUnknown;
}

// Whether the server itself answered and refused (a 203 reply), as opposed to a call that never got
// an answer of the server's own.
bool refusedByServer(const net::SaleSaveReply &reply)
{
    // Server exceptions and denied permission are left out, so after a lost reply they do not move
    // a sale to storedOrNot; saveJournalled keeps the state it had.
    return !reply.outcomeUnknown && reply.status != core::ApiStatus::none && reply.status != core::ApiStatus::serverException
           && reply.status != core::ApiStatus::permissionDenied;
}

QCoro::Task<payment::PaymentTerminalList> storedTerminals()
{
    // A missing list becomes an empty one, which usableTerminal turns down, so the caller needs no
    // null case.
    const payment::PaymentTerminalList *list = co_await payment::paymentTerminalStore().getPaymentTerminals();
    co_return list ? *list : payment::PaymentTerminalList{};
}

QCoro::Task<net::SaleSaveReply> serverSave(Json document)
{
    co_return co_await net::saveSaleDocument(std::move(document));
}

QCoro::Task<core::GlobalSettings> sharedSettings()
{
    co_return co_await net::globalSettingsCached();
}

// Fills just the empty members, so a caller can replace one service and keep the rest. The clock
// and the receipt printer are left as given: clock() falls back to the system clock, and without a
// printer nothing is printed.
void fillDefaults(CheckoutServices &s)
{
    if (!s.payment)
        s.payment = payment::paymentDispatcher();
    if (!s.terminals)
        s.terminals = storedTerminals;
    if (!s.saveSale)
        s.saveSale = serverSave;
    if (!s.underStocktaking)
        s.underStocktaking = [] { return net::ServerNotifiers::instance().underStocktaking(); };
    if (!s.globalSettings)
        s.globalSettings = sharedSettings;
    if (!s.goodCodeForTestPrint)
        s.goodCodeForTestPrint = [] { return core::localSettings().goodCodeForTestPrint; };
    if (!s.groupPrintStations)
        s.groupPrintStations = [] { return core::localSettings().kioskGroupPrints; };
}

// Looks at the first terminal alone, the one payWithCard charges. A complete second entry does not
// make up for an incomplete first.
bool usableTerminal(const payment::PaymentTerminalList &list)
{
    if (list.empty())
        return false;
    const payment::PaymentTerminalSettings &t = list.front();
    return !t.id.isEmpty() && !t.port.isEmpty() && t.bankId.has_value();
}

// True for a basket of exactly one line whose good has the configured code, spaces at the ends
// ignored. The line's count plays no part, and a blank code matches nothing, so an unset option
// cannot turn a normal sale into one without a card step.
bool isTestPrint(const Basket &basket, const std::optional<QString> &code)
{
    if (!code || code->trimmed().isEmpty() || basket.lines().size() != 1 || !basket.lines().front().good)
        return false;
    return productCodeText(*basket.lines().front().good).trimmed() == code->trimmed();
}

// What the staff decided for one journalled sale.
enum class StaffOutcome { saved, unsaved, notCharged, setAside, keptForLater };
// Starts as keptForLater, so each early return in staffDecides leaves the sale in the journal
// instead of dropping it.
struct StaffDecision {
    StaffOutcome outcome = StaffOutcome::keptForLater;
    net::SaleSaveReply reply;
};

// The operator's questions for one sale, the admin having been approved: for an unknown card
// outcome whether the terminal charged it, then save again, set aside or keep for later.
QCoro::Task<StaffDecision> staffDecides(PendingSaleJournal &journal, PendingSale &entry, core::DialogPresenter *presenter,
                                        std::function<QCoro::Task<net::SaleSaveReply>(Json)> saveSale)
{
    // The journal and the entry are references used across waits, so the caller must keep both
    // alive until this completes. Changes to the entry reach the caller through that reference.
    StaffDecision decision;
    if (!presenter)
        co_return decision;
    const QString summary = pendingSaleSummary(entry);
    // Asked just while it is open whether money was taken; an entry already known as paid goes
    // straight to the save question.
    if (!pendingSalePaid(entry.state)) {
        const std::optional<bool> charged = co_await presenter->askYesNoCancel(
            payment::paymentTerminalTitle().text(),
            core::pick(QStringLiteral("آیا کارت خوان مبلغ این فروش را از کارت برداشت کرده است؟ آخرین تراکنش کارت خوان را ببینید."),
                       QStringLiteral("Did the terminal charge the card for this sale? Look at the terminal's last transaction."))
                + QStringLiteral("\n\n") + summary,
            true);
        // Cancel is no answer: the entry keeps its state and the question comes up again next
        // time.
        if (!charged)
            co_return decision;
        if (!*charged) {
            QString error;
            // The outcome becomes notCharged only after the entry is really gone. If removal fails
            // the sale counts as kept, otherwise the customer could pay again while the journal
            // still lists the first attempt.
            if (!journal.remove(entry.checkID, &error))
                co_return decision;
            // The whole sale goes into the log, since the journal no longer holds it.
            core::writeAppLog(QStringLiteral("Pending sale removed: the operator found the card not charged: ")
                              + core::safeJsonEncode(pendingSaleToJson(entry)));
            decision.outcome = StaffOutcome::notCharged;
            co_return decision;
        }
        // Journalled before the next question, so the operator's finding survives even if the sale
        // is then kept for later.
        entry.state = PendingSaleState::approved;
        entry.approvedAt = core::nowToSecond();
        entry.detail = QStringLiteral("charged, as the operator found on the terminal");
        journal.put(entry);
        core::writeAppLog(QStringLiteral("Pending sale: the operator found the card charged: ") + summary);
    }
    // A sale in storedOrNot may already be on the server, so the question tells the operator to
    // look there first; saving blindly could enter it twice.
    const QString question = entry.state == PendingSaleState::storedOrNot
                                 ? core::pick(QStringLiteral("این فروش شاید پیش‌تر در سرور ثبت شده باشد: نخست آنجا را ببینید. اکنون دوباره ذخیره شود؟"),
                                              QStringLiteral("This sale may be stored on the server already: check there first. Save it again now?"))
                                 : core::pick(QStringLiteral("این فروش اکنون دوباره در سرور ذخیره شود؟"),
                                              QStringLiteral("Save this sale on the server again now?"));
    const std::optional<bool> again = co_await presenter->askYesNoCancel(pendingSaleTitle.text(), question + QStringLiteral("\n\n") + summary);
    if (again && *again) {
        // saveJournalled removes the entry on success and records the new state on failure, so no
        // journal work is left to do here.
        decision.reply = co_await PendingSaleRecovery::saveJournalled(journal, entry, saveSale);
        decision.outcome = savedByServer(decision.reply) ? StaffOutcome::saved : StaffOutcome::unsaved;
        co_return decision;
    }
    // Reached by both No and Cancel above. Anything but a clear Yes here keeps the sale.
    const std::optional<bool> aside = co_await presenter->askYesNoCancel(
        pendingSaleTitle.text(),
        core::pick(QStringLiteral("این فروش کنار گذاشته شود؟ همه آن در گزارش برنامه نوشته می‌شود و از فروش‌های در انتظار بیرون "
                                  "می‌رود؛ کیوسک دیگر آن را ذخیره نمی‌کند."),
                   QStringLiteral("Set this sale aside? All of it is written to the log and it leaves the pending sales; the "
                                  "kiosk will not save it.")));
    if (aside && *aside) {
        QString error;
        // As with an uncharged sale, the outcome is reported only once the entry has left the
        // journal, and its full content is then logged.
        if (journal.remove(entry.checkID, &error)) {
            core::writeAppLog(QStringLiteral("Pending sale set aside by the operator: ")
                              + core::safeJsonEncode(pendingSaleToJson(entry)));
            decision.outcome = StaffOutcome::setAside;
        }
    }
    co_return decision;
}

// The receipt, then after its pause each group ticket once per printer. Runs on its own: neither
// the review screen nor the checkout has to be there for the paper to come out.
QCoro::Task<> printSaleJobs(ReceiptPrinter *receipts, SaleReceipt sale, QStringList ticketPrinterNames,
                            net::ScreenContext screen, const core::Clock *clock, std::function<void(bool)> receiptDone)
{
    if (!receipts)
        co_return;
    // The receipt goes first, not awaited here: its job runs on while the tickets wait their turn.
    auto receipt = [](ReceiptPrinter *printer, SaleReceipt s, net::ScreenContext where,
                      std::function<void(bool)> done) -> QCoro::Task<> {
        const bool printed = co_await printer->printSale(std::move(s), QString(), false, where);
        // Reports on the receipt alone; ticket results are not passed on.
        if (done)
            done(printed);
    };
    core::launch(receipt(receipts, sale, screen, receiptDone), QStringLiteral("Kiosk Receipt Print"));
    if (ticketPrinterNames.isEmpty())
        co_return;
    // One longer pause lets the receipt go ahead, then a further pause comes before each ticket.
    // With three printers the tickets start at ticketDelay plus one, two and three times
    // perTicketDelay.
    co_await core::sleepFor(*clock, CheckoutFlow::ticketDelay);
    for (const QString &printer : ticketPrinterNames) {
        co_await core::sleepFor(*clock, CheckoutFlow::perTicketDelay);
        // Takes all it needs as parameters instead of captures: parameters are kept in the
        // coroutine's frame, while captures would die with the lambda object at the end of this
        // loop turn.
        auto ticket = [](ReceiptPrinter *printer, SaleReceipt s, QString name, net::ScreenContext where) -> QCoro::Task<> {
            co_await printer->printSale(std::move(s), name, true, where);
        };
        core::launch(ticket(receipts, sale, printer, screen), QStringLiteral("Kiosk Ticket Print"));
    }
}

} // namespace

QString checkoutStateName(CheckoutState state)
{
    switch (state) {
    case CheckoutState::ready: return QStringLiteral("ready");
    case CheckoutState::checking: return QStringLiteral("checking");
    case CheckoutState::awaitingCard: return QStringLiteral("awaitingCard");
    case CheckoutState::saving: return QStringLiteral("saving");
    case CheckoutState::saveFailed: return QStringLiteral("saveFailed");
    case CheckoutState::saveReplyLost: return QStringLiteral("saveReplyLost");
    case CheckoutState::storedOrNot: return QStringLiteral("storedOrNot");
    case CheckoutState::cardOutcomeUnknown: return QStringLiteral("cardOutcomeUnknown");
    case CheckoutState::countdown: return QStringLiteral("countdown");
    case CheckoutState::finished: return QStringLiteral("finished");
    }
    // A value without a case above gives an empty name. With no default label, compilers can warn
    // when a new state is not listed.
    return {};
}

QString pendingSaleSummary(const PendingSale &sale)
{
    QString terminal;
    if (sale.terminal)
        terminal = payment::pspKindName(sale.terminal->terminalId) + QLatin1Char(' ') + sale.terminal->ip + QLatin1Char(':')
                   + sale.terminal->port;
    // An invalid creation time leaves the place blank.
    const QString when = sale.createdAt.isValid() ? core::toJalaliText(sale.createdAt, true) : QString();
    if (core::isPersian())
        return QStringLiteral("مبلغ %1 (%2 ریال در کارت خوان)، %3، کارت خوان %4، شناسه %5، وضعیت %6. %7")
            .arg(core::formatThousands(sale.amount), core::formatThousands(sale.rials), when, terminal,
                 sale.checkID.toHex(), pendingSaleStateName(sale.state), sale.detail);
    // One arg call with all values replaces the places in a single pass, so a percent sign
    // followed by a digit inside the detail text is not taken for a place.
    return QStringLiteral("Amount %1 (%2 Rials at the terminal), %3, terminal %4, check id %5, state %6. %7")
        .arg(core::formatThousands(sale.amount), core::formatThousands(sale.rials), when, terminal, sale.checkID.toHex(),
             pendingSaleStateName(sale.state), sale.detail);
}

TextPair CheckoutFlow::cardPromptText()
{
    return {QStringLiteral("لطفا کارت بانکی خود را بکشید"), QStringLiteral("Please swipe your bank card")};
}

CheckoutFlow::CheckoutFlow(Basket &basket, PendingSaleJournal &journal, CheckoutPageHooks &page,
                           core::DialogPresenter *presenter, CheckoutServices services, QObject *parent)
    : QObject(parent), basket_(basket), journal_(journal), page_(page), presenter_(presenter), services_(std::move(services))
{
    // Done once here, so the methods below can call these services without testing them.
    fillDefaults(services_);
}

CheckoutFlow::~CheckoutFlow()
{
    // A flow that goes while it holds the basket gives it back; what was charged stays in the journal.
    if (basket_.isLocked() && state_ != CheckoutState::finished)
        basket_.setLocked(false);
}

const core::Clock &CheckoutFlow::clock() const
{
    return services_.clock ? *services_.clock : core::Clock::system();
}

// Finds the first reason not to pay, or none. A payable of 0 is refused and 1 passes. Unknown
// settings do not refuse here, because payWithCard fetches them and checks the currency again
// before charging.
std::optional<PayRefusal> CheckoutFlow::payRefusal(const Basket &basket, const std::optional<core::GlobalSettings> &settings)
{
    if (basket.lines().empty() || !basket.saleHeader())
        return PayRefusal{emptyBasket};
    if (basket.saleHeader()->payable < 1)
        return PayRefusal{nothingToPay};
    if (settings && !payment::currencyTakesCardPayments(settings->priceType))
        return PayRefusal{payment::cardCurrencyRefusedText()};
    return std::nullopt;
}

// Also keeps a second press out: payWithCard leaves ready and locks the basket before its first
// wait.
bool CheckoutFlow::canPay() const
{
    return state_ == CheckoutState::ready && !basket_.isLocked() && !payRefusal(basket_, basket_.globalSettings());
}

// Covers the time from the first check to a confirmed save, including the states that wait for
// staff. The countdown is not counted, as the server has the sale by then.
bool CheckoutFlow::paymentInProgress() const
{
    return state_ != CheckoutState::ready && state_ != CheckoutState::finished && state_ != CheckoutState::countdown;
}

bool CheckoutFlow::needsStaff() const
{
    return state_ == CheckoutState::saveFailed || state_ == CheckoutState::saveReplyLost
           || state_ == CheckoutState::storedOrNot || state_ == CheckoutState::cardOutcomeUnknown;
}

void CheckoutFlow::setState(CheckoutState state)
{
    // Setting the same state again sends no signal, so a listener must not expect one for a
    // repeat.
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged(state);
}

void CheckoutFlow::setPayButton(PayButtonState state, QString label)
{
    const PayButton next{state, std::move(label)};
    if (payButton_ == next)
        return;
    payButton_ = next;
    emit payButtonChanged();
}

void CheckoutFlow::setCardPrompt(bool shown)
{
    if (cardPrompt_ == shown)
        return;
    cardPrompt_ = shown;
    emit cardPromptChanged(shown);
}

// The lock and the idle timer go together: a customer standing at the terminal does not touch the
// screen and must not be timed out. unlock reverses both.
void CheckoutFlow::lock()
{
    basket_.setLocked(true);
    page_.stopIdleTimer();
}

void CheckoutFlow::unlock()
{
    basket_.setLocked(false);
    page_.restartIdleTimer();
}

// Gives up the attempt and lets the customer try again with the same lines. The state changes
// last, so whoever asks canPay on that signal finds the basket already unlocked. Call it only when
// no money can have been taken, since current_ is dropped.
void CheckoutFlow::backToReady(PayButtonState button)
{
    current_.reset();
    setCardPrompt(false);
    unlock();
    setPayButton(button);
    setState(CheckoutState::ready);
}

QCoro::Task<> CheckoutFlow::tell(TextPair title, TextPair message, bool error)
{
    if (presenter_)
        co_await presenter_->showMessage(title.text(), message.text(), error, !error);
}

// Runs in a fixed order: lock, gather settings and terminal, refuse what cannot be charged,
// journal the sale, charge, then save. Each refusal before the charge goes through backToReady,
// which unlocks before the message is shown.
QCoro::Task<> CheckoutFlow::payWithCard()
{
    if (!canPay())
        co_return;
    setState(CheckoutState::checking);
    lock();

    std::optional<core::GlobalSettings> settings = basket_.globalSettings();
    if (!settings) {
        const auto fetched = co_await core::guarded(life_, services_.globalSettings());
        // An empty result from guarded means this object has gone, so no member may be touched
        // after it, not even to unlock; the destructor has done that.
        if (!fetched)
            co_return;
        settings = *fetched;
    }
    const auto terminals = co_await core::guarded(life_, services_.terminals());
    if (!terminals)
        co_return;
    const bool testPrint = isTestPrint(basket_, services_.goodCodeForTestPrint());
    // A test print needs no terminal, so missing terminal settings do not stop it.
    if (!testPrint && !usableTerminal(*terminals)) {
        backToReady(PayButtonState::idle);
        co_await core::guarded(life_, tell(payment::paymentTerminalTitle(), terminalNotFound, false));
        co_return;
    }
    std::optional<payment::PaymentTerminalSettings> terminal;
    if (!testPrint)
        terminal = terminals->front();
    if (testPrint) {
        // A sale without a card step is a free sale: only an admin may make one.
        const auto admin = co_await core::guarded(life_, page_.adminApproved());
        if (!admin)
            co_return;
        if (!*admin) {
            backToReady(PayButtonState::idle);
            co_return;
        }
    }

    const qint64 payable = basket_.saleHeader()->payable;
    // No value means the amount could not be turned into Rials. A test print sends nothing to a
    // terminal and counts as 0.
    std::optional<qint64> rials = testPrint ? std::optional<qint64>(0) : payment::terminalRials(payable, settings->priceType);
    std::optional<TextPair> refusal;
    // Two causes are told apart. A currency the card step does not take gets its own text;
    // otherwise the amount is treated as too large, and the terminal's refusal is asked for with
    // the largest qint64.
    if (!rials)
        refusal = payment::currencyTakesCardPayments(settings->priceType)
                      ? payment::terminalAmountRefusal(terminal->terminalId, std::numeric_limits<qint64>::max())
                      : payment::cardCurrencyRefusedText();
    else if (!testPrint)
        refusal = payment::terminalAmountRefusal(terminal->terminalId, *rials);
    if (refusal) {
        core::writeAppLog(QStringLiteral("Card payment refused before the terminal: ") + refusal->en);
        backToReady(PayButtonState::idle);
        co_await core::guarded(life_, tell(payment::paymentTerminalTitle(), *refusal, false));
        co_return;
    }

    // Stocktaking may have begun while the review screen was open; from here to the terminal the
    // code runs without a wait, so nothing can change between this check and the amount leaving.
    if (services_.underStocktaking()) {
        backToReady(PayButtonState::idle);
        co_await core::guarded(life_, tell(warningTitle, underStocktakingText, true));
        co_return;
    }

    // Payment fields are set on a copy, so a charge that never happens leaves no bank amount on
    // the basket's own header.
    core::SaleHeader header = core::copySaleHeader(*basket_.saleHeader());
    header.id = basket_.assignSaleId();
    // The full payable is booked to the terminal's bank: 250000 payable gives getByBank1 250000. A
    // test print books 0 and no bank.
    header.getByBank1 = testPrint ? 0 : payable;
    header.getByBankId1 = testPrint ? std::nullopt : terminal->bankId;
    std::vector<Json> details;
    details.reserve(basket_.lines().size());
    for (const SaleDetail &line : basket_.lines())
        details.push_back(saleDetailToJson(line));

    PendingSale entry;
    entry.checkID = header.checkID;
    entry.id = *header.id;
    // A test print has no card answer to wait for, so it starts as approved; a card sale stays
    // awaitingCard until the terminal speaks.
    entry.state = testPrint ? PendingSaleState::approved : PendingSaleState::awaitingCard;
    entry.amount = header.getByBank1;
    entry.rials = *rials;
    entry.testPrint = testPrint;
    entry.terminal = terminal;
    // The finished document is stored, not rebuilt later, so each repeat of the save sends the
    // same ids and lines.
    entry.document = core::saleDocumentToJson(header, details);
    entry.createdAt = core::nowToSecond();
    if (testPrint)
        entry.detail = QStringLiteral("test print, saved without a card payment");
    QString error;
    // Must succeed before the terminal is asked. Otherwise a card could be charged and a crash
    // would leave no trace of the sale.
    if (!journal_.put(entry, &error)) {
        backToReady(PayButtonState::fail);
        TextPair message = journalFailed;
        message.fa += error;
        message.en += error;
        co_await core::guarded(life_, tell(errorTitle, message, true));
        co_return;
    }
    current_ = entry;
    // A snapshot for the paper, independent of the basket, which is emptied for the next customer
    // while printing may still go on.
    sale_ = SaleReceipt{header, basket_.lines(), *settings, halls_};

    if (testPrint) {
        co_await core::guarded(life_, save(entry));
        co_return;
    }

    setCardPrompt(true);
    setPayButton(PayButtonState::loading, cardPromptText().text());
    setState(CheckoutState::awaitingCard);
    // The one conversion: the whole-unit payable became `rials` above, sent as it is.
    const auto result = co_await core::guarded(life_, services_.payment->chargeRials(this, *terminal, *rials));
    if (!result) {
        // The flow is gone; the journal keeps the sale as awaiting the card for the next start.
        co_return;
    }
    setCardPrompt(false);
    switch (result->outcome) {
    case payment::PaymentOutcome::Approved:
        // Recorded before the save, so a stop between charge and save leaves a sale known to be
        // paid.
        entry.state = PendingSaleState::approved;
        entry.approvedAt = core::nowToSecond();
        entry.detail = result->detail;
        // The card is already charged, so a journal failure does not stop the save. The log then
        // holds the whole sale, as the journal still shows it awaiting the card.
        if (!journal_.put(entry, &error))
            core::writeAppLog(QStringLiteral("Pending sale approved but not journalled (") + error
                              + QStringLiteral("): ") + core::safeJsonEncode(pendingSaleToJson(entry)));
        current_ = entry;
        co_await core::guarded(life_, save(entry));
        co_return;
    case payment::PaymentOutcome::Declined:
        // No money was taken, so the entry goes; left behind, it would be put to staff as an open
        // payment.
        journal_.remove(entry.checkID);
        backToReady(PayButtonState::fail);
        co_return;
    case payment::PaymentOutcome::NoVerdict: {
        // Neither paid nor unpaid: the basket stays locked so the customer cannot pay twice, and
        // staff must read the answer off the terminal through resolveWithStaff.
        entry.state = PendingSaleState::cardOutcomeUnknown;
        entry.detail = result->detail;
        journal_.put(entry);
        current_ = entry;
        notice_ = cardUnknown;
        setPayButton(PayButtonState::alarm, cardUnknown.text());
        setState(CheckoutState::cardOutcomeUnknown);
        co_await core::guarded(life_, tell(payment::paymentTerminalTitle(), cardUnknown, false));
        co_return;
    }
    }
}

// Sends the stored document once and brings the journal into line with the answer. It serves both
// save and staffDecides, so the rules for lost replies are the same for customer and staff. The
// entry is updated in place and must outlive the wait.
QCoro::Task<net::SaleSaveReply> PendingSaleRecovery::saveJournalled(
    PendingSaleJournal &journal, PendingSale &entry, const std::function<QCoro::Task<net::SaleSaveReply>(Json)> &saveSale)
{
    ++entry.saveAttempts;
    // The document is copied into the call, so the entry still has it for another try.
    const net::SaleSaveReply reply = co_await saveSale(entry.document);
    if (savedByServer(reply)) {
        QString error;
        // The server has the sale, so a failed removal is only logged and the reply still counts
        // as saved.
        if (!journal.remove(entry.checkID, &error))
            core::writeAppLog(QStringLiteral("Pending sale saved but still in the journal (") + error + QStringLiteral("): ")
                              + entry.checkID.toHex());
        co_return reply;
    }
    if (reply.outcomeUnknown) {
        // Stays set through later attempts and is never cleared here. A first try with a lost
        // reply gives saveReplyLost; a second that the server refuses gives storedOrNot, where a
        // refusal without an earlier loss would leave the sale approved.
        entry.replyLost = true;
        entry.state = PendingSaleState::saveReplyLost;
        entry.detail = QStringLiteral("the reply to a save was lost; it may be stored");
    } else if (refusedByServer(reply) && entry.replyLost) {
        // A save whose reply was lost may have been stored: its repeat being refused says nothing
        // more. The server must be looked at; the sale is never treated as unpaid.
        entry.state = PendingSaleState::storedOrNot;
        entry.detail = QStringLiteral("refused after a lost reply: ") + refusalText(reply);
    } else {
        // A further failure must not erase the doubt: an entry in saveReplyLost that now meets a
        // server exception stays there instead of falling back to approved.
        if (entry.state != PendingSaleState::saveReplyLost && entry.state != PendingSaleState::storedOrNot)
            entry.state = PendingSaleState::approved;
        entry.detail = refusalText(reply);
    }
    core::writeAppLog(QStringLiteral("Pending sale not saved (") + pendingSaleStateName(entry.state) + QStringLiteral("): ")
                      + entry.checkID.toHex() + QStringLiteral(" ") + entry.detail);
    journal.put(entry);
    co_return reply;
}

// Takes the entry by value, so it lives in this coroutine while saveJournalled changes it by
// reference. The caller must already have the entry paid and the basket locked.
QCoro::Task<> CheckoutFlow::save(PendingSale entry)
{
    setState(CheckoutState::saving);
    const auto reply = co_await core::guarded(life_, PendingSaleRecovery::saveJournalled(journal_, entry, services_.saveSale));
    if (!reply)
        co_return;
    // Taken over on success as well: finishSale needs its checkID to close the sale.
    current_ = entry;
    if (savedByServer(*reply)) {
        co_await core::guarded(life_, afterSaved(entry, *reply));
        co_return;
    }
    setPayButton(PayButtonState::fail);
    TextPair title = errorTitle;
    TextPair message;
    CheckoutState next = CheckoutState::saveFailed;
    // Chosen by the entry's state and not the bare reply, since the state also remembers a reply
    // lost in an earlier attempt.
    switch (entry.state) {
    case PendingSaleState::saveReplyLost:
        next = CheckoutState::saveReplyLost;
        message = replyLostText;
        break;
    case PendingSaleState::storedOrNot:
        next = CheckoutState::storedOrNot;
        message = storedOrNotText;
        break;
    default: {
        if (reply->status == core::ApiStatus::goodIsInStockTaking)
            title = warningTitle;
        // For this one answer the server's own words are left out and the customer sees just the
        // text about the charged card.
        const bool silent = reply->data.is_string() && reply->data.get<std::string>() == "SALE_DETAIL_EMPTY_REMOVED";
        const QString server = silent ? QString() : refusalText(*reply) + QStringLiteral("\n\n");
        message = {server + chargedNotSaved.fa, server + chargedNotSaved.en};
        break;
    }
    }
    // The notice before the state, so a screen redrawn on the state shows it.
    notice_ = message;
    setState(next);
    // The title decides the style: stocktaking has the warning title and is shown as a notice,
    // everything else as an error.
    co_await core::guarded(life_, tell(title, message, title.en == errorTitle.en));
}

// Starts from the snapshot made before the charge, adds the numbers the server gave, then prints
// and counts down. It runs after a normal save and after one made by staff.
QCoro::Task<> CheckoutFlow::afterSaved(PendingSale entry, net::SaleSaveReply reply)
{
    notice_ = {};
    SaleReceipt sale = sale_ ? *sale_ : SaleReceipt{};
    // Each field is taken only when present and of the right kind, so a sparse reply leaves the
    // snapshot's values standing.
    if (reply.data.is_object()) {
        if (const auto id = core::objectIdFromJson(reply.data.value("_id", Json(nullptr))))
            sale.header.id = id;
        if (const Json *number = core::member(reply.data, "docNumber"); number && number->is_number())
            sale.header.docNumber = number->get<qint64>();
        if (const Json *number = core::member(reply.data, "invoiceNumber"); number && number->is_number())
            sale.header.invoiceNumber = number->get<qint64>();
        if (const auto date = core::toDateTime(reply.data.value("regDate", Json(nullptr)), true))
            sale.header.regDate = *date;
    }
    saved_ = sale;
    setPayButton(PayButtonState::success);
    setState(CheckoutState::countdown);
    receiptFailed_ = false;
    // The sale is finished whatever the paper does: a print failure is reported and can be printed again.
    if (services_.receipts && sale_) {
        const core::LifetimeWatch watch(life_);
        QPointer<CheckoutFlow> self(this);
        // Printing can outlast this object, so the callback holds a watch and a weak pointer
        // instead of a bare this. It acts only on a change: with receiptFailed_ false, a printed
        // receipt returns early and a failed one sets the flag.
        std::function<void(bool)> done = [self, watch](bool printed) {
            if (!watch.alive() || !self || printed == !self->receiptFailed_)
                return;
            self->receiptFailed_ = !printed;
            emit self->receiptFailedChanged(self->receiptFailed_);
        };
        const auto stations = services_.groupPrintStations();
        // Without configured stations the list is empty and just the receipt is printed.
        const QStringList printers = stations ? ticketPrinters(sale.lines, *stations) : QStringList();
        // Launched and not awaited, so a slow printer does not hold up the countdown. The printer
        // and the clock are passed as pointers and must outlive the job.
        core::launch(printSaleJobs(services_.receipts, sale, printers, page_.printContext(), &clock(), std::move(done)),
                     QStringLiteral("Kiosk Sale Print"));
    }
    co_await core::guarded(life_, runCountdown(entry.checkID));
}

QCoro::Task<> CheckoutFlow::runCountdown(core::ObjectId checkId)
{
    for (int n = countdownSeconds; n >= 1; --n) {
        // The sale may have been finished early during the last second; the loop then ends without
        // touching the button again. Comparing ids ties this countdown to its own sale.
        if (finishedSale_ == checkId)
            co_return;
        // With countdownSeconds at 3 the button would read (3), (2), (1), one second each; then 0
        // is signalled and the sale finishes.
        countdownLeft_ = n;
        emit countdownChanged(n);
        setPayButton(PayButtonState::inactive,
                     core::pick(QStringLiteral("پرداخت شد"), QStringLiteral("Payment Completed")) + QStringLiteral(" (")
                         + QString::number(n) + QLatin1Char(')'));
        const bool alive = co_await core::guarded(life_, core::sleepFor(clock(), std::chrono::seconds(1)));
        if (!alive)
            co_return;
    }
    countdownLeft_ = 0;
    emit countdownChanged(0);
    // Harmless if the sale was finished during the last second, because finishSale ignores a sale
    // it has already closed.
    finishSale();
}

// Ends the sale for this kiosk once it is saved or staff have dealt with it. Both the countdown
// and the staff path may call it; in other states, or a second time for the same checkID, it does
// nothing.
void CheckoutFlow::finishSale()
{
    const bool paidSale = state_ == CheckoutState::countdown || needsStaff();
    if (!paidSale || !current_ || finishedSale_ == current_->checkID)
        return;
    // Noted before any signal goes out, so a listener that calls back in here is turned away.
    finishedSale_ = current_->checkID;
    countdownLeft_ = 0;
    setCardPrompt(false);
    // Unlocked before saleCompleted, because the footer answers that signal by starting a new sale
    // and cannot do so on a locked basket.
    basket_.setLocked(false);
    setState(CheckoutState::finished);
    emit saleCompleted();
    page_.restartIdleTimer();
    emit closeRequested();
}

// Repeats the save with the journalled document and never goes near the terminal, so the card is
// not charged again.
QCoro::Task<> CheckoutFlow::saveAgain()
{
    if (!canSaveAgain() || !current_)
        co_return;
    const PendingSale entry = *current_;
    co_await core::guarded(life_, save(entry));
}

// Lets an admin settle a sale that is stuck. The four outcomes that leave the journal or keep the
// entry all end in a definite state here, so the screen does not stay on the old question.
QCoro::Task<> CheckoutFlow::resolveWithStaff()
{
    if (!needsStaff() || !current_)
        co_return;
    const auto admin = co_await core::guarded(life_, page_.adminApproved());
    // A refused admin check changes nothing; the sale stays locked and the question can be opened
    // again.
    if (!admin || !*admin)
        co_return;
    PendingSale entry = *current_;
    const auto decision = co_await core::guarded(life_, staffDecides(journal_, entry, presenter_, services_.saveSale));
    if (!decision)
        co_return;
    // Takes over what staff found, such as a card now known to be charged, before the outcome is
    // handled.
    current_ = entry;
    switch (decision->outcome) {
    case StaffOutcome::saved:
        co_await core::guarded(life_, afterSaved(entry, decision->reply));
        co_return;
    case StaffOutcome::notCharged:
        notice_ = {};
        // staffDecides has already removed the entry, so the basket can be unlocked with its lines
        // intact for a new payment.
        backToReady(PayButtonState::idle);
        co_return;
    case StaffOutcome::setAside:
    case StaffOutcome::keptForLater:
        if (decision->outcome == StaffOutcome::keptForLater)
            core::writeAppLog(QStringLiteral("Pending sale kept in the journal for later: ") + entry.checkID.toHex());
        // Both outcomes close the sale here. One set aside has left the journal, while one kept
        // for later is still there for PendingSaleRecovery to bring up.
        notice_ = {};
        finishSale();
        co_return;
    case StaffOutcome::unsaved:
        notice_ = entry.state == PendingSaleState::storedOrNot ? storedOrNotText : chargedNotSaved;
        // Follows the entry's new state: an unknown card outcome that staff found charged, but the
        // server then refused, moves from cardOutcomeUnknown to saveFailed.
        setState(entry.state == PendingSaleState::saveReplyLost ? CheckoutState::saveReplyLost
                 : entry.state == PendingSaleState::storedOrNot ? CheckoutState::storedOrNot
                                                                : CheckoutState::saveFailed);
        co_return;
    }
}

QCoro::Task<bool> CheckoutFlow::reprintReceipt()
{
    // Until afterSaved has run there is nothing to print again. saved_ carries the server's
    // numbers, so the repeat matches the first receipt; group tickets are not printed again.
    if (!services_.receipts || !saved_)
        co_return false;
    // The context named first: GCC 12 destroys a temporary with a destructor inside co_await twice.
    net::ScreenContext context = page_.printContext();
    auto print = services_.receipts->printSale(*saved_, QString(), false, std::move(context));
    const auto printed = co_await core::guarded(life_, std::move(print));
    if (!printed)
        co_return false;
    // Equal values mean the flag is out of date: failed was true and the paper now came out, or it
    // was false and this print failed.
    if (receiptFailed_ == *printed) {
        receiptFailed_ = !*printed;
        emit receiptFailedChanged(receiptFailed_);
    }
    co_return *printed;
}

PendingSaleRecovery::PendingSaleRecovery(PendingSaleJournal &journal, CheckoutPageHooks &page,
                                         core::DialogPresenter *presenter, CheckoutServices services, QObject *parent)
    : QObject(parent), journal_(journal), page_(page), presenter_(presenter), services_(std::move(services))
{
    fillDefaults(services_);
}

// Returns true once the list has been gone through or was empty, and false without a presenter,
// without admin approval or when this object goes. True does not mean the journal is empty, as
// staff may keep entries for later.
QCoro::Task<bool> PendingSaleRecovery::run()
{
    if (!presenter_)
        co_return false;
    // Told first but no reason to stop: entries the journal does hold are still handled below.
    if (const auto problem = journal_.loadProblem()) {
        const TextPair message{QStringLiteral("دفتر فروش‌های در انتظار خوانده نشد و با نام %1.bad نگه داشته شد؛ شاید فروش پرداخت‌شده‌ای "
                                              "در آن باشد. آن را بررسی کنید: %2")
                                   .arg(pendingSaleJournalFileName, *problem),
                               QStringLiteral("The pending-sale journal could not be read and was kept as %1.bad; it may hold "
                                              "paid sales. Look at it: %2")
                                   .arg(pendingSaleJournalFileName, *problem)};
        const bool shown = co_await core::guarded(life_, presenter_->showMessage(pendingSaleTitle.text(), message.text(), false, true));
        if (!shown)
            co_return false;
    }
    if (journal_.entries().empty())
        co_return true;
    const int count = int(journal_.entries().size());
    const TextPair notice{QStringLiteral("%1 فروش از پیش، پرداخت‌شده یا با پرداخت نامشخص، در سرور ثبت نشده است. برای بررسی آنها "
                                         "رمز مدیر لازم است.")
                              .arg(count),
                          QStringLiteral("%1 sale(s) from before, charged or with an unknown card outcome, are not saved on the "
                                         "server. The admin password is needed to look at them.")
                              .arg(count)};
    const bool shown = co_await core::guarded(life_, presenter_->showMessage(pendingSaleTitle.text(), notice.text(), false, true));
    if (!shown)
        co_return false;
    // One approval covers the whole list; staffDecides relies on its caller for it.
    const auto admin = co_await core::guarded(life_, page_.adminApproved());
    if (!admin || !*admin)
        co_return false;
    // A copy, because staffDecides removes and rewrites journal entries while this loop is
    // running. Each entry is copied once more so that it can be changed in place.
    const std::vector<PendingSale> entries = journal_.entries();
    for (PendingSale entry : entries) {
        const auto decision = co_await core::guarded(life_, staffDecides(journal_, entry, presenter_, services_.saveSale));
        if (!decision)
            co_return false;
        // Only a failed save needs a message, as the other outcomes follow from the operator's own
        // answers. The entry stays in the journal and the loop goes on to the next sale.
        if (decision->outcome == StaffOutcome::unsaved) {
            const QString why = entry.state == PendingSaleState::storedOrNot ? storedOrNotText.text() : refusalText(decision->reply);
            const bool told = co_await core::guarded(life_, presenter_->showMessage(errorTitle.text(), why, true, false));
            if (!told)
                co_return false;
        }
    }
    co_return true;
}

} // namespace brelo::kiosk
