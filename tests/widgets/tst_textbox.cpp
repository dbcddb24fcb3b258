/*
 * Exercises the text box from its pure commit and length rules up to its painted pixels. Most
 * widget tests build a box from options, put it in a window made afresh by init, type into its
 * editor and compare the shown text with the value reported to the callback. Hardware keys and the
 * shared touch keyboard are both used, since they change the same text by different routes.
 * Language and theme are global and must be set before a box is created. cleanup hides the
 * keyboard, drops the window with its boxes and loads theme 1 again, so that a test does not
 * inherit the state of the one before.
 */
#include "core/language.h"
#include "core/theme.h"
#include "support/testenv.h"
#include "widgets/overlayhost.h"
#include "widgets/textbox.h"
#include "widgets/touchkeyboard.h"
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;

namespace {
// Key events carrying the text, as a Persian hardware layout delivers them (QTest::keyClicks only
// knows ASCII keys).
void typeText(QWidget *widget, const QString &text)
{
    // One key per QChar, so the box applies its rules after each character as it would for a
    // person typing. The events go straight to the widget, so it need not have the focus.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
// Converts points to pixels, as a point is 1/72 inch: at 96 dpi 9.75 points are 13 pixels. The
// font must be set in points, because Qt reports a point size of -1 for one set in pixels.
qreal fontPixels(const QWidget *w)
{
    return w->font().pointSizeF() * w->logicalDpiY() / 72.0;
}
// The middle row of what `drawn` shows and `bare` does not, in the coordinates of `field`; -1 when
// they do not differ.
qreal inkMiddle(const QImage &drawn, const QImage &bare, QPoint offset)
{
    // -1 stands for no differing row yet. Both images must have the same size, since the loops
    // take their bounds from the first.
    int top = -1, bottom = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != bare.pixel(x, y)) {
                // The rows are visited from top to bottom, so the first hit fixes the top and the
                // latest one is the bottom so far.
                if (top < 0)
                    top = y;
                bottom = y;
                // One differing pixel settles the row.
                break;
            }
    // Rows 10 to 19 with an offset of 5 give 5 + 14.5 = 19.5. The half matters, as an even number
    // of rows has its middle between two of them.
    return top < 0 ? -1 : offset.y() + (top + bottom) / 2.0;
}
} // namespace

// Qt Test calls initTestCase once, and init and cleanup around each test and each data row, so a
// row starts with an empty window.
class TestTextBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commitValues_data();
    void commitValues();
    void heightsAndLengths_data();
    void heightsAndLengths();
    void typingRunsTheModeRules_data();
    void typingRunsTheModeRules();
    void callerFormattersReplaceTheMode();
    void requiredMessage();
    void captionMovesAndResizesTogether_data();
    void captionMovesAndResizesTogether();
    void passwordEyeAndClearButton();
    void directionFollowsModeAndLanguage();
    void focusOpensTheKeyboard();
    void keyboardThenHardwareKeys_data();
    void keyboardThenHardwareKeys();
    void formValueAndEditedMark();
    void placeholderAndTextStandCentredInHintColour_data();
    void placeholderAndTextStandCentredInHintColour();

private:
    // Owns the boxes put into its layout: adding a widget to the layout makes it a child of the
    // window, which deletes it.
    std::unique_ptr<QWidget> window_;
    // Belongs to window_ and is valid from init until cleanup.
    QVBoxLayout *layout_ = nullptr;
    // What the box is told when it asks whether to use the touch keyboard. Tests that need the
    // keyboard set it to true.
    bool keyboardSetting_ = false;
};

