/*
 * Shows a connection check step by step and lets the user correct the address or port and run it
 * again. The ConnectionDiagnostics session holds the state: the fields write typed text into it,
 * the buttons and the Return key start a run through runAgain, and its changed signal leads to
 * refresh, which brings the widgets in line with it. Each step has a DiagnosticStepRow that lives
 * on between refreshes, so that a new status can fade in from the old colour. During a run the
 * fields and buttons are disabled and requestClose does nothing.
 */
#include "net/ui/connectiondiagnosticsdialog.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/theme.h"
#include "net/ui/diagnosticicons.h"
#include "widgets/dialogs.h"
#include "widgets/widgetstyle.h"
#include "widgets/inputformat.h"
#include "widgets/touchkeyboard.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace brelo::net::ui {

using core::pick;

namespace {

bool failed(const QList<DiagnosticStepResult> &results, DiagnosticStep step)
{
    // A step without a result counts as not failed, so an empty list gives false for every step.
    return std::any_of(results.begin(), results.end(), [step](const DiagnosticStepResult &r) {
        return r.step == step && r.status == DiagnosticStatus::failure;
    });
}

QString rgba(QColor c, qreal alpha)
{
    // The colour's own alpha is ignored; pure red with 0.13 gives "rgba(255,0,0,0.13)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// An address or port field: Persian and Arabic-Indic digits from a hardware keyboard are taken as
// ASCII digits, and with the built-in keyboard on, a touch on the field opens it for this field
// (a touch kiosk has no other way to type here).
class DigitField : public QObject {
public:
    // The field is the parent, so the object dies with it and the caller need not keep the
    // pointer. `allowedCharacter` is a pattern for one ASCII character, and `submit` may be null
    // for a field that starts nothing.
    DigitField(QLineEdit *field, const QString &allowedCharacter, std::function<void(const QString &)> store,
               std::function<void()> submit)
        : QObject(field), field_(field), allowed_(allowedCharacter), store_(std::move(store)), submit_(std::move(submit))
    {
        // The validator has to let the foreign digits in, because it runs before textEdited: a
        // rejected key would never reach the conversion below. For the port the pattern takes
        // "۸۰", which then becomes "80". The star also accepts an empty field, so the text can be
        // cleared.
        const QString typed = QStringLiteral("(?:%1|[\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}])*").arg(allowedCharacter);
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(typed), field));
        // textEdited comes only from the user's edits, not from setText, so replacing the text
        // below does not call this handler again.
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            const QString ascii = widgets::normalizePersianDigits(text);
            if (ascii != text) {
                // setText puts the cursor at the end. Digits are exchanged one for one, so the old
                // position still fits: "1۵2" with the cursor at 2 becomes "152" with the cursor at
                // 2.
                const int cursor = field_->cursorPosition();
                field_->setText(ascii);
                field_->setCursorPosition(cursor);
            }
            store_(ascii);
        });
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A disabled field, as during a run, does not open the keyboard.
        if (watched == field_ && field_->isEnabled()) {
            if (event->type() == QEvent::FocusIn) {
                QPointer<DigitField> self(this);
                // The filter sees FocusIn before the field itself does, so opening waits until the
                // event has been handled. By then the focus may have moved on, hence the second
                // look at hasFocus.
                QTimer::singleShot(0, this, [self] {
                    if (self && self->field_->hasFocus() && widgets::useLocalKeyboard())
                        self->openKeyboard();
                });
            } else if (event->type() == QEvent::MouseButtonPress && field_->hasFocus() && widgets::useLocalKeyboard()) {
                // A press on a field that already has the focus brings no new FocusIn; without
                // this branch a closed keyboard could not be opened again by touching the same
                // field.
                openKeyboard();
            }
        }
        // The event is passed on, so the field still handles its own focus and cursor.
        return QObject::eventFilter(watched, event);
    }

