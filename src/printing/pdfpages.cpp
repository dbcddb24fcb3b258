/*
 * Lays out rendered designs as PDF bytes in units of one point. Each layout function works out the
 * sheet, measures the source in pixel rows, divides those rows into pages and has every page
 * painted through one shared painter. A4 documents choose their page ends from the goods table's
 * geometry, tag sheets are cut at a fixed height, and label pages each take one row of labels with
 * bar codes painted on top. Impossible papers, margins or pictures end in std::invalid_argument,
 * but a bar code that cannot be encoded is logged and left out.
 */
#include "printing/pdfpages.h"

#include "core/applog.h"
#include "core/json.h"
#include "printing/designlayout.h"
#include "printing/elementviews.h"
#include "printing/pagerender.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace brelo::printing {

namespace {

constexpr double a4Width = 210;
constexpr double a4Height = 297;
constexpr double a4Margin = 20;

// Turns NaN, infinity and negative sizes into 0, so that callers need a single test against 0.
double positiveOrZero(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// Margins are whole millimetres; a negative one would push the content off the sheet.
double marginPoints(const std::optional<qint64> &millimetres)
{
    // A missing margin counts as 0. The clamp is done on the integer, before the conversion to
    // points.
    return core::millimetresToPoints(double(std::max<qint64>(0, std::min<qint64>(millimetres.value_or(0), 100000))));
}

int rowsFitting(double printableHeight, double pointsPerRow)
{
    // A row that fits only in part is not counted. The clamp comes before the cast because
    // converting a double beyond int's range is undefined.
    const double rows = std::floor(printableHeight / pointsPerRow);
    if (!std::isfinite(rows))
        return 0;
    return int(std::clamp(rows, 0.0, double(INT_MAX)));
}

// A PDF of pages of one size, with no margins: everything is placed by hand.
class PdfPages {
public:
    // Opens the buffer before the writer is made on it, since the writer sends its output there.
    // An object makes one PDF: finish() destroys the writer, so no page can follow it.
    explicit PdfPages(QSizeF pageSize, const QString &title = QString())
    {
        buffer_.setBuffer(&bytes_);
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        // One device unit is one point, as everywhere in the pages.
        writer_->setResolution(72);
        writer_->setCreator(QStringLiteral("Brelo Kiosk"));
        if (!title.isEmpty())
            writer_->setTitle(title);
        // ExactMatch keeps Qt from replacing the size with a similar standard one. Portrait leaves
        // width and height as given, so a landscape sheet has to arrive with its sides already
        // swapped, as pageFormatForDesign delivers it.
        const QPageSize size(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch);
        if (!writer_->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF())))
            throw std::runtime_error("the PDF page size is not accepted");
    }
    // Beginning the painter opens the first page by itself, so newPage() is called only from the
    // second page on. The same painter serves the whole document and keeps its transform and clip
    // from page to page; whoever changes them must save and restore.
    QPainter &nextPage()
    {
        if (!painter_.isActive()) {
            if (!painter_.begin(writer_.get()))
                throw std::runtime_error("the PDF could not be started");
            painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        } else if (!writer_->newPage()) {
            throw std::runtime_error("the PDF could not take another page");
        }
        return painter_;
    }
    // The order matters: the painter has to end before its device is destroyed, and the PDF's
    // closing parts must be written before the bytes are returned.
    QByteArray finish()
    {
        if (painter_.isActive())
            painter_.end();
        writer_.reset();
        buffer_.close();
        return bytes_;
    }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    // Declared last so that it is destroyed first: when an exception skips finish(), the painter
    // still goes before the writer, and the writer before its buffer.
    QPainter painter_;
};

// Rows top .. top + rows of the source, scaled by pointsPerPixel, with their top-left corner at `at`.
void paintSlice(QPainter &painter, const PageSource &source, QSize pixels, double top, double rows, QPointF at,
                QSizeF target)
{
    const QRectF box(at, target);
    painter.save();
    // A view is painted whole on every page, so this clip is what hides the rows belonging to the
    // neighbouring pages.
    painter.setClipRect(box, Qt::IntersectClip);
    if (source.view) {
        // Target points per pixel row times pixels per view point gives target points per view
        // point: 0.12 x 8.33 is 1, the view's natural size. The factor serves both axes, so the
        // target must keep the slice's proportions.
        const double scale = target.height() / rows * source.ratio;
        painter.translate(at);
        painter.scale(scale, scale);
        // This shift comes after the scaling and is therefore in view points, while top is in
        // pixel rows.
        painter.translate(0, -top / source.ratio);
        source.view->paint(painter);
    } else {
        painter.drawImage(box, source.pixels.image(), QRectF(0, top, pixels.width(), rows));
    }
    painter.restore();
}

