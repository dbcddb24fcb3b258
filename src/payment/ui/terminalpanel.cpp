/*
 * Lays out the terminal settings form and passes what the user does in it to the controller, which
 * answers through the TerminalPanelUi overrides. Controls that start from the record or the list
 * (boxes, pickers, Send Test, grid) sit in Slots and are replaced whole by the reset methods,
 * while Save, Cancel and the key button live as long as the form. redraw() brings page, visibility
 * and labels into line with the controller's state, but does not refill the text boxes. Loading
 * starts when the panel is first shown, and until there is a list the loading page covers the
 * form.
 */
#include "payment/ui/terminalpanel.h"

#include "core/language.h"
#include "core/lifetime.h"
#include "payment/paymentterminalstore.h"
#include "payment/samankishkey.h"
#include "payment/ui/providerlogo.h"
#include "payment/ui/samankishkeydialog.h"
#include "widgets/choicefields.h"
#include "widgets/datagrid.h"
#include "widgets/dialogs.h"
#include "widgets/progressbutton.h"
#include "widgets/progressring.h"
#include "widgets/textbox.h"
#include "widgets/widgetdialogpresenter.h"
#include "widgets/widgetstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>

namespace brelo::payment::ui {

using core::pick;
using widgets::ProgressButtonState;

// Holds one control that the panel makes anew: the old one is hidden at once and deleted once the
// event that replaced it (its own Enter, its own choice) has run to its end.
class Slot : public QWidget {
public:
    explicit Slot(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Returns the control in its own type, so the caller can keep a typed pointer to it. A null
    // control just empties the slot. The old control leaves the layout before the new one enters,
    // so the two never share the space while the old one waits for its deletion.
    template <typename T>
    T *put(T *control)
    {
        // current_ is a QPointer, so a control that was destroyed elsewhere reads as null here and
        // is skipped.
        if (current_) {
            current_->hide();
            layout()->removeWidget(current_);
            current_->deleteLater();
        }
        current_ = control;
        if (control) {
            control->setParent(this);
            layout()->addWidget(control);
            control->show();
        }
        return control;
    }

private:
    QPointer<QWidget> current_;
};

namespace {

constexpr int formWidth = 300;

// The result indexes boxSlots_ and boxes_, which have five entries each, so the enum's values must
// stay within 0 to 4. A new field needs both arrays enlarged.
int fieldIndex(TerminalField field)
{
    return int(field);
}

// The texts the boxes and the list's columns share.
const core::TextPair terminalNameText{QStringLiteral("کارت خوان"), QStringLiteral("Terminal Name")};
const core::TextPair bankNameText{QStringLiteral("نام بانک"), QStringLiteral("Bank name")};

core::TextPair fieldText(TerminalField field)
{
    switch (field) {
    case TerminalField::ip:
        return {QStringLiteral("آی پی"), QStringLiteral("IP")};
    case TerminalField::port:
        return {QStringLiteral("پورت"), QStringLiteral("Port")};
    case TerminalField::deviceSerial:
        return {QStringLiteral("سریال دستگاه"), QStringLiteral("Device Serial Number")};
    case TerminalField::terminal:
        return {QStringLiteral("ترمینال"), QStringLiteral("Terminal")};
    case TerminalField::merchantId:
        return {QStringLiteral("شماره پذیرنده"), QStringLiteral("Merchant ID")};
    }
    return {};
}

widgets::GridColumn textColumn(const core::TextPair &name)
{
    return widgets::gridColumn(name.text(), QStringLiteral("str"));
}

// At most two lines of `text` in `width` pixels, the second cut with an ellipsis.
QString twoLines(const QString &text, const QFont &font, int width)
{
    // The first line takes what fits; the second takes all the remaining text, not just its own
    // share, so that elidedText has something to cut. A text that would wrap as "aaa", "bbb",
    // "ccc" becomes "aaa" over "bbb…". Text that fits on one line comes back without a line break,
    // and empty text stays empty.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what breaks the line, so textLength() and the next createLine() are
        // right only after it.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), i == 0 ? line.textLength() : -1);
    }
    layout.endLayout();
    if (lines.size() == 2)
        lines[1] = QFontMetrics(font).elidedText(lines[1].trimmed(), Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return widgets::plainLabel(text, core::smallHintTextStyle(), parent, false);
}

// A key that the row lacks becomes an empty cell, so rows without the Iran Kish numbers can still
// be listed.
QString rowText(const core::Json &row, const char *key)
{
    const core::Json *value = core::member(row, key);
    return value ? core::textForm(*value) : QString();
}

} // namespace

TerminalPanel::TerminalPanel(TerminalPanelOptions options, QWidget *parent) : QWidget(parent), options_(std::move(options))
{
    setLayoutDirection(widgets::uiDirection());
    TerminalPanelServices services = options_.services;
    // services is a copy, so options_ keeps what the owner gave. The copy carries a plain pointer,
    // and ownDialogs_ is what keeps the panel's own presenter alive behind it.
    if (!services.dialogs) {
        ownDialogs_ = std::make_unique<widgets::WidgetDialogPresenter>(this);
        services.dialogs = ownDialogs_.get();
    }
    // Made before the controls because their starting values are read from controller_->record().
    // The panel hands itself over half built: its slots and buttons do not exist yet at this
    // point.
    controller_ = new TerminalPanelController(services, *this, this);

    pages_ = new QStackedLayout(this);
    loadingPage_ = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loadingPage_);
    loadingLayout->addWidget(new widgets::ProgressRing(loadingPage_), 0, Qt::AlignCenter);
    pages_->addWidget(loadingPage_);

