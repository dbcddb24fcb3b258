#include "net/ui/serverconnectionscreen.h"

#include "core/language.h"
#include "core/lifetime.h"
#include "core/theme.h"
#include "core/version.h"
#include "net/ui/connectiondiagnosticsdialog.h"
#include "net/ui/downloadprogressoverlay.h"
#include "net/ui/serverfinderdialog.h"
#include "widgets/inputformat.h"
#include "widgets/kiticons.h"
#include "widgets/labelledswitch.h"
#include "widgets/textbox.h"
#include "widgets/textinputdialog.h"
#include "widgets/widgetstyle.h"
#include "widgets/dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace brelo::net::ui {

using core::pick;

namespace {

// Returns an empty label in the hint style, owned by parent; retranslate() fills in the text.
QLabel *header(QWidget *parent)
{
    auto *label = new widgets::PlainTextLabel(QString(), parent);
    label->setStyleSheet(core::hintTextStyle().styleSheet());
    return label;
}

// Functions rather than constants, because pick() has to be evaluated again after each language
// change. The constructor and retranslate() share them, so the two cannot drift apart.
QString addressLabel() { return pick(QStringLiteral("آدرس سرور"), QStringLiteral("Server Address")); }
QString portLabel() { return pick(QStringLiteral("پورت"), QStringLiteral("Port")); }

// The logo of the current language.
void showLogo(QLabel *label)
{
    // The path is relative, so the picture is looked up from the process's working directory.
    const QString file = QStringLiteral("assets/") +
                         (core::isPersian() ? QStringLiteral("BreloLogo.png") : QStringLiteral("BreloLogoEN.png"));
    QPixmap pixmap(file);
    if (!pixmap.isNull()) {
        // Clears the wordmark's style left by an earlier call, for a switch from a language whose
        // picture is missing to one whose picture loads. The 160 px match the fixed height the
        // constructor gives the label.
        label->setStyleSheet(QString());
        label->setPixmap(pixmap.scaledToHeight(160, Qt::SmoothTransformation));
    } else {
        // The wordmark in the accent colour stands in when the picture is not installed.
        label->setText(pick(QStringLiteral("برلو"), QStringLiteral("BRELO")));
        label->setStyleSheet(QStringLiteral("font-size:64px;font-weight:800;color:%1;")
                                 .arg(label->palette().color(QPalette::Highlight).name()));
    }
}

} // namespace

