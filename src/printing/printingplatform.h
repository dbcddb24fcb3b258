#pragma once
// The system's printing as the PDF routes use it: the installed printers, and a PDF printed on one
// of them. On Linux that is the CUPS scheduler, through libcups: no printer name reaches a shell.
// Tests give a fake or a scheduler of their own.
#include "printing/pdfpages.h"
#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::printing {

// A printer as the printing system knows it; on Linux its address is its queue name.
struct SystemPrinter {
    QString address;
    QString name;
    bool isDefault = false;
    bool available = true;
    bool operator==(const SystemPrinter &) const = default;
};

class PrintingPlatform {
public:
    virtual ~PrintingPlatform() = default;
    // Empty when none are installed or the printing system cannot be asked (see lastError()).
    virtual QCoro::Task<std::vector<SystemPrinter>> installedPrinters() = 0;
    // true when the printing system took the job. Without usePrinterSettings the page format's
    // sheet is asked for and the pages print at their own size; jobName "" is the system's default.
    virtual QCoro::Task<bool> directPrintPdf(SystemPrinter printer, QByteArray pdf, std::optional<PageFormat> format,
                                             bool usePrinterSettings, QString jobName) = 0;
    // Why the last call failed, "" when unknown.
    virtual QString lastError() const { return {}; }
};

// The job name a job without one of its own gets.
inline const char *defaultPrintJobName() { return "Document"; }

// CUPS on `cupsServer` ("" for the system's scheduler; a path for a local socket).
std::shared_ptr<PrintingPlatform> makeCupsPrinting(const QString &cupsServer = QString());

// The PDF's pages and one page drawn at dpi (a null image when there is no such page).
int pdfPageCount(const QByteArray &pdf);
QImage rasterisePdfPage(const QByteArray &pdf, int page, double dpi);

} // namespace brelo::printing
