/*
 * Turns placed design elements into page items that paint themselves with QPainter, and tells
 * where each element sits and how far it is turned. placeVariant chooses an offset and a barcode
 * setting, placeDesignElement joins position, rotation and view, and buildDesignElementView picks
 * the item by the element's kind. The barcode, image, line and rectangle items work out their
 * sizes when constructed, so their paint methods only draw what is already held, from an origin at
 * 0,0. Fonts, sizes and colours that an element leaves unset come from the design's defaults.
 */
#include "printing/elementviews.h"

#include "core/applog.h"
#include "core/helpers.h"
#include "core/language.h"
#include "core/modelread.h"
#include "core/theme.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace brelo::printing {

namespace {

const double degreesToRadians = 0.017453292519943295;

// Shared by fields and texts. The value is cleaned for the barcode type first, and the dollar
// signs are added afterwards, so they go into the encoded data but not into the text under the
// bars: 1042 is encoded as $1042$ and shown as 1042.
PageItemPtr barcodeView(core::MyBarcodeType type, const std::optional<QString> &value, bool wrapInDollars,
                        std::optional<qint64> barcodeWidth, std::optional<qint64> barcodeHeight,
                        std::optional<bool> showBarcodeText, double textSize, Qt::LayoutDirection direction)
{
    const QString shown = sanitizeBarcodeValue(type, value);
    const QString data = wrapInDollars ? QLatin1Char('$') + shown + QLatin1Char('$') : shown;
    const double height = double(barcodeHeight.value_or(30));
    // A QR code is square with the height as its side, so its barcodeWidth is ignored; it also
    // never gets a text line. Unset sizes fall back to 30 high and 60 wide.
    const double width = type == core::MyBarcodeType::qrCode ? height : double(barcodeWidth.value_or(60));
    const bool withText = type != core::MyBarcodeType::qrCode && showBarcodeText.value_or(false);
    return std::make_unique<BarcodeItem>(type, data, shown, width, height, withText, textSize, direction);
}

PageItemPtr fieldBarcode(const core::DesignFieldElement &f, Qt::LayoutDirection direction)
{
    const auto type = barcodeKindFor(f.barcodeType.value_or(QString()), f.valueType);
    // Only the document number is wrapped in dollar signs, and the name must match exactly, letter
    // case included.
    return barcodeView(type, f.value, f.fieldName == QLatin1String("i|docNumber"), f.barcodeWidth, f.barcodeHeight,
                       f.showBarcodeText, f.barcodeTextFontSize, direction);
}

PageItemPtr textBarcode(const core::DesignTextElement &t, Qt::LayoutDirection direction)
{
    const auto type = barcodeKindFor(t.barcodeType.value_or(QString()), barcodeValueKind(t));
    return barcodeView(type, t.text, false, t.barcodeWidth, t.barcodeHeight, t.showBarcodeText, t.barcodeTextFontSize,
                       direction);
}

// Everything scales with the box. For the 60 by 60 box ImageItem passes, the pen is 5 wide, the
// frame is 48 by 36 and the sun has a radius of 4.5.
void drawPictureMark(QPainter &painter, const QRectF &box)
{
    // A framed landscape: a sun and two hills, in grey.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x9e, 0x9e, 0x9e), box.height() / 12);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF frame = box.adjusted(box.width() * 0.1, box.height() * 0.2, -box.width() * 0.1, -box.height() * 0.2);
    painter.drawRoundedRect(frame, frame.height() / 10, frame.height() / 10);
    painter.setBrush(QColor(0x9e, 0x9e, 0x9e));
    const double r = frame.height() / 8;
    painter.drawEllipse(QPointF(frame.left() + frame.width() * 0.3, frame.top() + frame.height() * 0.3), r, r);
    QPainterPath hills;
    hills.moveTo(frame.left(), frame.bottom());
    hills.lineTo(frame.left() + frame.width() * 0.35, frame.top() + frame.height() * 0.5);
    hills.lineTo(frame.left() + frame.width() * 0.55, frame.top() + frame.height() * 0.7);
    hills.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.4);
    hills.lineTo(frame.right(), frame.bottom());
    hills.closeSubpath();
    painter.drawPath(hills);
    painter.restore();
}

} // namespace

Qt::LayoutDirection pageDirection()
{
    return core::appLocale().language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight;
}

