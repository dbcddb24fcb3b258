/*
 * Checks the on-screen keyboard from its plain functions up to the live overlay. The table-driven
 * tests feed text, shift, geometry and state-file rows through free functions and need no window.
 * The later tests open the keyboard over real widgets and reach it through one shared overlay
 * instance, so position and mode can carry over from one test to the next. Qt Test runs the slots
 * in the order they are declared, and the live tests lean on that order.
 */
#include "support/testenv.h"
#include "widgets/dialogs.h"
#include "widgets/keyboardeditor.h"
#include "widgets/overlayhost.h"
#include "widgets/touchkeyboard.h"
#include "widgets/touchkeyboardstate.h"
#include "widgets/touchkeyboardwindow.h"
#include "core/appfolder.h"
#include "core/json.h"
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;

// A slot whose name ends in _data fills the table for the slot it is named after, which then runs
// once per row. initTestCase runs once, before all the others.
class TestTouchKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }
    void editing_data();
    void editing();
    void shiftMaps_data();
    void shiftMaps();
    void geometry_data();
    void geometry();
    void modeCycle();
    void stateFile_data();
    void stateFile();
    void writtenFileRoundTrips();
    void keysTypeWithoutTakingFocus();
    void staysAboveDialogs();
    void headerDragAndResize();
    void backdropShowsWhatLiesBeneath();
};

void TestTouchKeyboard::editing_data()
{
    QTest::addColumn<QString>("key"); // "<back>" for Back
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<bool>("decimalRule");
    QTest::addColumn<QString>("expected"); // "<none>" = no change, no report
    QTest::addColumn<int>("caret");
    // The offsets count characters before the caret: at 2, "1234" splits into "12" and "34", the
    // key goes between them and the caret lands after it, at 3.
    QTest::newRow("insert mid") << "5" << "1234" << 2 << 2 << false << "12534" << 3;
    QTest::newRow("replace selection") << "x" << "abcd" << 1 << 3 << false << "axd" << 2;
    // An offset of -1 means there is no usable caret. The key is then appended, so "ab" becomes
    // "abz" with the caret at 3, instead of being dropped.
    QTest::newRow("invalid selection types at the end") << "z" << "ab" << -1 << -1 << false << "abz" << 3;
    QTest::newRow("empty key") << "" << "ab" << 1 << 1 << false << "<none>" << 0;
    // The key would give "1.2344". The three-decimal rule rejects the whole edit, so the result is
    // empty and not a shortened number.
    QTest::newRow("fourth decimal refused") << "4" << "1.234" << 5 << 5 << true << "<none>" << 0;
    QTest::newRow("back at 0") << "<back>" << "abc" << 0 << 0 << false << "<none>" << 0;
    QTest::newRow("back all selected") << "<back>" << "abc" << 0 << 3 << false << "" << 0;
    QTest::newRow("back one") << "<back>" << "abc" << 2 << 2 << false << "ac" << 1;
    // The emoji takes two UTF-16 units, so the text is 3 units long. Back must remove both,
    // leaving the caret at 1; removing one would leave half a surrogate pair.
    QTest::newRow("back removes a whole code point") << "<back>" << QString::fromUtf8("a😀") << 3 << 3 << false << "a" << 1;
}

void TestTouchKeyboard::editing()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(bool, decimalRule);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    const InputFormatters rules = decimalRule ? InputFormatters{decimalInputFormatter(3)} : InputFormatters{};
    const EditValue current{text, selStart, selEnd};
    const auto out = key == "<back>" ? keyboardediting::deleteBackward(current, rules)
                                     : keyboardediting::insertText(current, key, rules);
    if (expected == "<none>") {
        // Refusal is an empty result, not an unchanged value, so a caller can tell that there is
        // nothing to report.
        QVERIFY(!out);
        return;
    }
    // QVERIFY leaves the function when it fails, so the lines below never dereference an empty
    // result.
    QVERIFY(out);
    QCOMPARE(out->text, expected);
    QCOMPARE(out->selStart, caret);
    // Both ends equal the caret: after an edit the selection is collapsed, even when the key
    // replaced a selected range.
    QCOMPARE(out->selEnd, caret);
    // A field's length limit is a refusal, not a cut.
    QVERIFY(!keyboardediting::insertText({"12345", 5, 5}, "6", {}, 5));
}