void TestTextBox::initTestCase()
{
    test::setUpTestCase(test::english);
    // The shipped fonts: their tall line box is what sets the text high.
    QVERIFY(core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts")));
    // Installed once for the whole run. It reads the member at the time of the call, so a test can
    // switch the keyboard on without installing a new source.
    setUseLocalKeyboardSource([this] { return keyboardSetting_; });
}

void TestTextBox::init()
{
    test::setUpTest();
    // Back to off, so focusing an editor does not open the keyboard in a test that did not ask for
    // it.
    keyboardSetting_ = false;
    window_ = std::make_unique<QWidget>();
    window_->resize(800, 600);
    layout_ = new QVBoxLayout(window_.get());
    OverlayHost::ensure(window_.get());
}

void TestTextBox::cleanup()
{
    // Comes before the window is dropped, so the keyboard lets go while its field still exists.
    hideTouchKeyboard();
    window_.reset();
    // Some rows load theme 2 or 3, and the theme outlives the window.
    core::ensureThemeLoaded(1);
}

void TestTextBox::commitValues_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    // The Persian digits become ASCII and the grouping comma is dropped before the number is read,
    // which gives 1250.
    QTest::newRow("price with persian digits") << int(TextBoxMode::Price) << QString::fromUtf8("۱,۲۵۰") << QVariant(1250.0);
    QTest::newRow("price unreadable") << int(TextBoxMode::Price) << "abc" << QVariant(0.0);
    QTest::newRow("price with decimals") << int(TextBoxMode::Price) << "1,234.5" << QVariant(1234.5);
    QTest::newRow("decimal") << int(TextBoxMode::Decimal) << "1.5" << QVariant(1.5);
    // A lone point is no number, so the commit gives 0.0 as it does for letters in a price.
    QTest::newRow("decimal unreadable") << int(TextBoxMode::Decimal) << "." << QVariant(0.0);
    QTest::newRow("plain keeps text, digits normalised") << int(TextBoxMode::Plain) << QString::fromUtf8("Hall ۲")
                                                          << QVariant(QStringLiteral("Hall 2"));
    // Integer mode reports a string, which keeps the leading zeros that a number would lose.
    QTest::newRow("integer is text") << int(TextBoxMode::Integer) << "0042" << QVariant(QStringLiteral("0042"));
}

void TestTextBox::commitValues()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QCOMPARE(textboxrules::commitValue(TextBoxMode(mode), text), expected);
}

void TestTextBox::heightsAndLengths_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<bool>("label");
    QTest::addColumn<int>("height");
    QTest::newRow("1 line") << 1 << true << 49;
    QTest::newRow("2 lines") << 2 << true << 69;
    // Dropping the label takes 16 pixels off the two-line height, 69 to 53.
    QTest::newRow("2 lines, no label") << 2 << false << 53;
    QTest::newRow("3 lines") << 3 << true << 98;
    // Heights for several lines exist for 2 and 3. With 4 the box is as high as with one line.
    QTest::newRow("4 lines") << 4 << true << 49;
}

void TestTextBox::heightsAndLengths()
{
    QFETCH(int, maxLines);
    QFETCH(bool, label);
    QFETCH(int, height);
    TextBoxOptions o;
    o.maxLines = maxLines;
    o.label = label ? QStringLiteral("Name") : QString();
    TextBox box(o);
    QCOMPARE(box.height(), height);
    // Price and decimal bring their own limits, 17 and 12, in place of the 33 asked for. Integer
    // keeps the caller's limit.
    QCOMPARE(textboxrules::maxLengthFor(TextBoxMode::Price, 33), 17);
    QCOMPARE(textboxrules::maxLengthFor(TextBoxMode::Decimal, 33), 12);
    QCOMPARE(textboxrules::maxLengthFor(TextBoxMode::Integer, 33), 33);
}

void TestTextBox::typingRunsTheModeRules_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QVariant>("reported");
    QTest::newRow("plain refuses / and |") << "plain" << "a/b|c" << "abc" << QVariant("abc");
    // The grouping comma is added for display while typing, but the reported value is the plain
    // number.
    QTest::newRow("price from persian keys") << "price" << QString::fromUtf8("۱۲۵۰") << "1,250" << QVariant(1250.0);
    QTest::newRow("integer refuses minus") << "integer" << "1-2" << "12" << QVariant("12");
    QTest::newRow("integer from arabic-indic keys") << "integer" << QString::fromUtf8("٤٢") << "42" << QVariant("42");
    // The fourth decimal is refused as it is typed, so both the text and the number stop at 1.234.
    QTest::newRow("decimal stops at 3 decimals") << "decimal" << "1.2345" << "1.234" << QVariant(1.234);
    // Shown and reported text differ on purpose here: the editor keeps what was typed and the
    // callback gets ASCII digits.
    QTest::newRow("plain keeps persian digits, reports ascii") << "plain" << QString::fromUtf8("۱۲") << QString::fromUtf8("۱۲")
                                                                << QVariant("12");
}

