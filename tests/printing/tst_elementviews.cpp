// The views of placed elements: where each kind goes and turns, lines and frames, texts with their
// line limits, fields (caption and value as plain text), bar codes read back with zxing-cpp, and
// the bar code value rules.
#include "core/helpers.h"
#include "net/sharedcalls.h"
#include "printing/elementviews.h"
#include "printing/pagerender.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using namespace brelo;
using namespace brelo::printing;
using core::WidgetType;
using test::fixtureJson;

namespace {

// Builds placed elements by hand, turns them into page items with buildDesignElementView or
// placeVariant, and checks the items by type and size, by the pixels they draw, or by reading
// their bar codes back. The helpers split the work: placed gives the common part of an element,
// textElement and fieldElement add a record parsed from JSON, and drawn paints a finished view on
// a white page. Language, locale and the log are set afresh by init before each test and data row.
// The store information cache is not, so the tests that depend on it clear it themselves.
std::shared_ptr<core::PrintDesign> design()
{
    // Created on the first call and then shared by every element in these tests. Treat it as
    // read-only: a change made in one test would show up in the later ones.
    static const auto d = std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(
        R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":100,"defaultTextFontName":"IRANSans",
            "defaultTextFontSize":10,"defaultTextFontColor":4278190080,"defaultTitleFontName":"IRANSans",
            "defaultTitleFontSize":10,"defaultTitleFontColor":4278190080})")));
    return d;
}

// Leaves the record that belongs to the kind unset. The caller must fill it in, unless it wants
// the case of an element without a record.
DesignPlacedElement placed(WidgetType kind)
{
    DesignPlacedElement e;
    e.kind = kind;
    e.design = design();
    // Derived from the paper size, 80 × 100 mm, which is about 226.77 × 283.46 points. The line
    // and text tests compare against that width.
    e.pageSize = designPageSize(*e.design);
    e.languageCode = QStringLiteral("fa");
    return e;
}

// Texts, attributes and the price difference use the same kind of record, so all three are parsed
// as a text field and stored in the member for the kind. Any kind other than atb and text ends up
// in the difference, so pass only these three.
DesignPlacedElement textElement(const QString &json, WidgetType kind = WidgetType::text)
{
    const auto d = core::printDesignFromJson(
        fixtureJson(QStringLiteral(R"({"printType":"a4Sale","textFields":[)") + json + QStringLiteral("]}")));
    DesignPlacedElement e = placed(kind);
    (kind == WidgetType::atb ? e.atb : kind == WidgetType::text ? e.text : e.difference) = d.textFields->front();
    return e;
}

// Sets value and caption directly, as the layout would have done, so that the views are tested
// without running a layout. A missing value means "none", which is not the same as an empty text.
DesignPlacedElement fieldElement(const QString &json, std::optional<QString> value, std::optional<QString> title = {})
{
    const auto d = core::printDesignFromJson(
        fixtureJson(QStringLiteral(R"({"printType":"a4Sale","fieldFields":[)") + json + QStringLiteral("]}")));
    DesignPlacedElement e = placed(WidgetType::field);
    e.field = d.fieldFields->front();
    e.field->value = std::move(value);
    e.field->title = std::move(title);
    return e;
}

ElementViewOptions options(bool hideBarcodes = false)
{
    ElementViewOptions o;
    o.hideBarcodes = hideBarcodes;
    o.direction = Qt::RightToLeft;
    return o;
}

// The view drawn alone on a white page of its own size plus a quiet margin, at 300 dpi.
QImage drawn(const PageItem &view, double margin = 10, double rotation = 0)
{
    // The margin, in points, is added on each side. It serves as the quiet zone a bar code reader
    // needs and as room for a rotated view.
    BoxItem page(view.size() + QSizeF(2 * margin, 2 * margin), QColor(Qt::white));
    // The page takes ownership of its items, but the view belongs to the caller. This wrapper
    // passes painting on and takes over the size, so destroying the page destroys only the
    // wrapper.
    struct Borrowed : PageItem {
        const PageItem &inner;
        explicit Borrowed(const PageItem &i) : inner(i) { size_ = i.size(); }
        void paint(QPainter &p) const override { inner.paint(p); }
    };
    page.add({std::make_unique<Borrowed>(view), QPointF(margin, margin), rotation});
    // The scale is pixels per point: 300 / 72 is about 4.17. The copy gives the caller an image of
    // its own, independent of the temporary render result.
    return renderPage(page, 300.0 / 72).image().copy();
}