// The finder, api, settings and session pointers are dereferenced here without a check, so the
// caller must supply all four and keep them alive as long as the screen. The other services are
// optional and are tested where they are used. The parameter is moved from in the initialiser
// list, so the body reads services_ only.
ServerConnectionScreen::ServerConnectionScreen(ConnectionScreenServices services, std::function<void()> onConnected,
                                               QWidget *parent)
    : QWidget(parent), services_(std::move(services))
{
    using namespace brelo::core;
    setObjectName(QStringLiteral("serverConnectionScreen"));
    // The controller receives this screen as its UI while every widget pointer is still null. Its
    // constructor must therefore not call back into the form; the first exchange is
    // choicesChanged() at the end.
    controller_ = std::make_unique<ServerConnectionController>(*services_.finder, *services_.api, *services_.settings,
                                                               *services_.session, *this, std::move(onConnected));

    auto *outer = new QHBoxLayout(this);
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("connectionForm"));
    column->setMaximumWidth(390);
    // With stretches 1:10:1 the column takes about ten twelfths of a narrow window. Once it
    // reaches its 390 px cap, the two outer stretches share the rest equally and keep it centred.
    outer->addStretch(1);
    outer->addWidget(column, 10);
    outer->addStretch(1);
    auto *form = new QVBoxLayout(column);
    form->setSpacing(16);
    form->addStretch(1);
    logo_ = new QLabel(column);
    logo_->setTextFormat(Qt::PlainText); // the wordmark, when the picture is missing
    logo_->setFixedHeight(160);
    logo_->setAlignment(Qt::AlignCenter);
    form->addWidget(logo_);
    // A spacer adds to the layout's own spacing of 16, so these 14 px make a gap of 30 below the
    // logo.
    form->addSpacing(30 - 16);

    auto *rememberedRow = new QHBoxLayout;
    remembered_ = new QComboBox(column);
    remembered_->setObjectName(QStringLiteral("rememberedServers"));
    remembered_->setMinimumHeight(34);
    widgets::keepOwnDigits(remembered_); // the servers' names
    rememberedRow->addWidget(remembered_, 1);
    rename_ = new QToolButton(column);
    rename_->setObjectName(QStringLiteral("renameServer"));
    rename_->setText(QStringLiteral("✎"));
    rename_->setMinimumSize(34, 34);
    rememberedRow->addWidget(rename_);
    form->addLayout(rememberedRow);

    widgets::TextBoxOptions addressOptions;
    addressOptions.label = addressLabel();
    addressOptions.initialText = settingsIp();
    // Covers the characters of a dotted IPv4 address. The direction is fixed to left to right
    // because the form itself is mirrored in Persian, while an address is not.
    addressOptions.allowedCharacters = QRegularExpression(QStringLiteral("[0-9.]"));
    addressOptions.textDirection = Qt::LeftToRight;
    addressOptions.onSubmitted = [this](const QString &text) { controller_->submitAddress(text); };
    address_ = new widgets::TextBox(addressOptions, column);
    address_->setObjectName(QStringLiteral("addressField"));
    form->addWidget(address_);
    widgets::TextBoxOptions portOptions;
    portOptions.label = portLabel();
    portOptions.initialText = services_.settings->serverPort();
    portOptions.keyboardType = Qt::ImhDigitsOnly;
    portOptions.textDirection = Qt::LeftToRight;
    // The submitted text is ignored: connectToEnteredServer() takes no arguments, and pressing
    // Enter here takes the same route as the Connect button.
    portOptions.onSubmitted = [this](const QString &) { core::launch(controller_->connectToEnteredServer(), QStringLiteral("Connect")); };
    port_ = new widgets::TextBox(portOptions, column);
    port_->setObjectName(QStringLiteral("portField"));
    form->addWidget(port_);

    // Makes one of the form's 160 px buttons, owned by the column. It is created without a
    // caption; retranslate() must run before the form is shown, or the buttons would be blank.
    auto button = [column](const QString &name, std::function<void()> pressed) {
        widgets::ProgressButtonOptions options;
        options.onPressed = std::move(pressed);
        options.width = 160;
        auto *b = new widgets::ProgressButton(options, column);
        b->setObjectName(name);
        return b;
    };
    auto *connectRow = new QHBoxLayout;
    connect_ = button(QStringLiteral("connectButton"),
                      [this] { core::launch(controller_->connectToEnteredServer(), QStringLiteral("Connect")); });
    exit_ = button(QStringLiteral("exitButton"), [this] { exitProcess(0); });
    connectRow->addStretch(1);
    connectRow->addWidget(connect_);
    connectRow->addWidget(exit_);
    connectRow->addStretch(1);
    form->addLayout(connectRow);

    auto *deskBox = new QVBoxLayout;
    deskBox->setSpacing(4);
    deskHeader_ = header(column);
    deskBox->addWidget(deskHeader_);
    cashDesks_ = new QComboBox(column);
    cashDesks_->setObjectName(QStringLiteral("cashDeskChoice"));
    cashDesks_->setMinimumHeight(32);
    widgets::keepOwnDigits(cashDesks_); // "Kiosk 1" as the server named it
    deskBox->addWidget(cashDesks_);
    form->addSpacing(0);
    form->addLayout(deskBox);

    auto *yearBox = new QVBoxLayout;
    yearBox->setSpacing(4);
    yearHeader_ = header(column);
    yearBox->addWidget(yearHeader_);
    fiscalYears_ = new QComboBox(column);
    fiscalYears_->setObjectName(QStringLiteral("fiscalYearChoice"));
    fiscalYears_->setMinimumHeight(32);
    widgets::keepOwnDigits(fiscalYears_);
    yearBox->addWidget(fiscalYears_);
    form->addLayout(yearBox);

    auto *okRow = new QHBoxLayout;
    ok_ = button(QStringLiteral("okButton"), [this] { core::launch(controller_->signInToServer(), QStringLiteral("Login")); });
    refresh_ = button(QStringLiteral("refreshButton"),
                      [this] { core::launch(controller_->loadFiscalYearsAndCashDesks(), QStringLiteral("Refresh")); });
    okRow->addStretch(1);
    okRow->addWidget(ok_);
    okRow->addWidget(refresh_);
    okRow->addStretch(1);
    form->addLayout(okRow);
    form->addSpacing(3 - 16);

    keyboard_ = new widgets::LabelledSwitch(
        services_.settings->useLocalKeyboard(), QString(), [this](bool on) { controller_->setUseLocalKeyboard(on); }, column);
    keyboard_->setObjectName(QStringLiteral("keyboardSwitch"));
    form->addWidget(keyboard_);

    version_ = new widgets::PlainTextLabel(QString(), column);
    version_->setObjectName(QStringLiteral("versionLine"));
    version_->setStyleSheet(hintTextStyle().styleSheet());
    form->addWidget(version_);
    form->addStretch(1);

    // The overlay is a child of the screen and is not put in any layout, so it does not move the
    // form. Being a child, it is deleted with the screen, and Qt then drops the connection by
    // itself.
    if (services_.updateProgress) {
        auto *overlay = new DownloadProgressOverlay(this);
        connect(services_.updateProgress, &UpdateProgress::percentChanged, overlay, &DownloadProgressOverlay::setPercent);
    }

    // activated is emitted for the operator's picks only, not for setCurrentIndex(). With
    // currentIndexChanged, each refill in choicesChanged() would be reported back to the
    // controller as a new choice.
    connect(remembered_, &QComboBox::activated, this, [this](int index) { controller_->onRememberedServerSelected(index); });
    connect(rename_, &QToolButton::clicked, this,
            [this] { core::launch(controller_->renameRememberedServer(), QStringLiteral("Rename Server")); });
    connect(cashDesks_, &QComboBox::activated, this, [this](int index) { controller_->chooseCashDesk(index); });
    connect(fiscalYears_, &QComboBox::activated, this, [this](int index) { controller_->chooseFiscalYear(index); });

    // Both calls touch nearly every widget made above, so they have to stay last. The first gives
    // the captions and the direction, the second takes over the controller's present lists and
    // choices.
    retranslate();
    choicesChanged();
}

