/*
 * Lays out a printed goods table once, in the InvoicePrintTable constructor, and afterwards only
 * paints or reports that layout. The builder from invoiceTableView makes a table from a placed
 * element. The constructor works in a fixed order: columns and their widths, lines and their tops,
 * cells, and last the border bars, each stage reading what an earlier one stored. Column cells go
 * through addCell, which centres a text or a stack of parts where a line and a column cross and
 * notes whether it overflows. paint then walks the stored lines, cells and bars without measuring
 * any text again.
 */
#include "printing/invoicetable.h"

#include "core/helpers.h"
#include "core/language.h"
#include "core/servertexts.h"

#include <QPainter>
#include <cmath>

namespace brelo::printing {

using core::pick;

namespace {

// Design sizes come from the server: anything that is not a finite size counts as none.
double sizeOrZero(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// The 1e6 bound keeps the cast to qint64 defined, since converting an out-of-range double is
// undefined behaviour. A level of 4.0 goes on as 4; 4.5, NaN and infinity go on as 0; a whole 12
// passes the test and is left to fontWeightFromLevel.
int weightOf(double level)
{
    // Only whole levels 1..9 name a weight; anything else is the light 200.
    if (!std::isfinite(level) || level != std::trunc(level) || std::fabs(level) > 1e6)
        return fontWeightFromLevel(0);
    return fontWeightFromLevel(qint64(level));
}

// The fills are the design's colours at 0.8 opacity, whatever alpha the design stored.
QColor atEightTenths(QColor colour)
{
    // 0.8 × 255 = 204 on the 8-bit alpha scale. The stored alpha is overwritten, not scaled, so a
    // colour the design stored as fully transparent still prints.
    colour.setAlpha(204);
    return colour;
}

// The optional is always filled here, so a table cell never asks formatThousands for its no-value
// case.
QString money(double value) { return core::formatThousands(std::optional<double>(value)); }

// NaN and infinity become "0" before formatting, so a bad quantity still prints as a number.
QString count(double value) { return std::isfinite(value) ? core::formatDecimal(value, true) : QStringLiteral("0"); }

QString percent(double value)
{
    // The sign is added outside the choice, so a non-finite value prints as "0%" and not as a bare
    // zero.
    return (std::isfinite(value) ? core::formatDecimal(value, false) : QStringLiteral("0")) + QLatin1Char('%');
}

struct Style {
    QFont font;
    QColor colour;
};

// A thin black rule across its box: 0.5 points thick on a box 0.1 high, centred on it.
class RuleItem : public PageItem {
public:
    // The box is kept almost flat so that a rule adds just 0.1 to the height of its stack.
    explicit RuleItem(double width) { size_ = QSizeF(width, 0.1); }
    void paint(QPainter &painter) const override
    {
        // The bar runs from 0.05 - 0.25 = -0.2 to 0.3, so it reaches 0.2 points past its box both
        // above and below, over the edges of the neighbouring parts.
        painter.fillRect(QRectF(0, size_.height() / 2 - 0.25, size_.width(), 0.5), Qt::black);
    }
};

// Parts one under another, each centred across the stack.
class StackItem : public PageItem {
public:
    // Takes ownership of the parts. Two passes are needed because centring a part requires the
    // widest width first: parts 40 and 60 wide give a stack of 60, with the first at x = 10 and
    // the second at x = 0.
    explicit StackItem(std::vector<PageItemPtr> parts)
    {
        double width = 0;
        double height = 0;
        for (const auto &p : parts) {
            width = std::max(width, p->size().width());
            height += p->size().height();
        }
        double y = 0;
        for (auto &p : parts) {
            // The size must be read before the move on the next line, which leaves p empty.
            const QSizeF s = p->size();
            children_.push_back({std::move(p), QPointF((width - s.width()) / 2, y)});
            y += s.height();
        }
        size_ = QSizeF(width, height);
    }
    void paint(QPainter &painter) const override
    {
        for (const PlacedItem &child : children_)
            child.paint(painter);
    }

private:
    std::vector<PlacedItem> children_;
};

// Makes a text of a single run over all its characters, which TextItem recognises and paints with
// the plain pen. Eliding is on, so a text needing more than maxLines ends in an ellipsis; the
// returned item is at most width wide.
std::unique_ptr<TextItem> cellText(const QString &text, const Style &style, double width, int maxLines,
                                   Qt::LayoutDirection direction, bool centred = true)
{
    return std::make_unique<TextItem>(text, std::vector<TextRun>{{0, int(text.size()), style.font, style.colour, std::nullopt}},
                                      width, maxLines, direction, TextLayoutOptions{centred, true});
}

// Gives the characters as laid out, so an elided text comes back with its ellipsis, and an item
// that is not a text gives an empty string.
QString shown(const PageItem &item)
{
    const auto *text = dynamic_cast<const TextItem *>(&item);
    return text ? text->shownText() : QString();
}

} // namespace

// Fills every field, so each column has something to show whichever switches a design sets. Codes
// run from 1234560 to 1234562, and the long amounts show how wide a price can get in its column.
std::vector<InvoiceTableRow> sampleInvoiceRows()
{
    std::vector<InvoiceTableRow> rows;
    for (int i = 0; i < 3; ++i) {
        InvoiceTableRow r;
        r.rowNumber = QString::number(i + 1);
        r.productCode = QStringLiteral("123456") + QString::number(i);
        r.goodName = pick(QStringLiteral("نام کالا"), QStringLiteral("Product Name"));
        r.count = i + 1;
        r.unitPrice = r.price1 = r.price2 = 999999;
        r.differencePercent = 3;
        r.discount = r.tax = 999;
        r.totalPrice = 9999999;
        rows.push_back(r);
    }
    return rows;
}

// Writes to the caller's record, and changes nothing when one switch is already on.
// showPriceAtb1And2InOneColumn is left out of the test because it merges two price columns and
// adds none by itself.
void ensureInvoiceColumn(core::GoodsTableDesign &t)
{
    if (!t.rowOn && !t.goodsCodeOn && !t.goodsNameOn && !t.countOn && !t.unitPriceOn && !t.priceAtb1On &&
        !t.priceAtb2On && !t.discountOn && !t.taxOn && !t.totalPriceOn)
        t.totalPriceOn = true;
}

InvoicePrintTable::InvoicePrintTable(const core::PrintDesign &design, core::GoodsTableDesign &t, QSizeF pageSize,
                                     const std::optional<std::vector<InvoiceTableRow>> &tableRows,
                                     Qt::LayoutDirection direction)
{
    // Must come before the columns are collected, as the total column it may switch on is read
    // from t below.
    ensureInvoiceColumn(t);
    // samples is a named local so that the rows reference stays valid through the whole
    // constructor. Rows that are given but empty do not bring in the samples: the table is then
    // its header alone.
    const std::vector<InvoiceTableRow> samples = tableRows ? std::vector<InvoiceTableRow>{} : sampleInvoiceRows();
    const std::vector<InvoiceTableRow> &rows = tableRows ? *tableRows : samples;
    const double width = sizeOrZero(pageSize.width());

    // Columns and their shares. Both prices share one column only when both are on; a price asked
    // for "in one column" without its partner prints in its own column rather than vanishing.
    const auto add = [&](InvoiceColumn kind, double flex) {
        // A share that is negative, zero or not finite becomes 0, so it cannot upset the sum that
        // the widths are divided by.
        columns_.push_back({kind, std::isfinite(flex) && flex > 0 ? flex : 0});
    };
    if (t.rowOn)
        add(InvoiceColumn::row, t.rowFlex);
    if (t.goodsCodeOn)
        add(InvoiceColumn::goodsCode, t.goodsCodeFlex);
    // With goodNameInRow the name gets no column; it goes into a strip under each goods line
    // instead.
    if (t.goodsNameOn && !t.goodNameInRow)
        add(InvoiceColumn::goodsName, t.goodsNameFlex);
    if (t.countOn)
        add(InvoiceColumn::count, t.countFlex);
    if (t.unitPriceOn)
        add(InvoiceColumn::unitPrice, t.unitPriceFlex);
    // The shared column takes the first price's share alone; priceAtb2Flex has no effect on it.
    if (t.priceAtb1On && t.priceAtb2On && t.showPriceAtb1And2InOneColumn) {
        add(InvoiceColumn::pricesInOne, t.priceAtb1Flex);
    } else {
        if (t.priceAtb1On)
            add(InvoiceColumn::price1, t.priceAtb1Flex);
        if (t.priceAtb2On)
            add(InvoiceColumn::price2, t.priceAtb2Flex);
    }
    if (t.discountOn)
        add(InvoiceColumn::discount, t.discountFlex);
    if (t.taxOn)
        add(InvoiceColumn::tax, t.taxFlex);
    if (t.totalPriceOn)
        add(InvoiceColumn::totalPrice, t.totalPriceFlex);
    double shares = 0;
    for (const Column &c : columns_)
        shares += c.flex;
    double start = 0;
    // Shares 1, 3, 1 on a width of 500 give 100, 300, 100. Left to right they start at 0, 100 and
    // 400; right to left at 400, 100 and 0. The order in columns_ stays the design's in both
    // directions, so only left tells where a column sits.
    for (Column &c : columns_) {
        // When all shares are 0 the columns split the width equally. An empty list never gets
        // here, so neither division can be by zero.
        c.width = shares > 0 ? width * c.flex / shares : width / double(columns_.size());
        c.left = direction == Qt::RightToLeft ? width - start - c.width : start;
        start += c.width;
    }

    // Lines, top to bottom.
    const double titleHeight = sizeOrZero(t.titleHeight);
    const double rowHeight = sizeOrZero(t.rowHeight);
    const bool strips = t.goodsNameOn && t.goodNameInRow;
    // The name's share has a second meaning here: with the name in strips it is the height of a
    // strip in points, not a part of the width.
    const double stripHeight = sizeOrZero(t.goodsNameFlex);
    lines_.push_back({Line::header, -1, 0, titleHeight, atEightTenths(argbColour(t.titleBackColor))});
    double y = titleHeight;
    const QColor even = atEightTenths(argbColour(t.rowBackColor));
    const QColor odd = atEightTenths(Qt::white);
    // Heights of 30 for the title, 20 for a row and 12 for a strip put the lines of two rows at 0,
    // 30, 50, 62 and 82, for a table 94 high. A strip takes its row's fill, so the colours
    // alternate by goods row and not by line.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QColor fill = i % 2 == 0 ? even : odd;
        lines_.push_back({Line::goods, int(i), y, rowHeight, fill});
        y += rowHeight;
        if (strips) {
            lines_.push_back({Line::nameStrip, int(i), y, stripHeight, fill});
            y += stripHeight;
        }
    }
    size_ = QSizeF(width, y);
    // lines_ is complete from here on. addCell indexes both vectors, and the loop below holds
    // references into lines_, so no line may be added later.
    cells_.resize(lines_.size());

