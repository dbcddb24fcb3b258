#pragma once
// Rendered designs as PDF pages: A4 documents cut into pages at the goods table's line boundaries,
// A4 tag sheets cut into pages inside the design's margins, and goods labels with vector bar codes
// drawn over them. A page is drawn from the page's view when there is one (shaped text in embedded
// fonts, vector lines), else from its pixels; either way it shows exactly its own slice.
#include "core/goods.h"
#include "core/printdesign.h"
#include "printing/barcodes.h"
#include "printing/invoicetablerow.h"
#include "printing/pageitems.h"
#include "printing/pixelimage.h"
#include <QByteArray>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::printing {

// The tags or labels side by side in one row of a sheet: countInRow, at least 1.
int pagesPerRow(const core::PrintDesign &design);

// A sheet and its margins in points, as the printing system takes them.
struct PageFormat {
    QSizeF size;
    QMarginsF margins;
    bool operator==(const PageFormat &) const = default;
};
// A4 with 20 mm margins; turned to landscape when the design says so.
PageFormat pageFormatForDesign(const core::PrintDesign &design);

// The page to cut into PDF pages: its pixels at the design's resolution and, when it was composed
// here, its view. The geometry (rows, cut points) is in pixel rows either way.
struct PageSource {
    PixelImage pixels;
    std::shared_ptr<const PageItem> view;
    double ratio = 1; // pixels per point
    // The pixels' size, or the view's at `ratio` when there are no pixels.
    QSize pixelSize() const;
};
// The source of a rendered design: its ratio from the design's resolution.
PageSource pageSourceFor(const core::PrintDesign &design, const PixelImage &pixels, std::shared_ptr<const PageItem> view);

// Where an A4 document's pages may end: the rows below the table's header and below each goods
// line, in pixel rows, and what the rule about the part below the table needs.
struct CutPoints {
    std::vector<int> rows; // ascending, each once
    int footerHeight = 0;  // 0: the part below the table is not kept together
    int borderHeight = 0;
};
// None without goods rows or a goods table.
CutPoints a4CutPoints(const core::PrintDesign &design, int imageHeight, size_t rowCount);

struct PageSlice {
    int top = 0;
    int rows = 0;
    bool operator==(const PageSlice &) const = default;
};
// Pages of at most sliceRows rows; a page that would end inside the table ends at the last line
// boundary within it, and the part below the table starts a page of its own when it fits on one.
std::vector<PageSlice> a4PageSlices(int imageHeight, int sliceRows, const CutPoints &cuts);

// The A4 document: pages of the design's paper, the content inset by its margins and scaled to the
// printable width. Throws std::invalid_argument with a reason for a paper or a picture that is
// empty and for margins that leave no room.
struct A4Document {
    QByteArray pdf;
    QSizeF pageSize; // points
    std::vector<PageSlice> slices;
};
A4Document layoutA4Document(const core::PrintDesign &design, const PageSource &page, size_t rowCount);

// The tag sheet cut into pages of pageFormatForDesign inside the design's margins. Throws
// "A4 tag margins exceed the printable page size" when no room is left.
QByteArray layoutA4TagSheet(const core::PrintDesign &design, const PageSource &sheet);

// One bar code drawn over a label page.
struct LabelBarcode {
    core::MyBarcodeType type = core::MyBarcodeType::code128;
    QString data;
    QRectF box; // on its page, points
    bool showText = false;
    double textSize = 9;
    int page = 0;
    std::optional<BarcodeModules> modules; // none: the encoder refused the data, nothing is drawn
};
// The label page's size: the labels of one row side by side.
QSizeF labelPageSize(const core::PrintDesign &design);
// The bar codes of every goods item's barcode elements, each centred in its label's column; a row
// of labels per page. Throws std::invalid_argument for a barcode type that names no symbology.
std::vector<LabelBarcode> labelBarcodes(const core::PrintDesign &design, const std::vector<core::KioskGood> &items);
struct LabelDocument {
    QByteArray pdf;
    QSizeF pageSize;
    int pageCount = 0;
    std::vector<LabelBarcode> barcodes;
};
LabelDocument layoutLabelDocument(const core::PrintDesign &design, const PageSource &labels,
                                  const std::vector<core::KioskGood> &items);

} // namespace brelo::printing