// One page per slice, in order. The target's height follows the slice's rows, so a short last
// slice keeps the scale of the others and leaves the rest of its sheet blank. Callers pass at
// least one slice.
QByteArray slicedPdf(QSizeF pageSize, const PageSource &source, QSize pixels, const std::vector<PageSlice> &slices,
                     QPointF inset, double pointsPerPixel)
{
    PdfPages pdf(pageSize);
    for (const PageSlice &slice : slices) {
        QPainter &painter = pdf.nextPage();
        paintSlice(painter, source, pixels, slice.top, slice.rows, inset,
                   QSizeF(pixels.width() * pointsPerPixel, slice.rows * pointsPerPixel));
    }
    return pdf.finish();
}

void drawBarcode(QPainter &painter, const LabelBarcode &code)
{
    // Without modules the text is left out as well, so no readable number stands under a missing
    // code.
    if (!code.modules)
        return;
    painter.save();
    // Hard module edges: a scanner reads the bars' widths.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (code.type == core::MyBarcodeType::qrCode) {
        // Square modules: the symbol is the largest square inside its box.
        const double side = std::min(code.box.width(), code.box.height());
        // A box of 100 x 60 gives a side of 60, moved 20 to the right to sit in the middle.
        const QRectF square(code.box.x() + (code.box.width() - side) / 2, code.box.y() + (code.box.height() - side) / 2,
                            side, side);
        paintBarcodeModules(painter, *code.modules, true, square);
    } else {
        paintBarcodeModules(painter, *code.modules, false, code.box);
    }
    // Restored before the text is drawn, because the text needs the antialiasing that was turned
    // off for the bars.
    painter.restore();
    if (code.showText) {
        const QFont font = printFont(QStringLiteral("IRANSans"), code.textSize, 400);
        const TextItem text(code.data, {{0, int(code.data.size()), font, Qt::black, std::nullopt}}, 1e6, 1, Qt::LeftToRight);
        painter.save();
        painter.translate(code.box.center().x() - text.size().width() / 2, code.box.bottom());
        text.paint(painter);
        painter.restore();
    }
}

// The code's value for an element's key. No key, an unknown attribute and a null value all give
// nullopt, which stays distinct from an attribute whose text is empty.
std::optional<QString> attributeValue(const core::KioskGood &item, const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    // The goods name is no attribute: its code carries the name, as on the design's own view.
    if (*key == QLatin1String("goodName"))
        return item.goodName;
    const core::AttributeDefinition *attribute = core::findAttribute(item, *key);
    if (!attribute || attribute->value.is_null())
        return std::nullopt;
    return core::textForm(attribute->value);
}

// The part of the sheet inside the design's margins and how the picture fills it: scaled to the
// printable width, sliceRows of its rows to a page. Throws marginsText when no row fits and
// emptyText for a picture of nothing.
struct Printable {
    QSize pixels;
    QPointF inset;
    double pointsPerPixel = 1;
    int sliceRows = 0;
};
// Margins are checked before the picture, so when both are bad the margins message wins. For A4
// with 10 mm margins, 538.58 x 785.20 points remain; a picture 4961 pixels wide gets 0.1086 points
// per pixel, and 7232 whole rows fit on a page.
Printable printableArea(const core::PrintDesign &design, QSizeF sheet, const PageSource &source, const char *marginsText,
                        const char *emptyText)
{
    Printable area;
    area.inset = QPointF(marginPoints(design.leftRightMargin), marginPoints(design.upDownMargin));
    const double width = sheet.width() - 2 * area.inset.x();
    const double height = sheet.height() - 2 * area.inset.y();
    if (!(width > 0) || !(height > 0))
        throw std::invalid_argument(marginsText);
    area.pixels = source.pixelSize();
    if (area.pixels.width() < 1 || area.pixels.height() < 1)
        throw std::invalid_argument(emptyText);
    area.pointsPerPixel = width / area.pixels.width();
    area.sliceRows = rowsFitting(height, area.pointsPerPixel);
    if (area.sliceRows < 1)
        throw std::invalid_argument(marginsText);
    return area;
}

} // namespace