    const Style title{printFont(t.titleFontName, t.titleFontSize, weightOf(t.titleFontWeight)), argbColour(t.titleFontColor)};
    const Style cell{printFont(t.rowFontName, t.rowFontSize, weightOf(t.rowFontWeight)), argbColour(t.rowFontColor)};
    const Style name{printFont(t.goodsNameFontName, t.goodsNameFontSize, weightOf(t.goodsNameFontWeight)),
                     argbColour(t.rowFontColor)};
    const QString caption1 = core::fieldDisplayName(design.price1Caption.value_or(QStringLiteral("P1")));
    const QString caption2 = core::fieldDisplayName(design.price2Caption.value_or(QStringLiteral("P2")));
    // The fallback differs in case from the one for a separate column: "p2" here, "P2" there. A
    // caption the design sets is used the same in both places.
    const QString caption2InOne = core::fieldDisplayName(design.price2Caption.value_or(QStringLiteral("p2")));
    const bool withPercent = t.showPercentageDifferenceInRow;

    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line &line = lines_[l];
        if (line.kind == Line::nameStrip) {
            // The name across the whole page, 3 points in from either edge, on one line.
            const QString &goodName = rows[size_t(line.row)].goodName;
            // The name is not centred and gets the page width less 6 points; a longer one is
            // elided. The maximum keeps a page narrower than 6 points from asking for a negative
            // width.
            auto text = cellText(goodName, name, std::max(0.0, width - 6), 1, direction, false);
            const QSizeF s = text->size();
            // On a page 500 wide, a name 120 wide starts at 500 - 3 - 120 = 377 right to left, and
            // at 3 left to right.
            const double x = direction == Qt::RightToLeft ? width - 3 - s.width() : 3;
            // Read before the item is moved into the cell: the braces below are evaluated left to
            // right, so text is already empty when the second member is set.
            const QString shownName = text->shownText();
            Cell c{{std::move(text), QPointF(x, line.top + (line.height - s.height()) / 2)}, {shownName}, false,
                   QRectF(0, line.top, width, line.height)};
            c.clip = s.height() > line.height || s.width() > width;
            cells_[l].push_back(std::move(c));
            continue;
        }
        // Adds one cell per column in the order of columns_, so a cell's index in its line is also
        // its column's index.
        for (const Column &column : columns_) {
            const double w = column.width;
            const auto one = [&](const QString &text, const Style &style, int maxLines = 2) {
                std::vector<PageItemPtr> parts;
                parts.push_back(cellText(text, style, w, maxLines, direction));
                return parts;
            };
            // Builds the parts from top to bottom. The text of a flagged entry is ignored, and as
            // addCell collects texts from text items alone, a rule leaves no entry in cellTexts.
            const auto stacked = [&](std::vector<std::pair<QString, bool>> items, const Style &style) {
                // Texts on one line each, with the rule where the flag is set.
                std::vector<PageItemPtr> parts;
                for (const auto &[text, rule] : items)
                    parts.push_back(rule ? PageItemPtr(std::make_unique<RuleItem>(w)) : PageItemPtr(cellText(text, style, w, 1, direction)));
                return parts;
            };
            if (line.kind == Line::header) {
                switch (column.kind) {
                case InvoiceColumn::row: {
                    // Turned three quarters, reading upwards, across the header's height.
                    const QString text = pick(QStringLiteral("ردیف"), QStringLiteral("Row"));
                    std::vector<PageItemPtr> parts;
                    // The width limit is the line's height, because after the turn the text runs
                    // along it. There is no line limit and no eliding here: a caption that does
                    // not fit wraps, and addCell marks the cell for clipping if it grows wider
                    // than the column.
                    parts.push_back(std::make_unique<TextItem>(
                        text, std::vector<TextRun>{{0, int(text.size()), title.font, title.colour, std::nullopt}},
                        line.height, 0, direction, TextLayoutOptions{true, false}));
                    addCell(l, column, std::move(parts), {text}, 270);
                    break;
                }
                case InvoiceColumn::goodsCode:
                    addCell(l, column, one(pick(QStringLiteral("کد کالا"), QStringLiteral("Product Code")), title), {});
                    break;
                case InvoiceColumn::goodsName:
                    addCell(l, column, one(pick(QStringLiteral("نام کالا"), QStringLiteral("Product Name")), title), {});
                    break;
                case InvoiceColumn::count:
                    addCell(l, column, one(pick(QStringLiteral("مقدار"), QStringLiteral("Quantity")), title), {});
                    break;
                case InvoiceColumn::unitPrice:
                    addCell(l, column, one(pick(QStringLiteral("قیمت واحد"), QStringLiteral("Unit Price")), title), {});
                    break;
                case InvoiceColumn::pricesInOne:
                    addCell(l, column, stacked({{caption1, false}, {{}, true}, {caption2InOne, false}}, title), {});
                    break;
                case InvoiceColumn::price1:
                    addCell(l, column, one(caption1, title), {});
                    break;
                case InvoiceColumn::price2:
                    addCell(l, column, one(caption2, title), {});
                    break;
                case InvoiceColumn::discount:
                    addCell(l, column, one(pick(QStringLiteral("تخفیف"), QStringLiteral("Discount")), title), {});
                    break;
                case InvoiceColumn::tax:
                    addCell(l, column, one(pick(QStringLiteral("ارزش افزوده"), QStringLiteral("Tax")), title), {});
                    break;
                case InvoiceColumn::totalPrice:
                    addCell(l, column, one(pick(QStringLiteral("مبلغ کل"), QStringLiteral("Total Amount")), title), {});
                    break;
                }
                continue;
            }
            // line.row is a real index here: the header, the one line with -1, has already left
            // the loop body.
            const InvoiceTableRow &r = rows[size_t(line.row)];
            switch (column.kind) {
            case InvoiceColumn::row: addCell(l, column, one(r.rowNumber, cell), {}); break;
            case InvoiceColumn::goodsCode: addCell(l, column, one(r.productCode, cell), {}); break;
            case InvoiceColumn::goodsName: addCell(l, column, one(r.goodName, name), {}); break;
            case InvoiceColumn::count: addCell(l, column, one(count(r.count), cell), {}); break;
            case InvoiceColumn::unitPrice: addCell(l, column, one(money(r.unitPrice), cell), {}); break;
            case InvoiceColumn::pricesInOne: {
                // From top to bottom: first price, rule, percentage when asked for, second price.
                // The header of this column has just the two captions and the rule.
                std::vector<std::pair<QString, bool>> items{{money(r.price1), false}, {{}, true}};
                if (withPercent)
                    items.push_back({percent(r.differencePercent), false});
                items.push_back({money(r.price2), false});
                addCell(l, column, stacked(std::move(items), cell), {});
                break;
            }
            case InvoiceColumn::price1: addCell(l, column, one(money(r.price1), cell), {}); break;
            // With separate price columns the percentage goes under the second price, so it does
            // not appear when the first price prints alone.
            case InvoiceColumn::price2:
                if (withPercent)
                    addCell(l, column, stacked({{money(r.price2), false}, {{}, true}, {percent(r.differencePercent), false}}, cell), {});
                else
                    addCell(l, column, one(money(r.price2), cell), {});
                break;
            case InvoiceColumn::discount: addCell(l, column, one(money(r.discount), cell), {}); break;
            case InvoiceColumn::tax: addCell(l, column, one(money(r.tax), cell), {}); break;
            case InvoiceColumn::totalPrice: addCell(l, column, one(money(r.totalPrice), cell), {}); break;
            }
        }
    }

