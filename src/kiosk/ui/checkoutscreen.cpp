/*
 * Builds the page once and afterwards refreshes it from the review and its checkout. A change of
 * the review runs redraw(), which switches between the loading page and the content and renews the
 * halls, the grid rows and the payable. The checkout's signals run showCheckout() alone, so a
 * countdown step does not rebuild the grid. Taps go the other way, into the review or the
 * checkout, and what they change comes back through those signals. rows_ is the link between the
 * two directions: a grid row carries its index in it.
 */
#include "kiosk/ui/checkoutscreen.h"

#include "core/language.h"
#include "core/theme.h"
#include "kiosk/ui/kioskpaint.h"
#include "widgets/datagrid.h"
#include "widgets/progressbutton.h"
#include "widgets/progressring.h"
#include "widgets/widgetstyle.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::kiosk::ui {

namespace {

using core::pick;
// Stored in each grid row beside the column values. The row buttons find their line in rows_
// through it and need not know at which position the grid shows the row.
const QString rowIndexKey = QStringLiteral("reviewRowIndex");

// A handler whose answer the screen reads from the review and the checkout, not from the task.
QCoro::Task<> answerShownElsewhere(QCoro::Task<bool> task) { co_await std::move(task); }

// A ringed "+" or "−" as a one-colour glyph (the grid draws it in the action's colour).
QIcon rowActionIcon(bool plus)
{
    // The canvas has 120 pixels a side at a pixel ratio of 2, so the drawing below works in
    // coordinates from 0 to 60. The ring's rectangle runs from 8.4 to 51.6, and each arm of the
    // sign reaches 10.8 from its centre.
    const int side = 60;
    QPixmap canvas(side * 2, side * 2);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, side * 0.07));
    p.setBrush(Qt::NoBrush);
    const QRectF disc(side * 0.14, side * 0.14, side * 0.72, side * 0.72);
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::black, side * 0.09, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = disc.center();
    const qreal arm = side * 0.18;
    p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    p.end();
    return QIcon(canvas);
}

// Turns one JSON field of a review row into a grid value. A missing or null field, and a type not
// handled here such as a boolean or an object, gives an invalid QVariant instead of an error.
QVariant cellValue(const core::Json &row, const char *key)
{
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return QVariant();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // Integers are tested before the general number check, which accepts them too and would turn
    // them into doubles.
    if (it->is_number_integer())
        return QVariant::fromValue(it->get<qint64>());
    if (it->is_number())
        return it->get<double>();
    return QVariant();
}

core::TextStyle buttonTextStyle(qreal size) { return {core::buttonTextColor(), size, 600}; }

// Makes a button of fixed size in its idle state. The label is given twice: once in the options
// and once with setState(), which also sets the text size.
widgets::ProgressButton *button(const QString &label, double width, double height, qreal textSize,
                                std::function<void()> pressed, QWidget *parent, const QString &name)
{
    widgets::ProgressButtonOptions options;
    options.label = label;
    options.width = width;
    options.height = height;
    options.onPressed = std::move(pressed);
    auto *b = new widgets::ProgressButton(options, parent);
    b->setObjectName(name);
    b->setFixedSize(int(width), int(height));
    b->setState(widgets::ProgressButtonState::idle, label, buttonTextStyle(textSize));
    return b;
}

widgets::ProgressButtonState buttonState(PayButtonState state)
{
    // There is no default case, so a compiler that checks enum switches can point out a state
    // added to PayButtonState and not mapped here. The return after the switch is reached only by
    // a value outside the enum.
    switch (state) {
    case PayButtonState::inactive: return widgets::ProgressButtonState::inactive;
    case PayButtonState::idle: return widgets::ProgressButtonState::idle;
    case PayButtonState::loading: return widgets::ProgressButtonState::loading;
    case PayButtonState::success: return widgets::ProgressButtonState::success;
    case PayButtonState::alarm: return widgets::ProgressButtonState::alarm;
    case PayButtonState::fail: return widgets::ProgressButtonState::fail;
    }
    return widgets::ProgressButtonState::idle;
}

} // namespace