int pagesPerRow(const core::PrintDesign &design)
{
    // The fraction is dropped: 2.7 gives 2. NaN and values below 1 give 1, so callers can divide
    // by the result; 1000 is the ceiling.
    return std::isfinite(design.countInRow) && design.countInRow >= 1 ? int(std::min(design.countInRow, 1000.0)) : 1;
}

PageFormat pageFormatForDesign(const core::PrintDesign &design)
{
    // These margins only travel in the returned format. The tag sheet's content is inset by the
    // design's own margins, in printableArea.
    const double margin = core::millimetresToPoints(a4Margin);
    QSizeF size(core::millimetresToPoints(a4Width), core::millimetresToPoints(a4Height));
    if (design.isLandscape.value_or(false))
        size.transpose();
    return PageFormat{size, QMarginsF(margin, margin, margin, margin)};
}

QSize PageSource::pixelSize() const
{
    // Pixels win over the view here, whereas paintSlice prefers the view. When both are given they
    // must therefore show the same page at the same ratio, or slices measured on one would be
    // painted from the other.
    if (!pixels.isNull())
        return QSize(pixels.width(), pixels.height());
    if (!view)
        return QSize(0, 0);
    const double w = std::ceil(view->size().width() * ratio);
    const double h = std::ceil(view->size().height() * ratio);
    // Rounds up and limits the size as renderedPageSize does, but answers 0 x 0 instead of
    // throwing; the layout functions turn that into their own message. A NaN side fails the test
    // too.
    if (!(w >= 1 && h >= 1 && w * h <= double(maxPagePixels)))
        return QSize(0, 0);
    return QSize(int(w), int(h));
}

PageSource pageSourceFor(const core::PrintDesign &design, const PixelImage &pixels, std::shared_ptr<const PageItem> view)
{
    // Throws std::invalid_argument for an unusable resolution, so a layout that takes its source
    // from here has a ratio above 0.
    return PageSource{pixels, std::move(view), pagePixelRatio(design)};
}

CutPoints a4CutPoints(const core::PrintDesign &design, int imageHeight, size_t rowCount)
{
    CutPoints cuts;
    if (rowCount == 0 || !design.table || imageHeight <= 0)
        return cuts;
    const core::GoodsTableDesign &t = *design.table;
    // The picture was rendered at the clamped resolution: its rows, not the design's number, count.
    const double dpi = design.printerDPI;
    const double k = std::isfinite(dpi) && dpi > 0 ? std::min(dpi, maxPrintDpi) / 72.0 : 0;
    // The name's extra height counts only when both flags are set, and must match what each goods
    // line really occupies: an error here grows with every line and moves the cuts into the text.
    const double pitch = positiveOrZero(t.rowHeight) + (t.goodsNameOn && t.goodNameInRow ? positiveOrZero(t.goodsNameFlex) : 0);
    if (!(k > 0) || !(pitch > 0))
        return cuts;
    const double y0 = design.actualTopSize.value_or(0) + 2 + positiveOrZero(t.titleHeight);
    // Runs to rowCount inclusive: the first boundary lies under the header, the others under each
    // line. With y0 80, pitch 20, k 2 and two lines, the cuts are 160, 200 and 240. Each is
    // rounded from its own product, so rounding errors do not add up.
    for (size_t j = 0; j <= rowCount; ++j) {
        const double at = std::round((y0 + double(j) * pitch) * k);
        const int row = int(std::clamp(std::isfinite(at) ? at : 0.0, 0.0, double(imageHeight)));
        // Boundaries beyond the picture are all clamped to its height; dropping the repeats keeps
        // the list strictly ascending.
        if (cuts.rows.empty() || cuts.rows.back() != row)
            cuts.rows.push_back(row);
    }
    // Only a design with a part below the table gets a footer height; without one, a4PageSlices
    // never moves that part to a page of its own. back() is valid because the loop ran at least
    // once.
    if (design.actualDownSize.value_or(0) > 0) {
        cuts.footerHeight = imageHeight - cuts.rows.back();
        cuts.borderHeight = std::max(1, int(std::ceil(positiveOrZero(t.borderThickness) * k)));
    }
    return cuts;
}