    // Borders, black, inside the lines they belong to.
    const double b = sizeOrZero(t.borderThickness);
    if (b > 0 && width > 0) {
        // Collects the boundaries between columns. The column at the table's left edge is skipped,
        // since the outer bar covers it; right to left that is the last column, whose left comes
        // from subtractions, hence a tolerance instead of a comparison with 0.
        std::vector<double> inner;
        for (const Column &c : columns_)
            if (c.left > 1e-9)
                inner.push_back(c.left);
        // The index of the last goods line, which need not be the last line when strips follow.
        // Without goods lines it is size_t(-1), which no line index equals.
        const size_t lastGoods = [&] {
            for (size_t l = lines_.size(); l-- > 0;)
                if (lines_[l].kind == Line::goods)
                    return l;
            return size_t(-1);
        }();
        // Cannot wrap below zero, as the header is always there.
        const size_t lastLine = lines_.size() - 1;
        for (size_t l = 0; l < lines_.size(); ++l) {
            const Line &line = lines_[l];
            const double top = line.top;
            const double h = line.height;
            // The side bars are cut per line, so paint can leave out those beyond the current
            // clip. With b = 1 and a width of 500 they cover 0 to 1 and 499 to 500.
            borders_.push_back(QRectF(0, top, b, h));
            borders_.push_back(QRectF(width - b, top, b, h));
            // A strip has no top bar and no column bars, so the name runs across unbroken; it gets
            // a bottom bar only where it ends the table.
            if (line.kind == Line::nameStrip) {
                if (l == lastLine)
                    borders_.push_back(QRectF(0, top + h - b, width, b));
                continue;
            }
            borders_.push_back(QRectF(0, top, width, b));
            // An inner bar is centred on its boundary and takes half its thickness from each
            // neighbour: with b = 1 a boundary at 100 is covered from 99.5 to 100.5.
            for (double x : inner)
                borders_.push_back(QRectF(x - b / 2, top, b, h));
            // Other goods lines are closed by the top bar of the line below. The last one has none
            // below it, and a strip draws no top bar, so in those cases the goods line draws its
            // own bottom.
            if (line.kind == Line::goods && (t.goodNameInRow || l == lastGoods))
                borders_.push_back(QRectF(0, top + h - b, width, b));
        }
    }
}

