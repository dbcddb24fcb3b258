#pragma once
// The one way the client prints a design: lay it out with the job's data, compose the page (or a
// sheet of pages for tags and labels), render it at the design's resolution, optionally preview it,
// choose the printer and hand the pixels to the route of the printer's type. It reports its own
// failures; callers only start it.
#include "core/clock.h"
#include "core/goods.h"
#include "core/partner.h"
#include "core/printdesign.h"
#include "net/sharedcalls.h"
#include "printing/designlayout.h"
#include "printing/elementviews.h"
#include "printing/invoicetable.h"
#include "printing/invoicetablerow.h"
#include "printing/pageitems.h"
#include "printing/pixelimage.h"
#include "printing/receiptprint.h"
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::printing {

// A printer as the chooser names it; type "R" receipt (ESC/POS), "A" A4 (PDF), "T4" A4 tag sheet,
// "L" label printer.
struct PrinterRecord {
    QString name;
    QString type;
    bool operator==(const PrinterRecord &) const = default;
};

// The routes that print pages as PDF and the preview dialog. This base has none of them: each
// answers that it is not available (logged, false), never a pretended success. The routes take the
// rendered pixels and, when the page was composed here, its view: PDF pages draw the view (shaped
// text in embedded fonts), and fall back on the pixels without one.
class PageRoutes {
public:
    virtual ~PageRoutes() = default;
    virtual QCoro::Task<bool> printA4Pdf(std::optional<net::ScreenContext> screen, std::shared_ptr<core::PrintDesign> design,
                                         PixelImage image, std::shared_ptr<const PageItem> view, QString printerName,
                                         std::optional<std::vector<InvoiceTableRow>> rows);
    virtual QCoro::Task<bool> printA4TagPdf(std::optional<net::ScreenContext> screen, std::shared_ptr<core::PrintDesign> design,
                                            PixelImage image, std::shared_ptr<const PageItem> view,
                                            std::optional<QByteArray> tagSheetPdf, QString printerName);
    // The tag sheet cut into A4 pages, as PDF bytes; throws when it cannot be made.
    virtual QByteArray layoutA4TagPages(const core::PrintDesign &design, const PixelImage &image,
                                        std::shared_ptr<const PageItem> view);
    virtual QCoro::Task<bool> printGoodsLabels(PixelImage image, std::shared_ptr<const PageItem> view,
                                               std::optional<net::ScreenContext> screen,
                                               std::shared_ptr<core::PrintDesign> design,
                                               std::optional<std::vector<core::KioskGood>> goodsItems,
                                               QString printerName, bool preview);
    // Shows the page (or the PDF pages) with a close and a print action; true when print was
    // chosen, none when there is no preview to show.
    virtual QCoro::Task<std::optional<bool>> showPreview(net::ScreenContext screen, QByteArray png,
                                                         std::optional<QByteArray> pagesPdf);
};

// One print job's data and switches, as printDocument takes them.
struct PrintJob {
    bool checkPrinter = false;       // choose the printer before rendering, and print
    QString stationPrinterName;      // a group printing station's printer, "" otherwise
    bool sampleMode = false;         // test prints: missing values show samples
    QString languageCode = QStringLiteral("fa");
    std::optional<QString> receiptPrinterName;
    bool preview = false;
    std::optional<std::vector<InvoiceTableRow>> rows;
    std::optional<core::Partner> customer;
    std::optional<DocumentValues> values;
    std::optional<std::vector<core::KioskGood>> goodsItems;          // tags and labels
    std::optional<std::vector<core::AttributeDefinition>> attributeDefinitions; // test prints
};

// The switches printRenderedDesign takes besides the page.
struct RenderedJob {
    bool checkPrinter = false;
    QString stationPrinterName;
    std::optional<QString> receiptPrinterName;
    bool preview = false;
    std::optional<std::vector<core::KioskGood>> goodsItems;
    std::optional<std::vector<InvoiceTableRow>> rows;
};

// What the print service is made with: the receipt route, the page routes, the goods table's view
// and the clock of its pauses.
struct PrintServiceSetup {
    ReceiptPrintSetup receipts;
    std::shared_ptr<PageRoutes> pageRoutes = std::make_shared<PageRoutes>();
    GoodsTableViewBuilder tableView = invoiceTableView(); // empty: pages with a goods table cannot be composed
    const core::Clock *clock = &core::Clock::system();
};

class PrintService {
public:
    using Setup = PrintServiceSetup;
    explicit PrintService(Setup setup = {});

    // Returns when the job has finished or failed; failures are logged "Do Print Exception: " and
    // shown under "Error!" while the screen is there.
    QCoro::Task<> printDocument(std::optional<net::ScreenContext> screen, core::PrintDesign design, PrintJob job) const;
    // The same, answering whether the page was printed (false after a failure it has reported, and
    // for a job without the data its kind needs), for callers that offer to print again.
    QCoro::Task<bool> printDocumentChecked(std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                           PrintJob job) const;
    // true: printed, or handled without printing; false: not printed.
    QCoro::Task<bool> printRenderedDesign(std::optional<net::ScreenContext> screen,
                                          std::shared_ptr<core::PrintDesign> design, RenderedJob job,
                                          std::shared_ptr<const PageItem> view) const;
    // The printer record for the design's kind, or none after the kind's message (shown with the
    // warning mark while the screen is there).
    QCoro::Task<std::optional<PrinterRecord>> choosePrinterForDesign(std::optional<net::ScreenContext> screen,
                                                                     const core::PrintDesign &design,
                                                                     QString stationPrinterName,
                                                                     std::optional<QString> receiptPrinterName) const;
    // The layered page of placed elements, or the top band, the goods table and the bottom band
    // when the design has a table. Throws "Printing Error: Error Code: 100\n" and the cause
    // (logged "Create Widget Exception: ") when it cannot be composed: an empty page, a resolution
    // not above 0, a bitmap beyond maxPagePixels, no goods table view.
    PageItemPtr composeDesignPage(QSizeF pageSize, core::PrintDesign &design, std::vector<DesignPlacedElement> placed,
                                  const std::optional<std::vector<InvoiceTableRow>> &rows, bool hideBarcodes = false) const;
    const Setup &setup() const { return setup_; }

private:
    Setup setup_;
};

// The page's size in points.
QSizeF measureWidgetSize(const PageItem &view);

// One sheet of tag or label pages in rows of countInRow, left to right and top to bottom, rowGap
// points between the rows (labels have none).
PageItemPtr composeSheet(std::vector<PageItemPtr> pages, const core::PrintDesign &design, double pageWidth, double rowGap);

} // namespace brelo::printing