void TestTouchKeyboard::shiftMaps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<bool>("persian");
    QTest::addColumn<QString>("shifted");
    QTest::newRow("q") << "q" << false << false << "Q";
    QTest::newRow("ze") << QString::fromUtf8("ز") << false << true << QString::fromUtf8("ژ");
    // A letter without a shifted form comes back as it is, not as an empty string, so its key
    // keeps a label.
    QTest::newRow("shin unchanged") << QString::fromUtf8("ش") << false << true << QString::fromUtf8("ش");
    QTest::newRow("pad 1") << "1" << true << false << "!";
    // The "00" key is one key with a two-character text, and its shifted form is a two-character
    // text as well. The mapping therefore works on whole strings, not on single characters.
    QTest::newRow("pad 00") << "00" << true << false << "()";
    QTest::newRow("pad .") << "." << true << false << "?";
    QTest::newRow("pad -") << "-" << true << false << "_";
    QTest::newRow("pad /") << "/" << true << false << "/";
}

void TestTouchKeyboard::shiftMaps()
{
    QFETCH(QString, key);
    QFETCH(bool, pad);
    QFETCH(bool, persian);
    QFETCH(QString, shifted);
    const auto lang = persian ? TouchKeyboardLanguage::persian : TouchKeyboardLanguage::english;
    // The pad map takes no language, so the persian column has no effect on the pad rows.
    QCOMPARE(pad ? shiftedPadKey(key) : shiftedLetter(key, lang), shifted);
}

void TestTouchKeyboard::geometry_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("expected");
    // Fits as it is: 80 + 980 = 1060 is within 1280 and 420 + 320 = 740 is within 800, so nothing
    // may move.
    QTest::newRow("defaults fit 1280x800") << QRectF(80, 420, 980, 320) << QSizeF(1280, 800) << QRectF(80, 420, 980, 320);
    // The width is cut to the area first. A keyboard 1920 wide in a 1920 area leaves 0 as the only
    // possible left edge.
    QTest::newRow("too wide") << QRectF(80, 420, 5000, 320) << QSizeF(1920, 1080) << QRectF(0, 420, 1920, 320);
    // The size wins over the position: the right edge would be at 2480, so left moves back to 1920
    // - 980 = 940 and the width stays.
    QTest::newRow("past the right edge") << QRectF(1500, 100, 980, 320) << QSizeF(1920, 1080) << QRectF(940, 100, 980, 320);
    QTest::newRow("negative top") << QRectF(10, -50, 980, 320) << QSizeF(1920, 1080) << QRectF(10, 0, 980, 320);
    QTest::newRow("too small") << QRectF(10, 10, 100, 100) << QSizeF(1920, 1080) << QRectF(10, 10, 320, 220);
    // The minimum of 320x220 gives way when the area itself is smaller; otherwise the keyboard
    // would stick out of it.
    QTest::newRow("area below the minimum takes the area") << QRectF(50, 50, 980, 320) << QSizeF(200, 100)
                                                            << QRectF(0, 0, 200, 100);
    // A zero area means the size is not known yet. Clamping against it would destroy the stored
    // geometry, so even impossible values stay.
    QTest::newRow("unknown area: untouched") << QRectF(-5, -5, 5000, 10) << QSizeF(0, 0) << QRectF(-5, -5, 5000, 10);
}

void TestTouchKeyboard::geometry()
{
    QFETCH(QRectF, start);
    QFETCH(QSizeF, area);
    QFETCH(QRectF, expected);
    TouchKeyboardState s;
    s.left = start.x();
    s.top = start.y();
    s.width = start.width();
    s.height = start.height();
    s.available = area;
    clampKeyboardGeometry(s);
    QCOMPARE(QRectF(s.left, s.top, s.width, s.height), expected);
}

void TestTouchKeyboard::modeCycle()
{
    TouchKeyboardState s;
    s.available = QSizeF(1920, 1080);
    s.mode = TouchKeyboardMode::compact;
    applyKeyboardMode(s, nextKeyboardMode(s.mode));
    QCOMPARE(s.mode, TouchKeyboardMode::numericOnly);
    // Numeric mode changes the size but keeps the corner at 80,420. The bottom edge is at 850,
    // inside 1080, so no clamping shows here.
    QCOMPARE(QRectF(s.left, s.top, s.width, s.height), QRectF(80, 420, 360, 430));
    applyKeyboardMode(s, nextKeyboardMode(s.mode));
    // Docked takes the full width and sits on the bottom edge: 1080 - 340 = 740.
    QCOMPARE(QRectF(s.left, s.top, s.width, s.height), QRectF(0, 740, 1920, 340));
    applyKeyboardMode(s, nextKeyboardMode(s.mode));
    QCOMPARE(s.mode, TouchKeyboardMode::compact);
    // Compact is worked out from the area and does not return to the 980x320 defaults: 1728 is 90%
    // of 1920, left is (1920 - 1728) / 2 = 96, and 800 + 260 leaves 20 below.
    QCOMPARE(QRectF(s.left, s.top, s.width, s.height), QRectF(96, 800, 1728, 260));
}