// Sets every caption afresh instead of translating the old ones, so it can be called any number of
// times. A new widget with a fixed caption needs its line here, otherwise it keeps the text it was
// built with.
void ServerConnectionScreen::retranslate()
{
    setLayoutDirection(core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    showLogo(logo_);
    // Qt shows the placeholder only while the current index is -1, that is while no remembered
    // server is chosen.
    remembered_->setPlaceholderText(QStringLiteral("🗄  ") + pick(QStringLiteral("سرورهای متصل\u200cشده قبلی"),
                                                                 QStringLiteral("Previously connected servers")));
    rename_->setToolTip(pick(QStringLiteral("نام سرور"), QStringLiteral("Server name")));
    address_->setLabel(addressLabel());
    port_->setLabel(portLabel());
    connect_->setLabel(pick(QStringLiteral("اتصال"), QStringLiteral("Connect")));
    exit_->setLabel(pick(QStringLiteral("خروج"), QStringLiteral("Exit")));
    deskHeader_->setText(pick(QStringLiteral("نام صندوق"), QStringLiteral("POS Name")));
    yearHeader_->setText(pick(QStringLiteral("سال مالی"), QStringLiteral("Fiscal year")));
    ok_->setLabel(pick(QStringLiteral("تایید"), QStringLiteral("Ok")));
    refresh_->setLabel(pick(QStringLiteral("به روز رسانی"), QStringLiteral("Refresh")));
    const QString keyboard = pick(QStringLiteral("استفاده از صفحه کلید داخلی"), QStringLiteral("Use built-in keyboard"));
    keyboard_->setCaptions(keyboard, keyboard);
    version_->setText(pick(QStringLiteral("نسخه کیوسک"), QStringLiteral("Kiosk Version")) + QStringLiteral(": ") +
                      QString::fromLatin1(core::kioskVersion));
}

// setLayoutDirection() inside retranslate() sends a change event of its own and so re-enters this
// method. That event has another type and goes straight to the base class, so there is no
// recursion.
void ServerConnectionScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// The flag is set before any member is destroyed, so whoever asks isShown() during the teardown
// already gets false. After this body life_ ends first, controller_ goes later, and services_,
// declared before controller_, outlives it. The child widgets go last, in QWidget's destructor.
ServerConnectionScreen::~ServerConnectionScreen() { closing_ = true; }

QString ServerConnectionScreen::settingsIp() const { return services_.settings->serverIp(); }

void ServerConnectionScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, and started_ keeps discovery to a
    // single run. When auto start is off, started_ stays false, so a later show can still start it
    // if the setting has been turned on by then.
    if (started_ || !autoStart_)
        return;
    started_ = true;
    // After the first frame, so the operator sees the screen while discovery runs.
    QTimer::singleShot(0, this, [this] { core::launch(controller_->start(), QStringLiteral("Server Discovery")); });
}