    form_ = new QWidget(this);
    auto *column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *choices = new QHBoxLayout;
    choices->setSpacing(24);
    providerSlot_ = new Slot(form_);
    providerSlot_->setFixedWidth(formWidth);
    choices->addWidget(providerSlot_, 0, Qt::AlignTop);
    auto *bankColumn = new QVBoxLayout;
    bankColumn->setSpacing(3);
    bankColumn->addWidget(caption(bankNameText.text(), form_));
    bankSlot_ = new Slot(form_);
    bankSlot_->setFixedWidth(formWidth);
    bankColumn->addWidget(bankSlot_);
    choices->addLayout(bankColumn);
    choices->addStretch(1);
    column->addLayout(choices);

    // Makes the slots alone; resetBox() fills them later. The parent is a parameter because the
    // three Iran Kish slots must be children of iranKishRow_, so that hiding that one widget hides
    // them together.
    auto boxRow = [this](std::initializer_list<TerminalField> fields, QWidget *parentWidget) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        for (const TerminalField field : fields) {
            boxSlots_[fieldIndex(field)] = new Slot(parentWidget);
            boxSlots_[fieldIndex(field)]->setFixedWidth(formWidth);
            row->addWidget(boxSlots_[fieldIndex(field)], 0, Qt::AlignTop);
        }
        row->addStretch(1);
        return row;
    };
    column->addLayout(boxRow({TerminalField::ip, TerminalField::port}, form_));
    iranKishRow_ = new QWidget(form_);
    auto *iranKishLayout = boxRow({TerminalField::deviceSerial, TerminalField::terminal, TerminalField::merchantId}, iranKishRow_);
    // Set to zero because this layout becomes a widget's top layout, which would otherwise take
    // the style's margins and shift these boxes out of line with the row above.
    iranKishLayout->setContentsMargins(0, 0, 0, 0);
    iranKishRow_->setLayout(iranKishLayout);
    column->addWidget(iranKishRow_);

