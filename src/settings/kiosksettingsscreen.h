#pragma once
// The kiosk settings page: the administrator's one page for setting up the kiosk from the kiosk
// itself. A form toolbar (Save, Refresh, Close, the status line) over cards for the hidden goods
// groups, the number of columns, the sale settings, the print settings, the payment terminal, the
// on-screen keyboard and the language. One Save stores the local settings ("localDB.dll") and
// posts the halls to the server; the terminal panel, the keyboard, the language and the toolbar's
// own settings take effect at once. While the page is open the kiosk page's idle timer is stopped.
// A language change draws the page again in the new language; its working copies stay.
#include "core/dialogpresenter.h"
#include "core/lifetime.h"
#include "kiosk/ui/priceattributepicker.h"
#include "payment/ui/terminalpanel.h"
#include "core/localsettings.h"
#include "settings/groupchecklist.h"
#include "settings/languagechange.h"
#include "settings/printsettings.h"
#include "settings/settingscards.h"
#include "settings/settingsservices.h"
#include "widgets/formtoolbar.h"
#include "widgets/labelledswitch.h"
#include "widgets/numberbox.h"
#include "widgets/savestatusmachine.h"
#include "widgets/toolbarsettingsdialog.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QRadioButton;
class QVBoxLayout;

namespace brelo::printing {
class PrintService;
}

namespace brelo::settings {

class KioskSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimumValue = 3; // columns and minutes
    static constexpr int maximumValue = 9;

    // Stops the kiosk page's idle timer and takes the working copies; the groups and the print
    // settings start loading (not waited for).
    explicit KioskSettingsScreen(KioskSettingsServices services, QWidget *parent = nullptr);
    // Starts the kiosk page's idle timer again, a full period of the possibly new "timeOfOut".
    ~KioskSettingsScreen() override;

    // The toolbar's Save: true when everything was stored and posted.
    QCoro::Task<bool> saveSettingsScreen();
    // Whether the page may close: at once while no Save failed, else after "Save changes?".
    QCoro::Task<bool> confirmSaveOnExit();
    // The toolbar's Close: confirmSaveOnExit, then the dialog holding the page closes.
    QCoro::Task<> closeSettingsPage();
    // The toolbar's Refresh: banks, groups, terminals, print settings and the theme loaded again;
    // the working copies stay.
    QCoro::Task<> reloadSettingsPage();
    void showSaveStatus(widgets::ToolbarState state, const QString &text = {});
    void onToolbarSettingsChanged(const core::ToolbarSettings &settings);

    // The working copies and the outcome of the last Save.
    const QString &defaultSalePrice() const { return defaultSalePrice_; }
    qint64 timeOfOut() const { return timeOfOut_; }
    qint64 numberOfColumns() const { return numberOfColumns_; }
    bool lastSaveOk() const { return lastSaveOk_; }

    GroupChecklist &groupList() { return *groups_; }
    PrintSettingsSection &printSection() { return *print_; }
    LanguageChange &languageChange() { return *language_; }
    core::LocalSettingsStore &store() const { return store_; }

    // The controls on screen now (tests and screenshots); made anew by a language change.
    widgets::FormToolbar *toolbar() const { return toolbar_; }
    GroupChecklistView *groupView() const { return groupView_; }
    widgets::NumberBox *columnsBox() const { return columnsBox_; }
    kiosk::ui::PriceAttributePicker *salePricePicker() const { return salePrice_; }
    widgets::NumberBox *minutesBox() const { return minutesBox_; }
    PrintSettingsView *printView() const { return printView_; }
    payment::ui::TerminalPanel *terminalPanel() const { return terminal_; }
    widgets::LabelledSwitch *keyboardSwitch() const { return keyboard_; }
    QRadioButton *languageButton(const QString &code) const;
    std::vector<SettingsCard *> cards() const;
    // The test print of the chosen receipt design (the Preview); completes when it has ended.
    QCoro::Task<> previewReceiptDesign();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    QWidget *languageCard(QWidget *parent);
    core::DialogPresenter &dialogs() const;
    std::shared_ptr<const printing::PrintService> printService();
    QCoro::Task<> saveFromToolbar();
    int wrapWidth() const;

    core::Lifetime life_;
    KioskSettingsServices services_;
    core::LocalSettingsStore &store_;
    std::unique_ptr<core::DialogPresenter> ownDialogs_;
    std::shared_ptr<const printing::PrintService> ownPrintService_;
    std::shared_ptr<core::ToolbarSettings> toolbarRecord_;
    GroupChecklist *groups_;
    PrintSettingsSection *print_;
    std::unique_ptr<LanguageChange> language_;

    QString defaultSalePrice_;
    qint64 timeOfOut_ = 3;
    qint64 numberOfColumns_ = 3;
    bool lastSaveOk_ = true;
    bool saving_ = false;
    bool shown_ = false;

    QVBoxLayout *frame_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<widgets::FormToolbar> toolbar_;
    QPointer<GroupChecklistView> groupView_;
    QPointer<widgets::NumberBox> columnsBox_;
    QPointer<kiosk::ui::PriceAttributePicker> salePrice_;
    QPointer<widgets::NumberBox> minutesBox_;
    QPointer<PrintSettingsView> printView_;
    QPointer<payment::ui::TerminalPanel> terminal_;
    QPointer<widgets::LabelledSwitch> keyboard_;
    QPointer<QRadioButton> persian_;
    QPointer<QRadioButton> english_;
};

// Opens the page over the context's window as the admin menu and the first sign-in show it (96 %
// of the window's width and height, transparent, draggable) and completes when it has closed. A tap
// outside does not close it: the page holds unsaved work, and Close asks when a Save failed.
QCoro::Task<> showKioskSettings(QWidget *context, KioskSettingsServices services);

} // namespace brelo::settings
