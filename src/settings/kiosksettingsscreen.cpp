/*
 * Runs the kiosk's settings page: it builds the cards, holds the edits, and saves, reloads or
 * closes on the toolbar's command. The group, print and language sections are made once in the
 * constructor and outlive the widgets, which build() makes anew at each language change. Sale
 * price, minutes and columns are edited as copies and reach the local settings in
 * saveSettingsScreen(), which then waits for the print settings and writes the file. Waits go
 * through core::guarded() with life_, so code after them first checks that the page is still
 * there.
 */
#include "settings/kiosksettingsscreen.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/theme.h"
#include "kiosk/ui/bankaccountpicker.h"
#include "kiosk/ui/priceattributepicker.h"
#include "net/sharedcalls.h"
#include "payment/ui/terminalpanel.h"
#include "printing/printingplatform.h"
#include "printing/printservice.h"
#include "printing/ui/printpreviewdialog.h"
#include "settings/designtestprint.h"
#include "settings/settingscards.h"
#include "widgets/dialogs.h"
#include "widgets/formtoolbar.h"
#include "widgets/labelledswitch.h"
#include "widgets/numberbox.h"
#include "widgets/scrollpane.h"
#include "widgets/widgetdialogpresenter.h"
#include "widgets/widgetstyle.h"

#include <QButtonGroup>
#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::settings {

using core::pick;
using widgets::ToolbarState;

namespace {

constexpr int fieldWidth = 300;
constexpr int keyboardWidth = 230;

core::LocalSettingsStore &storeOf(const KioskSettingsServices &services)
{
    return services.store ? *services.store : core::localSettingsStore();
}

// The part of a box's value the page keeps: whole minutes and columns within 3..9.
qint64 bounded(int value)
{
    return std::clamp<qint64>(value, KioskSettingsScreen::minimumValue, KioskSettingsScreen::maximumValue);
}

// A stored value outside the bounds is shown at the nearest one, while the page's own copy keeps
// the stored value until the box reports a change.
widgets::NumberBox *numberBox(qint64 value, const QString &label, std::function<void(int)> onChanged, QWidget *parent)
{
    auto *box = new widgets::NumberBox(int(bounded(int(value))), KioskSettingsScreen::minimumValue,
                                       KioskSettingsScreen::maximumValue, label, std::move(onChanged), parent);
    box->setFixedWidth(fieldWidth);
    return box;
}

} // namespace

// store_ is taken from the member services_, not from the parameter, which has been moved from by
// then.
KioskSettingsScreen::KioskSettingsScreen(KioskSettingsServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), store_(storeOf(services_))
{
    setObjectName(QStringLiteral("kioskSettingsScreen"));
    // Has to come before the first dialogs() call below, which falls back on this presenter.
    if (!services_.dialogs)
        ownDialogs_ = std::make_unique<widgets::WidgetDialogPresenter>(this);
    // The kiosk's idle timer is stopped while the settings are open; the destructor starts it
    // again.
    if (services_.idleTimer)
        services_.idleTimer->restartIdleTimer(true);
    const core::LocalSettings &settings = store_.settings();
    // Copies for editing: leaving without a save must not change the settings in use.
    defaultSalePrice_ = settings.defaultSalePrice;
    timeOfOut_ = settings.timeOfOut;
    numberOfColumns_ = settings.numberOfColumns;
    toolbarRecord_ = store_.toolbarSettings();

    // These sections hold edits and loaded data, so they are made here and not in build(), which
    // would lose them at a language change.
    groups_ = new GroupChecklist(store_, services_.fetchGroups, services_.clearPictures, this);
    print_ = new PrintSettingsSection(store_, dialogs(), services_.fetchGroups, services_.printers, this);
    print_->setDropPrintDesigns(services_.dropPrintDesigns);
    // The shell is required, unlike the other services that have a fallback: it is dereferenced
    // right below and again when saving and reloading.
    Q_ASSERT(services_.shell);
    language_ = std::make_unique<LanguageChange>(*services_.shell, dialogs(), store_);

    frame_ = new QVBoxLayout(this);
    frame_->setContentsMargins(0, 0, 0, 0);
    build();
    // Neither load is awaited: the cards are up first and the data follows.
    core::launch(groups_->loadGroupSelection(), QStringLiteral("Load Group Selection"));
    core::launch(print_->loadGlobalSettingsScreen(), QStringLiteral("Load Global Settings Screen"));
}

