#pragma once
// What a saved sale prints: the goods rows and the document values of its receipt, and the print
// jobs of the receipt and of the group tickets (the design picked and kept, the price captions, the
// goods, the bank, the hall), handed to the print service.
#include "core/bankaccount.h"
#include "core/globalsettings.h"
#include "core/goods.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "core/partner.h"
#include "core/printdesign.h"
#include "core/saledocument.h"
#include "kiosk/kioskdisplaysettings.h"
#include "kiosk/saledetail.h"
#include "net/sharedcalls.h"
#include "printing/invoicetablerow.h"
#include "printing/printservice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

inline const QString productCodeKey = QStringLiteral("atb|1001");

// A saved sale as its receipt and tickets print it: the header with the numbers of the save, the
// lines, the shop settings the sale was paid under and the halls of the review screen.
struct SaleReceipt {
    core::SaleHeader header;
    std::vector<SaleDetail> lines;
    core::GlobalSettings settings = core::emptyGlobalSettings();
    std::optional<std::vector<KioskHall>> halls;
};

// The good's product code ("atb|1001") as text: a text as it is, a number by its JSON text (a code
// the server keeps as a number prints, it does not fail the receipt); "" without one.
QString productCodeText(const core::KioskGood &good);

struct ReceiptRows {
    std::vector<printing::InvoiceTableRow> rows;
    double profit = 0; // what the customer saved against the first price column
    double items = 0;  // whole pieces of piece goods, 1 for any other line
};
// The goods rows of `lines` in order (each line's own good, none for a line without one) for a
// design whose goods table is `table` (none: no price columns).
ReceiptRows receiptRows(const std::vector<SaleDetail> &lines, const std::optional<core::GoodsTableDesign> &table);

// The document values of the receipt: the header's map with the display fields, then "totalItems",
// "yourProfit", "totalPriceBeforeDiscount", "paymentMethod" and, for a known hall, "kioskHallName".
core::Json receiptValues(const core::SaleHeader &header, const ReceiptRows &rows, const QString &bankName,
                         qint64 priceType, const std::optional<QString> &hallName,
                         core::Language language = core::currentLanguage());

// The printers of the group stations that list a goods group of the lines (a line outside any group
// counts as the group ""), in station order, each once.
QStringList ticketPrinters(const std::vector<SaleDetail> &lines, const QList<core::GroupPrintStation> &stations);

// The local settings a print job reads.
struct ReceiptPrintSettings {
    std::optional<core::ObjectId> receiptDesignId;
    std::optional<core::ObjectId> ticketDesignId;
    QString languageCode = QStringLiteral("fa");
    std::optional<QString> receiptPrinterName;
};
ReceiptPrintSettings receiptPrintSettingsOf(const core::LocalSettings &settings);

// Starts one print job and answers whether it printed (the print service reports its own failures).
using PrintStarter = std::function<QCoro::Task<bool>(std::optional<net::ScreenContext>, core::PrintDesign, printing::PrintJob)>;
// Through a print service (printDocumentChecked); the service must outlive what it is given to.
PrintStarter printThrough(const printing::PrintService &service);

// Where a print job's data comes from; an empty member uses the server's calls and local settings.
struct ReceiptSources {
    std::function<QCoro::Task<std::optional<core::PrintDesign>>(std::optional<net::ScreenContext>, QString)> design;
    std::function<QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>>()> priceAttributes;
    std::function<QCoro::Task<std::optional<std::vector<core::KioskGood>>>(QList<core::ObjectId>)> goods;
    std::function<QCoro::Task<std::vector<core::BankAccount>>()> banks;
    std::function<QCoro::Task<KioskDisplaySettings>()> displaySettings;
    std::function<QCoro::Task<std::optional<core::Partner>>(QString)> partner;
    std::function<QCoro::Task<qint64>(QString)> partnerUnfinalizedTotal;
    std::function<ReceiptPrintSettings()> settings;
    PrintStarter print; // required
};

// The receipt and ticket jobs of the kiosk. Keeps the two designs it fetched until told to drop
// them, and the last receipt it was asked for, so that it can be printed again.
class ReceiptPrinter {
public:
    explicit ReceiptPrinter(ReceiptSources sources);

    // One job of `sale`: the receipt (ticket false, printerName "": the receipt printer) or a group
    // ticket on `printerName`. Messages go to `screen` while it is shown. True when it printed.
    QCoro::Task<bool> printSale(SaleReceipt sale, QString printerName, bool ticket,
                                std::optional<net::ScreenContext> screen);
    // The receipt of the last sale given to printSale as a receipt; false when there is none.
    QCoro::Task<bool> reprintLastReceipt(std::optional<net::ScreenContext> screen);
    const std::optional<SaleReceipt> &lastReceipt() const { return lastReceipt_; }

    // The kiosk page's refresh and a print-settings save drop the kept designs.
    void dropCachedDesigns();
    const std::optional<core::PrintDesign> &cachedReceiptDesign() const { return receiptDesign_; }
    const std::optional<core::PrintDesign> &cachedTicketDesign() const { return ticketDesign_; }

private:
    QCoro::Task<std::optional<core::PrintDesign>> designFor(bool ticket, std::optional<net::ScreenContext> screen);
    QCoro::Task<> completeCaptions(core::PrintDesign &design);

    core::Lifetime life_;
    ReceiptSources sources_;
    std::optional<core::PrintDesign> receiptDesign_;
    std::optional<core::PrintDesign> ticketDesign_;
    std::optional<SaleReceipt> lastReceipt_;
};

} // namespace brelo::kiosk