private:
    void openKeyboard()
    {
        // The callbacks run later, when the dialog with this field may be gone; they do nothing
        // then.
        QPointer<DigitField> self(this);
        try {
            // The digit conversion stands before the character filter because allowed_ knows only
            // ASCII digits. The text reaches the same store_ as typing on a hardware keyboard
            // does.
            widgets::showTouchKeyboard(
                field_, {widgets::digitNormalizingFormatter(), widgets::allowedCharactersFormatter(allowed_)},
                [self](const QString &text) {
                    if (self)
                        self->store_(text);
                },
                [self](const QString &) {
                    // submit_ is empty for the address field, and calling an empty std::function
                    // would throw.
                    if (self && self->submit_)
                        self->submit_();
                });
        } catch (const widgets::TouchKeyboardError &e) {
            // Caught here because an exception must not leave an event handler into Qt's event
            // loop. The field can still be typed into from a hardware keyboard.
            core::writeAppLog(QString::fromUtf8(e.what()));
        }
    }

    QLineEdit *field_;
    QRegularExpression allowed_;
    std::function<void(const QString &)> store_;
    std::function<void()> submit_;
};

} // namespace

QColor diagnosticStatusColour(DiagnosticStatus status)
{
    switch (status) {
    case DiagnosticStatus::running: return core::alarmColor();
    case DiagnosticStatus::success: return core::successColor();
    case DiagnosticStatus::failure: return core::failColor();
    case DiagnosticStatus::pending:
    case DiagnosticStatus::skipped: break;
    }
    // Pending and skipped share this muted colour; their marks, "○" and "⊖", tell them apart.
    return core::hintText();
}

namespace {

QString statusMark(DiagnosticStatus status)
{
    switch (status) {
    case DiagnosticStatus::success: return QStringLiteral("✔");
    case DiagnosticStatus::failure: return QStringLiteral("✖");
    case DiagnosticStatus::skipped: return QStringLiteral("⊖");
    case DiagnosticStatus::running: // a spinning ring instead (paintMark)
    case DiagnosticStatus::pending: break;
    }
    // Pending ends here. A running step does not show this circle, since paintMark draws the ring
    // before it would ask for a mark.
    return QStringLiteral("○");
}

DiagnosticIcon stepIcon(DiagnosticStep step)
{
    switch (step) {
    case DiagnosticStep::address: return DiagnosticIcon::locationPin;
    case DiagnosticStep::networkAdapter: return DiagnosticIcon::ethernet;
    case DiagnosticStep::serverPort: return DiagnosticIcon::router;
    case DiagnosticStep::serverApi: return DiagnosticIcon::server;
    case DiagnosticStep::internet: return DiagnosticIcon::globe;
    case DiagnosticStep::dns: break;
    }
    return DiagnosticIcon::languageGlobe;
}

// A push button whose icon and text stay together in the middle. Qt's own label flips the text's
// alignment a second time in right to left and leaves it at the far edge, away from its icon.
class IconTextButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The button is painted in parts: first the bevel, then the icon at a place worked out
        // here, then the focus frame and the text.
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString text = option.text;
        const QIcon icon = option.icon;
        // Text and icon are kept aside and cleared from the option. The text is put back for the
        // last draw, but the icon stays out, or the style would paint a second one beside the
        // text.
        option.text.clear();
        option.icon = QIcon();
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const QSize iconSize = icon.isNull() ? QSize() : this->iconSize();
        const int spacing = icon.isNull() ? 0 : 4;
        const int textWidth = option.fontMetrics.horizontalAdvance(text);
        // Icon, gap and text are centred as one block. With contents 150 wide starting at 0, a 16
        // pixel icon and 60 pixels of text, (150 - 16 - 4 - 60) / 2 puts the block at 35. Left to
        // right the icon is at 35 and the text at 55; right to left the text is at 35 and the icon
        // at 99.
        const int left = contents.x() + (contents.width() - iconSize.width() - spacing - textWidth) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int iconX = rtl ? left + textWidth + spacing : left;
        const int textX = rtl ? left : left + iconSize.width() + spacing;
        if (!icon.isNull())
            p.drawPixmap(iconX, contents.center().y() - iconSize.height() / 2,
                         icon.pixmap(iconSize, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies only the base part that both option types share, such as state and palette;
            // the rectangle is then set for the focus frame.
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
        option.text = text;
        // The rectangle is exactly as wide as the text, so whichever way the style aligns it,
        // there is no room to move it away from the icon.
        option.rect = QRect(textX, contents.y(), textWidth, contents.height());
        p.drawControl(QStyle::CE_PushButtonLabel, option);
    }
};

// Lays out a box as an icon (21) at the start of its text, 9 apart; returns the icon's label.
QLabel *iconBeside(QFrame *box, const QMargins &margins, QLabel *text)
{
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(margins);
    row->setSpacing(9);
    auto *icon = new QLabel(box);
    icon->setFixedSize(21, 21);
    // Aligned to the top so that the icon stays at the first line when the text wraps. The label
    // is still empty here; refresh gives it its picture.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return icon;
}

QLabel *plain(const QString &text, const core::TextStyle &style, QWidget *parent)
{
    auto *label = new widgets::PlainTextLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style.styleSheet());
    return label;
}

} // namespace