// Takes ownership of the parts and appends the cell to its line, so calls must come in column
// order. An empty texts means the cell reports what its items really show; a caller that passes
// texts has them reported as given.
void InvoicePrintTable::addCell(size_t line, const Column &column, std::vector<PageItemPtr> parts, QStringList texts,
                                double rotation)
{
    const Line &l = lines_[line];
    const QRectF box(column.left, l.top, column.width, l.height);
    PageItemPtr content;
    if (parts.size() == 1) {
        // The texts have to be collected before the parts are moved into the content.
        if (texts.isEmpty())
            texts << shown(*parts.front());
        content = std::move(parts.front());
    } else {
        if (texts.isEmpty())
            for (const auto &p : parts)
                if (const auto *text = dynamic_cast<const TextItem *>(p.get()))
                    texts << text->shownText();
        content = std::make_unique<StackItem>(std::move(parts));
    }
    const QSizeF s = content->size();
    // Turned about its own centre, so centring the unturned box centres the turned one too.
    const QPointF topLeft(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2);
    // After a quarter turn width and height swap for the overflow test: a caption 18 by 8 covers 8
    // by 18 and fits a header box 20 wide and 24 high. Other angles would be measured as if
    // unturned.
    const bool turned = rotation == 90 || rotation == 270;
    const QSizeF covers = turned ? s.transposed() : s;
    // The tolerance matters for stacks with a rule, which are as wide as the column itself;
    // rounding alone must not mark them as overflowing.
    Cell c{{std::move(content), topLeft, rotation}, texts,
           covers.width() > box.width() + 1e-6 || covers.height() > box.height() + 1e-6, box};
    cells_[line].push_back(std::move(c));
}

