#pragma once
// The goods table of a printed document: a header line, then a goods line per row (and, when the
// design asks for it, a strip with the goods name under each). Columns come from the design's On
// switches, each taking its Flex share of the page width; in a right-to-left page the first column
// sits at the right edge. Borders are drawn inside the lines, so they add no height: the A4 route
// cuts pages exactly at the goods lines' boundaries.
#include "core/printdesign.h"
#include "printing/elementviews.h"
#include "printing/invoicetablerow.h"
#include "printing/pageitems.h"
#include <QRectF>
#include <optional>
#include <vector>

namespace brelo::printing {

// The columns in their order of the design.
enum class InvoiceColumn {
    row, goodsCode, goodsName, count, unitPrice, pricesInOne, price1, price2, discount, tax, totalPrice
};

// The three sample rows a test print of a design shows.
std::vector<InvoiceTableRow> sampleInvoiceRows();

// When no column is switched on, the total column is: every table shows at least the totals.
void ensureInvoiceColumn(core::GoodsTableDesign &table);

class InvoicePrintTable : public PageItem {
public:
    struct Column {
        InvoiceColumn kind;
        double flex = 1;
        double left = 0; // on the table, after the page's direction has placed it
        double width = 0;
    };
    struct Line {
        enum Kind { header, goods, nameStrip };
        Kind kind = header;
        int row = -1; // the goods row; -1 for the header
        double top = 0;
        double height = 0;
        QColor fill;
    };

    // tableRows none: the sample rows. The table record is the job's own: its guard may switch the
    // total column on.
    InvoicePrintTable(const core::PrintDesign &design, core::GoodsTableDesign &table, QSizeF pageSize,
                      const std::optional<std::vector<InvoiceTableRow>> &tableRows, Qt::LayoutDirection direction);

    const std::vector<Column> &columns() const { return columns_; }
    const std::vector<Line> &lines() const { return lines_; }
    // The black border bars, each a filled box inside the table.
    const std::vector<QRectF> &borders() const { return borders_; }
    // The texts of one line's cells, in column order; a stacked cell's parts joined by "\n".
    QStringList cellTexts(size_t line) const;
    // The header caption's item of a column, for its style and turn.
    const PlacedItem *headerCell(size_t column) const;

    void paint(QPainter &painter) const override;

private:
    struct Cell {
        PlacedItem content;
        QStringList texts;
        bool clip = false; // the content is larger than its box
        QRectF box;
    };
    void addCell(size_t line, const Column &column, std::vector<PageItemPtr> parts, QStringList texts,
                 double rotation = 0);

    std::vector<Column> columns_;
    std::vector<Line> lines_;
    std::vector<std::vector<Cell>> cells_; // by line
    std::vector<QRectF> borders_;
};

// The print service's goods table view: an InvoicePrintTable of the placed table element, on the
// design copy's own table record.
GoodsTableViewBuilder invoiceTableView();

} // namespace brelo::printing