void TestTouchKeyboard::stateFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QRectF>("geometry");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("language");
    // A null byte array stands for no file at all. stateFile() tests isNull(), so an empty but
    // existing file would be a different case.
    QTest::newRow("missing") << QByteArray() << QRectF(80, 420, 980, 320) << "compact" << "english";
    // Each value is judged separately: the unknown mode falls back to compact while the geometry
    // and language beside it are still taken.
    QTest::newRow("unknown mode, others apply")
        << QByteArray(R"({"left": 10, "top": 20, "width": 500, "height": 300, "mode": "floating", "language": "persian"})")
        << QRectF(10, 20, 500, 300) << "compact" << "persian";
    // The mode is loaded as a plain value. The size stays 980x320, so loading does not apply the
    // 360x430 that switching to numericOnly would set.
    QTest::newRow("null left keeps the default") << QByteArray(R"({"left": null, "mode": "numericOnly"})")
                                                 << QRectF(80, 420, 980, 320) << "numericOnly" << "english";
    QTest::newRow("bad json keeps the defaults") << QByteArray("{left: ") << QRectF(80, 420, 980, 320) << "compact"
                                                 << "english";
    QTest::newRow("not an object") << QByteArray("[1,2]") << QRectF(80, 420, 980, 320) << "compact" << "english";
    // Text in a number's place keeps the default width, while 1e308 is a valid number and is
    // loaded unclamped. Bringing it into range is left to clampKeyboardGeometry.
    QTest::newRow("text where a number goes") << QByteArray(R"({"width": "wide", "top": 1e308})")
                                              << QRectF(80, 1e308, 980, 320) << "compact" << "english";
}

void TestTouchKeyboard::stateFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QRectF, geometry);
    QFETCH(QString, mode);
    QFETCH(QString, language);
    QTemporaryDir dir;
    const core::AppFolder folder(dir.path());
    if (!file.isNull()) {
        QFile f(folder.filePath(touchKeyboardStateFileName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file object ends with this block, which closes and flushes it before the load below
        // reads the same path.
        f.write(file);
    }
    TouchKeyboardState s;
    loadTouchKeyboardState(s, folder);
    QCOMPARE(QRectF(s.left, s.top, s.width, s.height), geometry);
    QCOMPARE(touchKeyboardModeName(s.mode), mode);
    QCOMPARE(touchKeyboardLanguageName(s.language), language);
    // The area is set only after the loaded values are compared, since clamping would change them:
    // a top of 1e308 becomes 1080 - 320 = 760.
    s.available = QSizeF(1920, 1080);
    clampKeyboardGeometry(s); // a huge number is clamped into the area
    QVERIFY(s.top <= 1080);
}

void TestTouchKeyboard::writtenFileRoundTrips()
{
    QTemporaryDir dir;
    const core::AppFolder folder(dir.path());
    TouchKeyboardState s;
    s.left = 12.5;
    s.mode = TouchKeyboardMode::dockedFullWidth;
    s.language = TouchKeyboardLanguage::persian;
    saveTouchKeyboardState(s, folder);
    QFile f(folder.filePath(touchKeyboardStateFileName));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("{\n  \"left\": 12.5,\n  \"top\": 420.0,")); // two blanks, table order
    const auto j = core::Json::parse(bytes.toStdString());
    // Accepts three or six fractional digits, so both millisecond and microsecond stamps pass.
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?$)")
                .match(QString::fromStdString(j["updatedAt"].get<std::string>()))
                .hasMatch());
    TouchKeyboardState back;
    loadTouchKeyboardState(back, folder);
    // The area is carried over by hand, so the comparison of the whole structs below does not turn
    // on it.
    back.available = s.available;
    QCOMPARE(back, s);
    // An unwritable folder is swallowed.
    saveTouchKeyboardState(s, core::AppFolder(dir.path() + "/missing/deeper"));
}