void TestTextBox::typingRunsTheModeRules()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QVariant, reported);
    TextBoxOptions o;
    o.label = QStringLiteral("Field");
    // The plain rows match none of the three names, so the flags stay false and the default mode
    // applies.
    o.isPrice = mode == "price";
    o.isInteger = mode == "integer";
    o.isDecimal = mode == "decimal";
    QVariant last;
    o.onValueChanged = [&last](const QVariant &v) { last = v; };
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    typeText(box->editor(), typed);
    QCOMPARE(box->text(), shown);
    QCOMPARE(last, reported);
}

void TestTextBox::callerFormattersReplaceTheMode()
{
    TextBoxOptions o;
    // A formatter gets the old and the new edit state and returns the one to use. Copying the new
    // state first keeps whatever it holds besides the text.
    o.inputFormatters = InputFormatters{[](const EditValue &, const EditValue &v) {
        EditValue out = v;
        out.text = v.text.toUpper();
        return out;
    }};
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    // Plain mode would refuse the slash, so its survival shows that the caller's list stands
    // alone.
    QTest::keyClicks(box->editor(), "a/b");
    QCOMPARE(box->text(), QStringLiteral("A/B")); // the plain rule is replaced, not added
}

void TestTextBox::requiredMessage()
{
    TextBoxOptions o;
    o.label = QStringLiteral("Port");
    o.required = true;
    // Starts filled, because the clear button is shown while there is something to clear.
    o.initialText = QStringLiteral("80");
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    QVERIFY(box->messageLabel()->isHidden());
    QVERIFY(box->trailingButton()->isVisible());
    box->trailingButton()->click(); // the clear button
    QCOMPARE(box->text(), QString());
    QVERIFY(!box->isValid());
    QVERIFY(box->messageLabel()->isVisible());
    // The message names the field in brackets by its label.
    QCOMPARE(box->messageLabel()->text(), QStringLiteral("This field cannot be empty! (Port)"));
    // The message takes the caption's place, so the two are not shown together.
    QVERIFY(box->caption()->isHidden());
    // A single character satisfies the required rule, and the message goes without a further call.
    QTest::keyClicks(box->editor(), "1");
    QVERIFY(box->isValid());
    QVERIFY(box->messageLabel()->isHidden());
}

void TestTextBox::captionMovesAndResizesTogether_data()
{
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QString>("initialText");
    QTest::addColumn<int>("fromTop");
    QTest::addColumn<qreal>("fromSize");
    QTest::addColumn<int>("toTop");
    QTest::addColumn<qreal>("toSize");
    QTest::newRow("typing raises it") << false << "" << 19 << 13.0 << -3 << 12.0;
    // The raised caption sits one pixel higher in Persian, -4 instead of -3. A negative top lies
    // above the upper edge of the caption's parent.
    QTest::newRow("typing raises it, persian") << true << "" << 19 << 13.0 << -4 << 12.0;
    QTest::newRow("clearing lowers it") << false << "80" << -3 << 12.0 << 19 << 13.0;
}