// Builds an empty row of mark, step icon and two lines of text. It has no colour, title or message
// until the first setResult.
DiagnosticStepRow::DiagnosticStepRow(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("stepRow"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    mark_ = new QLabel(this);
    mark_->setTextFormat(Qt::PlainText);
    mark_->setFixedWidth(24);
    mark_->setAlignment(Qt::AlignCenter);
    h->addWidget(mark_);
    h->addSpacing(11);
    icon_ = new QLabel(this);
    icon_->setFixedSize(21, 21);
    h->addWidget(icon_);
    h->addSpacing(9);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    core::TextStyle t = core::boldPrimaryTextStyle();
    t.size = 14;
    title_ = plain(QString(), t, this);
    message_ = plain(QString(), core::smallHintTextStyle(), this);
    text->addWidget(title_);
    text->addWidget(message_);
    h->addLayout(text, 1);
    fade_.setDuration(180);
    // Each step of the fade repaints the whole row in the colour between old and new.
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { paintIn(value.value<QColor>()); });
    // The angle runs from 0 to 360, which look the same, so the endless loop shows no jump. Each
    // tick repaints the mark alone and leaves the style sheets untouched.
    spin_.setStartValue(0.0);
    spin_.setEndValue(360.0);
    spin_.setDuration(1000);
    spin_.setLoopCount(-1);
    connect(&spin_, &QVariantAnimation::valueChanged, this, [this] { paintMark(); });
}

void DiagnosticStepRow::setResult(const DiagnosticStepResult &result)
{
    // Stored first, because paintIn and paintMark below read the step and the status from result_.
    result_ = result;
    if (result.status == DiagnosticStatus::running) {
        // A ring that already turns is left alone, so repeated refreshes during one step do not
        // disturb its turn.
        if (spin_.state() != QAbstractAnimation::Running)
            spin_.start();
    } else {
        spin_.stop();
    }
    title_->setText(diagnosticStepTitle(result.step));
    message_->setText(result.message);
    const QColor target = diagnosticStatusColour(result.status);
    // colour_ is invalid until the first paintIn, so a new row has no colour to fade from.
    if (!colour_.isValid()) { // a new row shows its colour at once
        paintIn(target);
        return;
    }
    paintMark(); // the mark follows the status at once; its colour fades with the row
    // Compares with the colour the row is heading for: the end of a fade under way, else the
    // colour shown. A refresh that repeats the same status in the middle of a fade then lets it go
    // on; comparing with colour_ alone would start the 180 ms again each time.
    if (target == (fade_.state() == QAbstractAnimation::Running ? fade_.endValue().value<QColor>() : colour_))
        return;
    fade_.stop();
    // Starts from the colour shown at this moment, so a status that changes during a fade turns
    // smoothly from there.
    fade_.setStartValue(colour_);
    fade_.setEndValue(target);
    fade_.start();
}

