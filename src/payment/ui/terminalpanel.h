#pragma once
// The "Payment Terminal" section of the kiosk settings: provider, bank account, address and port
// (and the three Iran Kish numbers), Send Test, Save and Cancel, and the list of the stored terminal
// with its edit and delete actions. The logic is TerminalPanelController's; this is its face.
#include "core/bankaccount.h"
#include "payment/ui/terminalpanelcontroller.h"

#include "widgets/choicefields.h"
#include "widgets/datagrid.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QStackedLayout;

namespace brelo::payment {
class SamanKishKeyStore;
}

namespace brelo::payment::ui {

// The bank-account picker the owner gives the panel (the kiosk's, which loads the accounts from the
// server): made with the account chosen so far and a callback for the account it reports.
using BankPickerFactory = std::function<QWidget *(std::optional<core::ObjectId> initialId,
                                                  std::function<void(const core::BankAccount &)> onChanged)>;

struct TerminalPanelOptions {
    TerminalPanelServices services; // dialogs none: the kit's dialogs over the panel
    BankPickerFactory bankPicker;   // none: no picker, so no terminal can be saved
    SamanKishKeyStore *samanKey = nullptr; // none: the process-wide key store
};

class Slot;

class TerminalPanel : public QWidget, public TerminalPanelUi {
    Q_OBJECT
public:
    explicit TerminalPanel(TerminalPanelOptions options, QWidget *parent = nullptr);
    ~TerminalPanel() override;

    TerminalPanelController &controller() { return *controller_; }
    // The settings page's Refresh: the edit form made anew, then the stored terminals listed again.
    QCoro::Task<> refresh();

    // The controls on screen now (tests and screenshots).
    widgets::ComboBoxField *providerChoice() const { return provider_; }
    QWidget *bankPicker() const { return bankPicker_; }
    widgets::TextBox *box(TerminalField field) const;
    widgets::ProgressButton *sendTestButton() const { return sendTest_; }
    widgets::ProgressButton *saveButton() const { return save_; }
    widgets::ProgressButton *cancelButton() const { return cancel_; }
    widgets::ProgressButton *samanKeyButton() const { return samanKeyButton_; }
    QLabel *samanKeyStatus() const { return samanKeyStatus_; }
    QLabel *sendTestText() const { return sendTestText_; }
    QLabel *sendTestLogo() const { return sendTestLogo_; }
    widgets::DataGrid *list() const { return grid_; }
    bool showsLoading() const;
    bool showsIranKishBoxes() const;
    // Opens the screen for the Saman Kish security key; completes when it has closed.
    QCoro::Task<> enterSamanKishKey();

    // TerminalPanelUi
    void resetFormHolders(bool withSendTest) override;
    void resetPortBox() override;
    void resetSendTestButton() override;
    void resetList() override;
    void redraw() override;
    void markAddressBoxes(bool ipValid, bool portValid) override;
    void setSaveState(widgets::ProgressButtonState state, const QString &text = {}) override;
    void setSendTestState(widgets::ProgressButtonState state, const QString &text = {}) override;
    void focusField(TerminalField field) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    widgets::TextBox *makeBox(TerminalField field);
    void resetBox(TerminalField field);
    void resetBankPicker();
    void resetProviderChoice();
    void fillSendTestFace();
    void showSamanKeyState();
    SamanKishKeyStore &samanKey() const;

    TerminalPanelOptions options_;
    std::unique_ptr<core::DialogPresenter> ownDialogs_;
    TerminalPanelController *controller_ = nullptr;
    bool started_ = false;

    QStackedLayout *pages_ = nullptr;
    QWidget *loadingPage_ = nullptr;
    QWidget *form_ = nullptr;
    QWidget *iranKishRow_ = nullptr;
    QWidget *samanKeyArea_ = nullptr;
    Slot *providerSlot_ = nullptr;
    Slot *bankSlot_ = nullptr;
    Slot *boxSlots_[5] = {};
    Slot *sendTestSlot_ = nullptr;
    Slot *gridSlot_ = nullptr;
    QPointer<widgets::ComboBoxField> provider_;
    QPointer<QWidget> bankPicker_;
    QPointer<widgets::TextBox> boxes_[5];
    QPointer<widgets::ProgressButton> sendTest_;
    QPointer<QLabel> sendTestText_;
    QPointer<QLabel> sendTestLogo_;
    QPointer<widgets::ProgressButton> save_;
    QPointer<widgets::ProgressButton> cancel_;
    QPointer<widgets::ProgressButton> samanKeyButton_;
    QPointer<QLabel> samanKeyStatus_;
    QPointer<widgets::DataGrid> grid_;
};

} // namespace brelo::payment::ui
