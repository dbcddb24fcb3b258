#include "payment/paymentdispatcher.h"

#include "core/applog.h"
#include "payment/behpardakht.h"
#include "payment/novinpardakht.h"
#include "payment/samankish.h"
#include "payment/serversources.h"
#include "payment/terminalamount.h"

#include <cmath>

namespace brelo::payment {

namespace {

constexpr int tomanType = 2;

qint64 portOr(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 port = text.toLongLong(&ok, 10);
    return ok ? port : fallback;
}

// Counts a payment as running for as long as it lives, however it ends.
struct InProgress {
    explicit InProgress(int &count) : count_(count) { ++count_; }
    ~InProgress() { --count_; }
    InProgress(const InProgress &) = delete;
    InProgress &operator=(const InProgress &) = delete;
    int &count_;
};

} // namespace

core::TextPair paymentTerminalTitle()
{
    return {QStringLiteral("کارت خوان"), QStringLiteral("Payment Terminal")};
}

core::TextPair notYetActivatedText()
{
    return {QStringLiteral("این سرویس هنوز فعال نیست"), QStringLiteral("This service is not yet activated")};
}

std::optional<qint64> defaultTerminalPort(int kind)
{
    switch (kind) {
    case PspKind::NovinPardakht:
        return PaymentDispatcher::novinDefaultPort;
    case PspKind::SamanKish:
        return PaymentDispatcher::samanDefaultPort;
    case PspKind::BehPardakht:
        return PaymentDispatcher::behDefaultPort;
    default:
        return std::nullopt;
    }
}

bool providerSendsAmount(int kind)
{
    return kind == PspKind::NovinPardakht || kind == PspKind::SamanKish || kind == PspKind::BehPardakht
           || kind == PspKind::IranKish;
}

QCoro::Task<TerminalResult> TerminalProtocols::novinPardakht(QString ip, qint64 port, qint64 rials)
{
    co_return co_await NovinPardakht::pay(std::move(ip), port, rials);
}

QCoro::Task<TerminalResult> TerminalProtocols::samanKish(qint64 rials, QString ip, qint64 port, QByteArray keyHalf)
{
    const SamanKishPosResult r = co_await SamanKish::exchange(rials, std::move(ip), port, std::move(keyHalf));
    co_return TerminalResult{r.outcome, r.error ? *r.error : QStringLiteral("Response code ") + r.responseCode};
}

QCoro::Task<TerminalResult> TerminalProtocols::behPardakht(qint64 rials, QString ip, qint64 port)
{
    co_return co_await BehPardakht::pay(rials, std::move(ip), port);
}

QCoro::Task<TerminalResult> TerminalProtocols::iranKish(IranKishSession session, qint64 rials)
{
    co_return co_await iranKishPay(std::move(session), rials);
}

QCoro::Task<> PaymentDispatcher::tell(QPointer<QObject> context, const core::TextPair &title, const core::TextPair &text)
{
    if (context)
        co_await presenter_.showMessage(title.text(), text.text(), false, true);
}

QCoro::Task<bool> PaymentDispatcher::sendAmountToTerminal(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                                          double amount)
{
    const TerminalResult result = co_await takePayment(std::move(context), std::move(terminal), amount);
    co_return result.approved();
}

QCoro::Task<TerminalResult> PaymentDispatcher::takePayment(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                                           double amount)
{
    try {
        if (!priceType_)
            priceType_ = co_await currency_.fetchedPriceType();
        if (!providerSendsAmount(terminal.terminalId))
            co_return co_await route(context, terminal, 0);

        if (!priceType_) {
            core::writeAppLog(QStringLiteral("Card payment refused: the shop's global settings could not be read, so the currency is unknown."));
            co_await tell(context, paymentTerminalTitle(),
                          {QStringLiteral("تنظیمات فروشگاه از سرور خوانده نشد. لطفا دوباره تلاش کنید."),
                           QStringLiteral("The shop's settings could not be read from the server. Please try again.")});
            co_return TerminalResult::decline(QStringLiteral("Currency unknown"));
        }
        if (!currencyTakesCardPayments(*priceType_)) {
            core::writeAppLog(QStringLiteral("Card payment refused: the shop's currency (priceType %1) is not Rial or Toman.")
                                  .arg(*priceType_));
            co_await tell(context, paymentTerminalTitle(), cardCurrencyRefusedText());
            co_return TerminalResult::decline(QStringLiteral("Currency is not Rial or Toman"));
        }
        const double rials = *priceType_ == tomanType ? amount * 10.0 : amount;
        // 2^53: beyond it a double no longer holds every whole number (and far beyond any terminal).
        if (!std::isfinite(amount) || amount < 1 || rials >= 9007199254740992.0) {
            core::writeAppLog(QStringLiteral("Card payment refused: the amount %1 cannot be charged.").arg(amount, 0, 'f'));
            co_return TerminalResult::decline(QStringLiteral("Invalid amount"));
        }
        co_return co_await send(std::move(context), std::move(terminal), std::llround(rials));
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Send Price To PSB (Service RPC): ") + QString::fromUtf8(e.what()));
        co_return TerminalResult::decline(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<TerminalResult> PaymentDispatcher::chargeRials(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                                           qint64 rials)
{
    if (!providerSendsAmount(terminal.terminalId))
        co_return co_await route(context, terminal, 0);
    if (rials < 1) {
        core::writeAppLog(QStringLiteral("Card payment refused: the amount %1 cannot be charged.").arg(rials));
        co_return TerminalResult::decline(QStringLiteral("Invalid amount"));
    }
    co_return co_await send(std::move(context), std::move(terminal), rials);
}

QCoro::Task<TerminalResult> PaymentDispatcher::send(QPointer<QObject> context, PaymentTerminalSettings terminal,
                                                    qint64 rials)
{
    bool sending = false;
    try {
        const InProgress inProgress(running_);
        sending = true;
        const TerminalResult result = co_await route(context, terminal, rials);
        if (result.outcome == PaymentOutcome::NoVerdict) {
            core::writeAppLog(QStringLiteral("Card payment without verdict: %1 terminal %2:%3, %4 Rials: %5. "
                                             "The card may have been charged; check the terminal before charging again.")
                                  .arg(pspKindNames(terminal.terminalId).en, terminal.ip, terminal.port)
                                  .arg(rials)
                                  .arg(result.detail));
        }
        co_return result;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Send Price To PSB (Service RPC): ") + QString::fromUtf8(e.what()));
        // Once the exchange has begun, an error says nothing about whether the card was charged.
        const QString error = QString::fromUtf8(e.what());
        co_return sending ? TerminalResult::noVerdict(error) : TerminalResult::decline(error);
    }
}

QCoro::Task<TerminalResult> PaymentDispatcher::route(QPointer<QObject> context, const PaymentTerminalSettings &terminal,
                                                     qint64 rials)
{
    switch (terminal.terminalId) {
    case PspKind::NovinPardakht:
        co_return co_await protocols_.novinPardakht(terminal.ip, portOr(terminal.port, novinDefaultPort), rials);
    case PspKind::SamanKish: {
        const std::optional<QByteArray> key = samanKey_.samanKishKeyHalf();
        if (!key) {
            core::writeAppLog(QStringLiteral("Card payment refused: the Saman Kish MAC key is not set."));
            co_await tell(context, pspKindNames(PspKind::SamanKish),
                          {QStringLiteral("کلید امنیتی سامان کیش تنظیم نشده است."),
                           QStringLiteral("The Saman Kish security key is not set.")});
            co_return TerminalResult::decline(QStringLiteral("No Saman Kish key"));
        }
        co_return co_await protocols_.samanKish(rials, terminal.ip, portOr(terminal.port, samanDefaultPort), *key);
    }
    case PspKind::BehPardakht:
        co_return co_await protocols_.behPardakht(rials, terminal.ip, portOr(terminal.port, behDefaultPort));
    case PspKind::IranKish: {
        IranKishSession session;
        session.deviceSerial = terminal.iranKishDeviceSerial.value_or(QString());
        session.terminalNumber = terminal.iranKishTerminal.value_or(QString());
        session.acceptorNumber = terminal.iranKishAcceptorNo.value_or(QString());
        session.ip = terminal.ip;
        session.port = portOr(terminal.port, 0);
        co_return co_await protocols_.iranKish(std::move(session), rials);
    }
    case PspKind::AsanPardakht:
    case PspKind::Parsian:
    case PspKind::FanAva:
        co_await tell(context, pspKindNames(terminal.terminalId),
                      notYetActivatedText());
        co_return TerminalResult::decline(QStringLiteral("Provider not yet activated"));
    default:
        co_return TerminalResult::decline(QStringLiteral("Provider sends nothing"));
    }
}

namespace {

PaymentDispatcher *processDispatcher = nullptr;
core::DialogPresenter *processPresenter = nullptr;

// Hands the dispatcher's messages to the presenter installed at the time.
class InstalledPresenter : public core::DialogPresenter {
public:
    QCoro::Task<> showMessage(QString title, QString text, bool showErrorIcon, bool showWarningIcon,
                              std::optional<QString> closeLabel) override
    {
        if (processPresenter)
            co_await processPresenter->showMessage(title, text, showErrorIcon, showWarningIcon, closeLabel);
        else
            core::writeAppLog(QStringLiteral("Payment message (no screen to show it): ") + title + QStringLiteral(": ") + text);
    }
    QCoro::Task<std::optional<bool>> askYesNoCancel(QString title, QString question, bool showCancel) override
    {
        if (!processPresenter)
            co_return std::nullopt;
        co_return co_await processPresenter->askYesNoCancel(title, question, showCancel);
    }
};

PaymentDispatcher &defaultDispatcher()
{
    static SharedSettingsCurrency currency;
    static TerminalProtocols protocols;
    static InstalledPresenter presenter;
    static PaymentDispatcher dispatcher(currency, protocols, samanKishKeyStore(), presenter);
    return dispatcher;
}

} // namespace

void setPaymentPresenter(core::DialogPresenter *presenter)
{
    processPresenter = presenter;
}

void setPaymentDispatcher(PaymentDispatcher *dispatcher)
{
    processDispatcher = dispatcher;
}

PaymentDispatcher *paymentDispatcher()
{
    return processDispatcher ? processDispatcher : &defaultDispatcher();
}

QCoro::Task<bool> sendAmountToTerminal(QPointer<QObject> context, PaymentTerminalSettings terminal, double amount)
{
    co_return co_await paymentDispatcher()->sendAmountToTerminal(std::move(context), std::move(terminal), amount);
}

} // namespace brelo::payment