void DiagnosticStepRow::paintIn(const QColor &c)
{
    // Kept for paintMark, which colours the ring with it, and as the start of the next fade.
    colour_ = c;
    // The #stepRow selector keeps the background and border on the frame; without it the labels
    // inside would get them too.
    setStyleSheet(QStringLiteral("#stepRow{background:%1;border:1px solid %2;border-radius:12px;}")
                      .arg(rgba(c, 0.075), rgba(c, 0.22)));
    mark_->setStyleSheet(QStringLiteral("color:%1;font-size:20px;").arg(c.name()));
    icon_->setPixmap(diagnosticIcon(stepIcon(result_.step), c, 21, devicePixelRatioF()));
    paintMark();
}

void DiagnosticStepRow::paintMark()
{
    // A QLabel holds either a picture or a text, so setting one replaces the other and the ring
    // disappears once the step is no longer running.
    if (result_.status == DiagnosticStatus::running) {
        mark_->setPixmap(spinnerFrame(colour_, 23, 2.4, spin_.currentValue().toReal(), devicePixelRatioF()));
        return;
    }
    mark_->setText(statusMark(result_.status));
}

QString diagnosticSummaryHint(bool succeeded, bool localServer, const QList<DiagnosticStepResult> &results)
{
    if (succeeded)
        return pick(QStringLiteral("ارتباط آماده است؛ می\u200cتوانید این پنجره را ببندید."),
                    QStringLiteral("The connection is ready. You can close this window."));
    // Server faults are named first, even when the internet steps failed as well, because the user
    // can then check the server, address and port.
    if (failed(results, DiagnosticStep::address) || failed(results, DiagnosticStep::serverPort) ||
        failed(results, DiagnosticStep::serverApi))
        return pick(QStringLiteral("روشن بودن سرور، درستی IP و پورت واردشده و مجاز بودن پورت در فایروال را بررسی کنید."),
                    QStringLiteral("Check that the server is on, the entered IP and port are correct, and the port is allowed by the firewall."));
    // A local server does not need the internet, so a failed internet or DNS step does not lead to
    // the network advice there. This hint also serves before any step has a result and when only
    // the network adapter failed.
    if (localServer || (!failed(results, DiagnosticStep::internet) && !failed(results, DiagnosticStep::dns)))
        return pick(QStringLiteral("موارد مشخص\u200cشده را اصلاح کنید و عیب\u200cیابی را دوباره اجرا کنید."),
                    QStringLiteral("Correct the highlighted items and run the diagnostics again."));
    // Left for an internet server whose internet or DNS step failed while address, port and
    // service did not.
    return pick(QStringLiteral("کابل شبکه، Wi-Fi، VPN، پراکسی و تنظیمات DNS را بررسی و دوباره تلاش کنید."),
                QStringLiteral("Check the network cable, Wi-Fi, VPN, proxy, and DNS settings, then try again."));
}

ButtonRowLayout diagnosticsButtonLayout(qreal w)
{
    // The limits are the widths at which each button still gets 150 with gaps of 9: 3 * 150 + 2 *
    // 9 = 468 and 2 * 150 + 9 = 309. At 468 three buttons are 150 wide each; at 600 they would be
    // 194 and are held at 190; at 308 there is one per line, 190 wide.
    const int n = w >= 468 ? 3 : w >= 309 ? 2 : 1;
    return {n, std::min<qreal>(190, (w - (n - 1) * 9) / n)};
}

QString diagnosticStepTitle(DiagnosticStep step)
{
    switch (step) {
    case DiagnosticStep::address: return pick(QStringLiteral("آدرس و پورت سرور"), QStringLiteral("Server address and port"));
    case DiagnosticStep::networkAdapter: return pick(QStringLiteral("کارت شبکه دستگاه"), QStringLiteral("Device network adapter"));
    case DiagnosticStep::serverPort: return pick(QStringLiteral("دسترسی به پورت سرور"), QStringLiteral("Server port availability"));
    case DiagnosticStep::serverApi: return pick(QStringLiteral("پاسخ سرویس برلو"), QStringLiteral("Brelo service response"));
    case DiagnosticStep::internet: return pick(QStringLiteral("مسیر دسترسی به اینترنت"), QStringLiteral("Internet route"));
    case DiagnosticStep::dns: return pick(QStringLiteral("سرویس DNS"), QStringLiteral("DNS service"));
    }
    return {};
}