void TestTextBox::captionMovesAndResizesTogether()
{
    QFETCH(bool, persian);
    QFETCH(QString, initialText);
    QFETCH(int, fromTop);
    QFETCH(qreal, fromSize);
    QFETCH(int, toTop);
    QFETCH(qreal, toSize);
    // Set before the box is built, as the Persian row expects a different resting place.
    core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
    TextBoxOptions o;
    o.label = QStringLiteral("Port");
    o.initialText = initialText;
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    // The start position is compared next, so the window must be laid out and on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QLabel *caption = box->caption();
    QCOMPARE(caption->y(), fromTop);
    QCOMPARE(fontPixels(caption), fromSize);
    if (initialText.isEmpty())
        QTest::keyClicks(box->editor(), "7");
    else
        box->clearText();
    // Looked up by object name, so the name is part of what the box promises to its tests.
    auto *motion = box->findChild<QVariantAnimation *>(QStringLiteral("captionMotion"));
    QVERIFY(motion);
    QCOMPARE(motion->state(), QAbstractAnimation::Running);
    QCOMPARE(motion->duration(), 200);
    // Paused, the animation no longer follows the clock. setCurrentTime can then place it at
    // exactly 100 of its 200 ms, whatever the speed of the machine.
    motion->pause();
    motion->setCurrentTime(100);
    // Half way in both: neither the size nor the place has jumped to its end.
    QVERIFY2(caption->y() > std::min(fromTop, toTop) && caption->y() < std::max(fromTop, toTop),
             qPrintable(QString::number(caption->y())));
    const qreal midSize = fontPixels(caption);
    // The size runs between 12 and 13 pixels, so any value strictly between shows a gradual
    // change.
    QVERIFY2(midSize > 12.0 && midSize < 13.0, qPrintable(QString::number(midSize)));
    motion->setCurrentTime(200);
    QCOMPARE(caption->y(), toTop);
    QCOMPARE(fontPixels(caption), toSize);
    // A label that kept the height of its old font would cut off or misplace the text.
    QCOMPARE(caption->height(), caption->sizeHint().height()); // the label fits its new size
}

void TestTextBox::passwordEyeAndClearButton()
{
    TextBoxOptions o;
    o.isPassword = true;
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    TextBoxOptions ro;
    ro.readOnly = true;
    ro.initialText = QStringLiteral("fixed");
    auto *readOnly = new TextBox(ro);
    layout_->addWidget(readOnly);
    window_->show();
    // editor() gives a general widget. The echo mode belongs to QLineEdit, hence the cast.
    auto *edit = qobject_cast<QLineEdit *>(box->editor());
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    // The trailing button has two roles: it is the eye on a password box and the clear button on
    // an ordinary one.
    QCOMPARE(box->trailingButton()->objectName(), QStringLiteral("eyeButton"));
    box->trailingButton()->click();
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QVERIFY(readOnly->trailingButton()->isHidden()); // no clear button on a read-only box
}

void TestTextBox::directionFollowsModeAndLanguage()
{
    core::setCurrentLanguage(core::Language::Persian);
    TextBoxOptions plain;
    TextBoxOptions price;
    price.isPrice = true;
    TextBoxOptions ltr;
    ltr.textDirection = Qt::LeftToRight;
    // A new box is built for each check, so it is created under the language current at that
    // moment.
    QCOMPARE(TextBox(plain).layoutDirection(), Qt::RightToLeft);
    // Numbers read left to right in Persian too, so the price mode overrides the language.
    QCOMPARE(TextBox(price).layoutDirection(), Qt::LeftToRight);
    // A direction given in the options also wins over the language.
    QCOMPARE(TextBox(ltr).layoutDirection(), Qt::LeftToRight);
    core::setCurrentLanguage(core::Language::English);
    QCOMPARE(TextBox(plain).layoutDirection(), Qt::LeftToRight);
}

void TestTextBox::focusOpensTheKeyboard()
{
    keyboardSetting_ = true;
    TextBoxOptions o;
    auto *first = new TextBox(o);
    auto *second = new TextBox(o);
    TextBoxOptions ro;
    ro.readOnly = true;
    auto *readOnly = new TextBox(ro);
    layout_->addWidget(first);
    layout_->addWidget(second);
    layout_->addWidget(readOnly);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // One keyboard serves the whole application, so its target has to follow the focus from box to
    // box.
    auto &keyboard = TouchKeyboardOverlay::instance();

    readOnly->editor()->setFocus();
    // Nothing is expected to happen, so there is no condition to wait for. The short wait gives a
    // wrongly opened keyboard time to appear.
    QTest::qWait(20);
    QVERIFY(!keyboard.isVisible());

    first->editor()->setFocus();
    // Polled, because the keyboard need not open within the focus change itself.
    QTRY_VERIFY(keyboard.isVisible());
    QCOMPARE(keyboard.targetField(), first->editor());
    keyboard.insertText(QStringLiteral("ab"));
    QCOMPARE(first->text(), QStringLiteral("ab"));

    second->editor()->setFocus();
    // The keyboard is already up, so the change of target is the sign that it has moved on.
    QTRY_COMPARE(keyboard.targetField(), second->editor());
    keyboard.insertText(QStringLiteral("z"));
    QCOMPARE(second->text(), QStringLiteral("z"));
    // Text typed after the move must not reach the first box any more.
    QCOMPARE(first->text(), QStringLiteral("ab"));

    // The field goes away while the keyboard is up: it lets go and hides.
    delete second;
    // The target reads as null after the deletion instead of pointing at the dead editor.
    QVERIFY(!keyboard.targetField());
    QVERIFY(!keyboard.isVisible());
    keyboard.insertText(QStringLiteral("x")); // must not touch freed memory
}