QString ServerConnectionScreen::addressText() const { return address_->text(); }
QString ServerConnectionScreen::portText() const { return port_->text(); }

void ServerConnectionScreen::setAddressFields(const QString &host, const QString &port)
{
    address_->setText(host);
    port_->setText(port);
}

namespace {
// The UI interface uses an empty string for "no special caption", whereas the button takes an
// optional. An empty text becomes nullopt, and "Failed" is passed on as "Failed".
std::optional<QString> captionOf(const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); }
} // namespace

void ServerConnectionScreen::setConnectState(ButtonState state, const QString &text) { connect_->setState(state, captionOf(text)); }
ButtonState ServerConnectionScreen::connectState() const { return connect_->state(); }
void ServerConnectionScreen::setOkState(ButtonState state, const QString &text) { ok_->setState(state, captionOf(text)); }

void ServerConnectionScreen::focusPort()
{
    // The focus goes to the editor inside the text box, so the operator can type at once.
    port_->editor()->setFocus();
}

// Rebuilds all three combos whichever list changed. One row is added per entry, in the
// controller's order; sorting or skipping rows here would break the activated handlers, which pass
// the row number on as the index.
void ServerConnectionScreen::choicesChanged()
{
    remembered_->clear();
    for (const RememberedServerItem &item : controller_->rememberedServers()) {
        remembered_->addItem(style()->standardIcon(QStyle::SP_DriveNetIcon), item.label);
        // The row just added is the last one, hence count() - 1. The key is only a tooltip, since
        // the label alone is shown in the list.
        remembered_->setItemData(remembered_->count() - 1, item.key, Qt::ToolTipRole);
    }
    // Set after the filling, because a combo can make its first row current by itself when items
    // are added. An index of -1 leaves nothing selected and brings up the placeholder; renaming
    // needs a chosen server, so the button is disabled then.
    remembered_->setCurrentIndex(controller_->chosenRememberedServer());
    rename_->setEnabled(controller_->chosenRememberedServer() >= 0);

    // Icons, not emoji: a kiosk without an emoji font would show an empty box before each name.
    cashDesks_->clear();
    const QIcon desk = style()->standardIcon(QStyle::SP_ComputerIcon);
    for (const CashDesk &d : controller_->cashDesks())
        cashDesks_->addItem(desk, d.cashName);
    cashDesks_->setCurrentIndex(controller_->chosenCashDesk());
    // An empty combo over a list the server failed to give says so (an empty list it gave does not).
    cashDesks_->setPlaceholderText(controller_->cashDesksFailed() ? cashDeskListFailedText().text() : QString());

    fiscalYears_->clear();
    // The icon is drawn in the palette's text colour as it is at this refill.
    const QIcon calendar = widgets::kitIcon(widgets::KitIcon::DateRange, palette().color(QPalette::Text), 20);
    for (const FiscalYear &year : controller_->fiscalYears())
        fiscalYears_->addItem(calendar, year.showName);
    fiscalYears_->setCurrentIndex(controller_->chosenFiscalYear());
    fiscalYears_->setPlaceholderText(controller_->fiscalYearsFailed() ? fiscalYearListFailedText().text() : QString());
}

