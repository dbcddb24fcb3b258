/*
 * Checks the contents of the smaller dialogs, the design tiles and a filtered text box through the
 * widgets a user would touch. Most dialog tests open a dialog over a shared window, find its
 * content in the handle's panel, press a button or key, and then compare what the callback
 * received with whether the handle is closed. The tiles are checked by their computed geometry and
 * by the pixels they paint. The window is rebuilt around every test function and data row.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/choicefields.h"
#include "widgets/designtiles.h"
#include "widgets/overlayhost.h"
#include "widgets/textinputdialog.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;

class TestDialogContents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init();
    void cleanup() { window_.reset(); }
    void textInputOk_data();
    void textInputOk();
    void emptyTextIsRefused_data();
    void emptyTextIsRefused();
    void submitterMessageStaysUp();
    void priceRangeKeepsTheRecordIds();
    void lineTileGeometry_data();
    void lineTileGeometry();
    void imageTileAndCopy();
    void labelledBoxFilter();

private:
    // Parent window for the dialogs. It exists only between init() and cleanup(), so a test must
    // not keep the pointer.
    std::unique_ptr<QWidget> window_;
};

// QtTest calls this before each data row as well, so a dialog left open by one row cannot affect
// the next.
void TestDialogContents::init()
{
    test::setUpTest();
    window_ = std::make_unique<QWidget>();
    window_->resize(1280, 800);
    window_->show();
}

void TestDialogContents::textInputOk_data()
{
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("okLabel");
    QTest::addColumn<QString>("result");
    // Persian and Arabic-Indic digits both arrive as ASCII digits, in password mode too; other
    // characters and the leading blank pass unchanged.
    QTest::newRow("save, persian digits normalised") << false << QString::fromUtf8("۱۲۳") << "Save" << "123";
    QTest::newRow("password says Ok") << true << "secret" << "Ok" << "secret";
    QTest::newRow("handed as typed, blanks kept") << false << QString::fromUtf8(" ۱۲ ab") << "Save" << " 12 ab";
    QTest::newRow("arabic-indic digits") << true << QString::fromUtf8("٤٥٦") << "Ok" << "456";
}

void TestDialogContents::textInputOk()
{
    QFETCH(bool, password);
    QFETCH(QString, typed);
    QFETCH(QString, okLabel);
    QFETCH(QString, result);
    TextInputOptions o;
    o.title = QStringLiteral("Admin password");
    o.password = password;
    // A marker that no row types, so a callback that never ran cannot look like a result.
    QString closedWith = QStringLiteral("unset");
    DialogHandle *h = showTextInputDialog(window_.get(), o, [&closedWith](const QString &t) { closedWith = t; });
    auto *content = h->panel()->findChild<TextInputDialog *>();
    QCOMPARE(content->okButton()->shownText(), okLabel);
    qobject_cast<QLineEdit *>(content->textBox()->editor())->setText(typed);
    // The key goes to the editor and not to the button, so this covers the Enter path through to
    // the close.
    QTest::keyClick(content->textBox()->editor(), Qt::Key_Return); // Enter = Ok
    QCOMPARE(closedWith, result);
    QVERIFY(h->isClosed());
}

void TestDialogContents::emptyTextIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Blanks alone count as empty, although blanks around real text are kept, as the table above
    // shows.
    QTest::newRow("blanks only") << "   ";
}

void TestDialogContents::emptyTextIsRefused()
{
    QFETCH(QString, text);
    TextInputOptions o;
    o.title = QStringLiteral("Text");
    o.initialText = text;
    QString closedWith = QStringLiteral("unset");
    DialogHandle *h = showTextInputDialog(window_.get(), o, [&closedWith](const QString &t) { closedWith = t; });
    auto *content = h->panel()->findChild<TextInputDialog *>();
    content->okButton()->click();
    // A refusal leaves the dialog open and shows on the button and the box, so the user can
    // correct the text or cancel.
    QVERIFY(!h->isClosed());
    QCOMPARE(content->okButton()->state(), ProgressButtonState::alarm);
    QCOMPARE(content->okButton()->shownText(), QStringLiteral("Alarm\nEnter the required field values"));
    QVERIFY(!content->textBox()->isValid());
    content->cancelButton()->click();
    // QString() equals "" in a comparison, so null and empty both pass.
    QCOMPARE(closedWith, QString()); // Cancel gives ""
}

void TestDialogContents::submitterMessageStaysUp()
{
    TextInputOptions o;
    o.title = QStringLiteral("Server name");
    o.initialText = QStringLiteral("main");
    // A QPointer turns null if the handle is destroyed, so the check below covers a deleted
    // message as well as a closed one.
    QPointer<DialogHandle> message;
    // The callback opens a second dialog while the first is still closing. Accepting must close
    // its own handle, not whichever dialog is newest, or the message would vanish unread.
    auto *content = new TextInputDialog(o, [&](const QString &) {
        message = showMessageDialog(window_.get(), "Saved", "ok", false, false);
    });
    DialogHandle *h = showAppDialog(window_.get(), content);
    content->accept();
    QVERIFY(h->isClosed());
    QVERIFY(message && !message->isClosed());
    message->close();
}

void TestDialogContents::priceRangeKeepsTheRecordIds()
{
    QStringList labels;
    QList<std::function<void(const QString &)>> callbacks;
    // Stands in for the real chooser: it records the label and id it was given and keeps the
    // callback, so the test can report a choice itself.
    PriceChooserFactory chooser = [&](const QString &label, const QString &id, std::function<void(const QString &)> cb) {
        labels << label + "=" + id;
        callbacks << cb;
        return new QLabel(label);
    };
    QStringList confirmed;
    // Declared before the call because the confirm callback reads it by reference; it is filled by
    // the time Ok is clicked.
    QPointer<DialogHandle> h;
    bool openWhenConfirmed = false;
    h = showPriceRangeDialog(window_.get(), {"atb|1002", "atb|1003"}, chooser, [&](const QString &a, const QString &b) {
        confirmed = {a, b};
        openWhenConfirmed = h && !h->isClosed();
    });
    QCOMPARE(labels, (QStringList{"First price (Larger)=atb|1002", "Second price (Smaller)=atb|1003"}));
    h->panel()->findChild<PriceRangeDialog *>()->okButton()->click();
    // Both ids come back whole and in the order given, with the part before the bar still
    // attached.
    QCOMPARE(confirmed, (QStringList{"atb|1002", "atb|1003"}));
    QVERIFY(openWhenConfirmed); // the choice first, then the close
    QVERIFY(h->isClosed());
    h = showPriceRangeDialog(window_.get(), {"a", "b"}, chooser, [&](const QString &a, const QString &b) { confirmed = {a, b}; });
    // callbacks now holds four entries, two per dialog, so last() is the second chooser of the
    // dialog just opened.
    callbacks.last()("c"); // the second chooser changed; the two are not compared
    h->panel()->findChild<PriceRangeDialog *>()->okButton()->click();
    QCOMPARE(confirmed, (QStringList{"a", "c"}));
}

void TestDialogContents::lineTileGeometry_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<QRectF>("line");
    // The line is centred across the band: (11 - 2) / 2 = 4.5. The vertical row swaps the two
    // axes.
    QTest::newRow("horizontal") << true << QRectF(0, 0, 100, 11) << QRectF(0, 4.5, 100, 2);
    QTest::newRow("vertical") << false << QRectF(0, 0, 11, 100) << QRectF(4.5, 0, 2, 100);
}

void TestDialogContents::lineTileGeometry()
{
    QFETCH(bool, horizontal);
    QFETCH(QRectF, band);
    QFETCH(QRectF, line);
    const LineGeometry g = DesignLineTile::geometryFor(2, horizontal, 100);
    QCOMPARE(g.band, band);
    QCOMPARE(g.line, line);
    DesignLineTile tile(2, 0x80FF0000u, horizontal, 100);
    // 0x80 is 128 and the next byte, 0xFF, is red.
    QCOMPARE(tile.colour(), QColor(255, 0, 0, 128)); // alpha from the high byte
    QCOMPARE(tile.size(), band.size().toSize());
}

void TestDialogContents::imageTileAndCopy()
{
    ImageTile empty(120, 80, std::nullopt);
    QImage shot = empty.grab().toImage();
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::white));
    int drawn = 0; // the image icon, 60 across, in the middle
    // A 60 px square centred in 120 × 80 covers x 30 to 89 and y 10 to 69. Some non-white pixels
    // are enough, so the test does not depend on the icon's exact shape.
    for (int y = 10; y < 70; ++y)
        for (int x = 30; x < 90; ++x)
            drawn += shot.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(drawn > 50);
    // Five pixels left of that square the tile must still be white.
    QCOMPARE(shot.pixelColor(25, 40), QColor(Qt::white));
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ImageTile filled(120, 80, red);
    // The far corner tells stretching from fitting: a square image scaled in proportion would
    // reach only 80 px across and leave this pixel uncovered.
    QCOMPARE(filled.grab().toImage().pixelColor(119, 79), QColor(Qt::red)); // stretched to fill

    CopyableText text(QStringLiteral("INV-2024-0031"));
    text.show();
    QMenu *menu = text.openCopyMenu(QPoint(3, 3));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Copy"));
    // Triggering the action directly needs no mouse position, and the clipboard is read straight
    // afterwards.
    menu->actions().first()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("INV-2024-0031"));
    menu->close();
}

void TestDialogContents::labelledBoxFilter()
{
    QStringList changes;
    QString entered;
    // The box is made without a parent here, so the test owns and deletes it.
    std::unique_ptr<TextBox> box(makeLabelledTextBox("IP", "", [&](const QString &t) { changes << t; },
                                                     [&](const QString &t) { entered = t; },
                                                     QRegularExpression("[0-9.]")));
    box->show();
    // Typed key by key, because the pattern describes one allowed character: the a is dropped and
    // the rest stays, giving 19.2.
    QTest::keyClicks(box->editor(), "1a9.2");
    QCOMPARE(box->text(), QStringLiteral("19.2"));
    QCOMPARE(changes.last(), QStringLiteral("19.2"));
    // Enter hands over the filtered text, not the keys that were typed.
    QTest::keyClick(box->editor(), Qt::Key_Return);
    QCOMPARE(entered, QStringLiteral("19.2"));
}

QTEST_MAIN(TestDialogContents)
#include "tst_dialogcontents.moc"
