#pragma once
// The one entry for card payments: converts the amount to Rials, picks the provider's protocol by the
// terminal's kind and answers whether the terminal approved.
#include "core/dialogpresenter.h"
#include "payment/irankish.h"
#include "payment/paymentoutcome.h"
#include "payment/paymentterminal.h"
#include "payment/samankishkey.h"

#include <QObject>
#include <QPointer>
#include <optional>
#include <qcorotask.h>

namespace brelo::payment {

// The shop's currency (priceType of the global settings: 1 Rial, 2 Toman, 3 Dollar, 4 Euro), fetched
// when not yet held; nullopt when the server never gave the settings.
class ShopCurrencySource {
public:
    virtual ~ShopCurrencySource() = default;
    virtual QCoro::Task<std::optional<int>> fetchedPriceType() = 0;
};

// The four exchanges, behind one interface so that routing can be checked without terminals.
class PaymentProtocols {
public:
    virtual ~PaymentProtocols() = default;
    virtual QCoro::Task<TerminalResult> novinPardakht(QString ip, qint64 port, qint64 rials) = 0;
    virtual QCoro::Task<TerminalResult> samanKish(qint64 rials, QString ip, qint64 port, QByteArray keyHalf) = 0;
    virtual QCoro::Task<TerminalResult> behPardakht(qint64 rials, QString ip, qint64 port) = 0;
    virtual QCoro::Task<TerminalResult> iranKish(IranKishSession session, qint64 rials) = 0;
};

// The real exchanges with their own time-outs.
class TerminalProtocols : public PaymentProtocols {
public:
    QCoro::Task<TerminalResult> novinPardakht(QString ip, qint64 port, qint64 rials) override;
    QCoro::Task<TerminalResult> samanKish(qint64 rials, QString ip, qint64 port, QByteArray keyHalf) override;
    QCoro::Task<TerminalResult> behPardakht(qint64 rials, QString ip, qint64 port) override;
    QCoro::Task<TerminalResult> iranKish(IranKishSession session, qint64 rials) override;
};

// What the checkout needs of card payments; the dispatcher is the real one, tests give a fake.
class PaymentPort {
public:
    virtual ~PaymentPort() = default;
    // Asks the terminal for exactly `rials` (terminalRials of the sale's amount: the caller has
    // converted it once, with the sale's own settings). `context` is the calling screen; a message
    // is shown only while it still exists.
    virtual QCoro::Task<TerminalResult> chargeRials(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                                    qint64 rials) = 0;
    virtual bool paymentInProgress() const = 0;
};

class PaymentDispatcher : public PaymentPort {
public:
    static constexpr qint64 novinDefaultPort = 1362;
    static constexpr qint64 samanDefaultPort = 1197;
    static constexpr qint64 behDefaultPort = 1024;

    PaymentDispatcher(ShopCurrencySource &currency, PaymentProtocols &protocols, SamanKishKeySource &samanKey,
                      core::DialogPresenter &presenter)
        : currency_(currency), protocols_(protocols), samanKey_(samanKey), presenter_(presenter) {}

    // An amount in the shop's currency, converted with the settings the dispatcher holds (fetched
    // when it holds none) and rounded to whole Rials: the settings panel's test payment.
    QCoro::Task<TerminalResult> takePayment(QPointer<QObject> context, PaymentTerminalSettings terminal, double amount);
    QCoro::Task<TerminalResult> chargeRials(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                            qint64 rials) override;
    QCoro::Task<bool> sendAmountToTerminal(QPointer<QObject> context, PaymentTerminalSettings terminal, double amount);

    // The server said the global settings changed: the next payment reads them again.
    void dropCachedSettings() { priceType_.reset(); }
    // True while an amount is with a terminal (or on its way): nothing may end the client then.
    bool paymentInProgress() const override { return running_ > 0; }

private:
    QCoro::Task<TerminalResult> send(QPointer<QObject> context, PaymentTerminalSettings terminal, qint64 rials);
    QCoro::Task<TerminalResult> route(QPointer<QObject> context, const PaymentTerminalSettings &terminal, qint64 rials);
    QCoro::Task<> tell(QPointer<QObject> context, const core::TextPair &title, const core::TextPair &text);

    ShopCurrencySource &currency_;
    PaymentProtocols &protocols_;
    SamanKishKeySource &samanKey_;
    core::DialogPresenter &presenter_;
    std::optional<int> priceType_;
    int running_ = 0;
};

// "Payment Terminal", the title of the payment messages; "This service is not yet activated", said
// of the providers offered but not served.
core::TextPair paymentTerminalTitle();
core::TextPair notYetActivatedText();

// The port the dispatcher takes for a kind when the terminal's port text does not parse; none for
// kinds without one (Iran Kish is called on port 0, which no exchange accepts).
std::optional<qint64> defaultTerminalPort(int kind);
// Whether the dispatcher sends an amount to a terminal of this kind (the others show a message or
// nothing, and send no traffic).
bool providerSendsAmount(int kind);

// Where the process-wide dispatcher shows its messages (the window's presenter, set at start-up);
// while none is set they go to the log.
void setPaymentPresenter(core::DialogPresenter *presenter);
// The process-wide dispatcher: the one installed (none: back to the default), else one over the
// server's global settings, the real exchanges and the process-wide Saman Kish key. Never null.
void setPaymentDispatcher(PaymentDispatcher *dispatcher);
PaymentDispatcher *paymentDispatcher();
// Through the process-wide dispatcher.
QCoro::Task<bool> sendAmountToTerminal(QPointer<QObject> context, PaymentTerminalSettings terminal, double amount);

} // namespace brelo::payment
