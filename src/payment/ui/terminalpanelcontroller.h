#pragma once
// The logic of the payment-terminal panel of the kiosk settings: the edited record, the list of the
// stored terminal (one at most), Save, Cancel, Edit, Delete and Send Test. The panel on screen is
// its face (TerminalPanelUi); tests give it a recording one.
#include "core/bankaccount.h"
#include "core/dialogpresenter.h"
#include "core/json.h"
#include "payment/paymentterminal.h"
#include "widgets/choicefields.h"
#include "widgets/progressbutton.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::payment {
class PaymentDispatcher;
class PaymentTerminalStore;
} // namespace brelo::payment

namespace brelo::payment::ui {

enum class TerminalField { ip, port, deviceSerial, terminal, merchantId };

class TerminalPanelUi {
public:
    virtual ~TerminalPanelUi() = default;
    // Makes the IP, Port and Iran Kish boxes and the bank-account picker anew from the edited
    // record (dropping their typing and state), then the Send Test button (withSendTest) or the list.
    virtual void resetFormHolders(bool withSendTest) = 0;
    virtual void resetPortBox() = 0;
    virtual void resetSendTestButton() = 0;
    virtual void resetList() = 0;
    // Shows the record and the state as they are now.
    virtual void redraw() = 0;
    virtual void markAddressBoxes(bool ipValid, bool portValid) = 0;
    virtual void setSaveState(widgets::ProgressButtonState state, const QString &text = {}) = 0;
    virtual void setSendTestState(widgets::ProgressButtonState state, const QString &text = {}) = 0;
    virtual void focusField(TerminalField field) = 0;
};

struct TerminalPanelServices {
    PaymentTerminalStore *store = nullptr;    // none: the process-wide store
    PaymentDispatcher *dispatcher = nullptr;  // none: the process-wide dispatcher
    core::DialogPresenter *dialogs = nullptr; // the panel's own messages and questions
};

class TerminalPanelController : public QObject {
    Q_OBJECT
public:
    // What Send Test asks of the terminal, in the shop's currency: a real purchase.
    static constexpr qint64 testAmount = 100000;

    TerminalPanelController(TerminalPanelServices services, TerminalPanelUi &ui, QObject *parent = nullptr);

    // The rows of the stored terminals (none stored: an empty list); the list is made anew.
    QCoro::Task<> loadTerminalSettingsList();
    // The settings page's Refresh: the boxes, the picker and the list made anew.
    void resetTerminalPanel();
    void resetSettingsFormHolders(bool withSendTest);
    bool validateTerminalForm();

    // The provider choice (a kind; a value that is no number gives -1).
    void chooseProvider(const QVariant &value);
    // The bank-account picker reported an account (also the one it preselected).
    void bankAccountReported(const core::BankAccount &account);
    void typed(TerminalField field, const QString &text);
    QCoro::Task<> enterPressed(TerminalField field, QString text);
    QCoro::Task<> save();
    void cancel();
    void editRow(const core::Json &row);
    QCoro::Task<> deleteRow(core::Json row);
    void deletePaymentTerminalRow(const QString &id);
    QCoro::Task<> sendTest();

    const PaymentTerminalSettings &record() const { return record_; }
    // None until the list has loaded.
    const std::optional<std::vector<core::Json>> &rows() const { return rows_; }
    bool editing() const { return editing_; }
    bool sendingTest() const { return sending_; }
    // Some row is an Iran Kish terminal: the list shows its three columns.
    bool listHasIranKish() const;

    // The provider choice: Novin Pardakht, Saman Kish, Beh Pardakht, Parsian, in the current language.
    static std::vector<widgets::ComboItem> providerItems();
    // The port text set when a provider is chosen: its default port, "0" for the others.
    static QString defaultPortText(int kind);

private:
    PaymentTerminalStore &store() const;
    // The question before a test purchase; true to send it.
    QCoro::Task<bool> confirmTestPurchase();

    TerminalPanelServices services_;
    TerminalPanelUi &ui_;
    PaymentTerminalSettings record_;
    std::optional<std::vector<core::Json>> rows_;
    bool editing_ = false;
    bool sending_ = false;
};

} // namespace brelo::payment::ui