// Finds the smallest rectangle around all dark pixels. Light edge pixels from smoothing, with a
// grey value of 128 or more, do not count. A blank image gives an empty rectangle, because uniting
// with a null QRect returns the other one.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Encodes the picture in memory, since ImageItem takes the bytes of an image file and not a
// QImage.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

class TestElementViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initProcessAppFolder();
        // Text is measured and drawn with these fonts, so they must be registered before any view
        // is built.
        test::loadShippedFonts();
    }
    void init()
    {
        core::setCurrentLanguage(core::Language::Persian);
        // The page direction is read from this locale, apart from the current language, so both
        // are set back before each test.
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
        // The test for refused bar codes searches the log and must find only entries it caused
        // itself.
        test::clearAppLog();
    }

    void positionsAndRotationsByKind()
    {
        auto line = placed(WidgetType::horizontalLine);
        line.line = core::DesignLineElement{50, 100, 1, 0xff000000, true};
        // A horizontal line spans the page, so its stored x of 50 is ignored and it starts at the
        // left edge.
        QCOMPARE(getElementPosition(line), QPointF(0, 100));
        auto vertical = placed(WidgetType::verticalLine);
        vertical.line = core::DesignLineElement{50, 100, 1, 0xff000000, false};
        // The same the other way round: a vertical line keeps its x and starts at the top.
        QCOMPARE(getElementPosition(vertical), QPointF(50, 0));
        auto text = textElement(R"({"positionX":7,"positionY":8,"rotation":90})");
        QCOMPARE(getElementPosition(text), QPointF(7, 8));
        QCOMPARE(elementRotation(text), 90.0);
        // Lines have no rotation and report 0, so callers need not check the kind first.
        QCOMPARE(elementRotation(line), 0.0);
        auto table = placed(WidgetType::table);
        table.table = core::GoodsTableDesign{};
        // A default table sits at the left edge, 33 points down.
        QCOMPARE(getElementPosition(table), QPointF(0, 33));

        // Moving follows the same rule as reading: a horizontal line takes only the new y, a
        // vertical one only the new x. The other coordinate keeps its stored value.
        setElementPosition(line, 5, 6);
        QCOMPARE(line.line->positionX, 50.0);
        QCOMPARE(line.line->positionY, 6.0);
        setElementPosition(vertical, 5, 6);
        QCOMPARE(vertical.line->positionX, 5.0);
        QCOMPARE(vertical.line->positionY, 100.0);
        setElementPosition(text, 5, 6);
        QCOMPARE(getElementPosition(text), QPointF(5, 6));
        setElementPosition(table, 5, 6);
        QCOMPARE(table.table->positionY, 6.0);
        auto empty = placed(WidgetType::image); // no record: left alone, an empty view
        // Without a record there is nothing to move. The call must do nothing, and the view built
        // next is an item of no size.
        setElementPosition(empty, 5, 6);
        QCOMPARE(buildDesignElementView(empty, options())->size(), QSizeF(0, 0));

        QVERIFY(isTextLayer(WidgetType::field) && isTextLayer(WidgetType::atb) &&
                isTextLayer(WidgetType::differencePricePercentage) && !isTextLayer(WidgetType::image));
        QVERIFY(isLineElement(WidgetType::verticalLine) && !isLineElement(WidgetType::rectangle));
    }

    // The bar starts 4.5 points below the line's y and runs across the page.
    void linesAndFrames()
    {
        auto line = placed(WidgetType::horizontalLine);
        line.line = core::DesignLineElement{50, 100, 2, 0xff000000, true};
        const PlacedItem at = placeVariant(line, Placement::plainJob, options());
        QCOMPARE(at.topLeft, QPointF(0, 100));
        const auto *bar = dynamic_cast<const LineItem *>(at.item.get());
        // The item is taller than its bar: 4.5 above, 2 for the bar and 4.5 below make 11 points.
        QCOMPARE(bar->size(), QSizeF(226.77165354330708, 11));
        QCOMPARE(bar->bar(), QRectF(0, 4.5, 226.77165354330708, 2));
        // The raised and lowered variants move the line by 2 points each way, from 100 to 98 and
        // to 102.
        QCOMPARE(placeVariant(line, Placement::lineRaised, options()).topLeft, QPointF(0, 98));
        QCOMPARE(placeVariant(line, Placement::lineLowered, options()).topLeft, QPointF(0, 102));
        auto vertical = placed(WidgetType::verticalLine);
        vertical.line = core::DesignLineElement{50, 100, 2, 0xff000000, false};
        // Raising applies to horizontal lines only; the vertical one stays where it was.
        QCOMPARE(placeVariant(vertical, Placement::lineRaised, options()).topLeft, QPointF(50, 0));

        auto rectangle = placed(WidgetType::rectangle);
        rectangle.rectangle = core::DesignRectangleElement{10, 20, 2, 0xff000000, 100, 40, 0};
        // Rectangles use their own raised and lowered placements. Only y changes: 20 becomes 18
        // here and 22 when lowered.
        const PlacedItem raised = placeVariant(rectangle, Placement::raised, options());
        QCOMPARE(raised.topLeft, QPointF(10, 18));
        QCOMPARE(raised.rotation, 0.0);
        const auto *box = dynamic_cast<const DesignRectangleBox *>(raised.item.get());
        // The box leaves 9 points on every side of the outline: 100 + 18 = 118 and 40 + 18 = 58.
        // The outline therefore starts at (9, 9).
        QCOMPARE(box->size(), QSizeF(118, 58));
        QCOMPARE(box->outline(), QRectF(9, 9, 100, 40));
        QCOMPARE(placeVariant(rectangle, Placement::lowered, options()).topLeft, QPointF(10, 22));

        // The stroke is centred on the outline: 1 point each side of it, at 300 dpi.
        const QRect ink = inkBox(drawn(*box, 0));
        const double k = 300.0 / 72;
        // The outline runs from 9 to 109 points, so with half the stroke outside it the ink
        // reaches from 8 to 110. QRect::right() is the last pixel inside, hence the + 1. The
        // tolerance of 1.5 pixels covers smoothing.
        QVERIFY2(std::abs(ink.left() - 8 * k) <= 1.5 && std::abs(ink.right() + 1 - 110 * k) <= 1.5,
                 qPrintable(QStringLiteral("%1..%2").arg(ink.left()).arg(ink.right())));
    }

    void textViews()
    {
        // Null or empty text shows "...".
        auto empty = textElement(R"({"positionX":1,"positionY":2,"text":""})");
        const auto dots = buildDesignElementView(empty, options());
        QCOMPARE(dynamic_cast<const TextItem *>(dots.get())->text(), QStringLiteral("..."));

        // Repeated until it needs more than two lines at page width; otherwise the attribute's
        // line limit below would have nothing to cut.
        const QString longText = QStringLiteral("نام کالای بسیار بلند ").repeated(12);
        auto fixed = textElement(QStringLiteral(R"({"positionX":1,"positionY":2,"text":"%1"})").arg(longText));
        const auto wrapped = buildDesignElementView(fixed, options());
        const auto *w = dynamic_cast<const TextItem *>(wrapped.get());
        // A plain text has no line limit: it wraps within the page width, and the check on
        // shownText makes sure nothing is cut off.
        QVERIFY(w->lineCount() > 2);
        QVERIFY(w->size().width() <= 226.77165354330708);
        QCOMPARE(w->shownText(), longText);

        auto atb = textElement(QStringLiteral(R"({"positionX":1,"positionY":2,"text":"%1"})").arg(longText), WidgetType::atb);
        const auto limited = buildDesignElementView(atb, options());
        // The same words as an attribute stop at two lines, so the limit depends on the kind of
        // element and not on the text.
        QCOMPARE(dynamic_cast<const TextItem *>(limited.get())->lineCount(), 2);

        // Right to left, a short second line sits at the right edge of the box.
        auto two = textElement(QStringLiteral(R"({"positionX":1,"positionY":2,"text":"%1"})").arg(longText.left(60)));
        const auto rtl = buildDesignElementView(two, options());
        QCOMPARE(dynamic_cast<const TextItem *>(rtl.get())->direction(), Qt::RightToLeft);
    }

    void fontsAndWeights_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("weight");
        // Levels 1 to 9 map to 100 times the level.
        QTest::newRow("1") << "1" << 100;
        QTest::newRow("7") << "7" << 700;
        QTest::newRow("9") << "9" << 900;
        // Levels outside 1 to 9 give 200 and are not clamped to the nearest one: 10 does not
        // become 900. Only a missing level gives the normal 400.
        QTest::newRow("0") << "0" << 200;
        QTest::newRow("10") << "10" << 200;
        QTest::newRow("none") << "null" << 400;
    }
    void fontsAndWeights()
    {
        QFETCH(QString, level);
        QFETCH(int, weight);
        // The level is inserted without quotes, so the last row turns into a JSON null.
        auto e = textElement(QStringLiteral(R"({"positionX":1,"positionY":2,"text":"x","fontWeight":%1})").arg(level));
        const auto view = buildDesignElementView(e, options());
        QCOMPARE(int(dynamic_cast<const TextItem *>(view.get())->runs().front().font.weight()), weight);
    }

    void designFontsMapToShippedFonts()
    {
        // A known family keeps its name, the "(FaNum)" form loses its suffix, and an unknown
        // family such as Tahoma falls back to IRANSans.
        QCOMPARE(printFontFamily(QStringLiteral("IRANSans")), QStringLiteral("IRANSans"));
        QCOMPARE(printFontFamily(QStringLiteral("IRANSans(FaNum)")), QStringLiteral("IRANSans"));
        QCOMPARE(printFontFamily(QStringLiteral("IRANSansEN")), QStringLiteral("IRANSansEN"));
        QCOMPARE(printFontFamily(QStringLiteral("Tahoma")), QStringLiteral("IRANSans"));
        core::setCurrentLanguage(core::Language::English);
        // Without a family the current language decides, which is why it is switched to English
        // just before. init sets Persian again for the next test.
        QCOMPARE(printFontFamily(std::nullopt), QStringLiteral("IRANSansEN"));
        // The families resolve to the shipped Vazirmatn cuts.
        QCOMPARE(QFontInfo(printFont(QStringLiteral("IRANSans"), 10, 400)).family().left(9), QStringLiteral("Vazirmatn"));
        // A size of 0 is not usable and is replaced by 12 points.
        QCOMPARE(printFont(QStringLiteral("IRANSans"), 0, 400).pointSizeF(), 12.0);
    }

    // Caption and value are one plain text: markup in a value prints as it is.
    void fieldViews()
    {
        auto f = fieldElement(R"({"fieldName":"i|description","positionX":1,"positionY":2})",
                              QStringLiteral("<b>bold</b><img src=\"/etc/passwd\">"), QStringLiteral("توضیحات"));
        const auto view = buildDesignElementView(f, options());
        const auto *field = dynamic_cast<const DesignFieldView *>(view.get());
        QVERIFY(field);
        // The view adds the colon and the space; the title in the element has neither.
        QCOMPARE(field->caption(), QStringLiteral("توضیحات: "));
        QCOMPARE(field->shownText(), QStringLiteral("توضیحات: <b>bold</b><img src=\"/etc/passwd\">"));
        // One run for the caption and one for the value, which still form a single paragraph.
        QCOMPARE(int(field->runs().size()), 2);
        QCOMPARE(field->direction(), Qt::RightToLeft);

        // removeTitle wins over a caption that is present, so only the value is shown.
        auto bare = fieldElement(R"({"fieldName":"i|docNumber","positionX":1,"positionY":2,"removeTitle":true,
                                     "textBackColor":4294901760})",
                                 QStringLiteral("42"), QStringLiteral("شماره سند"));
        const auto plain = buildDesignElementView(bare, options());
        const auto *p = dynamic_cast<const DesignFieldView *>(plain.get());
        QCOMPARE(p->text(), QStringLiteral("42"));
        // The background is stored as one ARGB number: 4294901760 is 0xFFFF0000, opaque red.
        QCOMPARE(*p->runs().back().background, QColor(255, 0, 0));
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("en")));
        // The page direction follows the application locale that was just changed, not the
        // direction passed in the options.
        QCOMPARE(pageDirection(), Qt::LeftToRight);
    }

    void fieldValueRules_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("valueType");
        QTest::addColumn<QString>("value"); // "~": none
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("shown");
        // A balance is shown without its sign, and a word tells which side it is on: negative is
        // "Debtor", positive is "Creditor", zero is "Settlement".
        QTest::newRow("debtor") << "p|accountBalance" << "s" << "-2,500" << false << "2,500  Debtor";
        // A minus after the digits counts as well, since right-to-left text can carry the sign at
        // the end.
        QTest::newRow("trailing minus") << "p|accountBalance" << "s" << "2500-" << false << "2,500  Debtor";
        QTest::newRow("creditor") << "p|accountBalanceWithThisInvoice" << "s" << "1,000" << false << "1,000  Creditor";
        // Text without digits counts as 0 and so reads as settled.
        QTest::newRow("no digits settle") << "p|accountBalance" << "s" << "abc" << false << "0  Settlement";
        // The balance fields are recognised whatever the case of the name.
        QTest::newRow("capital P too") << "P|ACCOUNTBALANCE" << "s" << "0" << false << "0  Settlement";
        // The sign and the wording change only for balance fields; elsewhere the minus stays.
        QTest::newRow("other fields as they are") << "i|payable" << "m" << "-2,500" << false << "-2,500";
        // A live print never invents a value: none prints as empty. Only the sample rows below
        // fill in something that suits the value type.
        QTest::newRow("none live is empty") << "i|payable" << "m" << "~" << false << "";
        QTest::newRow("sample number") << "i|docNumber" << "n" << "~" << true << "123";
        QTest::newRow("sample money") << "i|payable" << "m" << "~" << true << "123,456";
        QTest::newRow("sample text") << "i|description" << "s" << "~" << true << "Field Value";
        QTest::newRow("sample store without information") << "s|name" << "s" << "~" << true << "Field Value";
    }
    void fieldValueRules()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, valueType);
        QFETCH(QString, value);
        QFETCH(bool, sample);
        QFETCH(QString, shown);
        // The expected words are English, while init has set Persian.
        core::setCurrentLanguage(core::Language::English);
        // init does not clear this cache, and the last row expects the sample text for a store
        // that is not known.
        net::storeInfoCache().reset();
        core::DesignFieldElement e;
        e.fieldName = fieldName;
        e.valueType = valueType;
        // For "~" the value is left unset, which is the case that triggers the sample texts.
        if (value != QLatin1String("~"))
            e.value = value;
        QCOMPARE(fieldValueText(QStringLiteral("en"), sample, e), shown);
    }

    void sampleDatesAndStoreTexts()
    {
        core::DesignFieldElement date;
        date.fieldName = QStringLiteral("i|regDate");
        date.valueType = QStringLiteral("d");
        const core::JalaliDateTime j = core::jalaliToday();
        // The language code passed in picks the calendar. Month and day have no leading zeros, so
        // 20 March 2024 would read 1403/1/1 with "fa" and 2024/3/20 with "en".
        QCOMPARE(fieldSampleValue(QStringLiteral("fa"), date), QStringLiteral("%1/%2/%3").arg(j.year).arg(j.month).arg(j.day));
        const QDate today = QDate::currentDate();
        QCOMPARE(fieldSampleValue(QStringLiteral("en"), date),
                 QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day()));
        core::StoreInfo store = core::emptyStoreInfo();
        store.name = QStringLiteral("کافه برلو");
        net::storeInfoCache() = store;
        core::DesignFieldElement name;
        name.fieldName = QStringLiteral("s|name");
        // Once a store is known, a sample shows its real name instead of "Field Value".
        QCOMPARE(fieldSampleValue(QStringLiteral("fa"), name), QStringLiteral("کافه برلو"));
        // Clears the cache again because init does not; a later test would otherwise see this
        // store.
        net::storeInfoCache().reset();
    }

    void barcodeValueRules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value"); // "~": none
        QTest::addColumn<QString>("cleaned");
        // Persian digits become ASCII ones and the number is padded with zeros on the left to 12
        // digits, so 1234 gets eight zeros in front.
        QTest::newRow("ean persian digits") << "ean13" << QString::fromUtf8("۱۲۳۴") << "000000001234";
        QTest::newRow("ean empty") << "ean13" << "" << "000000000000";
        QTest::newRow("ean none") << "ean13" << "~" << "000000000000";
        // A longer number is cut after 24 digits, not after 13, so it remains too long for an
        // EAN-13.
        QTest::newRow("ean 30 digits") << "ean13" << "123456789012345678901234567890" << "123456789012345678901234";
        // Thirteen digits pass through unchanged, check digit included; whether it is right is
        // left to the encoder.
        QTest::newRow("ean 13 digits kept") << "ean13" << "4006381333931" << "4006381333931";
        QTest::newRow("ean sign dropped") << "ean13" << "-5" << "000000000005";
        QTest::newRow("code128 ascii") << "code128" << " AB-12 " << "AB-12";
        // One character outside ASCII discards the whole value, and the sample 123456789 takes its
        // place. The "1" in the text is not kept.
        QTest::newRow("code128 persian letter") << "code128" << QString::fromUtf8("کد1") << "123456789";
        QTest::newRow("code128 empty") << "code128" << "" << "123456789";
        QTest::newRow("qr persian digits") << "qrCode" << QString::fromUtf8(" ۱۲۳ ") << "123";
        // A QR code can hold any text, so Persian letters stay. Only digits are converted and
        // outer spaces trimmed.
        QTest::newRow("qr persian text kept") << "qrCode" << QString::fromUtf8("سلام") << QString::fromUtf8("سلام");
        QTest::newRow("qr empty") << "qrCode" << "" << "123456789";
    }
    void barcodeValueRules()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, cleaned);
        // The name must be a known type, because the optional is dereferenced without a check.
        const auto kind = *core::myBarcodeTypeFromName(type);
        QCOMPARE(sanitizeBarcodeValue(kind, value == QLatin1String("~") ? std::nullopt : std::optional(value)), cleaned);
    }

    void barcodeKinds()
    {
        // With no type given the value type decides: text gives a QR code, a number gives Code
        // 128.
        QCOMPARE(barcodeKindFor(QString(), QStringLiteral("s")), core::MyBarcodeType::qrCode);
        QCOMPARE(barcodeKindFor(QString(), QStringLiteral("n")), core::MyBarcodeType::code128);
        QCOMPARE(barcodeKindFor(QStringLiteral("ean13"), QStringLiteral("s")), core::MyBarcodeType::ean13);
        // A name that is given but unknown is an error; it does not fall back to the value type.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, barcodeKindFor(QStringLiteral("upc"), QStringLiteral("s")));
        // The result is never empty: without any digit it is "0".
        QCOMPARE(digitsOnly(QStringLiteral("  ")), QStringLiteral("0"));
        QCOMPARE(digitsOnly(QStringLiteral("a-b")), QStringLiteral("0"));
        QCOMPARE(digitsOnly(QStringLiteral("12-3")), QStringLiteral("123"));
    }

    // Persian digits in a text field: a 30 × 30 QR code of "123"; as a number, a 60 × 30 Code 128.
    void barcodeViewsReadBack()
    {
        // No size is given, so the default for the type applies: 30 × 30 points for a QR code and
        // 60 × 30 for the Code 128 below.
        auto qr = fieldElement(R"({"fieldName":"i|invoiceNumber","positionX":1,"positionY":2,"isBarcode":true})",
                               QString::fromUtf8("۱۲۳"));
        const auto qrView = buildDesignElementView(qr, options());
        const auto *q = dynamic_cast<const BarcodeItem *>(qrView.get());
        QCOMPARE(q->type(), core::MyBarcodeType::qrCode);
        QCOMPARE(q->size(), QSizeF(30, 30));
        // Decoding the drawn pixels proves that the code can be scanned, which checking the item's
        // members would not show.
        auto read = test::readBarcodes(drawn(*q));
        QCOMPARE(int(read.size()), 1);
        QCOMPARE(read[0].text, QStringLiteral("123"));

        auto number = fieldElement(R"({"fieldName":"i|invoiceNumber","positionX":1,"positionY":2,"isBarcode":true,
                                       "valueType":"n"})",
                                   QString::fromUtf8("۱۲۳"));
        const auto code = buildDesignElementView(number, options());
        QCOMPARE(dynamic_cast<const BarcodeItem *>(code.get())->type(), core::MyBarcodeType::code128);
        QCOMPARE(code->size(), QSizeF(60, 30));

        // The document number is wrapped in "$" in the code, and shown without them under it.
        auto doc = fieldElement(R"({"fieldName":"i|docNumber","positionX":1,"positionY":2,"isBarcode":true,
                                    "barcodeType":"code128","barcodeWidth":150,"barcodeHeight":40,"showBarcodeText":true})",
                                QStringLiteral("10428"));
        const auto docView = buildDesignElementView(doc, options());
        const auto *d = dynamic_cast<const BarcodeItem *>(docView.get());
        // The wrapping depends on the field name: invoiceNumber above is encoded as it is,
        // docNumber gets the "$" signs.
        QCOMPARE(d->encodedData(), QStringLiteral("$10428$"));
        QCOMPARE(d->textUnder()->text(), QStringLiteral("10428"));
        // The bars alone take 40 points, so a greater height shows that the text below adds its
        // own room.
        QVERIFY(d->size().height() > 42);
        read = test::readBarcodes(drawn(*d));
        QCOMPARE(int(read.size()), 1);
        QCOMPARE(read[0].text, QStringLiteral("$10428$"));

        auto ean = fieldElement(R"({"fieldName":"i|invoiceNumber","positionX":1,"positionY":2,"isBarcode":true,
                                    "barcodeType":"ean13","barcodeWidth":120,"barcodeHeight":40})",
                                QStringLiteral("590123412345"));
        read = test::readBarcodes(drawn(*buildDesignElementView(ean, options())));
        QCOMPARE(int(read.size()), 1);
        // Twelve digits go in and the encoder appends the check digit. The weighted sum is 17 + 3
        // × 22 = 83, and 7 more reach 90, so the code ends in 7.
        QCOMPARE(read[0].text, QStringLiteral("5901234123457"));

        // An attribute element reads as text for "goodName" and as a number otherwise.
        auto name = textElement(R"({"positionX":1,"positionY":2,"text":"Latte","atbId":"goodName","isBarcode":true})",
                                WidgetType::atb);
        // Set by hand because the helper parses the JSON as a text field; the test then does not
        // depend on that parser keeping the key.
        name.atb->atbId = QStringLiteral("goodName");
        QCOMPARE(dynamic_cast<const BarcodeItem *>(buildDesignElementView(name, options()).get())->type(),
                 core::MyBarcodeType::qrCode);
    }

    // A value the encoder refuses leaves the code out and is logged; the page still renders.
    void refusedBarcodeValueIsLeftOut()
    {
        // The last digit should be 1 for these twelve, so the check digit is wrong. The value
        // still passes the clean-up, which keeps 13 digits as they are, and it is the encoder that
        // refuses it.
        auto bad = fieldElement(R"({"fieldName":"i|invoiceNumber","positionX":1,"positionY":2,"isBarcode":true,
                                    "barcodeType":"ean13","barcodeWidth":120,"barcodeHeight":40,"showBarcodeText":true})",
                                QStringLiteral("4006381333932"));
        const auto view = buildDesignElementView(bad, options());
        const auto *b = dynamic_cast<const BarcodeItem *>(view.get());
        QVERIFY(!b->encoded());
        // The item keeps its full 120 × 40 points, so nothing else on the page depends on whether
        // the value could be encoded.
        QCOMPARE(b->size(), QSizeF(120, 40));
        // The text under the code is left out as well, although showBarcodeText is set: no dark
        // pixel is drawn.
        QVERIFY(inkBox(drawn(*b)).isEmpty());
        QVERIFY2(test::readAppLog().contains(QStringLiteral("Print Barcode Exception: ")), qPrintable(test::readAppLog()));
        // The document number in an EAN-13 cannot carry its "$": left out the same way.
        auto doc = fieldElement(R"({"fieldName":"i|docNumber","positionX":1,"positionY":2,"isBarcode":true,
                                    "barcodeType":"ean13"})",
                                QStringLiteral("12"));
        // The added "$" is not a digit and EAN-13 holds only digits. The dereferenced temporary
        // lives until the end of this statement.
        QVERIFY(!dynamic_cast<const BarcodeItem *>(buildDesignElementView(doc, options()).get())->encoded());
    }

    void hiddenBarcodesTakeNoRoom()
    {
        auto f = fieldElement(R"({"fieldName":"i|docNumber","positionX":1,"positionY":2,"isBarcode":true})",
                              QStringLiteral("1"));
        QCOMPARE(buildDesignElementView(f, options(true))->size(), QSizeF(0, 0));
        // Hiding depends on the placement too: plainJob follows the option, while plain ignores it
        // and gives the full 30 × 30 code.
        QCOMPARE(placeVariant(f, Placement::plainJob, options(true)).item->size(), QSizeF(0, 0));
        QCOMPARE(placeVariant(f, Placement::plain, options(true)).item->size(), QSizeF(30, 30));
        auto atb = textElement(R"({"positionX":1,"positionY":2,"text":"1","isBarcode":true})", WidgetType::atb);
        QCOMPARE(buildDesignElementView(atb, options(true))->size(), QSizeF(0, 0));
        // The difference is always text.
        auto difference = textElement(R"({"positionX":1,"positionY":2,"text":"7 %","isBarcode":true})",
                                      WidgetType::differencePricePercentage);
        // isBarcode has no effect on a price difference, so hiding bar codes must not remove it.
        QVERIFY(dynamic_cast<const TextItem *>(buildDesignElementView(difference, options(true)).get()));
    }

    void designFaultsFailTheView()
    {
        auto f = fieldElement(R"({"fieldName":"i|docNumber","positionX":1,"positionY":2,"isBarcode":true,
                                  "barcodeType":"upc"})",
                              QStringLiteral("1"));
        // An unknown type is a mistake in the design and throws. A value that does not fit a known
        // type is only logged and left out, as tested above.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, buildDesignElementView(f, options()));
        auto table = placed(WidgetType::table);
        table.table = core::GoodsTableDesign{};
        // A table throws even with its record set: this function does not build tables.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, buildDesignElementView(table, options()));
    }

    void imageViews()
    {
        // Twice as wide as high, and drawn below into a box four times as wide as high, so the
        // picture has to be stretched.
        QImage red(4, 2, QImage::Format_RGB32);
        red.fill(Qt::red);
        const ImageItem stretched(pngOf(red), 40, 10);
        QVERIFY(stretched.hasImage());
        const QImage picture = drawn(stretched, 0);
        QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::red));
        // A pixel next to the corner must be red as well. Had the picture kept its proportions in
        // the middle of the box, this spot would be white.
        QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::red));
        const ImageItem notAnImage(QByteArray("hello"), 80, 80);
        // Bytes that are not a picture are accepted without an error and count as no image.
        QVERIFY(!notAnImage.hasImage());
        const ImageItem none(std::nullopt, 80, 80);
        QVERIFY(!none.hasImage());
        // A missing picture still takes up its box, so the layout does not shift.
        QCOMPARE(none.size(), QSizeF(80, 80));
    }

    // A text rotated 90 degrees turns about the centre of its own box.
    void rotationIsAboutTheCentre()
    {
        auto text = textElement(R"({"positionX":1,"positionY":2,"text":"برلو برلو","fontSize":20})");
        const auto view = buildDesignElementView(text, options());
        // The same view is drawn flat and turned on pages of equal size. The margin of 40 points
        // leaves room for the upright text.
        const QRect flat = inkBox(drawn(*view, 40));
        const QRect turned = inkBox(drawn(*view, 40, 90));
        const double k = 300.0 / 72;
        // The centre of the view's box in pixels: margin plus half the size, both in points, times
        // the scale.
        const QPointF centre = (QPointF(40, 40) + QPointF(view->size().width(), view->size().height()) / 2) * k;
        // The ink is rarely centred in its box, so its offset from the box centre has to turn
        // along with it.
        const QPointF d = QRectF(flat).center() - centre;
        // Clockwise on the page (y grows downwards): (dx, dy) turns to (-dy, dx).
        const QPointF expected = centre + QPointF(-d.y(), d.x());
        // Three pixels at 300 dpi are about 0.7 points, enough for smoothing but not for a turn
        // about a corner of the box.
        QVERIFY2(std::abs(QRectF(turned).center().x() - expected.x()) <= 3 &&
                     std::abs(QRectF(turned).center().y() - expected.y()) <= 3,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(QRectF(turned).center().x()).arg(QRectF(turned).center().y())
                                .arg(expected.x()).arg(expected.y())));
        // The centre alone would not prove a quarter turn; a wide text that is now higher than
        // wide does.
        QVERIFY(turned.height() > turned.width());
    }
};

// Supplies the application object that fonts and painting need, then runs the slots. The moc
// include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestElementViews)
#include "tst_elementviews.moc"