ConnectionDiagnosticsDialog::ConnectionDiagnosticsDialog(DiagnosticsOptions options, std::function<void()> onExit,
                                                         QWidget *parent)
    : QWidget(parent), onExit_(std::move(onExit))
{
    QPointer<ConnectionDiagnosticsDialog> self(this);
    // Unless the caller brings its own test, the session is told that the dialog is shown for as
    // long as it exists. The QPointer turns null on destruction, so the test can still be asked
    // afterwards.
    if (!options.shown)
        options.shown = [self] { return !self.isNull(); };
    // Created after the default for `shown` is set, since the options are moved away here, and
    // before the fields, which take their first text from it. As a child of the dialog it is
    // deleted with it.
    session_ = new ConnectionDiagnostics(std::move(options), this);
    using namespace brelo::core;
    setObjectName(QStringLiteral("connectionDiagnosticsDialog"));
    setLayoutDirection(isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("headerIcon"));
    icon->setFixedSize(46, 46);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(diagnosticIcon(DiagnosticIcon::troubleshoot, alarmColor(), 28, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("background:%1;border-radius:14px;").arg(rgba(alarmColor(), 0.13)));
    header->addWidget(icon);
    header->addSpacing(12);
    auto *titles = new QVBoxLayout;
    TextStyle title = primaryTextStyle();
    title.size = 19;
    title.weight = 700;
    titles->addWidget(plain(pick(QStringLiteral("عیب\u200cیابی ارتباط"), QStringLiteral("Connection diagnostics")), title, this));
    titles->addSpacing(3);
    titles->addWidget(plain(pick(QStringLiteral("برلو در حال بررسی مرحله\u200cبه\u200cمرحله سرور و شبکه است."),
                                 QStringLiteral("Brelo is checking the server and network step by step.")),
                            smallHintTextStyle(), this));
    header->addLayout(titles, 1);
    headerClose_ = new QPushButton(QStringLiteral("✕"), this);
    headerClose_->setObjectName(QStringLiteral("headerClose"));
    headerClose_->setToolTip(pick(QStringLiteral("بستن"), QStringLiteral("Close")));
    // The button's face is only a symbol, so a screen reader gets the word from the tooltip.
    headerClose_->setAccessibleName(headerClose_->toolTip());
    headerClose_->setFlat(true);
    connect(headerClose_, &QPushButton::clicked, this, &ConnectionDiagnosticsDialog::requestClose);
    header->addWidget(headerClose_, 0, Qt::AlignTop);
    layout->addLayout(header);
    layout->addSpacing(14);

    // Fields.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    address_ = new QLineEdit(session_->addressText, this);
    address_->setObjectName(QStringLiteral("addressField"));
    address_->setPlaceholderText(pick(QStringLiteral("آدرس سرور"), QStringLiteral("Server Address")));
    address_->setAlignment(Qt::AlignCenter);
    address_->setLayoutDirection(Qt::LeftToRight);
    port_ = new QLineEdit(session_->portText, this);
    port_->setObjectName(QStringLiteral("portField"));
    port_->setPlaceholderText(pick(QStringLiteral("پورت"), QStringLiteral("Port")));
    port_->setAlignment(Qt::AlignCenter);
    port_->setLayoutDirection(Qt::LeftToRight);
    // The address field has no submit action; only the port field, the last one to fill in, starts
    // a run.
    new DigitField(address_, QStringLiteral("[0-9.]"), [this](const QString &t) { session_->addressText = t; }, nullptr);
    new DigitField(port_, QStringLiteral("[0-9]"), [this](const QString &t) { session_->portText = t; },
                   [this] { core::launch(runAgain(), QStringLiteral("Connection Diagnostics")); });
    // Serves the hardware keyboard's Return key; the submit callback above does the same for the
    // touch keyboard.
    connect(port_, &QLineEdit::returnPressed, this, [this] { core::launch(runAgain(), QStringLiteral("Connection Diagnostics")); });
    addressError_ = plain(QString(), smallHintTextStyle(), this);
    portError_ = plain(QString(), smallHintTextStyle(), this);
    // A new style sheet replaces the one set by plain, so colour and size are both given here.
    for (QLabel *e : {addressError_, portError_})
        e->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(failColor().name()));
    fields->addWidget(address_, 0, 0);
    fields->addWidget(port_, 0, 1);
    fields->addWidget(addressError_, 1, 0);
    fields->addWidget(portError_, 1, 1);
    fields->setColumnStretch(0, 2);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    layout->addSpacing(12);

    bannerBox_ = new QFrame(this);
    bannerBox_->setObjectName(QStringLiteral("serverKindBox"));
    banner_ = new widgets::PlainTextLabel(QString(), bannerBox_);
    banner_->setObjectName(QStringLiteral("serverKindBanner"));
    banner_->setWordWrap(true);
    bannerIcon_ = iconBeside(bannerBox_, QMargins(12, 9, 12, 9), banner_);
    layout->addWidget(bannerBox_);
    layout->addSpacing(12);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget(scroll);
    steps_ = new QVBoxLayout(list);
    steps_->setSpacing(8);
    steps_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(list);
    // The list takes the stretch, so spare height goes to the steps and a long list scrolls
    // instead of pushing the buttons out.
    layout->addWidget(scroll, 1);
    layout->addSpacing(12);

    summary_ = new QFrame(this);
    summary_->setObjectName(QStringLiteral("summaryBox"));
    summaryText_ = plain(QString(), smallHintTextStyle(), summary_);
    summaryText_->setObjectName(QStringLiteral("summaryHint"));
    summaryIcon_ = iconBeside(summary_, QMargins(12, 12, 12, 12), summaryText_);
    summaryIcon_->setObjectName(QStringLiteral("summaryIcon"));
    layout->addWidget(summary_);
    layout->addSpacing(14);

    // Has no layout of its own: layoutButtons places the three buttons by hand and sets the
    // height.
    buttonArea_ = new QWidget(this);
    tryAgain_ = new IconTextButton(pick(QStringLiteral("تلاش مجدد"), QStringLiteral("Try again")), buttonArea_);
    tryAgain_->setObjectName(QStringLiteral("tryAgainButton"));
    tryAgainSpin_.setStartValue(0.0);
    tryAgainSpin_.setEndValue(360.0);
    tryAgainSpin_.setDuration(1000);
    tryAgainSpin_.setLoopCount(-1);
    connect(&tryAgainSpin_, &QVariantAnimation::valueChanged, this, [this] { paintTryAgainIcon(); });
    close_ = new QPushButton(pick(QStringLiteral("بستن"), QStringLiteral("Close")), buttonArea_);
    close_->setObjectName(QStringLiteral("closeButton"));
    exit_ = new IconTextButton(pick(QStringLiteral("خروج از برنامه"), QStringLiteral("Exit Application")), buttonArea_);
    exit_->setObjectName(QStringLiteral("exitButton"));
    exit_->setIcon(QIcon(diagnosticIcon(DiagnosticIcon::power, Qt::white, 16, devicePixelRatioF())));
    // With a style sheet the button no longer greys out by itself, so the disabled look is given
    // as a paler background.
    exit_->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:6px;}"
                                        "QPushButton:disabled{background:%2;}")
                             .arg(failColor().name(), rgba(failColor(), 0.4)));
    connect(tryAgain_, &QPushButton::clicked, this, [this] { core::launch(runAgain(), QStringLiteral("Connection Diagnostics")); });
    connect(close_, &QPushButton::clicked, this, &ConnectionDiagnosticsDialog::requestClose);
    connect(exit_, &QPushButton::clicked, this, [this] {
        // onExit_ may be empty, in which case the button does nothing.
        if (onExit_)
            onExit_();
    });
    for (QPushButton *b : {tryAgain_, close_, exit_})
        b->setMinimumHeight(36);
    layout->addWidget(buttonArea_);

    connect(session_, &ConnectionDiagnostics::changed, this, &ConnectionDiagnosticsDialog::refresh);
    // The diagnostics close the dialog themselves after a successful run.
    connect(session_, &ConnectionDiagnostics::closeRequested, this, [this] { widgets::closeIfPossible(this); });
    // Takes the focus from whichever child of the dialog has it; focusWidget is null when none
    // has.
    connect(session_, &ConnectionDiagnostics::focusReleased, this, [this] {
        if (QWidget *focus = focusWidget())
            focus->clearFocus();
    });
    // Fills in what was left empty above: banner, error texts, steps, summary, button states and
    // the try-again icon.
    refresh();
}