    auto *testRow = new QHBoxLayout;
    testRow->setSpacing(24);
    sendTestSlot_ = new Slot(form_);
    testRow->addWidget(sendTestSlot_, 0, Qt::AlignTop);
    samanKeyArea_ = new QWidget(form_);
    auto *keyColumn = new QVBoxLayout(samanKeyArea_);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->setSpacing(4);
    widgets::ProgressButtonOptions keyOptions;
    keyOptions.label = samanKishKeyTitle();
    keyOptions.width = 230;
    keyOptions.onPressed = [this] { core::launch(enterSamanKishKey(), QStringLiteral("Saman Kish Key Screen")); };
    samanKeyButton_ = new widgets::ProgressButton(keyOptions, samanKeyArea_);
    samanKeyButton_->setObjectName(QStringLiteral("samanKeyButton"));
    keyColumn->addWidget(samanKeyButton_);
    samanKeyStatus_ = widgets::plainLabel(QString(), core::smallHintTextStyle(), samanKeyArea_);
    keyColumn->addWidget(samanKeyStatus_);
    testRow->addWidget(samanKeyArea_, 0, Qt::AlignTop);
    testRow->addStretch(1);
    column->addLayout(testRow);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(16);
    widgets::ProgressButtonOptions cancelOptions;
    cancelOptions.label = pick(QStringLiteral("انصراف"), QStringLiteral("Cancel"));
    cancelOptions.onPressed = [this] { controller_->cancel(); };
    cancel_ = new widgets::ProgressButton(cancelOptions, form_);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    widgets::ProgressButtonOptions saveOptions;
    saveOptions.label = pick(QStringLiteral("ذخیره"), QStringLiteral("Save"));
    saveOptions.onPressed = [this] { core::launch(controller_->save(), QStringLiteral("Save Payment Terminal")); };
    save_ = new widgets::ProgressButton(saveOptions, form_);
    save_->setObjectName(QStringLiteral("saveButton"));
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    actions->addStretch(1);
    column->addLayout(actions);

    gridSlot_ = new Slot(form_);
    column->addWidget(gridSlot_);
    column->addStretch(1);
    pages_->addWidget(form_);

    // With true this makes the boxes, the bank picker and the Send Test button, and leaves the
    // grid slot empty until resetList() runs. redraw() must follow: it finds provider_ still null
    // and so makes the provider choice, and it picks the page to show. Both need the slots made
    // above.
    resetFormHolders(true);
    redraw();
}

TerminalPanel::~TerminalPanel() = default;

void TerminalPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the panel is hidden and shown, so the flag keeps the first
    // load from being repeated. Later loads go through refresh().
    if (started_)
        return;
    started_ = true;
    core::launch(controller_->loadTerminalSettingsList(), QStringLiteral("Load Terminal Settings List"));
}

QCoro::Task<> TerminalPanel::refresh()
{
    controller_->resetTerminalPanel();
    co_await controller_->loadTerminalSettingsList();
}

SamanKishKeyStore &TerminalPanel::samanKey() const
{
    return options_.samanKey ? *options_.samanKey : samanKishKeyStore();
}

QCoro::Task<> TerminalPanel::enterSamanKishKey()
{
    // The QPointer turns null if the dialog is destroyed during the wait, so it leaves no dangling
    // handle.
    QPointer<widgets::DialogHandle> dialog = showSamanKishKeyDialog(this, samanKey());
    const std::optional<QVariant> result = co_await core::guarded(this, widgets::awaitDialog(dialog));
    // Without a result the coroutine ends before it touches any member. A cancelled dialog does
    // give a result, an invalid QVariant that reads as false: the button then shows no success,
    // but the status line is still brought up to date.
    if (!result)
        co_return;
    if (result->toBool())
        samanKeyButton_->setState(ProgressButtonState::success);
    showSamanKeyState();
}

// Can be null once a box has been destroyed, so callers test it before use.
widgets::TextBox *TerminalPanel::box(TerminalField field) const
{
    return boxes_[fieldIndex(field)];
}

bool TerminalPanel::showsLoading() const
{
    return pages_->currentWidget() == loadingPage_;
}