void TestTouchKeyboard::keysTypeWithoutTakingFocus()
{
    QWidget window;
    window.resize(1280, 800);
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 30);
    auto *other = new QLineEdit(&window);
    other->setGeometry(10, 50, 200, 30);
    QString changed;
    // The overlay host is set up on the window before the keyboard is asked for.
    OverlayHost::ensure(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    showTouchKeyboard(field, {}, [&changed](const QString &t) { changed = t; }, {});
    auto &kb = TouchKeyboardOverlay::instance();
    QVERIFY(kb.window()->isVisible());
    // Expects the default geometry, so no earlier test may have saved another one.
    // headerDragAndResize does save one and is declared later.
    QCOMPARE(kb.window()->geometry(), QRect(80, 420, 980, 320));
    QTest::mouseClick(kb.window()->findKey("q"), Qt::LeftButton);
    QTest::mouseClick(kb.window()->findKey("7"), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("q7"));
    QCOMPARE(changed, QStringLiteral("q7"));
    // Clicking keys must leave the focus in the field, otherwise the user would lose the caret
    // while typing.
    QCOMPARE(QApplication::focusWidget(), field);
    kb.window()->toggleShift();
    // findKey looks keys up by their current text, so after Shift the same keys answer to "Q", "!"
    // and "()".
    QVERIFY(kb.window()->findKey("Q") && kb.window()->findKey("!") && kb.window()->findKey("()"));
    QTest::mouseClick(kb.window()->findKey("()"), Qt::LeftButton);
    QCOMPARE(field->text(), QStringLiteral("q7()"));
    // A second field that opens it takes the typing over.
    other->setFocus();
    showTouchKeyboard(other, {}, {}, {});
    QTest::mouseClick(kb.window()->findKey("!"), Qt::LeftButton); // Shift stays on until tapped again
    QCOMPARE(field->text(), QStringLiteral("q7()"));
    QCOMPARE(other->text(), QStringLiteral("!"));
    kb.minimize();
    QVERIFY(kb.restoreButton()->isVisible() && !kb.window()->isVisible());
    QTest::mouseClick(kb.restoreButton(), Qt::LeftButton);
    QVERIFY(kb.window()->isVisible());
    QVERIFY(!kb.window()->shift()); // a new start: Shift off
    // Hiding removes both the keyboard and its restore button, while minimizing swaps one for the
    // other.
    hideTouchKeyboard();
    QVERIFY(!kb.window()->isVisible() && !kb.restoreButton()->isVisible());
}

void TestTouchKeyboard::staysAboveDialogs()
{
    QWidget window;
    window.resize(1280, 800);
    window.show();
    auto *content = new QLineEdit;
    DialogHandle *dialog = showAppDialog(&window, content, {});
    content->setFocus();
    showTouchKeyboard(content, {}, {}, {});
    auto &kb = TouchKeyboardOverlay::instance();
    // Opened after the keyboard, so by plain stacking order this dialog and its barrier would
    // cover it.
    DialogHandle *second = showMessageDialog(&window, "Alarm", "x", false, true);
    // The keyboard is the last child in stacking order, above both barriers.
    QCOMPARE(window.childAt(kb.window()->geometry().center()) == nullptr, false);
    // childAt returns the deepest widget at the point, usually a key, so a descendant of the
    // keyboard window counts as well.
    QWidget *top = window.childAt(kb.window()->geometry().center());
    QVERIFY(top == kb.window() || kb.window()->isAncestorOf(top));
    second->close();
    dialog->close();
    // Waits instead of checking at once, because the dialog and its field may go away only when
    // the event loop runs.
    QTRY_VERIFY(!kb.isVisible()); // the field died with its dialog
    QVERIFY(!kb.targetField());
}