QCoro::Task<> ConnectionDiagnosticsDialog::startFirstRun() { co_await runAgain(); }

QCoro::Task<> ConnectionDiagnosticsDialog::runAgain()
{
    // A run can be asked for by the button, the Return key and the touch keyboard. A second
    // request during a run is dropped, so two runs never overlap through this method.
    if (session_->running())
        co_return;
    co_await session_->runConnectionDiagnostics();
}

void ConnectionDiagnosticsDialog::requestClose()
{
    // Refuses the user's wish to close while a run is going on. The session's own closeRequested
    // does not pass through here, so it is not held back by this test.
    if (!session_->running())
        widgets::closeIfPossible(this);
}

void ConnectionDiagnosticsDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are placed by hand, so they have to be placed anew for each width.
    layoutButtons();
}

void ConnectionDiagnosticsDialog::layoutButtons()
{
    // Example for a width of 400: two buttons fit per line, each min(190, 195.5) = 190 wide. The
    // first line is 389 wide and starts at 5, with its second button at 204; the third button is
    // centred alone on the next line at x 105 and y 45.
    const qreal w = buttonArea_->width();
    const ButtonRowLayout row = diagnosticsButtonLayout(w);
    const int bw = int(row.buttonWidth);
    const QList<QPushButton *> buttons{tryAgain_, close_, exit_};
    // Division rounded up: three buttons at two per line give (3 + 2 - 1) / 2 = 2 lines.
    const int lines = (int(buttons.size()) + row.perLine - 1) / row.perLine;
    const int h = 36;
    for (int i = 0; i < buttons.size(); ++i) {
        const int line = i / row.perLine;
        // The last line may hold fewer buttons, and it is centred by its own count.
        const int inLine = std::min<int>(row.perLine, int(buttons.size()) - line * row.perLine);
        const int lineWidth = inLine * bw + (inLine - 1) * 9;
        int x = (int(w) - lineWidth) / 2 + (i % row.perLine) * (bw + 9);
        // Qt mirrors layouts but not geometry set by hand, so the place is mirrored here: in a
        // width of 400 the first button moves from 5 to 205.
        if (layoutDirection() == Qt::RightToLeft)
            x = int(w) - x - bw;
        buttons[i]->setGeometry(x, line * (h + 9), bw, h);
    }
    // Tells the dialog's layout how much height the lines need: 36 for one line, 81 for two, 126
    // for three.
    buttonArea_->setMinimumHeight(lines * h + (lines - 1) * 9);
}

