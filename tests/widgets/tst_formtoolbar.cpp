/*
 * Drives the form toolbar and its settings dialog through key events, as a user would, and
 * compares the commands that come out. The Page helper puts a toolbar and a text field in a shown
 * window, and each callback adds a word to one list, so a test can check which commands ran, how
 * often and in what order. The settings record is shared: tests change it directly, the toolbar
 * reads it, and the dialog writes into it live and puts it back on cancel. The capture tests build
 * the dialog alone, around a record of their own.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/dialogstate.h"
#include "widgets/flowlayout.h"
#include "widgets/formtoolbar.h"
#include "widgets/keyhookregistry.h"
#include "widgets/labelledswitch.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/toolbarsettingsdialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brelo::widgets;
using F = ToolbarSettingsModelFields;

namespace {
// A page with the toolbar and a text field, as a settings form has.
struct Page {
    // The toolbar works on this page's settings member itself: a shortcut that a test assigns
    // later takes effect at the next key press. Changes to size or compact mode need rebuild() to
    // show. Shortcuts are switched on last, once the window is exposed.
    Page()
    {
        layout = new QVBoxLayout(&window);
        toolbar = new FormToolbar(
            settings, [this] { calls << "save"; }, [this] { calls << "close"; }, [this] { calls << "refresh"; },
            [this](const ToolbarSettings &s) {
                calls << "settings";
                stored = s;
            },
            &window);
        field = new QLineEdit(&window);
        layout->addWidget(toolbar);
        layout->addWidget(field);
        window.resize(800, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        toolbar->setShortcutsActive(true);
    }
    // Key events as the system delivers them: to the window, which passes them to the focus widget.
    void press(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyPress(window.windowHandle(), Qt::Key(key), mods); }
    void release(int key, Qt::KeyboardModifiers mods = {}) { QTest::keyRelease(window.windowHandle(), Qt::Key(key), mods); }
    // Lets posted events run before the list is read, so that a command queued by a key press is
    // counted. The list is not cleared: a second call returns the earlier commands as well.
    QStringList settle()
    {
        QCoreApplication::processEvents();
        return calls;
    }

    QWidget window;
    QVBoxLayout *layout = nullptr;
    ToolbarSettings settings = brelo::core::defaultToolbarSettings();
    // A copy of the record as it was handed to the settings callback, apart from the live one, so
    // a test can tell what was reported from what is merely being edited.
    ToolbarSettings stored;
    FormToolbar *toolbar = nullptr;
    QLineEdit *field = nullptr;
    QStringList calls;
};

// Sends the key straight to a widget. The capture tests never show their dialog, so there is no
// native window or focus to route a key through as Page::press() does.
void pressOn(QWidget *w, int key, Qt::KeyboardModifiers mods = {})
{
    QTest::keyPress(w, Qt::Key(key), mods);
}
void releaseOn(QWidget *w, int key, Qt::KeyboardModifiers mods = {})
{
    QTest::keyRelease(w, Qt::Key(key), mods);
}
} // namespace

// There is no init() here: each test builds its own Page or dialog, and a test that changes
// something global, such as the language, has to set it back itself.
class TestFormToolbar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }

    void ctrlSSavesOnce()
    {
        Page page;
        page.settings.shortcut(F::shSave) = "Ctrl + S";
        // Puts a status on the line first, so that finding it idle at the end proves that the
        // command reset it.
        page.toolbar->showSaveStatus(ToolbarState::saving, "Saving");
        page.press(Qt::Key_Control, Qt::ControlModifier);
        page.press(Qt::Key_S, Qt::ControlModifier);
        page.release(Qt::Key_S, Qt::ControlModifier);
        // Ctrl is released without the modifier flag, as it no longer counts as held once it is
        // up.
        page.release(Qt::Key_Control);
        // Exactly one entry for the whole chord: neither the Ctrl press before the S nor the
        // releases after it may save again.
        QCOMPARE(page.settle(), QStringList{"save"});
        QCOMPARE(page.toolbar->status().status(), ToolbarState::idle); // commands reset the status first
    }

    void earlierFieldWinsAndF5Refreshes()
    {
        Page page;
        page.settings.shortcut(F::shRefresh) = "F5";
        page.press(Qt::Key_F5);
        page.release(Qt::Key_F5);
        QCOMPARE(page.settle(), QStringList{"refresh"});
        // Now two commands share F5. The new-object field wins, and Page has no callback for it,
        // so the list still holds the one refresh from before. The alarm that disappears from the
        // status line is the sign that a command did run.
        page.settings.shortcut(F::shNewObject) = "F5";
        page.toolbar->showSaveStatus(ToolbarState::alarm, "Failed");
        page.press(Qt::Key_F5);
        page.release(Qt::Key_F5);
        QCOMPARE(page.settle(), QStringList{"refresh"});
        QCOMPARE(page.toolbar->status().status(), ToolbarState::idle);
        QCOMPARE(page.toolbar->statusLine()->text(), QString());
    }

    void ignoredWhileOffOrDialogOpenAndNeverConsumed()
    {
        Page page;
        page.settings.shortcut(F::shSave) = "Ctrl + S";
        // Chosen to collide with typing: Shift + S is also how a capital S is entered in the
        // field.
        page.settings.shortcut(F::shClose) = "Shift + S";
        page.toolbar->setShortcutsActive(false);
        page.press(Qt::Key_Control, Qt::ControlModifier);
        page.press(Qt::Key_S, Qt::ControlModifier);
        page.release(Qt::Key_S, Qt::ControlModifier);
        page.release(Qt::Key_Control);
        QCOMPARE(page.settle(), QStringList{});
        page.toolbar->setShortcutsActive(true);
        {
            // Stands in for an open dialog. The same chord that saves further down must do nothing
            // while the guards live, and the end of the block releases them before the result is
            // read.
            DialogOpenGuard dialog;
            DialogOpenGuard second; // stacked: still off after the first closes
            page.press(Qt::Key_Control, Qt::ControlModifier);
            page.press(Qt::Key_S, Qt::ControlModifier);
            page.release(Qt::Key_S, Qt::ControlModifier);
            page.release(Qt::Key_Control);
        }
        QCOMPARE(page.settle(), QStringList{});
        // A capital letter typed in the field is typing: it reaches the field and closes nothing.
        page.field->setFocus();
        page.press(Qt::Key_Shift, Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Press, page.window.windowHandle(), Qt::Key_S, QStringLiteral("S"), Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Release, page.window.windowHandle(), Qt::Key_S, QStringLiteral("S"), Qt::ShiftModifier);
        page.release(Qt::Key_Shift);
        QCOMPARE(page.settle(), QStringList{});
        QCOMPARE(page.field->text(), QStringLiteral("S"));
        // A shortcut with Ctrl still works in the field, and the field still saw the key.
        page.press(Qt::Key_Control, Qt::ControlModifier);
        page.press(Qt::Key_S, Qt::ControlModifier);
        page.release(Qt::Key_S, Qt::ControlModifier);
        page.release(Qt::Key_Control);
        // The list has gathered everything since the page was built, so a single "save" also
        // confirms that the attempts above left nothing behind.
        QCOMPARE(page.settle(), QStringList{"save"});
    }

    void heldKeyFiresOnce()
    {
        Page page;
        page.settings.shortcut(F::shRefresh) = "F5";
        page.press(Qt::Key_F5);
        for (int i = 0; i < 5; ++i) { // the system's repeats while F5 is held
            // The last argument marks the event as an auto-repeat. Without that flag these would
            // be five new presses, and each could rightly refresh again.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(page.window.windowHandle(), &repeat);
        }
        page.release(Qt::Key_F5);
        QCOMPARE(page.settle(), QStringList{"refresh"});
    }

    void handlerRemovedWithToolbar()
    {
        // The registry is shared by the whole program, so the test compares with the count before
        // the page and doesn't assume 0.
        const int before = KeyHookRegistry::instance().handlerCount();
        {
            Page page;
            QCOMPARE(KeyHookRegistry::instance().handlerCount(), before + 1);
        }
        // A handler that stayed behind would be called for later keys after its toolbar had been
        // destroyed.
        QCOMPARE(KeyHookRegistry::instance().handlerCount(), before);
    }

    void statusTiming()
    {
        Page page;
        // A short delay keeps the test quick; the waits below are measured against these 150 ms.
        page.toolbar->status().setClearDelay(150);
        page.toolbar->showSaveStatus(ToolbarState::saved);
        QCOMPARE(page.toolbar->statusLine()->text(), QStringLiteral("Success"));
        QTRY_COMPARE_WITH_TIMEOUT(page.toolbar->statusLine()->text(), QString(), 1000);

        page.toolbar->showSaveStatus(ToolbarState::alarm, "Server refused");
        QTest::qWait(100);
        page.toolbar->showSaveStatus(ToolbarState::saved);
        QTest::qWait(90); // 190 ms after the alarm, 90 after the saved status
        // The alarm's clearing was due at 150 ms, the saved status's own at 100 + 150 = 250. At
        // 190 the text must still be there, so a new status has to cancel the timer of the one
        // before it.
        QCOMPARE(page.toolbar->statusLine()->text(), QStringLiteral("Success"));
        QTRY_COMPARE_WITH_TIMEOUT(page.toolbar->statusLine()->text(), QString(), 1000);

        page.toolbar->showSaveStatus(ToolbarState::alarm, "x");
        page.toolbar->showSaveStatus(ToolbarState::saving, "Saving...");
        // Twice the clear delay. A running save has no end known in advance, so its text stays
        // until another status replaces it, and the earlier alarm's timer must not wipe it.
        QTest::qWait(300);
        QCOMPARE(page.toolbar->statusLine()->text(), QStringLiteral("Saving..."));
        QCOMPARE(page.toolbar->status().status(), ToolbarState::saving);

        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        page.toolbar->showSaveStatus(ToolbarState::saved);
        QCOMPARE(page.toolbar->statusLine()->text(), QStringLiteral("انجام شد"));
        // The language is global and nothing resets it between these tests; later ones compare
        // English texts.
        brelo::core::setCurrentLanguage(brelo::core::Language::English);
    }

    void flowLayoutWraps_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void flowLayoutWraps()
    {
        QFETCH(bool, rightToLeft);
        QWidget holder;
        holder.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        auto *flow = new FlowLayout(&holder, 4);
        QList<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *w = new QWidget(&holder);
            w->setFixedSize(100, 30);
            flow->addWidget(w);
            items << w;
        }
        // Three items of 100 with two gaps of 4 need 308, which fits in 400, so the height is that
        // of one line.
        QCOMPARE(flow->heightForWidth(400), 30);
        // In 220 two items fit (204) but not three (308). Two lines of 30 and the gap of 4 give
        // 64.
        QCOMPARE(flow->heightForWidth(220), 64); // the third item goes to a second line
        flow->setGeometry(QRect(0, 0, 220, 64));
        QCOMPARE(items[1]->y(), 0);
        // The second line starts after the first line and the gap: 30 + 4 = 34.
        QCOMPARE(items[2]->y(), 34);
        if (rightToLeft) {
            // The first item ends at the right edge. QRect::right() is the last column inside, so
            // that is 219 and not 220.
            QCOMPARE(items[0]->geometry().right(), 219);
            QVERIFY(items[1]->x() < items[0]->x());
        } else {
            QCOMPARE(items[0]->x(), 0);
            QCOMPARE(items[1]->x(), 104);
        }
    }

    void lookFollowsRecord()
    {
        Page page;
        page.settings.isCompact = false;
        page.settings.size = 31;
        // The toolbar doesn't watch the record for changes of look; this call makes it read them.
        page.toolbar->rebuild();
        QCOMPARE(page.toolbar->saveButton()->iconSize(), QSize(31, 31));
        QCOMPARE(page.toolbar->saveButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(page.toolbar->settingsButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // A narrow page wraps the left group; Close and the settings button stay on one line.
        page.window.resize(260, 700);
        // The resize reaches the layout through the event loop, so positions read straight away
        // could be the old ones.
        QTest::qWait(20);
        QVERIFY(page.toolbar->refreshButton()->y() > page.toolbar->saveButton()->y());
        QCOMPARE(page.toolbar->settingsButton()->y(), page.toolbar->closeButton()->y());
        page.settings.isCompact = true;
        page.toolbar->rebuild();
        QCOMPARE(page.toolbar->saveButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void cancelRestoresAndSaveReports()
    {
        Page page;
        page.settings.size = 19;
        page.settings.shortcut(F::shSave) = "Ctrl + S";
        page.toolbar->openSettingsDialog();
        ToolbarSettingsDialog *dialog = page.toolbar->settingsDialog();
        QVERIFY(dialog);
        QVERIFY(dialogOpen());
        // The slider works in whole steps of a tenth: 300 stands for an icon size of 30.0, which
        // is written into the page's record at once.
        dialog->iconSlider()->setValue(300);
        QCOMPARE(page.settings.size, 30.0);
        QCOMPARE(page.toolbar->saveButton()->iconSize(), QSize(30, 30)); // live preview
        // Escape in a shortcut box cancels: the record goes back to what it was.
        auto *editor = dialog->shortcutBox(F::shEdit)->editor();
        pressOn(editor, Qt::Key_F3);
        QCOMPARE(page.settings.shortcut(F::shEdit), QStringLiteral("F3"));
        pressOn(editor, Qt::Key_Escape);
        // Lets the cancel take full effect before the record is compared with the values it had
        // when the dialog opened.
        QCoreApplication::processEvents();
        QCOMPARE(page.settings.size, 19.0);
        QCOMPARE(page.settings.shortcut(F::shEdit), QString());
        QCOMPARE(page.toolbar->saveButton()->iconSize(), QSize(19, 19));
        QTRY_VERIFY(!dialogOpen());
        // Neither the preview nor the cancel may call the settings callback; that is kept for a
        // save.
        QVERIFY(page.calls.isEmpty());

        page.toolbar->openSettingsDialog();
        dialog = page.toolbar->settingsDialog();
        dialog->setIconSize(27.46);
        // Sizes are kept to one decimal, so 27.46 becomes 27.5 in the record, on the label and in
        // the saved copy.
        QCOMPARE(page.settings.size, 27.5);
        QCOMPARE(dialog->iconSizeLabel()->text(), QStringLiteral("Icon Size:  27.5"));
        dialog->save();
        QCOMPARE(page.calls, QStringList{"settings"});
        QCOMPARE(page.stored.size, 27.5);
        QTRY_VERIFY(!dialogOpen());
    }

    void toolbarGoneWithDialogOpen()
    {
        auto page = std::make_unique<Page>();
        page->settings.size = 19;
        page->toolbar->openSettingsDialog();
        page->toolbar->settingsDialog()->setIconSize(33);
        QCOMPARE(page->settings.size, 33.0);
        // Deleting the toolbar takes it out of its parent window too, so the window won't delete
        // it a second time. The open dialog has previewed 33 in the record and must put 19 back as
        // part of this, as if it had been cancelled.
        delete page->toolbar;
        QCOMPARE(page->settings.size, 19.0);
        QTRY_VERIFY(!dialogOpen());
        QVERIFY(page->calls.isEmpty());
    }

    void capture_data()
    {
        QTest::addColumn<QList<int>>("keys"); // pressed in order, then released in reverse
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("valid");
        QTest::newRow("F3 alone") << QList<int>{Qt::Key_F3} << "F3" << "F3" << true;
        // A refused key is still displayed, but the record keeps the "Ctrl + Q" it started with
        // and the box is marked invalid.
        QTest::newRow("F6 alone refused") << QList<int>{Qt::Key_F6} << "F6" << "Ctrl + Q" << false;
        QTest::newRow("ctrl a") << QList<int>{Qt::Key_Control, Qt::Key_A} << "Ctrl + A" << "Ctrl + A" << true;
        // The text has a fixed order, with Ctrl before Alt, whatever order the keys went down in.
        QTest::newRow("alt then ctrl then k")
            << QList<int>{Qt::Key_Alt, Qt::Key_Control, Qt::Key_K} << "Ctrl + Alt + K" << "Ctrl + Alt + K" << true;
        QTest::newRow("ctrl shift f9")
            << QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_F9} << "Ctrl + Shift + F9" << "Ctrl + Shift + F9" << true;
        QTest::newRow("bare letter refused") << QList<int>{Qt::Key_S} << "S" << "Ctrl + Q" << false;
        QTest::newRow("delete key refused") << QList<int>{Qt::Key_Delete} << "Delete" << "Ctrl + Q" << false;
    }
    void capture()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(bool, valid);
        ToolbarSettings record;
        record.shortcut(F::shPrint) = "Ctrl + Q";
        int changes = 0;
        ToolbarSettingsDialog dialog(record, [&](ToolbarSettings &) { ++changes; }, [](bool) {}, 600);
        TextBox *box = dialog.shortcutBox(F::shPrint);
        QWidget *editor = box->editor();
        // The keys are sent without modifier flags, so the box has to remember from the presses
        // themselves which modifiers are down.
        for (int k : keys)
            pressOn(editor, k);
        QCOMPARE(box->text(), shown);
        QCOMPARE(record.shortcut(F::shPrint), stored);
        QCOMPARE(box->isValid(), valid);
        // Refused keys have to call the change callback as well, not just those that alter the
        // stored shortcut.
        QVERIFY(changes > 0);
        // Modifiers go up last, which is the moment when a box that tracks them could overwrite
        // its text.
        for (auto it = keys.crbegin(); it != keys.crend(); ++it)
            releaseOn(editor, *it);
        QCOMPARE(box->text(), shown); // a key came since the modifiers: the box keeps what it showed
    }

    void modifierAloneShowsPrefixThenStoredText()
    {
        ToolbarSettings record;
        record.shortcut(F::shSave) = "Ctrl + S";
        ToolbarSettingsDialog dialog(record, [](ToolbarSettings &) {}, [](bool) {}, 600);
        TextBox *box = dialog.shortcutBox(F::shSave);
        pressOn(box->editor(), Qt::Key_Control);
        QCOMPARE(box->text(), QStringLiteral("Ctrl + "));
        pressOn(box->editor(), Qt::Key_Shift);
        QCOMPARE(box->text(), QStringLiteral("Ctrl + Shift + "));
        releaseOn(box->editor(), Qt::Key_Shift);
        QCOMPARE(box->text(), QStringLiteral("Ctrl + "));
        releaseOn(box->editor(), Qt::Key_Control);
        // No key followed the modifiers, so once the last one is up the unfinished prefix gives
        // way to the stored shortcut. After a captured key, as in capture(), the box keeps what it
        // shows.
        QCOMPARE(box->text(), QStringLiteral("Ctrl + S"));
        QCOMPARE(record.shortcut(F::shSave), QStringLiteral("Ctrl + S"));
        // Tab passes on: nothing captured.
        pressOn(box->editor(), Qt::Key_Tab);
        QCOMPARE(record.shortcut(F::shSave), QStringLiteral("Ctrl + S"));
    }

    void saveChecks()
    {
        ToolbarSettings record;
        QList<bool> closes;
        ToolbarSettingsDialog dialog(record, [](ToolbarSettings &) {}, [&](bool saved) { closes << saved; }, 600);
        pressOn(dialog.shortcutBox(F::shEdit)->editor(), Qt::Key_F2);
        // Each box accepts F2, since it looks at its own key alone. The clash between the two is
        // found by save().
        pressOn(dialog.shortcutBox(F::shPrint)->editor(), Qt::Key_F2);
        dialog.save();
        QCOMPARE(dialog.errorText(), QStringLiteral("Some shortcuts are the same"));
        // isHidden() and not isVisible(): the dialog itself is never shown, so no child of it
        // would count as visible.
        QVERIFY(!dialog.errorLine()->isHidden());
        QCOMPARE(dialog.saveButton()->state(), ProgressButtonState::fail);
        QVERIFY(dialog.saveButton()->shownText().contains(QStringLiteral("Some shortcuts are the same")));
        QVERIFY(closes.isEmpty());
        pressOn(dialog.shortcutBox(F::shPrint)->editor(), Qt::Key_F7);
        dialog.save();
        // A refused key isn't stored, so by the rule in capture() the record still holds F2 twice
        // at this point. The message about the keys shows that unauthorised boxes are checked
        // before duplicates.
        QCOMPARE(dialog.errorText(), QStringLiteral("Please use authorized keys"));
        QVERIFY(closes.isEmpty());
        pressOn(dialog.shortcutBox(F::shPrint)->editor(), Qt::Key_F4);
        dialog.save();
        QCOMPARE(closes, QList<bool>{true});
        QCOMPARE(record.shortcut(F::shEdit), QStringLiteral("F2"));
        QCOMPARE(record.shortcut(F::shPrint), QStringLiteral("F4"));
        // The dialog has finished with the save above. A later save or cancel must not report
        // again, or the owner would handle one closing twice.
        dialog.save();
        dialog.cancel();
        QCOMPARE(closes, QList<bool>{true}); // once
    }

    void showLabelSwitchSetsCompact()
    {
        ToolbarSettings record;
        record.isCompact = true;
        int changes = 0;
        ToolbarSettingsDialog dialog(record, [&](ToolbarSettings &) { ++changes; }, [](bool) {}, 600);
        // The switch says "show labels" while the record says "compact", so its value is the
        // opposite of the field: compact true means switched off.
        QVERIFY(!dialog.showLabelToggle()->value());
        dialog.showLabelToggle()->toggle()->click();
        QCOMPARE(record.isCompact, false);
        // Exactly one change, so building the dialog and setting up its controls must not report
        // any.
        QCOMPARE(changes, 1);
        dialog.labelSlider()->setValue(127);
        // The label slider counts in tenths too: 127 gives 12.7.
        QCOMPARE(record.lableSize, 12.7);
    }

    void clearingABoxClearsTheShortcut()
    {
        ToolbarSettings record;
        record.shortcut(F::shSave) = "Ctrl + S";
        ToolbarSettingsDialog dialog(record, [](ToolbarSettings &) {}, [](bool) {}, 600);
        dialog.shortcutBox(F::shSave)->clearText();
        QCOMPARE(record.shortcut(F::shSave), QString());
        // An empty box means "no shortcut" and is valid. Unlike a refused key, which leaves the
        // old shortcut in place, clearing really removes it from the record.
        QVERIFY(dialog.shortcutBox(F::shSave)->isValid());
    }
};

QTEST_MAIN(TestFormToolbar)
#include "tst_formtoolbar.moc"