// Slices follow each other without gap or overlap. With 1000 rows, 320 to a page, cuts at 100,
// 250, 350, 500, 650 and 800, footer 200 and border 2, the pages start at 0, 250, 500 and 802 and
// hold 250, 250, 302 and 198 rows.
std::vector<PageSlice> a4PageSlices(int imageHeight, int sliceRows, const CutPoints &cuts)
{
    std::vector<PageSlice> slices;
    if (sliceRows < 1)
        return slices;
    int s = 0;
    while (s < imageHeight) {
        int f = std::min(imageHeight - s, sliceRows);
        // A remainder that fits on one page is taken whole, even when it holds both table lines
        // and footer. Otherwise g is the table's end and e the page's. A line taller than a page
        // has no boundary inside it, so the full page height stays and the cut goes through the
        // line. The border is added after g so that the table's closing rule stays with the table,
        // but never beyond e.
        if (imageHeight - s > sliceRows && !cuts.rows.empty()) {
            const int g = cuts.rows.back();
            const int e = s + f;
            if (e < g) {
                // The last line boundary within this page.
                for (auto it = cuts.rows.rbegin(); it != cuts.rows.rend(); ++it)
                    if (*it > s && *it <= e) {
                        f = *it - s;
                        break;
                    }
            } else if (g < e && s < g && cuts.footerHeight > 0 && cuts.footerHeight <= sliceRows) {
                // The page ends under the table's last line; the part below starts the next one.
                f = std::min(g + cuts.borderHeight, e) - s;
            }
        }
        if (f < 1)
            break;
        slices.push_back({s, f});
        s += f;
    }
    return slices;
}

A4Document layoutA4Document(const core::PrintDesign &design, const PageSource &page, size_t rowCount)
{
    const QSizeF pageSize = designPageSize(design);
    // Passing through positiveOrZero rejects an infinite paper as well as NaN, zero and negative
    // sizes.
    if (!(positiveOrZero(pageSize.width()) > 0) || !(positiveOrZero(pageSize.height()) > 0))
        throw std::invalid_argument("the design's paper size is not above 0");
    const Printable area = printableArea(design, pageSize, page, "the design's margins exceed the printable page size",
                                         "the page has nothing to print");
    A4Document document;
    document.pageSize = pageSize;
    // Cuts and slices must use this same height, since both count pixel rows of the one picture.
    const int height = area.pixels.height();
    document.slices = a4PageSlices(height, area.sliceRows, a4CutPoints(design, height, rowCount));
    if (document.slices.empty())
        throw std::invalid_argument("the page has nothing to print");
    document.pdf = slicedPdf(pageSize, page, area.pixels, document.slices, area.inset, area.pointsPerPixel);
    return document;
}

QByteArray layoutA4TagSheet(const core::PrintDesign &design, const PageSource &sheet)
{
    const PageFormat format = pageFormatForDesign(design);
    const Printable area = printableArea(design, format.size, sheet, "A4 tag margins exceed the printable page size",
                                         "the tag sheet has nothing to print");
    std::vector<PageSlice> slices;
    // Plain cuts without regard to content: 2500 rows at 1000 to a page give 1000, 1000 and 500.
    // sliceRows is at least 1 here, so the loop advances.
    for (int s = 0; s < area.pixels.height();) {
        const int t = std::min(area.pixels.height() - s, area.sliceRows);
        slices.push_back({s, t});
        s += t;
    }
    return slicedPdf(format.size, sheet, area.pixels, slices, area.inset, area.pointsPerPixel);
}

QSizeF labelPageSize(const core::PrintDesign &design)
{
    const int perRow = pagesPerRow(design);
    // Gaps lie only between labels: three of 40 mm with 2 mm between make 124 mm, or 351.5 points.
    const double width = perRow <= 1 ? design.paperW : design.paperW * perRow + design.columnSpace * (perRow - 1);
    return QSizeF(width * 72 / 25.4, design.paperH * 72 / 25.4);
}