bool TerminalPanel::showsIranKishBoxes() const
{
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false while
    // the panel is not on screen or the loading page is in front.
    return !iranKishRow_->isHidden();
}

// Makes a box filled from the record as it stands now. Later changes to the record do not reach
// it, so whoever changes a field's value in code has to call resetBox() for it to show. The box
// gets its place in the form from Slot::put().
widgets::TextBox *TerminalPanel::makeBox(TerminalField field)
{
    const PaymentTerminalSettings &r = controller_->record();
    const QString label = fieldText(field).text();
    QString text;
    std::optional<QRegularExpression> allowed;
    bool wholeNumber = false;
    switch (field) {
    case TerminalField::ip:
        text = r.ip;
        // Filters single characters and does not check the address as a whole: "1..2" can be
        // typed. The verdict on the address arrives through markAddressBoxes().
        allowed = QRegularExpression(QStringLiteral("[0-9.]"));
        break;
    case TerminalField::port:
        text = r.port;
        wholeNumber = true;
        break;
    case TerminalField::deviceSerial:
        text = r.iranKishDeviceSerial.value_or(QString());
        break;
    case TerminalField::terminal:
        text = r.iranKishTerminal.value_or(QString());
        break;
    case TerminalField::merchantId:
        text = r.iranKishAcceptorNo.value_or(QString());
        break;
    }
    // Both callbacks capture the field by value, as they run long after this method has returned,
    // and they read the record through the controller rather than through r.
    auto onChanged = [this, field](const QString &value) { controller_->typed(field, value); };
    auto onEnter = [this, field](const QString &value) {
        core::launch(controller_->enterPressed(field, value), QStringLiteral("Payment Terminal Enter"));
    };
    widgets::TextBox *box = widgets::makeLabelledTextBox(label, text, onChanged, onEnter, allowed, wholeNumber);
    box->setObjectName(QStringLiteral("terminalBox%1").arg(fieldIndex(field)));
    return box;
}

void TerminalPanel::resetBox(TerminalField field)
{
    boxes_[fieldIndex(field)] = boxSlots_[fieldIndex(field)]->put(makeBox(field));
}

// With no factory a null picker is put, which empties the slot and leaves bankPicker_ null.
// Otherwise the picker starts from the record's bankId and reports the chosen account to the
// controller.
void TerminalPanel::resetBankPicker()
{
    QWidget *picker = nullptr;
    if (options_.bankPicker) {
        auto report = [this](const core::BankAccount &account) { controller_->bankAccountReported(account); };
        picker = options_.bankPicker(controller_->record().bankId, report);
    }
    bankPicker_ = bankSlot_->put(picker);
}

void TerminalPanel::resetProviderChoice()
{
    auto onChosen = [this](const QVariant &value) { controller_->chooseProvider(value); };
    auto *choice = new widgets::ComboBoxField(TerminalPanelController::providerItems(),
                                              QVariant(controller_->record().terminalId), onChosen,
                                              terminalNameText.text(), true);
    choice->setObjectName(QStringLiteral("providerChoice"));
    provider_ = providerSlot_->put(choice);
}

// The flag chooses between two things: true renews the Send Test button and leaves the list alone,
// false renews the list and leaves the button. The provider choice is not renewed here; redraw()
// does that when its value no longer matches the record.
void TerminalPanel::resetFormHolders(bool withSendTest)
{
    for (const TerminalField field : {TerminalField::ip, TerminalField::port, TerminalField::deviceSerial,
                                      TerminalField::terminal, TerminalField::merchantId})
        resetBox(field);
    resetBankPicker();
    if (withSendTest)
        resetSendTestButton();
    else
        resetList();
}

void TerminalPanel::resetPortBox()
{
    resetBox(TerminalField::port);
}