KioskSettingsScreen::~KioskSettingsScreen()
{
    // Ended first, so that a coroutine still waiting finds the page gone and touches none of its
    // members.
    life_.end();
    if (services_.idleTimer)
        services_.idleTimer->restartIdleTimer(false);
}

core::DialogPresenter &KioskSettingsScreen::dialogs() const
{
    return services_.dialogs ? *services_.dialogs : *ownDialogs_;
}

int KioskSettingsScreen::wrapWidth() const
{
    const QWidget *top = window();
    // Rows wrap at 60% of the window's width but never below 320: a window of 1000 gives 600, one
    // of 500 gives 320 instead of 300.
    return std::max(320, int((top ? top->width() : width()) * 0.6));
}

void KioskSettingsScreen::build()
{
    if (content_) {
        content_->hide();
        // Deleted later, not at once: a language change can start from a radio button inside the
        // old content, whose click may still be in progress. Hiding it keeps it from showing
        // beside the new content.
        content_->deleteLater();
    }
    setLayoutDirection(widgets::uiDirection());
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(14);

    toolbar_ = new widgets::FormToolbar(
        *toolbarRecord_, [this] { core::launch(saveFromToolbar(), QStringLiteral("Save Settings Screen")); },
        [this] { core::launch(closeSettingsPage(), QStringLiteral("Close Settings Screen")); },
        [this] { core::launch(reloadSettingsPage(), QStringLiteral("Reload Settings Page")); },
        [this](const core::ToolbarSettings &settings) { onToolbarSettingsChanged(settings); }, column);
    // False while the constructor builds, until showEvent() turns the shortcuts on; a rebuild
    // after that gets them at once.
    toolbar_->setShortcutsActive(shown_);
    layout->addWidget(toolbar_);

    auto *groups = new SettingsCard(pick(QStringLiteral("حذف گروه"), QStringLiteral("Delete Group")), column);
    groupView_ = new GroupChecklistView(*groups_, wrapWidth(), groups);
    groups->body()->addWidget(groupView_);
    layout->addWidget(groups);

    const QString columnsText = pick(QStringLiteral("تعداد ستون ها"), QStringLiteral("Number of Columns"));
    auto *columns = new SettingsCard(columnsText, column);
    columnsBox_ = numberBox(numberOfColumns_, columnsText, [this](int value) { numberOfColumns_ = bounded(value); }, columns);
    columns->body()->addWidget(columnsBox_, 0, Qt::AlignLeading);
    layout->addWidget(columns);

    auto *sale = new SettingsCard(pick(QStringLiteral("تنظیمات فروش"), QStringLiteral("Sale Settings")), column);
    salePrice_ = new kiosk::ui::PriceAttributePicker(
        defaultSalePrice_,
        [this](const core::AttributeDefinition &attribute) {
            // A choice without an id leaves the earlier price in place.
            if (attribute.id)
                defaultSalePrice_ = *attribute.id;
        },
        true, pick(QStringLiteral("قیمت فروش پیش فرض"), QStringLiteral("Default sale price")), sale);
    salePrice_->setFixedWidth(fieldWidth);
    sale->body()->addWidget(salePrice_, 0, Qt::AlignLeading);
    minutesBox_ = numberBox(timeOfOut_,
                            pick(QStringLiteral("مدت زمان حذف خودکار فاکتور"), QStringLiteral("Invoice Auto-Deletion Period"))
                                + QStringLiteral(" (") + pick(QStringLiteral("دقیقه"), QStringLiteral("Minute")) + QStringLiteral(")"),
                            [this](int value) { timeOfOut_ = bounded(value); }, sale);
    sale->body()->addWidget(minutesBox_, 0, Qt::AlignLeading);
    layout->addWidget(sale);

    auto *printing = new SettingsCard(pick(QStringLiteral("تنظیمات چاپ"), QStringLiteral("Print Settings")), column);
    printView_ = new PrintSettingsView(*print_, wrapWidth(), [this] {
        core::launch(previewReceiptDesign(), QStringLiteral("Show Preview"));
    }, printing);
    printing->body()->addWidget(printView_);
    layout->addWidget(printing);

    auto *terminal = new SettingsCard(pick(QStringLiteral("کارت خوان"), QStringLiteral("Payment Terminal")), column);
    payment::ui::TerminalPanelOptions options;
    options.services = services_.terminal;
    // The terminal panel shares the page's dialogs unless its services bring their own. The change
    // is made on the options' copy, so services_ stays as given for the next rebuild.
    if (!options.services.dialogs)
        options.services.dialogs = &dialogs();
    options.bankPicker = kiosk::ui::makeBankAccountPicker;
    options.samanKey = services_.samanKey;
    terminal_ = new payment::ui::TerminalPanel(options, terminal);
    terminal->body()->addWidget(terminal_);
    layout->addWidget(terminal);

    auto *keyboard = new SettingsCard(pick(QStringLiteral("صفحه کلید"), QStringLiteral("Keyboard")), column);
    keyboard_ = new widgets::LabelledSwitch(
        store_.settings().useLocalKeyboard, pick(QStringLiteral("استفاده از صفحه کلید داخلی"), QStringLiteral("Use built-in keyboard")),
        [this](bool on) { store_.settings().useLocalKeyboard = on; }, keyboard);
    keyboard_->setFixedWidth(keyboardWidth);
    keyboard->body()->addWidget(keyboard_, 0, Qt::AlignLeading);
    layout->addWidget(keyboard);

    layout->addWidget(languageCard(column));
    layout->addStretch(1);

    // The pane sizes the column by the height its cards need at its width: their minimum sizes
    // (every caption wrapped at its narrowest) would leave a long empty end to scroll through.
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    content_ = new widgets::ScrollPane(Qt::Vertical, column, nullptr, this);
    frame_->addWidget(content_);
}

