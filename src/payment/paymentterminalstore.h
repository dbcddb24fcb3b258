#pragma once
// The terminal list: "PaymentTerminalDb.dll" in the application folder and one process-wide cache
// whose records the checkout and the settings panel share.
#include "core/appfolder.h"
#include "core/bankaccount.h"
#include "core/objectid.h"
#include "payment/paymentterminal.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::payment {

// The shop's bank accounts, all of them (inactive ones and those not tied to a terminal too);
// an empty list when they cannot be fetched.
class BankAccountSource {
public:
    virtual ~BankAccountSource() = default;
    virtual QCoro::Task<std::vector<core::BankAccount>> allBankAccounts() = 0;
};

using PaymentTerminalList = std::vector<PaymentTerminalSettings>;

// The terminals of the file's text, without their display texts; throws when the text is not a
// JSON list of terminal records (the store then keeps the file aside and starts empty).
PaymentTerminalList paymentTerminalsFromFileText(const QByteArray &bytes);

class PaymentTerminalStore : public QObject {
    Q_OBJECT
public:
    static inline const QString fileName = QStringLiteral("PaymentTerminalDb.dll");

    PaymentTerminalStore(core::AppFolder folder, BankAccountSource *banks, QObject *parent = nullptr);

    // The cached list, loaded on first use; never null afterwards. Loads started together share one.
    QCoro::Task<PaymentTerminalList *> getPaymentTerminals();
    QCoro::Task<> loadPaymentTerminals();
    // Writes the cached list at once and atomically; nothing while the cache is absent.
    void savePaymentTerminals();
    void addPaymentTerminal(PaymentTerminalSettings terminal);
    void removePaymentTerminal(const QString &id);

    void setBankSource(BankAccountSource *banks) { banks_ = banks; }
    PaymentTerminalList *cached() { return cache_ ? cache_.get() : nullptr; }
    QString filePath() const;

signals:
    void loadFinished();

private:
    core::AppFolder folder_;
    BankAccountSource *banks_;
    std::unique_ptr<PaymentTerminalList> cache_;
    bool loading_ = false;
};

// "name - number", the number cut to its last 6 characters for the button when it has 7 or more.
QString terminalButtonText(const QString &bankName, const QString &accountNumber);

// The process-wide store over the application folder, its banks from the server's shared bank
// list unless another source is set (none: back to the server's).
void setPaymentTerminalBankSource(BankAccountSource *banks);
PaymentTerminalStore &paymentTerminalStore();

} // namespace brelo::payment