// A new button also drops whatever state the old one showed, such as the result of an earlier
// test. The logo and text labels belong to the button's face and are replaced with it, so their
// pointers are set anew here.
void TerminalPanel::resetSendTestButton()
{
    auto *face = new QWidget;
    auto *row = new QHBoxLayout(face);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(12);
    sendTestLogo_ = new QLabel(face);
    sendTestLogo_->setFixedSize(60, 60);
    row->addWidget(sendTestLogo_);
    sendTestText_ = widgets::plainLabel(QString(), core::primaryTextStyle(), face, false);
    sendTestText_->setObjectName(QStringLiteral("sendTestAccount"));
    row->addWidget(sendTestText_, 1);
    auto *action = widgets::plainLabel(pick(QStringLiteral("ارسال آزمایشی"), QStringLiteral("Send Test")),
                                       widgets::progressLabelStyle(), face, false);
    row->addWidget(action);
    widgets::ProgressButtonOptions o;
    o.child = face;
    o.width = 390;
    o.height = 76;
    o.onPressed = [this] { core::launch(controller_->sendTest(), QStringLiteral("Send Test")); };
    auto *button = new widgets::ProgressButton(o);
    button->setObjectName(QStringLiteral("sendTestButton"));
    sendTest_ = sendTestSlot_->put(button);
    // The new labels are still empty, so they are filled at once. redraw() fills them as well,
    // which lets a change of provider or account show without a new button.
    fillSendTestFace();
}

void TerminalPanel::fillSendTestFace()
{
    const PaymentTerminalSettings &r = controller_->record();
    if (sendTestLogo_) {
        const QPixmap logo = providerLogo(r.terminalId, 60, devicePixelRatioF());
        sendTestLogo_->setPixmap(logo);
        // A kind without a mark gives a null pixmap. Its label is hidden so that the text, which
        // has the row's stretch, can use the room.
        sendTestLogo_->setVisible(!logo.isNull());
    }
    if (sendTestText_)
        sendTestText_->setText(twoLines(r.buttonText.value_or(QString()), sendTestText_->font(), 190));
}

// The key store is asked only while Saman Kish is chosen. For other providers the old status text
// stays in the hidden area and is renewed before the area is seen again.
void TerminalPanel::showSamanKeyState()
{
    const bool saman = controller_->record().terminalId == PspKind::SamanKish;
    samanKeyArea_->setVisible(saman);
    if (saman)
        samanKeyStatus_->setText(samanKishKeyStateText(samanKey().samanKishKeyHalf().has_value()));
}