QWidget *KioskSettingsScreen::languageCard(QWidget *parent)
{
    auto *card = new SettingsCard(pick(QStringLiteral("زبان"), QStringLiteral("Language")), parent);
    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    auto *group = new QButtonGroup(card);
    // The names are not passed through pick(): each language is written in its own script
    // whichever one is in use.
    persian_ = new QRadioButton(QStringLiteral("فارسی"), card);
    english_ = new QRadioButton(QStringLiteral("English"), card);
    const QString current = language_->currentCode();
    for (auto [button, code] : {std::pair{persian_.data(), QStringLiteral("fa")}, std::pair{english_.data(), QStringLiteral("en")}}) {
        widgets::applyTextStyle(button, core::primaryTextStyle());
        button->setChecked(code == current);
        group->addButton(button);
        row->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this, code] {
            // The coroutine takes what it needs as parameters and captures nothing. Parameters
            // live in its frame, while captures would live in this closure, which is gone when the
            // click handler returns.
            auto change = [](QPointer<KioskSettingsScreen> page, LanguageChange &language, QString code) -> QCoro::Task<> {
                const bool changed = co_await language.changeLanguage(code);
                // The buttons keep showing the language in use when it did not change.
                if (!changed && page) {
                    const QString now = page->language_->currentCode();
                    // Checked after the wait, because a rebuild may have replaced the buttons.
                    // setChecked() does not emit clicked, so putting the mark back does not start
                    // another change.
                    if (page->persian_)
                        page->persian_->setChecked(now == QLatin1String("fa"));
                    if (page->english_)
                        page->english_->setChecked(now == QLatin1String("en"));
                }
            };
            core::launch(change(this, *language_, code), QStringLiteral("Change Language"));
        });
    }
    row->addStretch(1);
    card->body()->addLayout(row);
    return card;
}

QRadioButton *KioskSettingsScreen::languageButton(const QString &code) const
{
    if (code == QLatin1String("fa"))
        return persian_;
    if (code == QLatin1String("en"))
        return english_;
    // Other codes have no button, so callers must expect null.
    return nullptr;
}

std::vector<SettingsCard *> KioskSettingsScreen::cards() const
{
    std::vector<SettingsCard *> out;
    // Searches the current content only, so cards of an old content still waiting for deletion are
    // not listed.
    if (content_)
        for (SettingsCard *card : content_->findChildren<SettingsCard *>())
            out.push_back(card);
    return out;
}