void ServerConnectionScreen::lockCashDeskChoice(bool locked) { cashDesks_->setEnabled(!locked); }

// Uses the presenter from services_ if there is one, else opens a dialog over this screen; both
// get the same arguments. The strings are taken by value because a coroutine keeps its parameters
// in its own frame: a reference could dangle once the caller's temporaries are gone and the dialog
// is still open.
QCoro::Task<> ServerConnectionScreen::showWarning(QString title, QString text, std::optional<QString> closeLabel)
{
    if (!services_.dialogs) {
        QPointer<widgets::DialogHandle> dialog = widgets::showMessageDialog(this, title, text, false, true, closeLabel);
        co_await widgets::awaitDialog(dialog);
        co_return;
    }
    co_await services_.dialogs->showMessage(title, text, false, true, closeLabel);
}

// Follows the same two routes as showWarning(). The result is optional because the dialog has
// three answers, yes, no and cancel, and a plain bool could not tell the last two apart.
QCoro::Task<std::optional<bool>> ServerConnectionScreen::askYesNo(QString title, QString question)
{
    if (!services_.dialogs) {
        QPointer<widgets::DialogHandle> dialog = widgets::showYesNoCancelDialog(this, title, question, false);
        const QVariant answer = co_await widgets::awaitDialog(dialog);
        co_return widgets::yesNoCancelResult(answer);
    }
    co_return co_await services_.dialogs->askYesNoCancel(title, question, false);
}

// A supplied askPassword replaces the dialog completely, so the title and the length limit below
// apply to the built-in dialog only.
QCoro::Task<QString> ServerConnectionScreen::askPassword()
{
    if (services_.askPassword)
        co_return co_await services_.askPassword();
    widgets::TextInputOptions options;
    options.title = pick(QStringLiteral("کلمه عبور مدیر سیستم"), QStringLiteral("Admin Password"));
    options.maxLength = 99;
    options.password = true;
    co_return co_await widgets::askTextInput(this, options);
}

// The current name is offered for editing, and label appears as the hint. An empty answer turns
// into nullopt, so a caller that gets a value has at least one character.
QCoro::Task<std::optional<QString>> ServerConnectionScreen::askServerName(QString label, QString current)
{
    widgets::TextInputOptions options;
    options.title = pick(QStringLiteral("نام سرور"), QStringLiteral("Server name"));
    options.hint = label;
    options.initialText = current;
    options.maxLength = 33;
    const QString name = co_await widgets::askTextInput(this, options);
    if (name.isEmpty())
        co_return std::nullopt;
    co_return name;
}

// Falls back from the widget's own screen to the primary one, then to 1280 x 800, so the dialog
// sizes computed from it are always based on a real size. With that last fallback the server
// finder comes out at 690 x 520.
QSize ServerConnectionScreen::screenSize() const
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1280, 800);
}