std::vector<LabelBarcode> labelBarcodes(const core::PrintDesign &design, const std::vector<core::KioskGood> &items)
{
    std::vector<LabelBarcode> codes;
    if (!design.atbFields)
        return codes;
    const int perRow = pagesPerRow(design);
    const double label = design.paperW * 72 / 25.4;
    const double gap = design.columnSpace * 72 / 25.4;
    // The printer's real resolution, not clamped to maxPrintDpi, because the codes are vectors. A
    // 40 mm label at 203 dpi has 34 mm for the code, which is 271.7 dots; 271 are used, giving
    // 96.12 points.
    const double dpi = design.printerDPI;
    // A whole number of the printer's dots, so that every bar is too.
    const double width = design.paperW - 6 > 0 && std::isfinite(dpi) && dpi > 0
                             ? std::floor((design.paperW - 6) / 25.4 * dpi) * 72 / dpi
                             : 28.35;
    for (size_t i = 0; i < items.size(); ++i) {
        // Items fill a row from left to right, then the next page: with three per row, item index
        // 5 falls in column 2 of page 1.
        const int column = int(i % size_t(perRow));
        for (const core::DesignTextElement &e : *design.atbFields) {
            if (!e.isBarcode.value_or(false))
                continue;
            LabelBarcode code;
            // Stands outside the try below, so a type that names no symbology stops the whole
            // layout, unlike data the encoder refuses.
            code.type = barcodeKindFor(e.barcodeType.value_or(QString()), barcodeValueKind(e));
            code.data = sanitizeBarcodeValue(code.type, attributeValue(items[i], e.atbId));
            const double height = e.barcodeHeight ? double(*e.barcodeHeight) : 9;
            code.box = QRectF(column * (label + gap) + (label - width) / 2, e.positionY, width, std::max(0.0, height));
            code.showText = e.showBarcodeText.value_or(false) && code.type != core::MyBarcodeType::qrCode;
            code.textSize = e.barcodeTextFontSize;
            code.page = int(i / size_t(perRow));
            try {
                code.modules = encodeBarcode(code.type, code.data);
            } catch (const std::exception &error) {
                // The label prints without this code rather than not at all.
                core::writeAppLog(QStringLiteral("Print Barcode Exception: ") + QString::fromUtf8(error.what()) +
                                  QStringLiteral(" (") + core::myBarcodeTypeName(code.type) + QStringLiteral(" \"") +
                                  code.data + QStringLiteral("\")"));
            }
            // Kept even without modules, so the returned list still shows which code failed.
            codes.push_back(std::move(code));
        }
    }
    return codes;
}

LabelDocument layoutLabelDocument(const core::PrintDesign &design, const PageSource &labels,
                                  const std::vector<core::KioskGood> &items)
{
    const QSizeF pageSize = labelPageSize(design);
    // A label of no width is no label, whatever the gaps between labels add up to.
    if (!(positiveOrZero(design.paperW) > 0) || !(positiveOrZero(design.paperH) > 0) ||
        !(positiveOrZero(pageSize.width()) > 0))
        throw std::invalid_argument("the design's paper size is not above 0");
    const QSize pixels = labels.pixelSize();
    if (pixels.width() < 1 || pixels.height() < 1)
        throw std::invalid_argument("the labels have nothing to print");
    LabelDocument document;
    document.pageSize = pageSize;
    document.barcodes = labelBarcodes(design, items);
    // Used to round the page count up: seven items at three per row give (7 + 2) / 3 = 3 pages. No
    // items still give one page.
    const int perRow = pagesPerRow(design);
    // A page per row of labels: a label keeps its own height however many items the job has.
    document.pageCount = std::max(1, int((items.size() + size_t(perRow) - 1) / size_t(perRow)));
    // Left unrounded: 30 mm at 203 dpi is 239.76 rows, and rounding it would shift the picture
    // further on every page.
    const double rowPixels = pageSize.height() * labels.ratio;
    // The document's title is the label job's name, so a PDF printer names its file by it.
    PdfPages pdf(pageSize, QStringLiteral("Label Print"));
    for (int page = 0; page < document.pageCount; ++page) {
        QPainter &painter = pdf.nextPage();
        const double top = page * rowPixels;
        // Only tells whether any picture is left for this page. The slice is painted with the full
        // rowPixels, since the target is the full sheet and a smaller count would stretch the last
        // row. Pages beyond the picture still get their bar codes.
        const double rows = std::min(rowPixels, pixels.height() - top);
        if (rows > 0)
            paintSlice(painter, labels, pixels, top, rowPixels, QPointF(0, 0), pageSize);
        painter.save();
        // Bar codes go on after the picture so that it cannot cover them, and the clip cuts off
        // whatever reaches past the sheet, such as text under a low code.
        painter.setClipRect(QRectF(QPointF(0, 0), pageSize));
        for (const LabelBarcode &code : document.barcodes)
            if (code.page == page)
                drawBarcode(painter, code);
        painter.restore();
    }
    document.pdf = pdf.finish();
    return document;
}

} // namespace brelo::printing