void ConnectionDiagnosticsDialog::refresh()
{
    using namespace brelo::core;
    const bool running = session_->running();
    const QList<DiagnosticStepResult> results = session_->results();

    // Set only when it differs, because setText moves the cursor to the end. While the user types,
    // the session already holds the same text, so the cursor stays where it is.
    if (address_->text() != session_->addressText)
        address_->setText(session_->addressText);
    if (port_->text() != session_->portText)
        port_->setText(session_->portText);
    // Locked during a run, so the address and port shown are not edited while they are being
    // checked.
    address_->setEnabled(!running);
    port_->setEnabled(!running);
    addressError_->setText(session_->addressError().value_or(QString()));
    portError_->setText(session_->portError().value_or(QString()));
    addressError_->setVisible(session_->addressError().has_value());
    portError_->setVisible(session_->portError().has_value());

    const QColor kind = session_->localServer() ? successColor() : alarmColor();
    bannerIcon_->setPixmap(diagnosticIcon(session_->localServer() ? DiagnosticIcon::localNetwork : DiagnosticIcon::globe,
                                          kind, 21, devicePixelRatioF()));
    banner_->setText(session_->localServer()
                         ? pick(QStringLiteral("سرور شبکه داخلی شناسایی شد — برای این سرور نیازی به اینترنت نیست؛ بررسی\u200cهای اینترنت در انتها انجام می\u200cشوند."),
                                QStringLiteral("Local network server detected — An internet connection is not required for this server; internet checks run last."))
                         : pick(QStringLiteral("سرور اینترنتی شناسایی شد"), QStringLiteral("Internet server detected")));
    banner_->setStyleSheet(QStringLiteral("color:%1;").arg(kind.name()));
    bannerBox_->setStyleSheet(QStringLiteral("#serverKindBox{background:%1;border:1px solid %2;border-radius:12px;}")
                                  .arg(rgba(kind, 0.10), rgba(kind, 0.25)));

    // Rows are kept per step so that a new status fades in; only their order is laid out anew.
    while (QLayoutItem *item = steps_->takeAt(0))
        delete item;
    // Collects the rows that are still in use. Deleting the layout items above did not delete the
    // row widgets; they still belong to rows_.
    QHash<int, DiagnosticStepRow *> kept;
    for (const DiagnosticStepResult &r : results) {
        // take removes the row from rows_, so what is left there after the loop belongs to steps
        // without a result. It gives null for a step not seen before. This counts on each step
        // standing once in the results.
        DiagnosticStepRow *row = rows_.take(int(r.step));
        if (!row)
            row = new DiagnosticStepRow(steps_->parentWidget());
        // A kept row fades to its new colour, while a new one shows it at once.
        row->setResult(r);
        kept.insert(int(r.step), row);
        steps_->addWidget(row);
    }
    // Deletes the rows of steps that no longer appear in the results, for instance when a new run
    // starts with a shorter list.
    qDeleteAll(rows_);
    rows_ = kept;
    // The stretch was taken out with the rows, so it is added again each time; it keeps a few rows
    // at the top instead of spreading them over the height.
    steps_->addStretch(1);

    const QColor sc = session_->succeeded() ? successColor() : alarmColor();
    summary_->setStyleSheet(QStringLiteral("#summaryBox{background:%1;border-radius:12px;}").arg(rgba(sc, 0.10)));
    summaryIcon_->setPixmap(diagnosticIcon(session_->succeeded() ? DiagnosticIcon::verified : DiagnosticIcon::lightBulb,
                                           sc, 21, devicePixelRatioF()));
    summaryText_->setText(diagnosticSummaryHint(session_->succeeded(), session_->localServer(), results));

    for (QPushButton *b : {tryAgain_, close_, exit_, headerClose_})
        b->setEnabled(!running);
    // Started once per run and left turning by the refreshes in between.
    if (running && tryAgainSpin_.state() != QAbstractAnimation::Running)
        tryAgainSpin_.start();
    else if (!running)
        tryAgainSpin_.stop();
    // Needed after a stop, since the animation then sends no further tick and the last ring would
    // stay in place of the refresh icon.
    paintTryAgainIcon();
    layoutButtons();
}

void ConnectionDiagnosticsDialog::paintTryAgainIcon()
{
    // Takes the button's own text colour, so that icon and label match.
    const QColor colour = tryAgain_->palette().color(QPalette::ButtonText);
    const qreal dpr = devicePixelRatioF();
    // The ring is drawn into both modes: the button is disabled while it turns.
    QIcon icon;
    const QPixmap pixmap = tryAgainSpin_.state() == QAbstractAnimation::Running
                               ? spinnerFrame(colour, 16, 2, tryAgainSpin_.currentValue().toReal(), dpr)
                               : diagnosticIcon(DiagnosticIcon::refresh, colour, 16, dpr);
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Disabled);
    tryAgain_->setIcon(icon);
}

} // namespace brelo::net::ui
