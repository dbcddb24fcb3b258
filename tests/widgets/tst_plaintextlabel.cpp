// The kit's label for server and message texts: never markup, on the screen's reading side, and
// wrapped lines that stay inside it (QLabel's own drawing of wrapped Persian text cuts a line's
// last word).
#include "core/language.h"
#include "core/servertexts.h"
#include "core/theme.h"
#include "support/inkbounds.h"
#include "support/testenv.h"
#include "widgets/widgetstyle.h"

#include <QPushButton>
#include <QtTest>

using namespace brelo;
using namespace brelo::widgets;

class TestPlainTextLabel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::theme);
        core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts")); // when installed
    }
    void init() { test::setUpTest(); }

    // Drawn at every width from 200 to 500, a wrapped text leaves no ink in the label's side
    // margins: nothing of it is drawn outside the room it was laid out for.
    void wrappedLinesStayInside_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("text");
        QTest::newRow("lock-out, Persian") << true << core::loginLockoutMessage(600, core::Language::Persian);
        QTest::newRow("Persian with a Latin name")
            << true << QStringLiteral("صندوق Kiosk 1 قبلا به دستگاه دیگری اختصاص داده شده است؛ صندوق دیگری را انتخاب کنید.");
        QTest::newRow("lock-out, English") << false << core::loginLockoutMessage(600, core::Language::English);
    }
    void wrappedLinesStayInside()
    {
        QFETCH(bool, persian);
        QFETCH(QString, text);
        core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
        QWidget window;
        window.setLayoutDirection(uiDirection());
        QLabel *label = plainLabel(text, core::primaryTextStyle(), &window);
        const int margin = 40;
        label->setContentsMargins(margin, 0, margin, 0);
        window.resize(700, 300);
        window.show();
        QStringList outside;
        for (int room = 200; room <= 500; room += 7) {
            const int width = room + 2 * margin;
            label->setGeometry(0, 0, width, label->heightForWidth(width));
            const QRect ink = test::inkBounds(label);
            QVERIFY(!ink.isEmpty());
            if (ink.left() < margin || ink.right() >= width - margin || ink.bottom() >= label->height())
                outside << QStringLiteral("%1: %2..%3").arg(room).arg(ink.left() - margin).arg(ink.right() - margin);
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
    }

    // Leading means the screen's reading side, whichever way the text itself runs.
    void leadingFollowsTheScreen_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrapped");
        QTest::addColumn<bool>("atRight");
        QTest::newRow("Latin name on a Persian screen") << true << "Brelo-Server-2" << false << true;
        QTest::newRow("Latin name on a Persian screen, wrapped") << true << "Brelo-Server-2" << true << true;
        QTest::newRow("Persian name on an English screen") << false << QString::fromUtf8("کافه برلو") << false << false;
        QTest::newRow("Persian name on a Persian screen") << true << QString::fromUtf8("کافه برلو") << true << true;
    }
    void leadingFollowsTheScreen()
    {
        QFETCH(bool, persian);
        QFETCH(QString, text);
        QFETCH(bool, wrapped);
        QFETCH(bool, atRight);
        core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
        QWidget window;
        window.setLayoutDirection(uiDirection());
        QLabel *label = plainLabel(text, core::primaryTextStyle(), &window, wrapped);
        label->setGeometry(0, 0, 400, 40);
        window.resize(420, 60);
        window.show();
        const QRect ink = test::inkBounds(label);
        QVERIFY(!ink.isEmpty());
        if (atRight)
            QVERIFY2(ink.left() > 200 && ink.right() >= 390, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
        else
            QVERIFY2(ink.right() < 200 && ink.left() <= 10, qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    }

    // A server name that looks like markup is shown as it is, tags and all.
    void markupIsShownLiterally()
    {
        QWidget window;
        QLabel *tagged = plainLabel(QStringLiteral("<b>x</b>"), core::primaryTextStyle(), &window, false);
        QLabel *bare = plainLabel(QStringLiteral("x"), core::primaryTextStyle(), &window, false);
        tagged->setGeometry(0, 0, 200, 30);
        bare->setGeometry(0, 40, 200, 30);
        window.resize(220, 80);
        window.show();
        QCOMPARE(tagged->textFormat(), Qt::PlainText);
        QCOMPARE(tagged->text(), QStringLiteral("<b>x</b>"));
        QVERIFY(test::inkBounds(tagged).width() > 3 * test::inkBounds(bare).width());
    }

    // A wrapped label asks for the height its lines take, so a layout grows it rather than cut
    // its last line.
    void wrappedLabelAsksForItsLines()
    {
        core::setCurrentLanguage(core::Language::Persian);
        QLabel *label = plainLabel(core::loginLockoutMessage(600), core::primaryTextStyle());
        std::unique_ptr<QLabel> owner(label);
        const int oneLine = label->heightForWidth(5000);
        QVERIFY(oneLine > 0);
        QVERIFY(label->heightForWidth(150) >= 3 * oneLine);
        QVERIFY(label->sizeHint().height() >= label->heightForWidth(label->sizeHint().width()));
    }

    // Server texts keep the digits they were written with; the kiosk's own numbers take the
    // language's family.
    void serverTextsKeepTheirDigits()
    {
        core::setCurrentLanguage(core::Language::Persian);
        QWidget window;
        QLabel *name = plainLabel(QStringLiteral("Kiosk 1"), core::primaryTextStyle(), &window);
        QLabel *own = plainLabel(QStringLiteral("1,500"), core::primaryTextStyle(), &window);
        keepOwnDigits(name);
        window.show();
        QCOMPARE(name->font().family(), core::ownDigitsFontFamily());
        QCOMPARE(own->font().family(), core::themeFontFamily());
        keepOwnDigits(name); // once is enough
        QCOMPARE(name->styleSheet().count(core::ownDigitsFontFamily()), 1);
    }

    // The same look whatever the pointer or the focus does.
    void sameInAllStatesHoldsUnderPress()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Yes"), &window);
        button->setStyleSheet(sameInAllStates(QStringLiteral("QPushButton"),
                                              QStringLiteral("background:#0255dc;color:white;border-radius:8px;")));
        button->setGeometry(0, 0, 120, 40);
        window.show();
        const QImage normal = button->grab().toImage();
        button->setDown(true);
        QCOMPARE(button->grab().toImage(), normal);
        button->setDown(false);
        button->setEnabled(false);
        QCOMPARE(button->grab().toImage(), normal);
    }
};

QTEST_MAIN(TestPlainTextLabel)
#include "tst_plaintextlabel.moc"