void TestTouchKeyboard::headerDragAndResize()
{
    QWidget window;
    window.resize(1280, 800);
    auto *field = new QLineEdit(&window);
    OverlayHost::ensure(&window);
    window.show();
    showTouchKeyboard(field, {}, {}, {});
    TouchKeyboardWindow *kb = TouchKeyboardOverlay::instance().window();
    auto *header = kb->findChild<QWidget *>("keyboardHeader");
    // Positions are relative to the header. The drag asks for 1000 to the right, from 80 to 1080,
    // but the keyboard is 980 wide and stops at 300.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(200, 20));
    QTest::mouseMove(header, QPoint(1200, 20)); // far past the right edge
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(1200, 20));
    QCOMPARE(kb->geometry(), QRect(1280 - 980, 420, 980, 320));
    kb->resizeBy(QPointF(-2000, -2000));
    QCOMPARE(kb->size(), QSize(320, 220)); // the smallest window
    // The drag end saved the file; a new start reads it back.
    hideTouchKeyboard();
    showTouchKeyboard(field, {}, {}, {});
    // Compares the corner only; the size left by resizeBy is not part of this check.
    QCOMPARE(kb->geometry().topLeft(), QPoint(1280 - 980, 420));
    kb->cycleMode(); // numericOnly
    kb->cycleMode(); // docked: the header no longer moves the window
    const QRect docked = kb->geometry();
    QCOMPARE(docked, QRect(0, 800 - 340, 1280, 340));
    kb->moveBy(QPointF(-100, -100));
    QCOMPARE(kb->geometry(), docked);
    window.resize(900, 600); // a smaller window clamps it again
    // QRect::right() is left + width - 1, so a value below 900 means the keyboard fits completely.
    // The resize reaches it through events, hence the wait.
    QTRY_VERIFY(kb->geometry().right() < 900);
    // Closes the cycle at compact. The backdrop test moves the keyboard with moveBy, which a
    // docked keyboard ignores.
    kb->cycleMode();
    hideTouchKeyboard();
}

namespace {
QWidget *solidArea(QWidget *window, const QRect &geometry, const QColor &colour)
{
    auto *area = new QWidget(window);
    area->setGeometry(geometry);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, colour);
    area->setPalette(pal);
    // A plain child widget paints no background by itself; without this the palette colour would
    // not show.
    area->setAutoFillBackground(true);
    return area;
}
} // namespace

// The panel is translucent over a blurred picture of what lies under it: red and blue halves
// show through its header, mixed where they meet, and follow the window when it is dragged.
void TestTouchKeyboard::backdropShowsWhatLiesBeneath()
{
    QWidget window;
    window.resize(1280, 800);
    // Both halves are created before the overlay host, so they lie beneath it in stacking order.
    solidArea(&window, QRect(0, 0, 640, 800), Qt::red);
    solidArea(&window, QRect(640, 0, 640, 800), Qt::blue);
    auto *field = new QLineEdit(&window);
    OverlayHost::ensure(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showTouchKeyboard(field, {}, {}, {});
    TouchKeyboardWindow *kb = TouchKeyboardOverlay::instance().window();
    // Moves by the difference from the current position, since an earlier test may have left the
    // keyboard elsewhere.
    kb->moveBy(QPointF(80, 420) - QPointF(kb->pos())); // 80..1060: the halves meet at 560 inside it
    QCOMPARE(kb->pos(), QPoint(80, 420));
    auto colourAt = [kb](int x) { return kb->grab().toImage().pixelColor(x, 22); }; // the header's free space
    // The margin of 20 keeps a near-even mix from counting as either colour.
    auto reddish = [](QColor c) { return c.red() > c.blue() + 20; };
    auto bluish = [](QColor c) { return c.blue() > c.red() + 20; };
    QTRY_VERIFY(reddish(colourAt(200)));
    // x is relative to the keyboard at 80: 200 is window 280 in the red, 800 is 880 in the blue,
    // and 560 is 640, the exact seam.
    const QColor left = colourAt(200), right = colourAt(800), seam = colourAt(560);
    QVERIFY(bluish(right));
    // Blurred, not cut: where the halves meet both colours mix.
    QVERIFY2(seam.red() < left.red() && seam.red() > right.red(), qPrintable(seam.name()));
    QVERIFY2(seam.blue() > left.blue() && seam.blue() < right.blue(), qPrintable(seam.name()));
    kb->moveBy(QPointF(200, 0)); // the halves now meet at 360
    // The point at 460 was window 540, red, and is now 740, blue. It can only turn bluish if the
    // backdrop was taken again after the move.
    QTRY_VERIFY(bluish(colourAt(460)));
    QVERIFY(reddish(colourAt(200)));
    hideTouchKeyboard();
}

// Supplies main() with a QApplication, which the widget tests need. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestTouchKeyboard)
#include "tst_touchkeyboard.moc"