void KioskSettingsScreen::changeEvent(QEvent *event)
{
    // build() sets the layout direction, which sends a change event of its own; the check of the
    // type below keeps that from building the page again.
    QWidget::changeEvent(event);
    // The app is drawn in another language: the page too, from the same sections and copies.
    if (event->type() == QEvent::LanguageChange)
        build();
}

void KioskSettingsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    // The shortcuts work from the first frame on, not while the page is still being put up.
    QTimer::singleShot(0, this, [this] {
        shown_ = true;
        if (toolbar_)
            toolbar_->setShortcutsActive(true);
    });
}

void KioskSettingsScreen::showSaveStatus(ToolbarState state, const QString &text)
{
    if (toolbar_)
        toolbar_->showSaveStatus(state, text);
}

void KioskSettingsScreen::onToolbarSettingsChanged(const core::ToolbarSettings &settings)
{
    // The toolbar's own settings go to the store right away and do not wait for Save.
    store_.storeToolbarSettings(settings);
}

QCoro::Task<bool> KioskSettingsScreen::saveSettingsScreen()
{
    // A second save during a running one reports false, so a close that asked for it leaves the
    // page open.
    if (saving_)
        co_return false;
    saving_ = true;
    if (services_.shell->themeMode() == 4)
        core::saveThemeSettings();
    core::LocalSettings &settings = store_.settings();
    // The edits go in before the wait, so that they are in the settings even if the page closes
    // while the server is asked.
    settings.defaultSalePrice = defaultSalePrice_;
    settings.timeOfOut = timeOfOut_;
    settings.numberOfColumns = numberOfColumns_;
    groups_->saveGroupSelection();
    showSaveStatus(ToolbarState::saving);
    // Taken before the wait: afterwards the page, and store_ with it, may be gone, while the store
    // itself is still needed.
    core::LocalSettingsStore &store = store_;
    const auto result = co_await core::guarded(life_, print_->savePrintSettings());
    // The file is written whatever the server said, so the design choices go in with the rest;
    // also when the page went meanwhile, since its edits are in the settings already.
    store.save();
    // No result means that the page has gone, so no member may be touched from here, not even
    // saving_.
    if (!result)
        co_return false;
    saving_ = false;
    // Kept for confirmSaveOnExit(), which lets the page close without a question after a
    // successful save.
    lastSaveOk_ = *result;
    if (lastSaveOk_)
        showSaveStatus(ToolbarState::saved);
    else
        showSaveStatus(ToolbarState::alarm,
                       pick(QStringLiteral("مقدار فیلدهای ضروری را وارد کنید"), QStringLiteral("Enter the required field values")));
    co_return lastSaveOk_;
}

QCoro::Task<> KioskSettingsScreen::saveFromToolbar()
{
    // The result is not passed on: the toolbar already shows whether the save worked.
    co_await saveSettingsScreen();
}

// True means that the page may close. A save that fails here gives false, so the page stays open
// with its alarm showing.
QCoro::Task<bool> KioskSettingsScreen::confirmSaveOnExit()
{
    if (lastSaveOk_)
        co_return true;
    const auto answer = co_await core::guarded(
        life_, dialogs().askYesNoCancel(pick(QStringLiteral("خروج"), QStringLiteral("Exit")),
                                        pick(QStringLiteral("تغییرات ذخیره شود؟"), QStringLiteral("Save changes?")), true));
    if (!answer)
        co_return false;
    // There are two layers: no outer value means the page went during the question, no inner value
    // means Cancel.
    const std::optional<bool> choice = *answer;
    if (!choice)
        co_return false; // Cancel: the page stays
    if (!*choice)
        co_return true; // No: closes without saving
    const auto saved = co_await core::guarded(life_, saveSettingsScreen());
    co_return saved && *saved;
}

QCoro::Task<> KioskSettingsScreen::closeSettingsPage()
{
    const auto mayClose = co_await core::guarded(life_, confirmSaveOnExit());
    if (mayClose && *mayClose)
        widgets::closeIfPossible(this);
}

