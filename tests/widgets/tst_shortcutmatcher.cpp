/*
 * Checks how key events become toolbar commands and how the shortcut texts are made, validated and
 * stored. Key presses and releases go one by one into a ShortcutMatcher, which remembers the
 * modifiers held and compares the resulting text, such as "Ctrl + S", with the texts in
 * ToolbarSettings. The other slots test the pieces around it: key labels, allowed texts, duplicate
 * checks, rounding to one decimal and access to a setting by its field. The suite runs in English
 * because error messages are compared as text.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/shortcutmatcher.h"
#include "widgets/shortcuttext.h"

#include <QTest>

using namespace brelo::widgets;
using F = ToolbarSettingsModelFields;

namespace {
// "+Control" press, "-Control" release, "+S" etc.; "!" before a step: a text field has the focus.
QList<ShortcutKeyEvent> parseSteps(const QStringList &steps)
{
    // A name that is not in this table gives key 0 without any error, so a new step name has to be
    // added here first.
    static const QHash<QString, int> keys{{"Control", Qt::Key_Control}, {"Shift", Qt::Key_Shift},
                                          {"Alt", Qt::Key_Alt},         {"S", Qt::Key_S},
                                          {"A", Qt::Key_A},             {"F5", Qt::Key_F5},
                                          {"F2", Qt::Key_F2},           {"Exclam", Qt::Key_Exclam},
                                          {"Escape", Qt::Key_Escape},   {"Unknown", Qt::Key_unknown}};
    QList<ShortcutKeyEvent> out;
    for (QString s : steps) {
        ShortcutKeyEvent e;
        // The mark covers just its own step and must be repeated on each one. It is cut off first
        // so that the sign is again the first character.
        if (s.startsWith('!')) {
            e.textInputFocused = true;
            s = s.mid(1);
        }
        // Anything but "+" in front counts as a release.
        e.press = s.startsWith('+');
        e.key = keys.value(s.mid(1));
        out << e;
    }
    return out;
}
} // namespace

class TestShortcutMatcher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }

    void sequences_data()
    {
        QTest::addColumn<QStringList>("assigned"); // "field=text"
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("matches");  // field names in order of matching
        QTest::newRow("ctrl s once") << QStringList{"shSave=Ctrl + S"}
                                     << QStringList{"+Control", "+S", "-S", "-Control"} << QStringList{"shSave"};
        QTest::newRow("f5 refresh") << QStringList{"shRefresh=F5"} << QStringList{"+F5", "-F5"}
                                    << QStringList{"shRefresh"};
        // Both fields hold F5, and the order of the fields decides, not the order of assignment:
        // shNewObject comes first in toolbarShortcutFields and wins although it is assigned second
        // here.
        QTest::newRow("earlier field wins") << QStringList{"shRefresh=F5", "shNewObject=F5"}
                                            << QStringList{"+F5", "-F5"} << QStringList{"shNewObject"};
        // This field can hold a shortcut like the others, but the matcher passes over it.
        QTest::newRow("toolbar settings never matches") << QStringList{"shToolbarSettings=F2"}
                                                        << QStringList{"+F2"} << QStringList{};
        // Control is up again when S goes down, so the text is "S" and not "Ctrl + S".
        QTest::newRow("released S without ctrl") << QStringList{"shSave=Ctrl + S"}
                                                 << QStringList{"+Control", "-Control", "+S", "-S"} << QStringList{};
        // Modifiers must match exactly: with Shift also held, "Ctrl + S" does not fire.
        QTest::newRow("ctrl shift s") << QStringList{"shSave=Ctrl + S", "shClose=Ctrl + Shift + S"}
                                      << QStringList{"+Control", "+Shift", "+S"} << QStringList{"shClose"};
        // With Shift held, the 1 key arrives as an exclamation mark. The label has to be turned
        // back to "1" or the assigned text could not match.
        QTest::newRow("shift digit labelled by its key") << QStringList{"shPrint=Shift + 1"}
                                                         << QStringList{"+Shift", "+Exclam"} << QStringList{"shPrint"};
        // With a text field focused, Shift and a letter is ordinary typing. The next row sends the
        // same keys without the focus and does match.
        QTest::newRow("capital letter typed in a field is not a shortcut")
            << QStringList{"shSave=Shift + S"} << QStringList{"!+Shift", "!+S", "!-S", "!-Shift"} << QStringList{};
        QTest::newRow("shift s outside a field") << QStringList{"shSave=Shift + S"}
                                                 << QStringList{"+Shift", "+S"} << QStringList{"shSave"};
        // Control keeps a shortcut alive inside a text field, and so does a function key in the
        // next row.
        QTest::newRow("ctrl s inside a field") << QStringList{"shSave=Ctrl + S"}
                                               << QStringList{"!+Control", "!+S"} << QStringList{"shSave"};
        QTest::newRow("f5 inside a field") << QStringList{"shRefresh=F5"} << QStringList{"!+F5"}
                                           << QStringList{"shRefresh"};
        // An unnamed key has an empty label and an unassigned field has an empty text; the two are
        // equal as strings but must not count as a match.
        QTest::newRow("unnamed key never matches the empty fields")
            << QStringList{} << QStringList{"+Unknown", "-Unknown"} << QStringList{};
    }
    void sequences()
    {
        QFETCH(QStringList, assigned);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, matches);
        ToolbarSettings s;
        // Each entry is split at its first "=": the left part names the field and the whole rest
        // is the shortcut text.
        for (const QString &a : assigned) {
            const QString name = a.section('=', 0, 0);
            // The field is found by its key name. A misspelt name in a row matches no field and
            // leaves nothing assigned, which shows up as a missing match.
            for (F f : toolbarShortcutFields())
                if (QLatin1String(toolbarFieldKey(f)) == name)
                    toolbarShortcut(s, f) = a.section('=', 1);
        }
        // One matcher serves all the steps of a row, since it carries the held modifiers from one
        // event to the next.
        ShortcutMatcher m;
        QStringList got;
        // The last argument switches matching on. An event without a match returns an empty
        // optional and adds nothing to the list.
        for (const ShortcutKeyEvent &e : parseSteps(steps))
            if (auto match = m.handle(e, s, true))
                got << toolbarFieldKey(match->field);
        QCOMPARE(got, matches);
    }

    // A modifier released while matching is off (a dialog is open) is not taken as held afterwards.
    void modifiersTrackedWhileOff()
    {
        ToolbarSettings s;
        toolbarShortcut(s, F::shSave) = "Ctrl + S";
        // The bare "S" is the probe: if Control were still taken as held, the S press below would
        // give shSave instead of shClose.
        toolbarShortcut(s, F::shClose) = "S";
        ShortcutMatcher m;
        const auto steps = parseSteps({"+Control", "-Control"});
        QVERIFY(!m.handle(steps[0], s, true));
        // This release arrives while matching is off. It must give no match, yet still clear
        // Control.
        QVERIFY(!m.handle(steps[1], s, false));
        const auto match = m.handle(parseSteps({"+S"})[0], s, true);
        QVERIFY(match);
        QCOMPARE(match->field, F::shClose);
        // The same press that has just matched gives nothing once matching is off.
        QVERIFY(!m.handle(parseSteps({"+S"})[0], s, false));
    }

    void commands_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("command");
        QTest::newRow("save") << int(F::shSave) << int(ToolbarCommand::Save);
        QTest::newRow("close") << int(F::shClose) << int(ToolbarCommand::Close);
        QTest::newRow("refresh") << int(F::shRefresh) << int(ToolbarCommand::Refresh);
        // These fields share one command, and each is its own row, named by its key, so a failure
        // tells which field it was.
        for (F f : {F::shNewObject, F::shEdit, F::shDelete, F::shSaveAndPrint, F::shCancel, F::shPrint,
                    F::shFinalize, F::shSearch})
            QTest::newRow(toolbarFieldKey(f)) << int(f) << int(ToolbarCommand::ResetStatus);
        for (F f : {F::shFormSettings, F::shSidePanel, F::shViewMode, F::shFullscreen})
            QTest::newRow(toolbarFieldKey(f)) << int(f) << int(ToolbarCommand::Nothing);
    }
    void commands()
    {
        QFETCH(int, field);
        QFETCH(int, command);
        QCOMPARE(int(ShortcutMatcher::commandOf(F(field))), command);
    }

    void labels_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("label");
        QTest::newRow("letter") << int(Qt::Key_S) << 0 << "S";
        QTest::newRow("digit") << int(Qt::Key_1) << 0 << "1";
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << "F1";
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "F12";
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "Escape";
        // Return and Enter are two key codes in Qt but share one label, so a shortcut set with one
        // also fits the other.
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << "Enter";
        QTest::newRow("enter") << int(Qt::Key_Enter) << 0 << "Enter";
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << "Delete";
        QTest::newRow("insert") << int(Qt::Key_Insert) << 0 << "Insert";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "Backspace";
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << "Page Up";
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << "Arrow Up";
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << "Space";
        QTest::newRow("tab") << int(Qt::Key_Tab) << 0 << "Tab";
        QTest::newRow("shift 1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "1";
        // As with the digit above, the shifted symbol goes back to the one the key gives without
        // Shift: "_" becomes "-".
        QTest::newRow("shift minus") << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << "-";
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << ",";
        // The key code is the same as for the digit row; the keypad modifier alone makes the label
        // "Numpad 1" instead of "1".
        QTest::newRow("keypad 1") << int(Qt::Key_1) << int(Qt::KeypadModifier) << "Numpad 1";
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << "Numpad Add";
        QTest::newRow("control") << int(Qt::Key_Control) << 0 << "Control";
        // A key without a name gives an empty label, the case that the last row of sequences
        // guards against.
        QTest::newRow("unknown") << int(Qt::Key_unknown) << 0 << "";
    }
    void labels()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, label);
        QCOMPARE(shortcutKeyLabel(key, Qt::KeyboardModifiers(modifiers)), label);
    }

    void allowed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        // Empty means that no shortcut is assigned, and this must stay valid.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("F3") << "F3" << true;
        QTest::newRow("F5") << "F5" << true;
        // Not every function key may stand alone: F5 may, F6 may not. With a prefix the limit is
        // wider, as "Ctrl + Shift + F9" below is accepted.
        QTest::newRow("F6") << "F6" << false;
        // A letter needs a modifier in front; "Shift + S" below is enough.
        QTest::newRow("bare letter") << "S" << false;
        QTest::newRow("ctrl letter") << "Ctrl + A" << true;
        QTest::newRow("ctrl alt") << "Ctrl + Alt + K" << true;
        QTest::newRow("ctrl shift f9") << "Ctrl + Shift + F9" << true;
        QTest::newRow("shift letter") << "Shift + S" << true;
        // A modifier prefix with no key after it is refused, however many prefixes there are.
        QTest::newRow("prefix only") << "Ctrl + " << false;
        QTest::newRow("prefixes only") << "Ctrl + Shift + " << false;
        QTest::newRow("escape") << "Escape" << false;
    }
    void allowed()
    {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QCOMPARE(isAllowedShortcut(text), allowed);
    }

    void saveValidation_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("error");
        QTest::newRow("two F2") << QStringList{"F2", "", "F2"} << "Some shortcuts are the same";
        // Empty boxes are left out of the duplicate check, since several actions may have no
        // shortcut.
        QTest::newRow("two empty") << QStringList{"", "", "F2"} << "";
        // This row breaks both rules, F6 being refused and F2 used twice. The invalid key is the
        // one reported, so that check comes first.
        QTest::newRow("an invalid box") << QStringList{"F6", "F2", "F2"} << "Please use authorized keys";
        QTest::newRow("all differ") << QStringList{"F1", "Ctrl + S", "Alt + S"} << "";
    }
    void saveValidation()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, error);
        // An empty result means that the texts can be saved.
        QCOMPARE(validateShortcuts(texts), error);
    }

    void oneDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::addColumn<QString>("text");
        // 27.46 * 10 is 274.6, which rounds to 275 and gives 27.5.
        QTest::newRow("27.46") << 27.46 << 27.5 << "27.5";
        QTest::newRow("19") << 19.0 << 19.0 << "19";
        // 6.04 rounds to 6.0, and the text then drops the ".0" and reads "6".
        QTest::newRow("6.04") << 6.04 << 6.0 << "6";
        QTest::newRow("38.95") << 38.96 << 39.0 << "39";
    }
    void oneDecimal()
    {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QFETCH(QString, text);
        // The second argument is the fallback for a value that is not a number. These rows do not
        // use the 19, while the NaN check below gets its 11 back.
        QCOMPARE(roundOneDecimal(value, 19), rounded);
        // The text is made from the unrounded value, so oneDecimalText has to do its own rounding.
        QCOMPARE(oneDecimalText(value), text);
        QCOMPARE(roundOneDecimal(qQNaN(), 11), 11.0);
    }

    void fieldsReachTheirMembers()
    {
        ToolbarSettings s;
        // toolbarShortcut gives a reference to write through, and shortcut() reads the value back
        // by the same field. The three texts differ, so a field tied to the wrong member is
        // noticed.
        toolbarShortcut(s, F::shNewObject) = "F1";
        toolbarShortcut(s, F::shSave) = "Ctrl + S";
        toolbarShortcut(s, F::shToolbarSettings) = "F2";
        QCOMPARE(s.shortcut(F::shNewObject), QStringLiteral("F1"));
        QCOMPARE(s.shortcut(F::shSave), QStringLiteral("Ctrl + S"));
        QCOMPARE(s.shortcut(F::shToolbarSettings), QStringLiteral("F2"));
        // The ends of the list are fixed because its order decides which field wins when two hold
        // the same shortcut.
        QCOMPARE(QLatin1String(toolbarFieldKey(toolbarShortcutFields().front())), QLatin1String("shNewObject"));
        QCOMPARE(QLatin1String(toolbarFieldKey(toolbarShortcutFields().back())), QLatin1String("shToolbarSettings"));
        // size belongs to the same enum but has no shortcut text to refer to, so the call must
        // throw instead of returning a reference to some other member.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, toolbarShortcut(s, F::size));
    }
};

QTEST_GUILESS_MAIN(TestShortcutMatcher)
#include "tst_shortcutmatcher.moc"