void TestTextBox::keyboardThenHardwareKeys_data()
{
    // What the touch keyboard typed is the box's text: a refused hardware key goes back to it, not
    // to the text before the keyboard typed.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QString>("onKeyboard");
    QTest::addColumn<QString>("onHardware");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer refuses a letter") << "integer" << 1 << "12" << "a" << "12";
    QTest::newRow("integer takes a digit") << "integer" << 1 << "12" << "3" << "123";
    // The limit is 3 and the keyboard has already filled it with "abc", so both hardware keys are
    // refused.
    QTest::newRow("length limit counts the keyboard's text") << "plain" << 1 << "abc" << "de" << "abc";
    // Two lines, so the rule is checked on a multi-line box as well.
    QTest::newRow("multi-line plain refuses a slash") << "plain" << 2 << "ab" << "/" << "ab";
}

void TestTextBox::keyboardThenHardwareKeys()
{
    QFETCH(QString, mode);
    QFETCH(int, maxLines);
    QFETCH(QString, onKeyboard);
    QFETCH(QString, onHardware);
    QFETCH(QString, shown);
    keyboardSetting_ = true;
    TextBoxOptions o;
    o.isInteger = mode == "integer";
    o.maxLines = maxLines;
    // Applies to all rows. "12" and then "3" just fits.
    o.maxLength = 3;
    // Shared: the box still commits when the window goes away after the test.
    auto last = std::make_shared<QVariant>();
    o.onValueChanged = [last](const QVariant &v) { *last = v; };
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto &keyboard = TouchKeyboardOverlay::instance();
    box->editor()->setFocus();
    // Text from the keyboard goes to its target, so the target must be this editor before the
    // first insert.
    QTRY_COMPARE(keyboard.targetField(), box->editor());
    for (QChar c : onKeyboard)
        keyboard.insertText(QString(c));
    QCOMPARE(box->text(), onKeyboard);
    typeText(box->editor(), onHardware);
    QCOMPARE(box->text(), shown);
    // After a refused key the last report must still agree with the text on show. Compared as
    // strings, since plain and integer modes report text.
    QCOMPARE(last->toString(), shown);
}

void TestTextBox::formValueAndEditedMark()
{
    TextBoxOptions o;
    o.label = QStringLiteral("IP");
    o.required = true;
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    window_->show();
    // Sets the verdict from outside, as a form would: the box turns invalid and shows its message
    // without any typing.
    box->setFormValue(false);
    QVERIFY(!box->isValid());
    QVERIFY(box->messageLabel()->isVisible());
    box->setFormValue(true);
    QVERIFY(box->messageLabel()->isHidden());
    // Setting the text from code is followed by markEdited, which makes the box judge its content
    // as if the user had changed it.
    box->setText(QString());
    box->markEdited();
    QVERIFY(!box->isValid()); // an edited empty required box shows its message
}