// Levels 1 to 9 become weights 100 to 900, so 7 gives 700. No level means the normal 400, while a
// level out of range, such as 0 or 12, gives 200.
int fontWeightFromLevel(std::optional<qint64> level)
{
    if (!level)
        return 400;
    return *level >= 1 && *level <= 9 ? int(*level) * 100 : 200;
}

QString printFontFamily(const std::optional<QString> &designFontName)
{
    const QString name = designFontName.value_or(QString());
    // Must be tested before the shorter name below, which is a prefix of this one and would
    // otherwise catch it. Only the beginning counts, so a style suffix after the family name does
    // no harm.
    if (name.startsWith(QLatin1String("IRANSansEN"), Qt::CaseInsensitive))
        return QStringLiteral("IRANSansEN");
    if (name.startsWith(QLatin1String("IRANSans"), Qt::CaseInsensitive))
        return QStringLiteral("IRANSans");
    return core::themeFontFamily();
}

QFont printFont(const std::optional<QString> &designFontName, double size, int weight)
{
    QFont font(printFontFamily(designFontName));
    // A size that is zero, negative, NaN or infinite becomes 12 points, because Qt does not accept
    // a point size of 0 or less.
    font.setPointSizeF(size > 0 && std::isfinite(size) ? size : 12.0);
    // Qt takes weights from 1 to 1000; the clamp keeps other numbers from reaching it.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    // Advances at design size, not snapped to whole points: the page is drawn magnified.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Only the low 32 bits count, so a colour stored as a signed or an unsigned number reads the same:
// 4278190080 and -16777216 are both opaque black.
QColor argbColour(qint64 argb) { return QColor::fromRgba(QRgb(quint32(quint64(argb) & 0xffffffffu))); }

// Lines and the table are placed on one axis only: a horizontal line and the table start at x 0, a
// vertical line at y 0. An element without the record of its kind sits at the origin.
QPointF getElementPosition(const DesignPlacedElement &e)
{
    using K = core::WidgetType;
    switch (e.kind) {
    case K::image:
        return e.image ? QPointF(e.image->positionX, e.image->positionY) : QPointF();
    case K::horizontalLine:
        return e.line ? QPointF(0, e.line->positionY) : QPointF();
    case K::verticalLine:
        return e.line ? QPointF(e.line->positionX, 0) : QPointF();
    case K::rectangle:
        return e.rectangle ? QPointF(e.rectangle->positionX, e.rectangle->positionY) : QPointF();
    case K::field:
        return e.field ? QPointF(e.field->positionX, e.field->positionY) : QPointF();
    case K::text:
        return e.text ? QPointF(e.text->positionX, e.text->positionY) : QPointF();
    case K::atb:
        return e.atb ? QPointF(e.atb->positionX, e.atb->positionY) : QPointF();
    case K::differencePricePercentage:
        return e.difference ? QPointF(e.difference->positionX, e.difference->positionY) : QPointF();
    case K::table:
        return e.table ? QPointF(0, e.table->positionY) : QPointF();
    }
    return {};
}

// The counterpart of getElementPosition; the two must treat each kind alike. The coordinate a line
// or the table does not use is dropped, and an element without its record is left unchanged.
void setElementPosition(DesignPlacedElement &e, double x, double y)
{
    using K = core::WidgetType;
    // Generic because the records are of different types that share only the names of their
    // position members.
    auto both = [&](auto &record) {
        if (record) {
            record->positionX = x;
            record->positionY = y;
        }
    };
    switch (e.kind) {
    case K::image: both(e.image); break;
    case K::rectangle: both(e.rectangle); break;
    case K::field: both(e.field); break;
    case K::text: both(e.text); break;
    case K::atb: both(e.atb); break;
    case K::differencePricePercentage: both(e.difference); break;
    case K::horizontalLine:
        if (e.line)
            e.line->positionY = y;
        break;
    case K::verticalLine:
        if (e.line)
            e.line->positionX = x;
        break;
    case K::table:
        if (e.table)
            e.table->positionY = y;
        break;
    }
}

// Lines, rectangles and the table have no rotation and give 0, as does an element whose record is
// absent.
double elementRotation(const DesignPlacedElement &e)
{
    using K = core::WidgetType;
    switch (e.kind) {
    case K::image: return e.image ? e.image->rotation : 0;
    case K::field: return e.field ? e.field->rotation : 0;
    case K::text: return e.text ? e.text->rotation : 0;
    case K::atb: return e.atb ? e.atb->rotation : 0;
    case K::differencePricePercentage: return e.difference ? e.difference->rotation : 0;
    default: return 0;
    }
}

// Judged by kind alone, so a field or text shown as a barcode counts as a text layer too.
bool isTextLayer(core::WidgetType k)
{
    using K = core::WidgetType;
    return k == K::text || k == K::atb || k == K::differencePricePercentage || k == K::field;
}
bool isLineElement(core::WidgetType k) { return k == core::WidgetType::horizontalLine || k == core::WidgetType::verticalLine; }
bool isImageElement(core::WidgetType k) { return k == core::WidgetType::image; }
bool isRectangleElement(core::WidgetType k) { return k == core::WidgetType::rectangle; }
bool isTableElement(core::WidgetType k) { return k == core::WidgetType::table; }

// Picks the page item for the element's kind. A missing record or a hidden barcode gives an
// EmptyItem and not a null pointer, so the caller can place the result without a check.
PageItemPtr buildDesignElementView(const DesignPlacedElement &e, const ElementViewOptions &options)
{
    using K = core::WidgetType;
    const auto hidden = [] { return std::make_unique<EmptyItem>(); };
    switch (e.kind) {
    case K::image:
        if (e.image)
            return std::make_unique<ImageItem>(e.image->imageSource, e.image->width, e.image->height);
        break;
    case K::horizontalLine:
    case K::verticalLine:
        if (e.line)
            return std::make_unique<LineItem>(*e.line, e.pageSize);
        break;
    case K::rectangle:
        if (e.rectangle)
            return std::make_unique<DesignRectangleBox>(*e.rectangle);
        break;
    case K::field:
        if (e.field) {
            // The barcode flag is tested first: with hideBarcodes on, the field must vanish, not
            // fall back to being printed as text.
            if (e.field->isBarcode.value_or(false))
                return options.hideBarcodes ? hidden() : fieldBarcode(*e.field, options.direction);
            return std::make_unique<DesignFieldView>(e.languageCode, e.sampleMode, *e.field, *e.design, e.pageSize,
                                                     options.direction);
        }
        break;
    case K::text:
    case K::atb: {
        // Both kinds use the same record type and differ only in where it is held and in the line
        // limit passed below, 2 for attributes and 0 for texts.
        const auto &record = e.kind == K::text ? e.text : e.atb;
        if (record) {
            if (record->isBarcode.value_or(false))
                return options.hideBarcodes ? hidden() : textBarcode(*record, options.direction);
            return textElementView(*record, *e.design, e.pageSize, e.kind == K::atb ? 2 : 0, options.direction);
        }
        break;
    }
    case K::differencePricePercentage:
        if (e.difference)
            return textElementView(*e.difference, *e.design, e.pageSize, 0, options.direction);
        break;
    case K::table:
        if (e.table) {
            // The table view is supplied by the caller through the options. A design with a table
            // and no such view throws, so the table cannot be left out of the print unnoticed.
            if (!options.tableView)
                throw std::runtime_error("the goods table view is not available");
            // Gives the table view something to refer to when the options carry no rows; static,
            // so it outlives this call.
            static const std::optional<std::vector<InvoiceTableRow>> noRows;
            return options.tableView(e, options.tableRows ? *options.tableRows : noRows, options.direction);
        }
        break;
    }
    return std::make_unique<EmptyItem>();
}

// The offset is added to the vertical position only, in the placed item; the element itself is not
// changed.
PlacedItem placeDesignElement(const DesignPlacedElement &e, const ElementViewOptions &options, double verticalOffset)
{
    const QPointF at = getElementPosition(e);
    return PlacedItem{buildDesignElementView(e, options), QPointF(at.x(), at.y() + verticalOffset), elementRotation(e)};
}

// Each placement sets two things: a shift of 2 up or down, for every element or for horizontal
// lines only, and whether the job's barcode setting holds. A horizontal line at y 100 goes to 98
// with lineRaised and 102 with lineLowered, while a text at 100 stays there under both.
PlacedItem placeVariant(const DesignPlacedElement &e, Placement placement, const ElementViewOptions &job)
{
    // A copy, because some placements switch barcodes back on and the caller's options must stay
    // as they are for its other elements.
    ElementViewOptions options = job;
    const bool horizontal = e.kind == core::WidgetType::horizontalLine;
    double offset = 0;
    switch (placement) {
    case Placement::plainJob: break;
    case Placement::lineRaised: offset = horizontal ? -2 : 0; break;
    case Placement::raised: offset = -2; break;
    // This and the two placements below show barcodes even when the job hides them; the three
    // above follow the job.
    case Placement::plain: options.hideBarcodes = false; break;
    case Placement::lineLowered: offset = horizontal ? 2 : 0; options.hideBarcodes = false; break;
    case Placement::lowered: offset = 2; options.hideBarcodes = false; break;
    }
    return placeDesignElement(e, options, offset);
}

// Fits the modules to the box. A linear code uses its first row only, stretched over the full
// height; a two-dimensional one divides the height among its rows.
void paintBarcodeModules(QPainter &painter, const BarcodeModules &m, bool twoDimensional, const QRectF &box)
{
    // Guards the divisions below against an empty code.
    if (m.rows <= 0 || m.columns <= 0)
        return;
    const double mw = box.width() / m.columns;
    const double mh = twoDimensional ? box.height() / m.rows : box.height();
    for (int r = 0; r < m.rows && (twoDimensional || r == 0); ++r) {
        for (int c = 0; c < m.columns;) {
            if (!m.at(r, c)) {
                ++c;
                continue;
            }
            // A run of dark modules is one box: no seams between neighbours.
            int end = c;
            // With modules dark, dark, light, dark in a box 40 wide, each is 10 wide and two boxes
            // are filled, from 0 to 20 and from 30 to 40.
            while (end < m.columns && m.at(r, end))
                ++end;
            painter.fillRect(QRectF(box.x() + c * mw, box.y() + r * mh, (end - c) * mw, mh), Qt::black);
            c = end;
        }
    }
}

// Encodes the value and lays out the optional text beneath it. Negative sizes are taken as 0.
BarcodeItem::BarcodeItem(core::MyBarcodeType type, const QString &encodedData, const QString &shownValue,
                         double width, double height, bool showText, double textSize, Qt::LayoutDirection direction)
    : type_(type), data_(encodedData), codeSize_(std::max(width, 0.0), std::max(height, 0.0))
{
    // A value that cannot be encoded must not stop the page: the failure is logged and modules_
    // stays empty. The item then keeps its size but paints nothing, text included.
    try {
        modules_ = encodeBarcode(type, encodedData);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Print Barcode Exception: ") + QString::fromUtf8(e.what()) + QStringLiteral(" (") +
                          core::myBarcodeTypeName(type) + QStringLiteral(" \"") + encodedData + QStringLiteral("\")"));
    }
    double w = codeSize_.width();
    double h = codeSize_.height();
    if (showText && modules_) {
        QFont font = printFont(core::themeFontFamily(), textSize, core::themeFontWeight());
        // The text gets a very large width in place of the page width, so it is not held to the
        // page, and runs left to right even on a right-to-left page.
        text_ = std::make_unique<TextItem>(shownValue, std::vector<TextRun>{{0, int(shownValue.size()), font, Qt::black, std::nullopt}},
                                           1e6, 0, Qt::LeftToRight);
        // The item grows to hold both parts: a 60 by 30 code with a text of 80 by 12 becomes 80
        // wide and 30 + 2 + 12 = 44 high.
        w = std::max(w, text_->size().width());
        h += 2 + text_->size().height();
    }
    const bool rtl = direction == Qt::RightToLeft;
    // The narrower part lines up with the side where reading starts. In that example the code
    // moves 20 to the right on a right-to-left page and stays at 0 otherwise.
    codeOffset_ = QPointF(rtl ? w - codeSize_.width() : 0, 0);
    if (text_)
        textOffset_ = QPointF(rtl ? w - text_->size().width() : 0, codeSize_.height() + 2);
    size_ = QSizeF(w, h);
}

void BarcodeItem::paint(QPainter &painter) const
{
    if (!modules_)
        return;
    painter.save();
    painter.translate(codeOffset_);
    const QRectF box(QPointF(0, 0), codeSize_);
    // Bars need a light ground, so the area of the code is painted white over anything drawn there
    // before.
    painter.fillRect(box, Qt::white);
    // Crisp module edges: grey edges would move bars once the page is thresholded to black and white.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintBarcodeModules(painter, *modules_, type_ == core::MyBarcodeType::qrCode, box);
    painter.restore();
    // Done after the restore, so that the text is placed from the item's origin and not from the
    // shifted code, and gets back the antialiasing setting it had before.
    if (text_) {
        painter.save();
        painter.translate(textOffset_);
        text_->paint(painter);
        painter.restore();
    }
}

// Bytes that QImage cannot read leave a null image, which paint treats just like no source at all.
ImageItem::ImageItem(const std::optional<QByteArray> &source, double width, double height)
{
    if (source)
        image_ = QImage::fromData(*source);
    size_ = QSizeF(std::max(width, 0.0), std::max(height, 0.0));
}

void ImageItem::paint(QPainter &painter) const
{
    const QRectF box(QPointF(0, 0), size_);
    if (!image_.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to fill the box without keeping its proportions: a square
        // picture in a 200 by 50 box comes out wide and flat.
        painter.drawImage(box, image_);
        painter.restore();
        return;
    }
    // No usable picture: a white box with a mark of fixed size, 60 by 60, at its centre.
    painter.fillRect(box, Qt::white);
    const QPointF centre = box.center();
    drawPictureMark(painter, QRectF(centre.x() - 30, centre.y() - 30, 60, 60));
}

LineItem::LineItem(const core::DesignLineElement &line, QSizeF pageSize) : colour_(argbColour(line.color))
{
    const double t = std::max(line.thickness, 0.0);
    if (line.horizontal) {
        size_ = QSizeF(pageSize.width(), t + 9);
        bar_ = QRectF(0, 4.5, pageSize.width(), t);
    } else {
        size_ = QSizeF(t + 9, pageSize.height());
        bar_ = QRectF(4.5, 0, t, pageSize.height());
    }
}

void LineItem::paint(QPainter &painter) const { painter.fillRect(bar_, colour_); }

DesignRectangleBox::DesignRectangleBox(const core::DesignRectangleElement &r)
    : width_(r.width), height_(r.height), strokeWidth_(r.thickness), borderRadius_(r.radius),
      colour_(argbColour(r.color))
{
    // The size includes the margin on both sides of the rectangle, and cannot go below 0.
    size_ = QSizeF(std::max(width_ + 2 * margin, 0.0), std::max(height_ + 2 * margin, 0.0));
}

void DesignRectangleBox::paint(QPainter &painter) const
{
    painter.save();
    // A thickness of 0 or less gives a pen of width 0, which Qt still draws, as a line one device
    // pixel wide.
    QPen pen(colour_, std::max(strokeWidth_, 0.0));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (borderRadius_ > 0)
        painter.drawRoundedRect(outline(), borderRadius_, borderRadius_);
    else
        painter.drawRect(outline());
    painter.restore();
}

// Lays the whole text out as one run, wrapped to the page's width. An empty or missing text
// becomes "...", so the element stays visible on the page.
std::unique_ptr<TextItem> textElementView(const core::DesignTextElement &e, const core::PrintDesign &design,
                                          QSizeF pageSize, int maxLines, Qt::LayoutDirection direction)
{
    QString text = e.text.value_or(QString());
    if (text.isEmpty())
        text = QStringLiteral("...");
    const QFont font = printFont(e.fontName ? e.fontName : std::optional<QString>(design.defaultTextFontName),
                                 e.fontSize.value_or(design.defaultTextFontSize), fontWeightFromLevel(e.fontWeight));
    std::optional<QColor> background;
    if (e.backColor)
        background = argbColour(*e.backColor);
    const QColor colour = argbColour(e.fontColor.value_or(design.defaultTextFontColor));
    return std::make_unique<TextItem>(text, std::vector<TextRun>{{0, int(text.size()), font, colour, background}},
                                      pageSize.width(), maxLines, direction);
}

// Store fields show the held store text when there is one, whatever their value type. Otherwise
// the type decides: a number, a grouped amount, today's date or a general placeholder.
QString fieldSampleValue(const QString &languageCode, const core::DesignFieldElement &e)
{
    if (e.fieldName.startsWith(QLatin1Char('s'))) {
        if (const auto member = storeFieldFromName(e.fieldName.mid(2)))
            if (const auto text = storeFieldText(*member))
                return *text;
    }
    if (e.valueType == QLatin1String("n"))
        return QStringLiteral("123");
    if (e.valueType == QLatin1String("m"))
        return QStringLiteral("123,456");
    if (e.valueType == QLatin1String("d")) {
        // The element's language code decides the calendar. Month and day are not padded, so the
        // fifth of March 2024 reads 2024/3/5.
        if (languageCode == QLatin1String("fa")) {
            const core::JalaliDateTime today = core::jalaliToday();
            return QStringLiteral("%1/%2/%3").arg(today.year).arg(today.month).arg(today.day);
        }
        const QDate today = QDate::currentDate();
        return QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
    }
    return core::pick(QStringLiteral("مقدار فیلد"), QStringLiteral("Field Value"));
}

// An absent value gives a sample in sample mode and nothing on a real print. An empty but present
// value is not replaced by a sample.
QString fieldValueText(const QString &languageCode, bool sampleMode, const core::DesignFieldElement &e)
{
    if (!e.value)
        return sampleMode ? fieldSampleValue(languageCode, e) : QString();
    // Compared without regard to case, because resolveField accepts these names with a lower-case
    // "p" only.
    const bool balance = e.fieldName.compare(QLatin1String("P|accountBalance"), Qt::CaseInsensitive) == 0 ||
                         e.fieldName.compare(QLatin1String("P|accountBalanceWithThisInvoice"), Qt::CaseInsensitive) == 0;
    if (!balance)
        return *e.value;
    // The value was already turned into grouped text by partnerFieldValue, so it has to be read
    // back as a number to choose the word. Text that gives no number counts as 0 and reads as
    // settled.
    const double n = core::decimalFromText(digitsOnly(*e.value)).value_or(0.0);
    if (n == 0)
        return QStringLiteral("0  ") + core::pick(QStringLiteral("تسویه"), QStringLiteral("Settlement"));
    // For example, 1250000 is printed grouped, then two spaces and the word for creditor.
    if (n > 0)
        return core::formatThousands(std::optional<double>(n)) + QStringLiteral("  ") + core::pick(QStringLiteral("بستانکار"), QStringLiteral("Creditor"));
    // The amount is negated so that it prints without a minus sign; the word tells which side the
    // balance is on.
    return core::formatThousands(std::optional<double>(-n)) + QStringLiteral("  ") + core::pick(QStringLiteral("بدهکار"), QStringLiteral("Debtor"));
}

// The runs refer to positions in caption and value joined together, so the two must be joined in
// that order and unchanged.
struct DesignFieldView::Parts {
    QString caption;
    QString value;
    std::vector<TextRun> runs;
};

namespace {

// Builds the text and its styling ahead of the view. With the caption "Phone: " and the value
// "123", the caption's run starts at 0 with length 7 and the value's at 7 with length 3.
DesignFieldView::Parts fieldParts(const QString &languageCode, bool sampleMode, const core::DesignFieldElement &e,
                      const core::PrintDesign &design)
{
    DesignFieldView::Parts parts;
    // Without a title, or with removeTitle set, the caption stays empty, gets no run, and the
    // value starts at 0.
    if (!e.removeTitle && e.title)
        parts.caption = *e.title + QStringLiteral(": ");
    parts.value = fieldValueText(languageCode, sampleMode, e);
    if (!parts.caption.isEmpty()) {
        // The title is always of normal weight, 400; only the value's weight can be set in the
        // design.
        const QFont font = printFont(e.titleFontName ? e.titleFontName : std::optional<QString>(design.defaultTitleFontName),
                                     e.titleFontSize ? double(*e.titleFontSize) : design.defaultTitleFontSize, 400);
        parts.runs.push_back({0, int(parts.caption.size()), font,
                              argbColour(e.titleFontColor.value_or(design.defaultTitleFontColor)), std::nullopt});
    }
    const QFont font = printFont(e.textFontName ? e.textFontName : std::optional<QString>(design.defaultTextFontName),
                                 e.textFontSize ? double(*e.textFontSize) : design.defaultTextFontSize,
                                 fontWeightFromLevel(e.textFontWeight));
    std::optional<QColor> background;
    if (e.textBackColor)
        background = argbColour(*e.textBackColor);
    // Added even for an empty value, as a run of length 0, so there is always at least one run.
    parts.runs.push_back({int(parts.caption.size()), int(parts.value.size()), font,
                          argbColour(e.textFontColor.value_or(design.defaultTextFontColor)), background});
    return parts;
}

} // namespace

// Delegates so that the parts are computed once, before the TextItem base, which needs the
// finished text and runs, is constructed.
DesignFieldView::DesignFieldView(const QString &languageCode, bool sampleMode, const core::DesignFieldElement &element,
                                 const core::PrintDesign &design, QSizeF pageSize, Qt::LayoutDirection direction)
    : DesignFieldView(fieldParts(languageCode, sampleMode, element, design), pageSize, direction)
{
}

// The base is constructed first and lays out the joined text; caption_ and value_ then keep the
// two pieces apart.
DesignFieldView::DesignFieldView(Parts parts, QSizeF pageSize, Qt::LayoutDirection direction)
    : TextItem(parts.caption + parts.value, parts.runs, pageSize.width(), 0, direction), caption_(parts.caption),
      value_(parts.value)
{
}

} // namespace brelo::printing