QCoro::Task<> KioskSettingsScreen::reloadSettingsPage()
{
    showSaveStatus(ToolbarState::loading);
    const bool banks = co_await core::guarded(life_, net::reloadBankList());
    if (!banks)
        co_return;
    // Started without waiting, so the toolbar can go back to idle while the groups are still
    // loading. The loads below run one after another.
    core::launch(groups_->loadGroupSelection(), QStringLiteral("Load Group Selection"));
    if (terminal_) {
        const bool terminals = co_await core::guarded(life_, terminal_->refresh());
        if (!terminals)
            co_return;
    }
    const bool loaded = co_await core::guarded(life_, print_->loadGlobalSettingsScreen());
    if (!loaded)
        co_return;
    // Unsaved theme edits are discarded: the theme of the same base mode is read again.
    if (!core::currentTheme())
        core::ensureThemeLoaded(1);
    // Copied out first, since the theme it is read from is dropped on the next line.
    const int baseMode = core::currentTheme()->baseMode;
    core::dropCurrentTheme();
    core::ensureThemeLoaded(baseMode);
    showSaveStatus(ToolbarState::idle);
    update();
    AppShell *shell = services_.shell;
    // Runs from the event loop once this function is through. The closure holds only the shell,
    // and the call is dropped if the page is destroyed before it.
    QTimer::singleShot(0, this, [shell] { shell->notify(); });
}

std::shared_ptr<const printing::PrintService> KioskSettingsScreen::printService()
{
    // The deleter does nothing, as the page does not own this service. The wrapper lets callers
    // hold both kinds of service in the same way.
    if (services_.printService) // the app's, which outlives every page
        return std::shared_ptr<const printing::PrintService>(services_.printService, [](const printing::PrintService *) {});
    // Made at the first preview and kept for later ones. Its routes hold the page weakly, so a job
    // that outlives the page finds no window and shows no preview.
    if (!ownPrintService_) {
        printing::PrintServiceSetup setup;
        setup.pageRoutes = std::make_shared<printing::WidgetPageRoutes>(this, printing::makeCupsPrinting());
        ownPrintService_ = std::make_shared<printing::PrintService>(std::move(setup));
    }
    return ownPrintService_;
}

QCoro::Task<> KioskSettingsScreen::previewReceiptDesign()
{
    DesignPreviewSources sources;
    // Held by the job: the page may close while the design is fetched.
    sources.print = [service = printService()](std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                               printing::PrintJob job) {
        return service->printDocument(std::move(screen), std::move(design), std::move(job));
    };
    QPointer<KioskSettingsScreen> self(this);
    // A hidden page counts as gone too. The check also guards the presenter's address, which may
    // belong to the page and end with it.
    sources.screen = net::ScreenContext{&dialogs(), [self] { return self && self->isVisible(); }};
    // An empty list stands in while the attributes have not loaded; sample goods then carry no
    // values.
    sources.attributes = print_->attributes().value_or(std::vector<core::AttributeDefinition>());
    sources.languageCode = store_.settings().languageCode;
    sources.printerName = store_.settings().receiptPrinterName;
    auto *button = printView_ ? printView_->previewButton() : nullptr;
    if (button)
        button->setState(widgets::ProgressButtonState::loading);
    const bool alive = co_await core::guarded(life_, showDesignPreview(std::move(sources), print_->receiptDesign()));
    // Looked up anew, not through the pointer from before the wait: a language change in between
    // replaces the view and its button.
    if (alive && printView_ && printView_->previewButton())
        printView_->previewButton()->setState(widgets::ProgressButtonState::idle);
}

QCoro::Task<> showKioskSettings(QWidget *context, KioskSettingsServices services)
{
    if (!context)
        co_return;
    const QWidget *top = context->window();
    widgets::AppDialogOptions options;
    // Minimum and maximum are equal, which fixes the box at 96% of the window: 960 x 768 in a
    // window of 1000 x 800.
    options.minWidth = options.maxWidth = int(top->width() * 0.96);
    options.minHeight = options.maxHeight = int(top->height() * 0.96);
    options.padding = 0;
    options.boxColor = core::backgroundColor();
    options.dimBarrier = false;
    // A tap outside must not close the page, as that would pass by the question about unsaved
    // changes.
    options.barrierDismissible = false;
    // Made inside the window it goes over, so that its rows wrap at that window's width.
    auto *page = new KioskSettingsScreen(std::move(services), context->window());
    QPointer<widgets::DialogHandle> dialog = widgets::showAppDialog(context, page, options);
    // The caller goes on only when the settings have closed.
    co_await widgets::awaitDialog(dialog);
}

} // namespace brelo::settings
