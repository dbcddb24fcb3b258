#pragma once
// The Preview of the print settings: the chosen receipt design fetched in full and printed with
// made-up goods (tags and labels) or goods rows (every other kind), through the print service with
// its preview, so an administrator sees the design before a customer does.
#include "core/dialogpresenter.h"
#include "core/goods.h"
#include "core/printdesign.h"
#include "net/sharedcalls.h"
#include "printing/invoicetablerow.h"
#include "printing/printservice.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::settings {

// The group every sample good belongs to.
inline const QString sampleGoodsGroupId = QStringLiteral("66c9d8bbdd64788ffa000789");

// The goods items a tag or label design is printed with: count by kind (an 8 cm tag 1, a label
// sheet countInRow, an A4 tag sheet twice that), each named "Product Name n" and carrying, for
// each attribute element k of the design that names an attribute, a copy of that attribute with
// "123456789" + (n + 1) for a code, (9 − k) × 2,000,000 otherwise. A design without an attribute
// element list gets no items; one with an empty list and a difference-percentage element samples
// its two price attributes.
std::vector<core::KioskGood> sampleGoodsItems(const core::PrintDesign &design,
                                              const std::vector<core::AttributeDefinition> &attributes);
// The three goods rows of any other kind.
std::vector<printing::InvoiceTableRow> sampleTableRows();

// Hands one print job over; the print service's printDocument.
using DocumentPrint = std::function<QCoro::Task<>(std::optional<net::ScreenContext>, core::PrintDesign, printing::PrintJob)>;

// The sample data of the design's kind, printed with the preview on, the printer not chosen first,
// no station, samples for missing values. An error is logged "Do Print Exception: ".
QCoro::Task<> printSampleDocument(DocumentPrint print, std::vector<core::AttributeDefinition> attributes,
                                  std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                  QString languageCode, std::optional<QString> printerName);

// The title of "Print design not found!" for the design's kind.
QString testPrintTitle(core::PagePrintType kind);

// The Preview: nothing without a design; the full design from the server ("Print design not
// found!" when it gives none), then the sample print. `screen` says whether the page is still
// there after each wait. An error is logged "Show Preview Exception: ".
struct DesignPreviewSources {
    DocumentPrint print;
    net::ScreenContext screen; // its stillShown: whether the page is still there
    std::vector<core::AttributeDefinition> attributes;
    QString languageCode;
    std::optional<QString> printerName;
};
QCoro::Task<> showDesignPreview(DesignPreviewSources sources, std::optional<core::PrintDesign> design);

} // namespace brelo::settings
