/*
 * Checks the theme: the palettes by base mode, loading and saving the settings file, the two
 * curved panels and the text styles. A theme comes either from the built-in palette of the mode
 * passed to ensureThemeLoaded or from localThemeDb.dll in the app folder, whose baseMode then
 * replaces that mode. The colour functions read the active mode and current theme, which are
 * shared by the whole process, so init resets both before every test. The file tests each use a
 * fresh temporary folder.
 */
#include "core/language.h"
#include "core/theme.h"
#include "support/testenv.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo::core;

class TestTheme : public QObject {
    Q_OBJECT
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed QVERIFY returns from this helper only; the failure is recorded, but the calling
        // test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when f goes out of scope, so the caller can load it
        // straight away.
        f.write(bytes);
    }
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }
    // Runs before each test function and each data row, so a theme loaded by one row cannot reach
    // the next.
    void init() { dropCurrentTheme(); setActiveBaseMode(1); }

    void palettes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("colour");
        QTest::addColumn<quint32>("argb");
        QTest::newRow("mode 1 primary") << 1 << int(ThemeColour::primaryColor) << 0xFFFFFFFFu;
        QTest::newRow("mode 2 background") << 2 << int(ThemeColour::backgroundColor) << 0xFFC4DAFFu;
        QTest::newRow("mode 3 hint") << 3 << int(ThemeColour::hintText) << 0xFF6D4C41u;
        QTest::newRow("mode 3 inactive grey 500") << 3 << int(ThemeColour::inactiveColor) << 0xFF9E9E9Eu;
        // Modes 7, 0 and 9 stand for numbers without a palette of their own.
        QTest::newRow("fallback navigation") << 7 << int(ThemeColour::navigationBackgroundColor) << 0xFF0E152Cu;
        QTest::newRow("fallback menu icon") << 0 << int(ThemeColour::menuIconColor) << 0xFF8CA7FFu;
        QTest::newRow("fallback keeps mode 1 elsewhere") << 9 << int(ThemeColour::failColor) << 0xFFFA0F0Fu;
    }
    void palettes()
    {
        QFETCH(int, mode);
        QFETCH(int, colour);
        QFETCH(quint32, argb);
        setActiveBaseMode(mode);
        QCOMPARE(themeColour(ThemeColour(colour)).rgba(), argb);
    }

    void builtInWithoutFile()
    {
        QTemporaryDir dir;
        ensureThemeLoaded(2, AppFolder(dir.path()));
        QVERIFY(currentTheme());
        QCOMPARE(currentTheme()->fontWeight, 400);
        QCOMPARE(currentTheme()->colour(ThemeColour::backgroundColor), 0xFFC4DAFFu);
        QCOMPARE(activeBaseMode(), 2);
    }
    void fileWithOnlyBaseMode()
    {
        QTemporaryDir dir;
        // The file's mode 3 wins over the 1 passed below. What the file leaves out is still
        // filled: a primary colour and the weight 400.
        writeFile(dir.filePath("localThemeDb.dll"), R"({"baseMode":3})");
        ensureThemeLoaded(1, AppFolder(dir.path()));
        QCOMPARE(activeBaseMode(), 3);
        QCOMPARE(currentTheme()->colour(ThemeColour::primaryColor), 0xFF392723u);
        QCOMPARE(currentTheme()->fontWeight, 400);
    }
    void customModeFourDoesNotRecurse()
    {
        QTemporaryDir dir;
        // Colours are stored as unsigned decimal ARGB: 4278190335 is 0xFF0000FF, opaque blue. Such
        // values exceed a signed 32-bit integer.
        writeFile(dir.filePath("localThemeDb.dll"), R"({"baseMode":4,"fontWeight":450,"hintText":4278190335})");
        ensureThemeLoaded(1, AppFolder(dir.path()));
        QCOMPARE(activeBaseMode(), 4);
        QCOMPARE(hintText().rgba(), 0xFF0000FFu);
        QCOMPARE(primaryColor().rgba(), 0xFFFFFFFFu); // missing: the default palette
        QCOMPARE(themeFontWeight(), 100);             // 450 is no weight step
    }
    void badFilesFallBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"baseMode\":");
        QTest::newRow("a list") << QByteArray("[1,2]");
        // One bad value rejects the whole file, even though its baseMode is readable.
        QTest::newRow("colour as text") << QByteArray(R"({"baseMode":2,"primaryColor":"red"})");
        QTest::newRow("colour as real") << QByteArray(R"({"primaryColor":1.5})");
    }
    void badFilesFallBack()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        writeFile(dir.filePath("localThemeDb.dll"), content);
        brelo::test::clearAppLog();
        // The rejected file leaves the built-in theme of the passed mode 2, a log line, and its
        // bytes unchanged under the added ending .bad.
        ensureThemeLoaded(2, AppFolder(dir.path()));
        QCOMPARE(activeBaseMode(), 2);
        QCOMPARE(currentTheme()->colour(ThemeColour::backgroundColor), 0xFFC4DAFFu);
        QVERIFY(brelo::test::readAppLog().contains("Load Theme Settings Exception: "));
        QFile bad(dir.filePath("localThemeDb.dll.bad"));
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), content);
    }
    void saveWritesKeysInOrder()
    {
        QTemporaryDir dir;
        setCurrentTheme(builtInThemeFor(1));
        QVERIFY(saveThemeSettings(AppFolder(dir.path())));
        QFile f(dir.filePath("localThemeDb.dll"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The key order is part of the format: sorted keys would put backgroundColor before
        // baseMode. 4294967295 is 0xFFFFFFFF, the white of mode 1.
        QVERIFY(text.startsWith(R"({"baseMode":1,"fontWeight":400,"primaryColor":4294967295,"backgroundColor":)"));
        QVERIFY(text.endsWith(R"("hintText":4288011747})"));
        dropCurrentTheme();
        ensureThemeLoaded(2, AppFolder(dir.path())); // round trip: the file wins over mode 2
        QCOMPARE(activeBaseMode(), 1);
        QCOMPARE(themeSettingsToJson(*currentTheme()).dump(), std::string(text.constData()));
    }
    // A 100 x 50 box at (10, 30): the curve bows 13 beyond the curved edge at the middle and meets the
    // box at the corners; everything else of the box is filled, nothing outside it.
    void curvedPanels_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("filled");
        QTest::newRow("top: middle of the box") << true << QPoint(60, 55) << true;
        // The box spans y 30 to 80, so the top bow peaks at 30 - 13 = 17: y 20 is inside it and y
        // 14 is beyond.
        QTest::newRow("top: inside the bow") << true << QPoint(60, 20) << true;
        QTest::newRow("top: beyond the bow") << true << QPoint(60, 14) << false;
        QTest::newRow("top: above a corner") << true << QPoint(12, 26) << false;
        QTest::newRow("top: bottom edge is straight") << true << QPoint(60, 83) << false;
        QTest::newRow("top: near a bottom corner") << true << QPoint(12, 78) << true;
        QTest::newRow("bottom: middle of the box") << false << QPoint(60, 55) << true;
        // The bottom bow reaches 80 + 13 = 93, so y 89 is filled and y 95 is not.
        QTest::newRow("bottom: inside the bow") << false << QPoint(60, 89) << true;
        QTest::newRow("bottom: beyond the bow") << false << QPoint(60, 95) << false;
        QTest::newRow("bottom: below a corner") << false << QPoint(107, 84) << false;
        QTest::newRow("bottom: top edge is straight") << false << QPoint(60, 27) << false;
        QTest::newRow("bottom: near a top corner") << false << QPoint(107, 32) << true;
    }
    void curvedPanels()
    {
        QFETCH(bool, top);
        QFETCH(QPoint, point);
        QFETCH(bool, filled);
        setActiveBaseMode(2);
        QImage image(120, 110, QImage::Format_ARGB32);
        // A new QImage has undefined pixels; without this fill the alpha 0 check for empty points
        // would mean nothing.
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            const QRectF box(10, 30, 100, 50);
            top ? curvedTopPanelPainter(painter, box) : curvedBottomPanelPainter(painter, box);
        }
        const QColor pixel = image.pixelColor(point);
        if (!filled) {
            QCOMPARE(pixel.alpha(), 0);
            return;
        }
        const QColor expected = navigationBackgroundColor();
        // The panel is drawn at about nine tenths opacity, 230 of 255. The small tolerances here
        // and below allow for rounding when colours are blended and read back.
        QVERIFY2(qAbs(pixel.alpha() - 230) <= 1, qPrintable(QString::number(pixel.alpha())));
        QVERIFY(qAbs(pixel.red() - expected.red()) <= 2 && qAbs(pixel.green() - expected.green()) <= 2
                && qAbs(pixel.blue() - expected.blue()) <= 2);
    }
    void weightsAndStyles()
    {
        setActiveBaseMode(1);
        // No theme is loaded here, since init dropped it, so the weights follow the base mode
        // alone: 100 in mode 1, 600 in mode 3.
        QCOMPARE(themeFontWeight(), 100);
        QVERIFY(largeHintTextStyle().inheritWeight);
        setActiveBaseMode(3);
        QCOMPARE(themeFontWeight(), 600);
        QCOMPARE(largeHintTextStyle().weight, 700);
        QVERIFY(!largeHintTextStyle().inheritWeight);
        QCOMPARE(boldPrimaryTextStyle().size, 14.0);
        // The language is also process-wide and init does not reset it; the test leaves it on
        // Persian.
        setCurrentLanguage(Language::English);
        QCOMPARE(themeFontFamily(), QStringLiteral("IRANSansEN"));
        setCurrentLanguage(Language::Persian);
        QCOMPARE(themeFontFamily(), QStringLiteral("IRANSans"));
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