QCoro::Task<std::optional<DiscoveredServer>> ServerConnectionScreen::chooseServer(QList<DiscoveredServer> servers)
{
    // Shared between this coroutine and the dialog's callback, so neither depends on the other's
    // lifetime. It starts as nullopt and stays so when the dialog is closed without a selection.
    auto chosen = std::make_shared<std::optional<DiscoveredServer>>();
    auto *content = new ServerFinderDialog(servers, [chosen](const DiscoveredServer &s) { *chosen = s; });
    const QSize size = ServerFinderDialog::sizeFor(screenSize());
    widgets::AppDialogOptions options;
    // Equal minimum and maximum fix the dialog's size, so a long server list scrolls inside it
    // instead of stretching it.
    options.minWidth = options.maxWidth = size.width();
    options.minHeight = options.maxHeight = size.height();
    // Named: GCC 12 loses a coroutine awaited straight from a call with converted temporaries.
    QPointer<widgets::DialogHandle> dialog = widgets::showAppDialog(this, content, options);
    // ServerFinderDialog calls the callback before it closes the dialog, so a selection is already
    // stored when this wait ends.
    co_await widgets::awaitDialog(dialog);
    co_return *chosen;
}

QCoro::Task<> ServerConnectionScreen::openDiagnostics(QString host, QString port, QString dbName)
{
    // The callbacks below are kept by the dialog's content and may be called when the screen no
    // longer exists. They therefore go through this QPointer, which turns null on deletion, and
    // not through this.
    QPointer<ServerConnectionScreen> self(this);
    DiagnosticsOptions diagnostics;
    diagnostics.host = host;
    diagnostics.port = port;
    diagnostics.dbName = dbName;
    diagnostics.stepTimeout = std::chrono::seconds(4);
    diagnostics.onApply = [self](const QString &h, const QString &p) -> QCoro::Task<> {
        if (self)
            co_await self->services_.settings->applyServerAddress(h, p);
    };
    diagnostics.environment = services_.diagnosticsEnvironment;
    auto *content = new ConnectionDiagnosticsDialog(std::move(diagnostics), [self] { if (self) self->exitProcess(0); });
    const QSize s = screenSize();
    widgets::AppDialogOptions options;
    options.padding = 18;
    options.barrierDismissible = false;
    // 72 % of the width and 90 % of the height, cut to whole pixels and then clamped. A 1024 x 600
    // screen gives 737 x 540; on 1280 x 800 the width of 921 is limited to 760 and the height is
    // 720.
    options.minWidth = options.maxWidth = std::clamp(int(s.width() * 0.72), 590, 760);
    options.minHeight = options.maxHeight = std::clamp(int(s.height() * 0.90), 530, 730);
    QPointer<widgets::DialogHandle> handle = widgets::showAppDialog(this, content, options);
    QPointer<ConnectionDiagnosticsDialog> dialog(content);
    // The zero delay lets the dialog open before the first run begins. With content as the timer's
    // context the call is dropped if the content is deleted first. The run is launched on its own,
    // so the wait below ends with the dialog and not with the diagnostics.
    QTimer::singleShot(0, content, [dialog] {
        if (dialog)
            core::launch(dialog->startFirstRun(), QStringLiteral("Connection Diagnostics"));
    });
    co_await widgets::awaitDialog(handle);
}

// Without a handler this completes at once and the caller simply carries on.
QCoro::Task<> ServerConnectionScreen::openKioskSettings()
{
    if (services_.openKioskSettings)
        co_await services_.openKioskSettings();
}

// Marks the controller as updating for as long as the updater runs; without an updater the flag is
// never touched.
QCoro::Task<> ServerConnectionScreen::runKioskUpdater()
{
    if (services_.runKioskUpdater) {
        controller_->setUpdating(true);
        // The screen may be destroyed during this wait. The wait is tied to life_, and its result
        // tells whether members may still be used: after false, controller_ must not be touched,
        // so the flag is reset only after true.
        const bool finished = co_await core::guarded(life_, services_.runKioskUpdater());
        if (finished)
            controller_->setUpdating(false);
    }
}

// The Exit button and the diagnostics dialog both end up here. The screen does not end the process
// itself; it passes the code to the handler, and without one nothing happens.
void ServerConnectionScreen::exitProcess(int code)
{
    if (services_.exitProcess)
        services_.exitProcess(code);
}

} // namespace brelo::net::ui