// Builds the grid from the controller's rows as they are now, with an empty grid when there is no
// list. It must run again whenever the rows change, because each grid row remembers its position
// in the list.
void TerminalPanel::resetList()
{
    const auto &rows = controller_->rows();
    widgets::GridOptions o;
    o.tableName = widgets::MyDataTableViewConfigName::paymentTerminalSettings;
    o.showEdit = true;
    o.showDelete = true;
    o.showRowNumber = true;
    o.rowHeight = 40;
    o.columns = {
        {QStringLiteral("terminalName"), textColumn(terminalNameText)},
        {QStringLiteral("bankName"), textColumn(bankNameText)},
        {QStringLiteral("ip"), textColumn(fieldText(TerminalField::ip))},
        {QStringLiteral("port"), textColumn(fieldText(TerminalField::port))},
    };
    // Iran Kish is not offered, but a stored one shows its three numbers.
    if (controller_->listHasIranKish()) {
        o.columns.insert(QStringLiteral("iranKishDeviceSerial"), textColumn(fieldText(TerminalField::deviceSerial)));
        o.columns.insert(QStringLiteral("iranKishTerminal"), textColumn(fieldText(TerminalField::terminal)));
        o.columns.insert(QStringLiteral("iranKishAcceptorNo"), textColumn(fieldText(TerminalField::merchantId)));
    }
    // The grid hands back its own map; the index finds the row the list was made from.
    const QString indexKey = QStringLiteral("listIndex");
    // Looks the row up at the moment of the click. A null row or one without an index gives -1,
    // and that, a list that is gone or an index past its end gives nullopt, on which edit and
    // delete do nothing.
    auto rowOf = [this, indexKey](const widgets::GridRow &row) -> std::optional<core::Json> {
        const auto &list = controller_->rows();
        const int index = row ? row->value(indexKey, -1).toInt() : -1;
        if (!list || index < 0 || index >= int(list->size()))
            return std::nullopt;
        return (*list)[size_t(index)];
    };
    o.onEdit = [this, rowOf](const widgets::GridRow &row) {
        if (const auto json = rowOf(row))
            controller_->editRow(*json);
    };
    o.onDelete = [this, rowOf](const widgets::GridRow &row) {
        if (const auto json = rowOf(row))
            core::launch(controller_->deleteRow(*json), QStringLiteral("Delete Payment Terminal"));
    };
    if (rows) {
        for (size_t i = 0; i < rows->size(); ++i) {
            QVariantMap values;
            // The three Iran Kish values are stored for each row even when their columns are not
            // shown.
            for (const char *key : {"terminalName", "bankName", "ip", "port", "iranKishDeviceSerial",
                                    "iranKishTerminal", "iranKishAcceptorNo"})
                values.insert(QString::fromLatin1(key), rowText((*rows)[i], key));
            values.insert(indexKey, int(i));
            o.rows.append(widgets::makeGridRow(values));
        }
    }
    const int count = rows ? int(rows->size()) : 0;
    auto *grid = new widgets::DataGrid(o);
    grid->setObjectName(QStringLiteral("terminalList"));
    // Tall enough for all rows, so the grid need not scroll by itself: three rows take the header
    // plus 3 × 40 + 2 = 122 pixels.
    grid->setFixedHeight(widgets::DataGrid::headerHeight + int(o.rowHeight) * count + 2);
    grid_ = gridSlot_->put(grid);
    // Given on screen, so the columns are measured in the fonts they are shown in.
    grid->setGridRows(o.rows, true);
}

// An empty list still counts as loaded and shows the form; only a missing one shows the loading
// page. Safe to call repeatedly, as it sets state and makes at most the provider choice anew.
void TerminalPanel::redraw()
{
    const PaymentTerminalSettings &r = controller_->record();
    const auto &rows = controller_->rows();
    pages_->setCurrentWidget(rows ? form_ : loadingPage_);
    // The minimum height grows with the list: 393 with no rows, 393 + 3 × 59 = 570 with three.
    if (rows)
        form_->setMinimumHeight(393 + 59 * int(rows->size()));
    // Made anew only when it shows another kind, so an open list is not closed under the finger.
    if (!provider_ || provider_->value() != std::optional<QVariant>(QVariant(r.terminalId)))
        resetProviderChoice();
    iranKishRow_->setVisible(r.terminalId == PspKind::IranKish);
    cancel_->setVisible(controller_->editing());
    showSamanKeyState();
    fillSendTestFace();
}

void TerminalPanel::markAddressBoxes(bool ipValid, bool portValid)
{
    if (auto *ip = box(TerminalField::ip))
        ip->setFormValue(ipValid);
    if (auto *port = box(TerminalField::port))
        port->setFormValue(portValid);
}

void TerminalPanel::setSaveState(ProgressButtonState state, const QString &text)
{
    // An empty text is passed on as nullopt, meaning no text was given, rather than as a text that
    // happens to be blank.
    widgets::setProgressButtonState(save_, state, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void TerminalPanel::setSendTestState(ProgressButtonState state, const QString &text)
{
    // Acts on the button now in the slot, so a state set before resetSendTestButton() does not
    // carry over to the new one.
    widgets::setProgressButtonState(sendTest_, state, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

void TerminalPanel::focusField(TerminalField field)
{
    if (auto *target = box(field))
        target->editor()->setFocus(Qt::OtherFocusReason);
}

} // namespace brelo::payment::ui
