#pragma once
// The bank-account picker of the payment-terminal settings: the shop's active accounts that are
// connected to a payment terminal, each as its bank name and account number. It loads when it is
// made and again each time the bank-change notifier fires, preselecting the owner's account (else
// the first) and reporting it.
#include "core/bankaccount.h"
#include "kiosk/ui/serverpickermodel.h"
#include "widgets/choicefields.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk::ui {

class ServerChoiceView;

// The picker without its view.
class BankAccountPickerModel : public ServerPickerModel {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const core::BankAccount &)>;
    // Listens to the bank-change notifier from now until it is destroyed.
    BankAccountPickerModel(std::optional<core::ObjectId> initialId, OnChanged onChanged, QObject *parent = nullptr);

    // An empty list leaves the picker without items and reports nothing. A load overtaken by a newer
    // one (a bank change during the fetch) drops its list.
    QCoro::Task<> loadBankAccountsForCombo();

    const std::optional<std::vector<core::BankAccount>> &accounts() const { return accounts_; }
    const core::BankAccount *selected() const;
    bool loaded() const override { return accounts_.has_value(); }

private:
    std::optional<core::ObjectId> initialId_;
    OnChanged onChanged_;
    std::optional<std::vector<core::BankAccount>> accounts_;
    quint64 loads_ = 0;
};

class BankAccountPicker : public QWidget {
    Q_OBJECT
public:
    // Starts loading at once. `label` heads the drop-down (none: no heading).
    BankAccountPicker(std::optional<core::ObjectId> initialId, BankAccountPickerModel::OnChanged onChanged,
                      const QString &label = {}, QWidget *parent = nullptr);

    BankAccountPickerModel &model() { return *model_; }
    ServerChoiceView *view() const { return view_; }

private:
    BankAccountPickerModel *model_;
    ServerChoiceView *view_;
};

// The item text of an account: bank name, " - ", account number ("" when it has none).
QString bankAccountItemText(const core::BankAccount &account);

// The picker as the terminal panel's factory makes it.
QWidget *makeBankAccountPicker(std::optional<core::ObjectId> initialId, BankAccountPickerModel::OnChanged onChanged);

} // namespace brelo::kiosk::ui
