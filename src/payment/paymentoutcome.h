#pragma once
#include <QString>

namespace brelo::payment {

// How one exchange with a terminal ended. NoVerdict means the amount may have reached the terminal
// but no readable verdict came back (time-out, connection lost, a reply cut short or malformed):
// the card may have been charged, so the checkout must not treat it as a plain decline.
enum class PaymentOutcome { Approved, Declined, NoVerdict };

struct TerminalResult {
    PaymentOutcome outcome = PaymentOutcome::Declined;
    QString detail; // why, for the log; never card data

    bool approved() const { return outcome == PaymentOutcome::Approved; }
    static TerminalResult approve(QString why = {}) { return {PaymentOutcome::Approved, std::move(why)}; }
    static TerminalResult decline(QString why) { return {PaymentOutcome::Declined, std::move(why)}; }
    static TerminalResult noVerdict(QString why) { return {PaymentOutcome::NoVerdict, std::move(why)}; }
};

} // namespace brelo::payment