// Keeps a reference to the review, which therefore has to outlive the screen. All widgets are made
// here, including those for rare outcomes; later calls only show, hide or fill them, except for
// the hall buttons, which are made anew when the choices change.
CheckoutScreen::CheckoutScreen(InvoiceReview &review, QWidget *parent) : QWidget(parent), review_(review)
{
    setObjectName(QStringLiteral("checkoutScreen"));
    setLayoutDirection(core::currentLanguage() == core::Language::Persian ? Qt::RightToLeft : Qt::LeftToRight);
    pages_ = new QStackedLayout(this);

    loadingPage_ = new QWidget(this);
    // The loading text is English in both languages, so this page stays left to right even when
    // the screen runs right to left.
    loadingPage_->setLayoutDirection(Qt::LeftToRight);
    auto *loading = new QVBoxLayout(loadingPage_);
    loading->addStretch(1);
    loading->addWidget(new widgets::ProgressRing(loadingPage_, 4.5), 0, Qt::AlignCenter);
    auto *loadingText = widgets::plainLabel(QStringLiteral("Initializing Settings..."), core::primaryTextStyle(), loadingPage_, false);
    loadingText->setAlignment(Qt::AlignCenter);
    loading->addWidget(loadingText, 0, Qt::AlignCenter);
    loading->addStretch(1);
    pages_->addWidget(loadingPage_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("checkoutScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(16, 79, 16, 16);
    column->setSpacing(0);

    // 1. The hall choice.
    hallBox_ = new QWidget(content_);
    hallBox_->setObjectName(QStringLiteral("hallChoice"));
    auto *hallRow = new QHBoxLayout(hallBox_);
    hallRow->setContentsMargins(0, 0, 0, 0);
    hallRow->setSpacing(24);
    halls_ = new QButtonGroup(this);
    halls_->setExclusive(true);
    // idClicked comes from a user's click and not from setChecked(), so marking the chosen hall
    // while the buttons are built does not call chooseHall().
    connect(halls_, &QButtonGroup::idClicked, this, [this](int index) {
        // The choices are read again at the click, because the button's id is only an index. It is
        // checked against the present list, which may be shorter than the one the buttons were
        // made from.
        const auto choices = review_.hallChoices();
        if (choices && index >= 0 && index < int(choices->size()))
            review_.chooseHall((*choices)[size_t(index)].id);
        redraw(); // a refused choice goes back to the hall the sale has
    });
    column->addWidget(hallBox_);
    column->addSpacing(33);

    // 3. The grid with "+" and "−" on each row.
    widgets::GridOptions options;
    // The column keys serve twice: here as the grid's column names, and in showGridRows() as the
    // names of the JSON fields that fill them.
    for (const ReviewColumn &c : reviewColumns())
        options.columns.insert(c.key, widgets::gridColumn(c.caption.text(), c.filterKind, c.displayType, c.alignment));
    options.tableName = widgets::MyDataTableViewConfigName::saleDetail;
    options.rowHeight = rowHeight;
    options.fontSize = 19;
    // Makes the handler for one step, 1 or -1, so both links share the same lookup. A null row or
    // one without an index counts as -1 and is ignored, as is an index past the end: with three
    // rows, 0 to 2 are accepted.
    auto rowAction = [this](int step) {
        return [this, step](const widgets::GridRow &row) {
            const int index = row ? row->value(rowIndexKey, -1).toInt() : -1;
            if (index < 0 || index >= int(rows_.size()))
                return;
            core::launch(answerShownElsewhere(review_.changeLineQuantity(rows_[size_t(index)], step)), QStringLiteral("Kiosk Review Quantity"));
        };
    };
    options.links.append({QStringLiteral("+"), rowActionIcon(true), core::successColor(), 60, rowAction(1)});
    options.links.append({QStringLiteral("−"), rowActionIcon(false), core::failColor(), 60, rowAction(-1)});
    grid_ = new widgets::DataGrid(options, content_);
    grid_->setObjectName(QStringLiteral("reviewGrid"));
    // The box's colour around and under the rows.
    for (QAbstractScrollArea *area : grid_->findChildren<QAbstractScrollArea *>()) {
        // findChildren() sees only the areas that exist now, so this has to run after the grid is
        // built. Both the viewport and the widget inside a scroll area fill their own background,
        // hence the two calls.
        area->setFrameShape(QFrame::NoFrame);
        area->viewport()->setAutoFillBackground(false);
        if (auto *scroll = qobject_cast<QScrollArea *>(area); scroll && scroll->widget())
            scroll->widget()->setAutoFillBackground(false);
    }
    grid_->body()->setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
    column->addWidget(grid_);

    // 4. The payable panel.
    auto *panel = new QWidget(content_);
    panel->setObjectName(QStringLiteral("payablePanel"));
    panel->setFixedHeight(90);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#payablePanel { background: %1; border-radius: 16px; }").arg(core::toolbarBack().name(QColor::HexArgb)));
    auto *payRow = new QHBoxLayout(panel);
    payRow->setContentsMargins(20, 0, 20, 0);
    payRow->setSpacing(14);
    payRow->addStretch(1);
    payableCaption_ = widgets::plainLabel(InvoiceReview::payableLabel().text() + QStringLiteral(":"), widgets::gridTextStyle(), panel, false);
    payable_ = widgets::plainLabel(QString(), {core::primaryColor(), 49, 700}, panel, false);
    payable_->setObjectName(QStringLiteral("payableAmount"));
    currency_ = widgets::plainLabel(QString(), widgets::gridTextStyle(), panel, false);
    currency_->setObjectName(QStringLiteral("currencyWord"));
    payRow->addWidget(payableCaption_);
    payRow->addWidget(payable_);
    payRow->addWidget(currency_);
    payRow->addStretch(1);
    column->addWidget(panel);

    refusal_ = widgets::plainLabel(QString(), {core::alarmColor(), 21, 600}, content_, true);
    refusal_->setObjectName(QStringLiteral("payRefusal"));
    refusal_->setAlignment(Qt::AlignCenter);
    column->addSpacing(12);
    column->addWidget(refusal_);
    // The notice of a sale that ended without its save, above Pay.
    notice_ = widgets::plainLabel(QString(), {core::failColor(), 23, 700}, content_, true);
    notice_->setObjectName(QStringLiteral("checkoutNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    // The label's own width hint is ignored, so a long notice takes the width of the column
    // instead of widening the content. Horizontal scrolling is off, and a wider page would be cut
    // at the edge.
    notice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    column->addWidget(notice_);
    column->addSpacing(21);

    // 6. Pay, the card prompt, Exit.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(24);
    actions->addStretch(1);
    // Kept as a member because showCheckout() puts this caption back whenever the checkout has no
    // text of its own for the idle or inactive button.
    payLabel_ = pick(QStringLiteral("پرداخت"), QStringLiteral("Pay"));
    pay_ = button(payLabel_, 390, 130, 43,
                  [this] { core::launch(review_.pay(), QStringLiteral("Kiosk Pay")); }, content_, QStringLiteral("payButton"));
    actions->addWidget(pay_, 0, Qt::AlignVCenter);
    cardPrompt_ = widgets::plainLabel(CheckoutFlow::cardPromptText().text(), {core::successColor(), 23, 600}, content_, false);
    cardPrompt_->setObjectName(QStringLiteral("cardPrompt"));
    cardPrompt_->setFixedHeight(33);
    cardPrompt_->setAlignment(Qt::AlignCenter);
    actions->addWidget(cardPrompt_, 0, Qt::AlignVCenter);
    exit_ = button(pick(QStringLiteral("خروج"), QStringLiteral("Exit")), 230, 60, 23, [this] { review_.exit(); }, content_,
                   QStringLiteral("exitButton"));
    actions->addWidget(exit_, 0, Qt::AlignVCenter);
    // What a sale that did not end with its save needs, beside Pay: save again, the staff, a reprint.
    saveAgain_ = button(pick(QStringLiteral("ثبت دوباره فروش"), QStringLiteral("Save again")), 300, 70, 23,
                        [this] { core::launch(review_.checkout().saveAgain(), QStringLiteral("Kiosk Save Again")); }, content_,
                        QStringLiteral("saveAgainButton"));
    staff_ = button(pick(QStringLiteral("پرسش از کارکنان"), QStringLiteral("Staff")), 300, 70, 23,
                    [this] { core::launch(review_.checkout().resolveWithStaff(), QStringLiteral("Kiosk Staff Questions")); }, content_,
                    QStringLiteral("staffButton"));
    reprint_ = button(pick(QStringLiteral("چاپ دوباره رسید"), QStringLiteral("Print receipt again")), 300, 70, 23,
                      [this] { core::launch(answerShownElsewhere(review_.checkout().reprintReceipt()), QStringLiteral("Kiosk Reprint Receipt")); },
                      content_, QStringLiteral("reprintButton"));
    // The three share the row with Pay and Exit, and showCheckout() decides about each of them
    // separately.
    for (widgets::ProgressButton *b : {saveAgain_, staff_, reprint_})
        actions->addWidget(b, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    column->addLayout(actions);

    column->addStretch(1);

    scroll_->setWidget(content_);
    // Has to come after setWidget(), which turns background filling on for the widget it takes and
    // so undoes the earlier call.
    content_->setAutoFillBackground(false); // the box's own colour shows through
    pages_->addWidget(scroll_);

    connect(&review_, &InvoiceReview::changed, this, &CheckoutScreen::redraw);
    // These four signals share one handler that reads the whole checkout state again, so the order
    // in which they arrive does not matter. The notice and the save-again and staff conditions
    // have no connection of their own here and are picked up with whichever signal comes next.
    connect(&review_.checkout(), &CheckoutFlow::payButtonChanged, this, &CheckoutScreen::showCheckout);
    connect(&review_.checkout(), &CheckoutFlow::cardPromptChanged, this, &CheckoutScreen::showCheckout);
    connect(&review_.checkout(), &CheckoutFlow::countdownChanged, this, &CheckoutScreen::showCheckout);
    connect(&review_.checkout(), &CheckoutFlow::receiptFailedChanged, this, &CheckoutScreen::showCheckout);
    // Shows the state the review is already in, without waiting for its next signal. It needs
    // every widget and layout made above.
    redraw();
}

// The body runs while the members and child widgets still exist; they are destroyed after it.
CheckoutScreen::~CheckoutScreen() { life_.end(); }

bool CheckoutScreen::showsLoading() const { return pages_->currentWidget() == loadingPage_; }

QList<QAbstractButton *> CheckoutScreen::hallButtons() const { return halls_->buttons(); }

// Runs the same call as the grid's handler but finds the row by its "_id" instead of its index.
// The first match is used, and an id that is not in rows_ does nothing.
void CheckoutScreen::pressRowButton(const core::ObjectId &lineId, int step)
{
    for (const core::Json &row : rows_)
        if (core::ObjectId::fromHex(QString::fromStdString(row.value("_id", std::string()))) == lineId) {
            core::launch(answerShownElsewhere(review_.changeLineQuantity(row, step)), QStringLiteral("Kiosk Review Quantity"));
            return;
        }
}

// Events are only observed here and still go on to QWidget. The measuring waits for a zero timer
// so that the show event is finished first, and the grid is the timer's context, so the call is
// dropped if the grid is destroyed before it runs.
bool CheckoutScreen::event(QEvent *event)
{
    // Any touch on the screen counts as use (the review keeps the timer stopped while paying).
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        review_.noteActivity();
    // Measured again once on screen, in the fonts the cells are shown in.
    if (event->type() == QEvent::Show)
        QTimer::singleShot(0, grid_, [grid = grid_] { grid->measureNow(); });
    return QWidget::event(event);
}

void CheckoutScreen::rebuildHalls()
{
    // The key joins id, name and a 1 or 0 for chosen of each hall, in list order. Moving the
    // choice from the first of two halls to the second turns the marks from 1 and 0 into 0 and 1,
    // so a new choice counts as a change just as a new name does.
    const auto choices = review_.hallChoices();
    QString key;
    if (choices)
        for (const HallChoice &c : *choices)
            key += c.id.toHex() + c.displayName + QLatin1Char(c.chosen ? '1' : '0');
    // An unchanged key skips the rebuild only if the box's visibility fits too. isVisible() is
    // also false while the screen itself is hidden, so with halls to show the buttons are made
    // again at each redraw until it appears.
    if (key == hallsShown_ && (choices.has_value() == hallBox_->isVisible()))
        return;
    hallsShown_ = key;
    for (QAbstractButton *b : halls_->buttons()) {
        halls_->removeButton(b);
        delete b;
    }
    hallBox_->setVisible(choices.has_value());
    if (!choices)
        return;
    auto *row = static_cast<QHBoxLayout *>(hallBox_->layout());
    // Removes what the layout still holds, such as the stretches at both ends, which would
    // otherwise add up with each rebuild.
    while (row->count() > 0)
        delete row->takeAt(0);
    row->addStretch(1);
    const core::TextStyle style{core::primaryColor(), 26, 400};
    for (size_t i = 0; i < choices->size(); ++i) {
        auto *entry = new QRadioButton((*choices)[i].displayName, hallBox_);
        entry->setObjectName(QStringLiteral("hall%1").arg(i));
        entry->setFont(serverTextFont(style));
        entry->setStyleSheet(QStringLiteral("QRadioButton { color: %1; } QRadioButton::indicator { width: 26px; height: 26px; }")
                                 .arg(style.colour.name(QColor::HexArgb)));
        entry->setChecked((*choices)[i].chosen);
        // The id is the index in the choices, which the click handler uses to find the hall.
        halls_->addButton(entry, int(i));
        row->addWidget(entry);
    }
    row->addStretch(1);
}

void CheckoutScreen::showGridRows()
{
    // rows_ and the grid are renewed together, because the index stored in each grid row is valid
    // only for the list it was made from.
    rows_ = review_.rows();
    widgets::GridRows rows;
    for (size_t i = 0; i < rows_.size(); ++i) {
        QVariantMap values;
        for (const ReviewColumn &c : reviewColumns())
            values.insert(c.key, cellValue(rows_[i], c.key.toUtf8().constData()));
        values.insert(rowIndexKey, int(i));
        rows.append(widgets::makeGridRow(values));
    }
    // Three rows give 69 * 3 + 90 = 297 and an empty basket gives 90. The grid grows with the
    // basket, and the page around it does the scrolling.
    grid_->setFixedHeight(rowHeight * int(rows_.size()) + 90);
    grid_->setGridRows(rows, true);
}

void CheckoutScreen::redraw()
{
    // Until the review is loaded nothing else is read from it; the content page keeps its former
    // values out of sight.
    if (!review_.loaded()) {
        pages_->setCurrentWidget(loadingPage_);
        return;
    }
    pages_->setCurrentWidget(scroll_);
    // A change of the review counts as use, just like a touch. Signals of the checkout do not come
    // through here, so a running countdown is not taken for activity.
    review_.noteActivity();
    rebuildHalls();
    showGridRows();
    payable_->setText(review_.payableText());
    currency_->setText(review_.currencyWord());
    showCheckout();
}

// Brings everything that depends on the checkout up to date. Pay's state and caption are set only
// when they differ from what was last shown; the labels and the visibility of the other buttons
// are set on every call.
void CheckoutScreen::showCheckout()
{
    const CheckoutFlow &checkout = review_.checkout();
    const PayButton &pay = checkout.payButton();
    const widgets::ProgressButtonState state = buttonState(pay.state);
    // The caption depends on the notice too, which the checkout may set after the button.
    const std::pair<PayButton, bool> shown{pay, !checkout.notice().text().isEmpty()};
    // If the alarm state arrives first and its notice later, the pair goes from alarm with false
    // to alarm with true, and the second call replaces the caption. Comparing the button alone
    // would miss that. The first call passes because shownPay_ is still empty.
    if (shownPay_ != shown) {
        shownPay_ = shown;
        // Idle shows "Pay" large; the checkout's own texts (card prompt, countdown) at 23.
        const bool ownLabel = pay.text.isEmpty() && (state == widgets::ProgressButtonState::idle
                                                     || state == widgets::ProgressButtonState::inactive);
        // The cases run from special to general. Loading without a text, for example, matches none
        // of the first three and gets no label, while a countdown text is passed on as it is.
        if (ownLabel)
            pay_->setState(state, payLabel_, buttonTextStyle(43));
        else if (state == widgets::ProgressButtonState::alarm && !checkout.notice().text().isEmpty())
            // The notice above the row says it all; the button only where to look.
            pay_->setState(state, pick(QStringLiteral("کارت خوان را بررسی کنید"), QStringLiteral("Check the terminal")),
                           buttonTextStyle(23));
        else if (state == widgets::ProgressButtonState::fail && !checkout.notice().text().isEmpty())
            pay_->setState(state, pick(QStringLiteral("فروش ثبت نشد"), QStringLiteral("Sale not saved")), buttonTextStyle(23));
        else
            pay_->setState(state, pay.text.isEmpty() ? std::nullopt : std::optional(pay.text), buttonTextStyle(23));
    }
    // Before Pay the screen says why the basket cannot be paid; the button takes no tap then.
    const auto refusal = checkout.state() == CheckoutState::ready ? review_.payRefusal() : std::nullopt;
    // A refusal is asked for only in the ready state; in any other state the label is emptied and
    // hidden, so an old reason does not stay beside a running payment.
    refusal_->setVisible(refusal.has_value());
    refusal_->setText(refusal ? refusal->text.text() : QString());
    // The review's answer can disable Pay only in the ready state. In the other states the button
    // stays enabled and its look comes from the state set above.
    pay_->setEnabled(checkout.state() != CheckoutState::ready || review_.payEnabled());
    // The prompt is emptied and not hidden, so the label keeps its place in the row.
    cardPrompt_->setText(checkout.cardPrompt() ? CheckoutFlow::cardPromptText().text() : QString());
    exit_->setVisible(review_.exitAllowed());
    notice_->setText(checkout.notice().text());
    notice_->setVisible(!checkout.notice().text().isEmpty());
    // Each of the three has its own condition, so more than one can be on show at once.
    saveAgain_->setVisible(checkout.canSaveAgain());
    staff_->setVisible(checkout.needsStaff());
    reprint_->setVisible(checkout.receiptFailed());
}

} // namespace brelo::kiosk::ui
