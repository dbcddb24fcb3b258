/*
 * Loads the accounts into drop-down items and passes a selection on to the owner as a
 * core::BankAccount. The widget makes the view and the model, ties them together and starts the
 * first load; later loads come from the bank-change signal. Items are matched to accounts by
 * position, so the items, accounts_ and selected_ have to describe the same list.
 */
#include "kiosk/ui/bankaccountpicker.h"

#include "core/lifetime.h"
#include "kiosk/ui/serverchoiceview.h"
#include "net/bankchangenotifier.h"
#include "net/sharedcalls.h"

#include <QVBoxLayout>

namespace brelo::kiosk::ui {

QString bankAccountItemText(const core::BankAccount &account)
{
    return account.bankName + QStringLiteral(" - ") + account.accountNumber.value_or(QString());
}

// The base class receives its selection handler before onChanged_ and accounts_ are constructed,
// so its constructor may keep the handler but not call it.
BankAccountPickerModel::BankAccountPickerModel(std::optional<core::ObjectId> initialId, OnChanged onChanged,
                                               QObject *parent)
    : ServerPickerModel([this](int index) { if (onChanged_) onChanged_((*accounts_)[size_t(index)]); }, parent),
      initialId_(std::move(initialId)), onChanged_(std::move(onChanged))
{
    connect(&net::bankChangeNotifier(), &net::BankChangeNotifier::banksChanged, this, [this] {
        core::launch(loadBankAccountsForCombo(), QStringLiteral("Load Bank Accounts For Combo"));
    });
}

const core::BankAccount *BankAccountPickerModel::selected() const
{
    if (!accounts_ || !selected_)
        return nullptr;
    return &(*accounts_)[size_t(*selected_)];
}

QCoro::Task<> BankAccountPickerModel::loadBankAccountsForCombo()
{
    // selected() is null until the new list is in, and stays null when the fetch fails.
    selected_.reset();
    // Numbers this load: if load 1 is still waiting when load 2 starts, loads_ is 2 by the time 1
    // returns, and 1 stops before it touches accounts_.
    const quint64 load = ++loads_;
    net::BankFilter filter;
    filter.justActives = true;
    filter.connectedToPaymentTerminal = true;
    const auto fetched = co_await core::guarded(this, net::bankListForSearch(filter));
    if (!fetched || load != loads_)
        co_return;
    accounts_ = *fetched;
    selected_ = makePickerItems(*accounts_, items_, bankAccountItemText, [this](const core::BankAccount &account) {
        return initialId_ && account.id == *initialId_;
    });
    finishLoad();
}

BankAccountPicker::BankAccountPicker(std::optional<core::ObjectId> initialId,
                                     BankAccountPickerModel::OnChanged onChanged, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    view_ = new ServerChoiceView(label, this);
    layout->addWidget(view_);
    model_ = new BankAccountPickerModel(std::move(initialId), std::move(onChanged), this);
    // The view follows the model before the load starts, so it misses no change the load makes.
    view_->follow(model_);
    core::launch(model_->loadBankAccountsForCombo(), QStringLiteral("Load Bank Accounts For Combo"));
}

QWidget *makeBankAccountPicker(std::optional<core::ObjectId> initialId, BankAccountPickerModel::OnChanged onChanged)
{
    return new BankAccountPicker(std::move(initialId), std::move(onChanged));
}

} // namespace brelo::kiosk::ui
