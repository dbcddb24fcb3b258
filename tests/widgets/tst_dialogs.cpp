/*
 * Runs the dialog functions against a real, exposed window: showing, dragging, answering,
 * stacking, closing and awaiting. init() builds a new window before each test row; cleanup()
 * destroys it and then demands that the shared count of open dialogs is back at 0. A typical test
 * opens a dialog, finds its widgets by object name under the handle's panel, presses one and reads
 * what the handle's finished signal carried. The coroutine tests look from the other side: a
 * suspended caller must resume with the answer once the event loop runs.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/dialogs.h"
#include "widgets/overlayhost.h"
#include "widgets/textinputdialog.h"
#include "widgets/widgetdialogpresenter.h"
#include "core/theme.h"
#include <QEnterEvent>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;

namespace {
// Looks the button up by object name, at any depth below the panel. The result is null when the
// panel has no such button, so a renamed button has to be renamed in the data rows as well.
QAbstractButton *button(DialogHandle *h, const char *name)
{
    return h->panel()->findChild<QAbstractButton *>(QLatin1String(name));
}
} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void clampsDragOffset_data();
    void clampsDragOffset();
    void fixedBoxDoesNotMove();
    void messageDialogContent_data();
    void messageDialogContent();
    void contentDialogLabelsSitEvenly_data();
    void contentDialogLabelsSitEvenly();
    void noContextShowsNothing();
    void yesNoCancelResults_data();
    void yesNoCancelResults();
    void stackedDialogsKeepOpenStateUntilLastCloses();
    void buttonsCloseTheirOwnDialog();
    void closeIfPossibleGoesByIdentity_data();
    void closeIfPossibleGoesByIdentity();
    void previewActions_data();
    void previewActions();
    void previewIconsLightUpWhileHovered();
    void barrierDismissal_data();
    void barrierDismissal();
    void windowGoneCountsAsClosed();
    void focusStaysInsideTheDialog();
    void presenterAwaitsTheDialog();
    void awaitingCallerGetsTheAnswer_data();
    void awaitingCallerGetsTheAnswer();
    void serverUnreachableNoticeLatch();

private:
    // Lives for one test row. A test may reset it early to act out the window going away, and
    // cleanup() copes with the empty pointer.
    std::unique_ptr<QWidget> window_;
};

void TestDialogs::initTestCase()
{
    test::setUpTestCase(test::english);
}

// Qt Test calls this before each data row, not just before each function, so no dialog, focus or
// size carries over from one row to the next. If the window is never exposed, the row's test body
// is skipped.
void TestDialogs::init()
{
    test::setUpTest();
    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// The order matters: destroying the window closes whatever a test left open in it, and the count
// is compared after that. The count belongs to a singleton, so a dialog that failed to give its
// share back would otherwise disturb the rows that follow.
void TestDialogs::cleanup()
{
    window_.reset();
    QCOMPARE(DialogOpenState::instance().count(), 0);
}

void TestDialogs::clampsDragOffset_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("panel"); // invalid: not measured yet
    QTest::addColumn<QPointF>("expected");
    const QSizeF box(400, 300);
    // In a 1920 x 1080 window the panel's centre reaches every point of it, no further.
    QTest::newRow("inside") << QPointF(100, -50) << box << QPointF(100, -50);
    // Half of 1920 is 960, so an offset of 5000 is cut to 960, where the panel's centre lies on
    // the window's right edge.
    QTest::newRow("far right stops at the edge") << QPointF(5000, 0) << box << QPointF(960, 0);
    // Each axis is cut on its own, to half the width (960) and half the height (540), with the
    // sign kept.
    QTest::newRow("far up-left") << QPointF(-5000, -5000) << box << QPointF(-960, -540);
    QTest::newRow("on the bottom edge") << QPointF(0, 540) << box << QPointF(0, 540);
    // The panel's size doesn't enter into the limits: one of 2400 x 1500 still stops at 960 and
    // 540.
    QTest::newRow("panel larger than the window") << QPointF(-3000, 3000) << QSizeF(2400, 1500) << QPointF(-960, 540);
    // Without a measured size the offset passes through unchanged, even far beyond the window.
    QTest::newRow("not measured yet") << QPointF(5000, 0) << QSizeF() << QPointF(5000, 0);
}

void TestDialogs::clampsDragOffset()
{
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, panel);
    QFETCH(QPointF, expected);
    // A default QSizeF is -1 x -1 and so invalid, which lets the data table express "no size"
    // without an optional column. A size of 0 x 0 would count as valid.
    const std::optional<QSizeF> measured = panel.isValid() ? std::optional(panel) : std::nullopt;
    QCOMPARE(clampOffsetToBounds(offset, QSizeF(1920, 1080), measured), expected);
}

void TestDialogs::fixedBoxDoesNotMove()
{
    // The same drag runs twice, first on a movable box and then on a fixed one. Each round closes
    // its dialog so that the next starts with none open.
    for (bool fixed : {false, true}) {
        AppDialogOptions options;
        options.fixed = fixed;
        auto *content = new QLabel(QStringLiteral("content"));
        DialogHandle *h = showAppDialog(window_.get(), content, options);
        // Wait for the first layout: an unmeasured panel has no size to clamp with, so the drag
        // below would not stop at the edge.
        QTRY_VERIFY(h->panel()->measured());
        const QPoint before = h->panel()->pos();
        h->panel()->dragBy(QPointF(5000, 0));
        if (fixed) {
            QCOMPARE(h->panel()->pos(), before);
        } else {
            // The window is 1280 wide, so the drag of 5000 stops at 1280 / 2 = 640. The centre
            // moves from 640 to 1280, give or take the pixel that QRect::center() loses by
            // rounding.
            QCOMPARE(h->panel()->offset(), QPointF(640, 0));
            QVERIFY(qAbs(h->panel()->geometry().center().x() - 1280) <= 1); // the centre on the right edge
        }
        h->close();
    }
}

void TestDialogs::messageDialogContent_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("closeLabel");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("buttonText");
    // With both flags set the error wins and the warning icon must be absent, not merely covered.
    QTest::newRow("both flags: error only") << true << true << "" << false << QStringList{"errorIcon"} << "Close";
    QTest::newRow("warning") << false << true << "" << false << QStringList{"warningIcon"} << "Close";
    // An empty close label stands for "none given", and the button then takes its text from the
    // current language.
    QTest::newRow("no icon, persian") << false << false << "" << true << QStringList{} << QString::fromUtf8("بستن");
    // A label given by the caller is shown as it is, even when the language is Persian.
    QTest::newRow("close label") << false << false << "Got it" << true << QStringList{} << "Got it";
}

void TestDialogs::messageDialogContent()
{
    QFETCH(bool, error);
    QFETCH(bool, warning);
    QFETCH(QString, closeLabel);
    QFETCH(bool, persian);
    QFETCH(QStringList, icons);
    QFETCH(QString, buttonText);
    // Set before the dialog is built, and for the English rows too, so that no row depends on the
    // language an earlier one chose.
    core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
    DialogHandle *h = showMessageDialog(window_.get(), QStringLiteral("<b>Title</b>"), QStringLiteral("Text"),
                                        error, warning,
                                        closeLabel.isEmpty() ? std::nullopt : std::optional<QString>(closeLabel));
    QVERIFY(h);
    QVERIFY(dialogOpen());
    // Gathers the names of whatever icons exist and compares the whole list. Looking up just the
    // expected icon would miss a second one shown beside it.
    QStringList shown;
    for (QWidget *w : h->panel()->findChildren<QWidget *>())
        if (w->objectName().endsWith(QLatin1String("Icon")))
            shown << w->objectName();
    QCOMPARE(shown, icons);
    QCOMPARE(button(h, "closeButton")->text(), buttonText);
    auto *title = h->panel()->findChild<QLabel *>(QStringLiteral("title"));
    QCOMPARE(title->textFormat(), Qt::PlainText); // server texts are never rich text
    QCOMPARE(h->panel()->layoutDirection(), persian ? Qt::RightToLeft : Qt::LeftToRight);
    QVERIFY(h->panel()->width() <= 499);
    QPointer<DialogHandle> guard(h);
    button(h, "closeButton")->click();
    // No event loop runs between the click and this check: the open state has to drop during the
    // click itself, not when the dialog's widgets are deleted later.
    QVERIFY(!dialogOpen());
}

void TestDialogs::contentDialogLabelsSitEvenly_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QString>("buttonName");
    QTest::newRow("message") << false << false << "closeButton";
    QTest::newRow("message, persian") << false << true << "closeButton";
    QTest::newRow("yes/no/cancel") << true << false << "yesButton";
}

// The answer buttons have a button's shape: the box ends as far below them as it begins above the
// title, and they follow the text at the dialog's spacing.
void TestDialogs::contentDialogLabelsSitEvenly()
{
    QFETCH(bool, question);
    QFETCH(bool, persian);
    QFETCH(QString, buttonName);
    core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
    // Both kinds of dialog are held to the same spacing, so the checks below need to know just
    // which button to measure.
    DialogHandle *h = question ? showYesNoCancelDialog(window_.get(), "Exit", "Do you want to exit?", true)
                               : showMessageDialog(window_.get(), "Error!", "Could not connect!", false, false);
    QVERIFY(h);
    DialogPanel *panel = h->panel();
    QTRY_VERIFY(panel->measured());
    auto *title = panel->findChild<QLabel *>(QStringLiteral("title"));
    auto *text = panel->findChild<QLabel *>(QStringLiteral("text"));
    QAbstractButton *action = button(h, buttonName.toLatin1().constData());
    // The labels and the button may sit in nested widgets, so their corners are mapped into the
    // panel's coordinates before being compared.
    const QRect titleRect(title->mapTo(panel, QPoint()), title->size());
    const QRect textRect(text->mapTo(panel, QPoint()), text->size());
    const QRect buttonRect(action->mapTo(panel, QPoint()), action->size());
    QCOMPARE(titleRect.top(), 24);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a panel 200
    // high and a button whose bottom() is 175, the space is 200 - 175 - 1 = 24, the same as above
    // the title. One pixel is allowed for rounding.
    QVERIFY2(std::abs(panel->height() - buttonRect.bottom() - 1 - 24) <= 1,
             qPrintable(QStringLiteral("space below the buttons: %1").arg(panel->height() - buttonRect.bottom() - 1)));
    // The same count between two rectangles: text ending at row 99 and a button starting at row
    // 116 leave 116 - 99 - 1 = 16 free rows.
    QVERIFY2(std::abs(buttonRect.top() - textRect.bottom() - 1 - 16) <= 1,
             qPrintable(QStringLiteral("space above the buttons: %1").arg(buttonRect.top() - textRect.bottom() - 1)));
    QVERIFY(buttonRect.height() >= 36); // a touch area
    // A shape of its own: its edge is drawn where a flat button shows the panel; and no press
    // changes it.
    const QImage normal = action->grab().toImage();
    // A point just inside the left edge at half height, taken as the plain panel colour. A layout
    // that puts something there would spoil the comparison.
    const QRgb panelColour = panel->grab().toImage().pixel(2, panel->height() / 2);
    QVERIFY(normal.pixel(3, action->height() / 2) != panelColour); // the default answer is filled
    // setDown() gives the button its pressed state without a click, so the dialog stays open while
    // the two pictures are compared. The normal picture has to be taken before this.
    action->setDown(true);
    QCOMPARE(action->grab().toImage(), normal);
    action->setDown(false);
    h->close();
}

void TestDialogs::noContextShowsNothing()
{
    // With no widget to show the dialog over, the caller gets null instead of a handle, and the
    // open count must not rise: nobody could ever close such a dialog.
    QVERIFY(!showMessageDialog(nullptr, "t", "x", true, false));
    QVERIFY(!dialogOpen());
}

void TestDialogs::yesNoCancelResults_data()
{
    QTest::addColumn<bool>("showCancel");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("expected"); // "true", "false", "null"
    QTest::newRow("yes") << false << "yesButton" << 2 << "true";
    QTest::newRow("no") << false << "noButton" << 2 << "false";
    QTest::newRow("cancel") << true << "cancelButton" << 3 << "null";
    // Escape is not the same as the cancel button. It answers false, while cancel answers with no
    // value, and it does so even when a cancel button is shown.
    QTest::newRow("escape answers false") << true << "escape" << 3 << "false";
    QTest::newRow("enter is yes") << false << "enter" << 2 << "true";
}

void TestDialogs::yesNoCancelResults()
{
    QFETCH(bool, showCancel);
    QFETCH(QString, press);
    QFETCH(int, buttons);
    QFETCH(QString, expected);
    DialogHandle *h = showYesNoCancelDialog(window_.get(), "Delete?", "Really?", showCancel);
    // findChildren() also returns hidden widgets, so a count of 2 proves that the cancel button
    // was not created, rather than created and hidden.
    QCOMPARE(h->panel()->findChildren<QAbstractButton *>().size(), buttons);
    // A string that no answer uses. Nothing below waits, so the finished slot has to replace it
    // before the key press or click returns.
    QVariant result = QStringLiteral("unset");
    connect(h, &DialogHandle::finished, this, [&result](const QVariant &r) { result = r; });
    if (press == "escape")
        QTest::keyClick(h->panel(), Qt::Key_Escape);
    else if (press == "enter")
        QTest::keyClick(h->panel(), Qt::Key_Return);
    else
        button(h, press.toLatin1().constData())->click();
    const auto answer = yesNoCancelResult(result);
    // The optional has three states: empty for cancel, otherwise true or false. Testing the
    // optional alone would take "no" for "yes", since an optional holding false still converts to
    // true.
    QCOMPARE(answer ? (*answer ? QString("true") : QString("false")) : QString("null"), expected);
}

void TestDialogs::stackedDialogsKeepOpenStateUntilLastCloses()
{
    QSignalSpy changes(&DialogOpenState::instance(), &DialogOpenState::openChanged);
    DialogHandle *first = showAppDialog(window_.get(), new QLabel("settings"));
    DialogHandle *second = showMessageDialog(window_.get(), "Alarm", "x", false, true);
    QCOMPARE(DialogOpenState::instance().count(), 2);
    first->close();
    QVERIFY(dialogOpen()); // a shortcut must not fire behind the message still in front
    second->close();
    QVERIFY(!dialogOpen());
    // One change when the count goes from 0 to 1 and one when it returns to 0. The steps from 1 to
    // 2 and from 2 to 1 are silent, because the answer to "is a dialog open" stays the same.
    QCOMPARE(changes.size(), 2);
}

void TestDialogs::buttonsCloseTheirOwnDialog()
{
    // An Ok handler that reports (opening a message) before it closes its own dialog: the
    // message must stay and the handler's dialog must go.
    auto *ok = new QPushButton(QStringLiteral("Ok"));
    DialogHandle *form = showAppDialog(window_.get(), ok);
    QPointer<DialogHandle> opened;
    connect(ok, &QAbstractButton::clicked, this, [&, ok] {
        opened = showMessageDialog(window_.get(), "Saved", "y", false, false);
        // The context is the button, so the dialog that contains it closes, although the message
        // opened a line earlier is now on top.
        closeIfPossible(ok);
    });
    ok->click();
    QVERIFY(form->isClosed());
    QVERIFY(opened && !opened->isClosed());
    // Closing the lower dialog must take it out of the stack without disturbing the one above.
    QCOMPARE(OverlayHost::of(window_.get())->topDialog(), opened.data());
    // A context outside every dialog closes the top one.
    QVERIFY(closeIfPossible(window_.get()));
    QVERIFY(opened->isClosed());
    // With no dialog left the call answers false, so a caller can tell that nothing was closed.
    QVERIFY(!closeIfPossible(window_.get()));
}

// Two dialogs stacked: which one a close from each place takes.
void TestDialogs::closeIfPossibleGoesByIdentity_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("closed");         // what closeIfPossible answers
    QTest::addColumn<QStringList>("remaining"); // the dialogs still open, bottom first
    QTest::newRow("a button of the lower dialog") << "lower" << true << QStringList{"upper"};
    QTest::newRow("a button of the upper dialog") << "upper" << true << QStringList{"lower"};
    QTest::newRow("outside every dialog: the top one") << "window" << true << QStringList{"lower"};
    // A late click in a closed dialog must not fall through to the top one: that would close a
    // dialog the user is still working in.
    QTest::newRow("a dialog already closed: none") << "closed" << false << QStringList{"lower", "upper"};
    QTest::newRow("a window without dialogs: none") << "bare" << false << QStringList{"lower", "upper"};
}

void TestDialogs::closeIfPossibleGoesByIdentity()
{
    QFETCH(QString, from);
    QFETCH(bool, closed);
    QFETCH(QStringList, remaining);
    // Opens a dialog holding a single button and names the handle, so that the open dialogs can be
    // compared as a list of names later.
    auto open = [this](const QString &name) {
        auto *content = new QPushButton(name);
        DialogHandle *h = showAppDialog(window_.get(), content);
        h->setObjectName(name);
        return std::pair{h, content};
    };
    auto [gone, goneButton] = open(QStringLiteral("gone"));
    // No event loop runs between this close and the use of the button, so the pointer is still set
    // when the "closed" row takes it as its context.
    QPointer<QPushButton> staleButton = goneButton;
    gone->close(); // its content lives on until the event loop deletes the layer
    auto [lower, lowerButton] = open(QStringLiteral("lower"));
    auto [upper, upperButton] = open(QStringLiteral("upper"));
    QWidget bare; // a widget of another window, which has no dialogs
    QWidget *context = from == "lower" ? static_cast<QWidget *>(lowerButton)
                     : from == "upper" ? static_cast<QWidget *>(upperButton)
                     : from == "window" ? window_.get()
                     : from == "closed" ? static_cast<QWidget *>(staleButton.data())
                                        : &bare;
    QVERIFY(context);
    QCOMPARE(closeIfPossible(context, 1), closed);
    QStringList stillOpen;
    // Listed from the bottom up, the order in which the two were opened and in which the data rows
    // name them.
    for (DialogHandle *h : {lower, upper})
        if (!h->isClosed())
            stillOpen << h->objectName();
    QCOMPARE(stillOpen, remaining);
    // One of the two may be closed already. A second close() must do nothing, or the open count
    // would drop twice.
    for (DialogHandle *h : {lower, upper})
        h->close();
}

void TestDialogs::previewActions_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("printerError"); // the print action shows a message over the preview
    QTest::addColumn<QStringList>("events");
    QTest::newRow("close") << "closeButton" << false << QStringList{"closed"};
    QTest::newRow("print, then close") << "printButton" << false << QStringList{"printed while open", "closed"};
    // The print action's message lies above the preview when the preview closes, so that close has
    // to take the preview by identity and not the top dialog.
    QTest::newRow("print shows an error") << "printButton" << true << QStringList{"printed while open", "closed"};
}

void TestDialogs::previewActions()
{
    QFETCH(QString, press);
    QFETCH(bool, printerError);
    QFETCH(QStringList, events);
    QStringList seen;
    // Declared before the print callback, which captures it by reference. It is still null while
    // the actions are built and is filled in by showAppDialog() below, well before any click.
    QPointer<DialogHandle> preview;
    QPointer<DialogHandle> error;
    auto *content = new QWidget;
    auto *actions = new PreviewActions([&] {
        // Looks at the preview at the moment of printing. The wording of the entry records whether
        // the print action ran before the close, as the data rows demand.
        seen << (preview && !preview->isClosed() ? "printed while open" : "printed after the close");
        if (printerError)
            error = showMessageDialog(window_.get(), "Print", "Printing Error: Error Code: 102", false, true);
    }, content);
    preview = showAppDialog(window_.get(), content);
    connect(preview, &DialogHandle::finished, this, [&] { seen << "closed"; });
    actions->findChild<QAbstractButton *>(press)->click();
    QCOMPARE(seen, events);
    // Either is fine: the handle may be deleted already, or still be waiting for deletion in the
    // closed state.
    QVERIFY(!preview || preview->isClosed());
    if (printerError) {
        QVERIFY(error && !error->isClosed()); // the message the print opened stays up
        error->close();
    }
}

void TestDialogs::previewIconsLightUpWhileHovered()
{
    PreviewActions actions({});
    actions.show();
    auto colourOf = [](QAbstractButton *b) {
        // The close cross passes through the icon's centre.
        const QImage icon = b->icon().pixmap(26, 26).toImage();
        // Uses the picture's real size rather than 26, since on a high-density screen the pixmap
        // can be larger, for example 52 pixels across with its centre at 26.
        return QColor(icon.pixel(icon.width() / 2, icon.height() / 2)).rgb();
    };
    QAbstractButton *close = actions.closeButton();
    const QRgb accent = actions.palette().color(QPalette::Highlight).rgb();
    QCOMPARE(colourOf(close), accent);
    // The hover events are sent by hand, so the result doesn't depend on where the real mouse
    // pointer happens to be.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(close, &enter);
    QCOMPARE(colourOf(close), core::navigationBackgroundColor().rgb());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(close, &leave);
    QCOMPARE(colourOf(close), accent);
}

void TestDialogs::barrierDismissal_data()
{
    QTest::addColumn<bool>("dismissible");
    QTest::addColumn<bool>("tapOnBox");
    QTest::addColumn<bool>("closes");
    QTest::newRow("not dismissible") << false << false << false;
    QTest::newRow("dismissible, outside") << true << false << true;
    QTest::newRow("dismissible, on the box") << true << true << false;
}

void TestDialogs::barrierDismissal()
{
    QFETCH(bool, dismissible);
    QFETCH(bool, tapOnBox);
    QFETCH(bool, closes);
    AppDialogOptions options;
    options.barrierDismissible = dismissible;
    DialogHandle *h = showAppDialog(window_.get(), new QLabel("range"), options);
    QPointer<DialogHandle> guard(h);
    // The layer covers the window around the box. Its point (5, 5) lies in the corner, clear of
    // the centred panel, while the other case clicks the middle of the panel itself.
    QWidget *target = tapOnBox ? static_cast<QWidget *>(h->panel()) : h->layer();
    const QPoint where = tapOnBox ? h->panel()->rect().center() : QPoint(5, 5);
    QTest::mouseClick(target, Qt::LeftButton, {}, where);
    QCOMPARE(h->isClosed(), closes);
    // Rows where the click was ignored still have the dialog open and close it by hand.
    if (!closes)
        h->close();
}

void TestDialogs::windowGoneCountsAsClosed()
{
    DialogHandle *h = showYesNoCancelDialog(window_.get(), "q", "q", true);
    QVariant result;
    bool finished = false;
    connect(h, &DialogHandle::finished, this, [&](const QVariant &r) {
        finished = true;
        result = r;
    });
    // Destroys the window, and the dialog in it, while the question is unanswered. From here on h
    // must not be used; the checks read the locals that the slot filled.
    window_.reset();
    QVERIFY(finished);
    // A vanished window answers "no", as Escape does, and not "cancel".
    QCOMPARE(yesNoCancelResult(result), std::optional<bool>(false));
    QVERIFY(!dialogOpen());
    window_ = std::make_unique<QWidget>();
}

void TestDialogs::focusStaysInsideTheDialog()
{
    auto *behind = new QLineEdit(window_.get());
    behind->show();
    behind->setFocus();
    // Focus arrives once the window system has activated the window, so it is awaited. Without it
    // the dialog would have no earlier focus to give back at the end.
    QTRY_VERIFY(behind->hasFocus());
    auto *content = new QLineEdit;
    DialogHandle *h = showAppDialog(window_.get(), content);
    QTRY_VERIFY(content->hasFocus());
    behind->setFocus();
    // Checked without waiting: the focus must be refused or taken back within setFocus() itself,
    // so that no key can reach the field behind the dialog.
    QVERIFY(!behind->hasFocus());
    h->close();
    QTRY_VERIFY(behind->hasFocus()); // back where it was
}

void TestDialogs::presenterAwaitsTheDialog()
{
    WidgetDialogPresenter presenter(window_.get());
    bool done = false;
    // Starts as true so that the empty value expected at the end can come from nothing but the
    // cancel button.
    std::optional<bool> answer = true;
    // The lambda object must outlive the coroutine that refers to its captures.
    auto flow = [&]() -> QCoro::Task<> {
        co_await presenter.showMessage("Error!", "Could not connect", true, false);
        answer = co_await presenter.askYesNoCancel("Exit?", "Leave the kiosk?", true);
        done = true;
    };
    // A QCoro task starts at once and runs up to its first suspension, so the message has been
    // requested by the time the host is looked up.
    auto task = flow();
    auto *host = OverlayHost::of(window_.get());
    QTRY_VERIFY(host->topDialog());
    button(host->topDialog(), "closeButton")->click();
    // The message's close has to resume the coroutine, which then opens the question. That takes a
    // turn of the event loop, hence the wait for a new top dialog.
    QTRY_VERIFY(host->topDialog());
    QVERIFY(!done);
    button(host->topDialog(), "cancelButton")->click();
    QTRY_VERIFY(done);
    QCOMPARE(answer, std::nullopt);
}

void TestDialogs::awaitingCallerGetsTheAnswer_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("press"); // the button clicked; empty: the window goes away instead
    QTest::addColumn<QString>("answer");
    QTest::newRow("message closed") << "message" << "closeButton" << "done";
    QTest::newRow("question, yes") << "question" << "yesButton" << "yes";
    QTest::newRow("question, no") << "question" << "noButton" << "no";
    QTest::newRow("question, cancel") << "question" << "cancelButton" << "cancel";
    QTest::newRow("text saved") << "text" << "okButton" << "Desk 7";
    QTest::newRow("text cancelled") << "text" << "cancelButton" << "";
    QTest::newRow("message, window gone") << "message" << "" << "done";
    // The same rule as in windowGoneCountsAsClosed(): an unanswered question comes back as "no".
    QTest::newRow("question, window gone") << "question" << "" << "no";
    // For text input a lost window and the cancel button look the same to the caller: an empty
    // string.
    QTest::newRow("text, window gone") << "text" << "" << "";
}

// A click delivered by the window system lets the dialog's layer be deleted in the same pass of
// the event loop that must resume the waiting caller.
void TestDialogs::awaitingCallerGetsTheAnswer()
{
    QFETCH(QString, asked);
    QFETCH(QString, press);
    QFETCH(QString, answer);
    WidgetDialogPresenter presenter(window_.get());
    QWidget *context = window_.get();
    // Empty until the coroutine gets past its co_await. An empty text answer still sets it, so the
    // wait below asks whether there is a value, not whether there is text.
    std::optional<QString> got;
    // The lambda object must outlive the coroutine that refers to its captures.
    auto flow = [&]() -> QCoro::Task<> {
        if (asked == QLatin1String("message")) {
            co_await presenter.showMessage("Error!", "Could not connect", true, false);
            got = QStringLiteral("done");
        } else if (asked == QLatin1String("question")) {
            const std::optional<bool> r = co_await presenter.askYesNoCancel("Exit?", "Leave the kiosk?", true);
            got = !r ? QStringLiteral("cancel") : *r ? QStringLiteral("yes") : QStringLiteral("no");
        } else {
            TextInputOptions options;
            options.title = QStringLiteral("Name");
            got = co_await askTextInput(context, options);
        }
    };
    auto task = flow();
    auto *host = OverlayHost::of(window_.get());
    QTRY_VERIFY(host && host->topDialog());
    DialogHandle *h = host->topDialog();
    // Types into the box when the dialog has one; the message and question rows skip this. The
    // cancelled and window-gone rows type as well, which shows that the text is then dropped.
    if (auto *input = h->panel()->findChild<TextInputDialog *>())
        QTest::keyClicks(input->textBox()->editor(), "Desk 7");
    QTest::qWait(20); // a few frames with the dialog up
    // The caller must still be suspended here; an answer before the press would mean that showing
    // the dialog alone had resumed it.
    QVERIFY(!got);
    if (press.isEmpty()) {
        // After this the context, the host and the dialog handle all point to destroyed objects,
        // so the checks below rely on the local answer and the shared open state.
        window_.reset();
    } else {
        QAbstractButton *b = button(h, press.toLatin1().constData());
        QVERIFY(b);
        // Through the window, as the platform delivers it: a click sent straight to the widget
        // would leave the layer's deletion for later and hide the fault.
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, b->mapTo(window_.get(), b->rect().center()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 2000);
    QCOMPARE(*got, answer);
    QVERIFY(!dialogOpen());
}

void TestDialogs::serverUnreachableNoticeLatch()
{
    ServerUnreachableNotice notice;
    // The first call opens the latch's door and shuts it behind itself: tryOpen() answers true
    // once and then false until the latch is released.
    QVERIFY(notice.tryOpen());
    QVERIFY(!notice.tryOpen()); // a second failure while it shows
    notice.closed(false);
    QVERIFY(!notice.tryOpen()); // still the same offline period
    // Going online after the notice has closed releases the latch at once. While the notice shows,
    // as further down, the release waits for closed(true) instead.
    notice.markOnline();
    QVERIFY(notice.tryOpen());   // the next offline period
    notice.markOnline();         // online while open: the latch holds until it closes
    QVERIFY(notice.latched());
    notice.closed(true);
    QVERIFY(!notice.latched());

    // Set before the dialog is built, so that its title and text are taken in Persian.
    core::setCurrentLanguage(core::Language::Persian);
    DialogHandle *h = showServerUnreachableDialog(window_.get());
    QCOMPARE(h->panel()->findChild<QLabel *>("title")->text(), QString::fromUtf8("خطا!"));
    QCOMPARE(h->panel()->findChild<QLabel *>("text")->text(), QString::fromUtf8("ارتباط با سرور برقرار نشد!"));
    h->close();
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