void TestTextBox::placeholderAndTextStandCentredInHintColour_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<bool>("number");
    QTest::addColumn<bool>("boldAfterwards"); // as the grid's filters set their font
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("typed");
    // Persian words get 1.5 pixels instead of 1, since their ink reaches unevenly above and below
    // the line.
    QTest::addColumn<qreal>("tolerance");
    const QString quantity = QStringLiteral("مقدار");
    const QString goods = QStringLiteral("نام کالا");
    // Latin and digits by their cap band, which sat 2 to 3 pixels high; Persian words by their ink.
    QTest::newRow("dark, English placeholder") << 1 << false << false << false << "Total" << "" << 1.0;
    QTest::newRow("dark, English placeholder, bold") << 1 << false << false << true << "Row" << "" << 1.0;
    QTest::newRow("light, English number placeholder") << 2 << false << true << true << "Total" << "" << 1.0;
    QTest::newRow("warm, English placeholder") << 3 << false << false << false << "Balance" << "" << 1.0;
    QTest::newRow("dark, English typed") << 1 << false << false << true << "Total" << "Milk" << 1.0;
    QTest::newRow("dark, Persian placeholder") << 1 << true << false << true << quantity << "" << 1.5;
    QTest::newRow("light, Persian number placeholder") << 2 << true << true << true << goods << "" << 1.5;
    QTest::newRow("dark, Persian digits typed") << 1 << true << true << true << quantity << "۲۵" << 1.0;
    QTest::newRow("light, Persian letters typed") << 2 << true << false << false << goods << "چای" << 1.5;
}

void TestTextBox::placeholderAndTextStandCentredInHintColour()
{
    QFETCH(int, theme);
    QFETCH(bool, persian);
    QFETCH(bool, number);
    QFETCH(bool, boldAfterwards);
    QFETCH(QString, placeholder);
    QFETCH(QString, typed);
    QFETCH(qreal, tolerance);
    // Theme and language come before the box, which takes its colours and direction from them.
    core::ensureThemeLoaded(theme);
    core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
    TextBoxOptions o;
    o.placeholder = placeholder;
    o.isInteger = number;
    auto *box = new TextBox(o);
    layout_->addWidget(box);
    // Takes up the spare height of the window, so the box keeps its own.
    layout_->addStretch(1);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto *edit = qobject_cast<QLineEdit *>(box->editor());
    QVERIFY(edit);
    // The font changes after the box has set itself up, so the centring has to hold for a font it
    // did not choose.
    if (boldAfterwards)
        edit->setFont(core::boldPrimaryTextStyle().font());
    QCOMPARE(edit->palette().color(QPalette::PlaceholderText), core::hintText());
    QCOMPARE(edit->palette().color(QPalette::Text), core::primaryColor()); // typed text keeps its colour

    auto *field = box->findChild<QFrame *>(QStringLiteral("textBoxField"));
    QVERIFY(field);
    // Makes the field's middle and the editor's offset usable together without adding the field's
    // own position.
    QCOMPARE(field->geometry(), box->rect()); // without a caption the field is the whole box
    QImage drawn;
    edit->clearFocus(); // no caret in the pictures
    if (typed.isEmpty()) {
        drawn = edit->grab().toImage();
        // The placeholder is drawn in its colour.
        bool hinted = false;
        // Looks for one pixel of exactly the hint colour. The edges of the letters are blended
        // with the background, but their solid parts carry the colour itself.
        for (int y = 0; y < drawn.height() && !hinted; ++y)
            for (int x = 0; x < drawn.width() && !hinted; ++x)
                hinted = drawn.pixelColor(x, y).rgb() == core::hintText().rgb();
        QVERIFY(hinted);
        // Emptied after the picture was taken, so the second grab shows the bare field.
        edit->setPlaceholderText(QString());
    } else {
        typeText(edit, typed);
        QVERIFY(!box->text().isEmpty());
        drawn = edit->grab().toImage();
        // With its signals blocked the editor is emptied without the box noticing. Otherwise the
        // box could react and change the field between the two pictures.
        QSignalBlocker quiet(edit); // the bare field, its line where it was
        edit->setText(QString());
        edit->setPlaceholderText(QString());
    }
    // Comparing with the bare field leaves just the ink, whatever the background or border. The
    // editor's position turns its rows into those of the field.
    const qreal middle = inkMiddle(drawn, edit->grab().toImage(), edit->pos());
    // -1 would mean that the two pictures are equal, so no text was drawn.
    QVERIFY(middle >= 0);
    // Rows count from 0, so a field of 41 rows has its middle at row 20, not 20.5.
    const qreal fieldMiddle = (field->height() - 1) / 2.0;
    QVERIFY2(std::abs(middle - fieldMiddle) <= tolerance,
             qPrintable(QStringLiteral("ink middle %1, field middle %2").arg(middle).arg(fieldMiddle)));
}

QTEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