// A line index past the end gives an empty list.
QStringList InvoicePrintTable::cellTexts(size_t line) const
{
    QStringList out;
    if (line >= cells_.size())
        return out;
    for (const Cell &c : cells_[line])
        out << c.texts.join(QLatin1Char('\n'));
    return out;
}

// The pointer refers into this table and is valid as long as the table lives. It is null when the
// index is past the last column.
const PlacedItem *InvoicePrintTable::headerCell(size_t column) const
{
    return !cells_.empty() && column < cells_[0].size() ? &cells_[0][column].content : nullptr;
}

// The bars come after all the lines, so neither fills nor texts cover them.
void InvoicePrintTable::paint(QPainter &painter) const
{
    for (size_t l = 0; l < lines_.size(); ++l) {
        const Line &line = lines_[l];
        const QRectF box(0, line.top, size_.width(), line.height);
        // Skipping by the line's box loses no text: contents either fit their box or are clipped
        // to it.
        if (!mayShow(painter, box))
            continue;
        painter.fillRect(box, line.fill);
        for (const Cell &c : cells_[l]) {
            if (c.clip) {
                painter.save();
                // Intersecting keeps a clip already set on the painter, such as a page's slice;
                // replacing it would let the cell paint outside that slice. Saving and restoring
                // is limited to overflowing cells, as the others need no clip.
                painter.setClipRect(c.box, Qt::IntersectClip);
                c.content.paint(painter);
                painter.restore();
            } else {
                c.content.paint(painter);
            }
        }
    }
    for (const QRectF &bar : borders_)
        if (mayShow(painter, bar))
            painter.fillRect(bar, Qt::black);
}

GoodsTableViewBuilder invoiceTableView()
{
    return [](const DesignPlacedElement &e, const std::optional<std::vector<InvoiceTableRow>> &rows,
              Qt::LayoutDirection direction) -> PageItemPtr {
        // An element without a table record becomes an item of size 0 that paints nothing.
        if (!e.table)
            return std::make_unique<EmptyItem>();
        // The guard holds for the rest of the job: its design copy keeps the total column on too.
        if (e.design && e.design->table)
            ensureInvoiceColumn(*e.design->table);
        // The constructor may change the record it is given, so it gets a copy and e.table stays
        // as it was. That is also why the design's own record needs the separate guard above.
        core::GoodsTableDesign table = *e.table;
        // Stands in when the element has no design; the constructor reads just the price captions
        // from it.
        static const core::PrintDesign noDesign;
        return std::make_unique<InvoicePrintTable>(e.design ? *e.design : noDesign, table, e.pageSize, rows, direction);
    };
}

} // namespace brelo::printing
