#pragma once
// The checkout: Pay on the invoice review screen takes the card payment for the basket's payable on
// the kiosk's terminal, saves the sale on the server, prints the receipt and the group tickets,
// counts down and starts a new sale. The card payment cannot be undone, so from Pay on the basket
// is locked, the idle timer stopped, and the sale is written to the pending-sale journal before the
// amount leaves the kiosk; after an approval the only way on is saving that very sale (or staff
// setting it aside behind the admin password), never a second charge.
#include "core/clock.h"
#include "core/dialogpresenter.h"
#include "core/globalsettings.h"
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "kiosk/basket.h"
#include "kiosk/kioskdisplaysettings.h"
#include "kiosk/pendingsalejournal.h"
#include "kiosk/receiptdata.h"
#include "net/sharedcalls.h"
#include "payment/paymentdispatcher.h"
#include "payment/paymentterminalstore.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::kiosk {

// What the checkout needs of the kiosk page around it. The page implements it and outlives every
// checkout it hands it to.
class CheckoutPageHooks {
public:
    virtual ~CheckoutPageHooks() = default;
    // The page's idle timer: stopped from Pay until the flow ends, then started from its full time.
    virtual void stopIdleTimer() = 0;
    virtual void restartIdleTimer() = 0;
    // The admin password check ("User/checkAdminPass" behind the page's password dialog): true when
    // an admin typed a password the server granted; false for a refusal or a cancel.
    virtual QCoro::Task<bool> adminApproved() = 0;
    // Where print jobs report their failures: the page's presenter while the page is on screen (a
    // receipt printed after the review screen closed still tells of a failure).
    virtual net::ScreenContext printContext() = 0;
};

// Where the checkout's data and services come from; an empty member uses the process's own.
struct CheckoutServices {
    payment::PaymentPort *payment = nullptr;               // default: the process-wide dispatcher
    std::function<QCoro::Task<payment::PaymentTerminalList>()> terminals; // default: the terminal store
    std::function<QCoro::Task<net::SaleSaveReply>(core::Json document)> saveSale; // default: net::saveSaleDocument
    std::function<bool()> underStocktaking;                // default: the server's stocktaking notifier
    std::function<QCoro::Task<core::GlobalSettings>()> globalSettings; // default: the shared cache
    std::function<std::optional<QString>()> goodCodeForTestPrint;      // default: the local setting
    std::function<std::optional<QList<core::GroupPrintStation>>()> groupPrintStations; // default: the local setting
    ReceiptPrinter *receipts = nullptr;                    // none: nothing is printed
    const core::Clock *clock = nullptr;                    // the countdown and ticket pauses
};

enum class CheckoutState {
    ready,              // Pay may be pressed (when the basket may be paid)
    checking,           // Pay pressed: terminal, currency, amount and stocktaking checks
    awaitingCard,       // the amount is with the terminal ("Please swipe your bank card")
    saving,             // approved (or a test print): the sale goes to the server
    saveFailed,         // charged, the server refused the save: only "save again"
    saveReplyLost,      // charged, the save's reply was lost: only "save again"
    storedOrNot,        // charged, the save again was refused: stored or not, check on the server
    cardOutcomeUnknown, // the terminal gave no verdict: check the terminal, no second charge
    countdown,          // saved: "Payment Completed (6)".."(1)", then a new sale
    finished,           // the new sale has started; the review screen closes
};
QString checkoutStateName(CheckoutState state);

// The Pay button's look, as the progress button of the widget kit takes it.
enum class PayButtonState { inactive, idle, loading, success, alarm, fail };
struct PayButton {
    PayButtonState state = PayButtonState::idle;
    QString text; // "" for the state's default text
    friend bool operator==(const PayButton &, const PayButton &) = default;
};

// A reason Pay is not offered for the basket as it is, none when it is.
struct PayRefusal {
    core::TextPair text;
};

class CheckoutFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int countdownSeconds = 6;
    static constexpr std::chrono::milliseconds ticketDelay{3000};   // after the receipt job started
    static constexpr std::chrono::milliseconds perTicketDelay{1000};

    CheckoutFlow(Basket &basket, PendingSaleJournal &journal, CheckoutPageHooks &page, core::DialogPresenter *presenter,
                 CheckoutServices services = {}, QObject *parent = nullptr);
    ~CheckoutFlow() override;

    CheckoutState state() const { return state_; }
    const PayButton &payButton() const { return payButton_; }
    bool cardPrompt() const { return cardPrompt_; }
    // The card prompt's text, "Please swipe your bank card".
    static core::TextPair cardPromptText();
    // Seconds left of the countdown (0 outside it).
    int countdownLeft() const { return countdownLeft_; }
    bool saleFinished() const { return state_ == CheckoutState::countdown || state_ == CheckoutState::finished; }
    // What the customer is told of a sale that ended without its save (empty otherwise).
    const core::TextPair &notice() const { return notice_; }

    // The halls of the review screen, printed as the receipt's hall name.
    void setHalls(std::optional<std::vector<KioskHall>> halls) { halls_ = std::move(halls); }

    // Why Pay is not offered for the basket as it is: no lines, a payable below 1, a shop currency
    // the terminals cannot take. The screen shows it before Pay.
    static std::optional<PayRefusal> payRefusal(const Basket &basket, const std::optional<core::GlobalSettings> &settings);
    bool canPay() const;
    // From Pay until the flow ends, and while a charged sale waits for its save: the basket, the
    // hall, +/-, Exit and the idle reset are refused; the client must not end meanwhile.
    bool paymentInProgress() const;
    bool canSaveAgain() const { return state_ == CheckoutState::saveFailed || state_ == CheckoutState::saveReplyLost; }
    bool needsStaff() const;
    bool receiptFailed() const { return receiptFailed_; }

    // The Pay handler; ends when the flow has ended (the countdown included) or stopped.
    QCoro::Task<> payWithCard();
    // Sends the journalled sale again, byte for byte, with the same ids.
    QCoro::Task<> saveAgain();
    // Staff, behind the admin password: for an unknown card outcome, whether the terminal charged
    // the card; for a charged sale without a confirmed save, save again, set it aside (a log line
    // with the whole sale) or keep it in the journal for later. The customer's sale ends either way
    // unless the card was not charged (then Pay is offered again).
    QCoro::Task<> resolveWithStaff();
    // The receipt of the last saved sale again.
    QCoro::Task<bool> reprintReceipt();
    // Exit or the countdown's end after a paid sale: the footer's new sale, once per sale.
    void finishSale();

signals:
    void stateChanged(brelo::kiosk::CheckoutState state);
    void payButtonChanged();
    void cardPromptChanged(bool shown);
    void countdownChanged(int secondsLeft);
    // The sale was paid and saved and the countdown ended (or Exit cut it): the footer starts a new
    // sale; the review screen closes.
    void saleCompleted();
    void closeRequested();
    void receiptFailedChanged(bool failed);

private:
    QCoro::Task<> save(PendingSale entry);
    QCoro::Task<> afterSaved(PendingSale entry, net::SaleSaveReply reply);
    QCoro::Task<> runCountdown(core::ObjectId checkId);
    QCoro::Task<> printReceipts(SaleReceipt sale);
    QCoro::Task<> tell(core::TextPair title, core::TextPair text, bool error);
    void setState(CheckoutState state);
    void setPayButton(PayButtonState state, QString text = {});
    void setCardPrompt(bool shown);
    void lock();
    void unlock();
    // Back to Pay: the journal holds nothing of this sale (nothing charged).
    void backToReady(PayButtonState button);
    QCoro::Task<bool> journal(const PendingSale &entry);
    const core::Clock &clock() const;

    core::Lifetime life_;
    Basket &basket_;
    PendingSaleJournal &journal_;
    CheckoutPageHooks &page_;
    core::DialogPresenter *presenter_;
    CheckoutServices services_;
    CheckoutState state_ = CheckoutState::ready;
    PayButton payButton_;
    bool cardPrompt_ = false;
    int countdownLeft_ = 0;
    bool receiptFailed_ = false;
    core::TextPair notice_;
    std::optional<std::vector<KioskHall>> halls_;
    std::optional<PendingSale> current_;     // the journalled sale of this flow
    std::optional<SaleReceipt> sale_;        // what is being paid for, as taken at Pay
    std::optional<SaleReceipt> saved_;       // the sale once the server confirmed it
    std::optional<core::ObjectId> finishedSale_; // finishSale ran for this check id
};

// The journal's sales that a person must look at: left from an earlier run (the process ended
// between Pay and a confirmed save) or from a sale staff kept for later. Each is shown to the
// operator behind the admin password, to save again or to set aside with a log line; an unknown
// card outcome is first resolved by asking whether the terminal charged the card.
class PendingSaleRecovery : public QObject {
    Q_OBJECT
public:
    PendingSaleRecovery(PendingSaleJournal &journal, CheckoutPageHooks &page, core::DialogPresenter *presenter,
                        CheckoutServices services = {}, QObject *parent = nullptr);

    bool hasPending() { return !journal_.entries().empty() || journal_.loadProblem().has_value(); }
    // Goes through the entries; false when the admin was not approved (the entries stay). True when
    // every entry was looked at (some may have been kept for later).
    QCoro::Task<bool> run();

    // One sale's save: the same document, the rules of the checkout (a refusal after a lost reply
    // leaves it "stored or not"). The entry in the journal follows; the reply comes back.
    static QCoro::Task<net::SaleSaveReply> saveJournalled(PendingSaleJournal &journal, PendingSale &entry,
                                                          const std::function<QCoro::Task<net::SaleSaveReply>(core::Json)> &saveSale);

private:
    core::Lifetime life_;
    PendingSaleJournal &journal_;
    CheckoutPageHooks &page_;
    core::DialogPresenter *presenter_;
    CheckoutServices services_;
};

// The texts of a journalled sale for the operator (amount, time, terminal, state).
QString pendingSaleSummary(const PendingSale &sale);

} // namespace brelo::kiosk
