#include "kiosk/receiptdata.h"

#include "core/applog.h"
#include "core/helpers.h"
#include "core/modelread.h"
#include "core/servertexts.h"
#include "kiosk/saleprice.h"

#include <QSet>
#include <cmath>

namespace brelo::kiosk {

using core::Json;

namespace {

// A design's price attribute as the table reads it: the value's text, trimmed, as a whole number,
// else as a real, else 0 ("0" when the good has no value).
double priceOfAttribute(const core::KioskGood &good, const QString &key)
{
    const core::AttributeDefinition *definition = core::findAttribute(good, key);
    const QString text = definition && !definition->value.is_null() ? core::textForm(definition->value).trimmed()
                                                                    : QStringLiteral("0");
    if (const auto whole = core::integerFromText(text))
        return double(*whole);
    if (const auto real = core::decimalFromText(text))
        return *real;
    return 0;
}

bool shown(bool on, const std::optional<QString> &attribute)
{
    return on && attribute && !attribute->isEmpty();
}

QCoro::Task<std::optional<core::PrintDesign>> serverDesign(std::optional<net::ScreenContext> screen, QString id)
{
    co_return co_await net::fetchPrintDesign(std::move(screen), std::move(id));
}
QCoro::Task<std::optional<std::vector<core::AttributeDefinition>>> serverPriceAttributes()
{
    co_return co_await net::fetchPriceAttributes(true);
}
QCoro::Task<std::optional<std::vector<core::KioskGood>>> serverGoods(QList<core::ObjectId> ids)
{
    co_return co_await net::fetchGoodsByIds(std::move(ids));
}
QCoro::Task<std::vector<core::BankAccount>> serverBanks()
{
    co_return co_await net::bankListForSearch({});
}
QCoro::Task<std::optional<core::Partner>> serverPartner(QString id)
{
    co_return co_await net::fetchPartner(std::move(id));
}
QCoro::Task<qint64> serverUnfinalizedTotal(QString id)
{
    co_return co_await net::fetchPartnerUnfinalizedTotal(std::move(id));
}

bool screenShown(const std::optional<net::ScreenContext> &screen)
{
    return screen && screen->presenter && (!screen->stillShown || screen->stillShown());
}

} // namespace

QString productCodeText(const core::KioskGood &good)
{
    const core::AttributeDefinition *code = core::findAttribute(good, productCodeKey);
    if (!code || code->value.is_null())
        return {};
    return code->value.is_string() ? core::fromStd(code->value.get<std::string>()) : core::textForm(code->value);
}

ReceiptRows receiptRows(const std::vector<SaleDetail> &lines, const std::optional<core::GoodsTableDesign> &table)
{
    ReceiptRows out;
    out.rows.reserve(lines.size());
    const bool price1Shown = table && shown(table->priceAtb1On, table->priceAtb1ID);
    const bool price2Shown = table && shown(table->priceAtb2On, table->priceAtb2ID);
    for (size_t i = 0; i < lines.size(); ++i) {
        const SaleDetail &line = lines[i];
        printing::InvoiceTableRow row;
        row.rowNumber = QString::number(i + 1);
        row.count = line.count;
        row.unitPrice = double(line.unitPrice);
        row.discount = double(line.discount);
        row.tax = double(line.tax);
        row.totalPrice = double(line.totalPrice);
        if (line.good) {
            const core::KioskGood &good = *line.good;
            row.productCode = productCodeText(good);
            row.goodName = good.goodName;
            if (price1Shown)
                row.price1 = priceOfAttribute(good, *table->priceAtb1ID);
            if (price2Shown) {
                row.price2 = row.unitPrice;
                out.profit += (row.price1 - row.unitPrice) * line.count;
                if (table->showPercentageDifferenceInRow && row.price1 != 0 && row.unitPrice != 0)
                    row.differencePercent = std::round((row.price1 - row.unitPrice) / row.price1 * 100);
            }
        }
        const bool pieces = line.good && isPieceGood(*line.good) && line.count == std::trunc(line.count);
        out.items += pieces ? line.count : 1;
        out.rows.push_back(std::move(row));
    }
    return out;
}

Json receiptValues(const core::SaleHeader &header, const ReceiptRows &rows, const QString &bankName, qint64 priceType,
                   const std::optional<QString> &hallName, core::Language language)
{
    Json values = core::saleDocumentToJson(header, true);
    const double yourProfit = rows.profit + double(header.totalDiscount);
    values["totalItems"] = core::toStd(core::formatDecimal(rows.items, true));
    values["yourProfit"] = core::toStd(core::formatDecimal(yourProfit, false));
    values["totalPriceBeforeDiscount"] = core::toStd(core::formatDecimal(yourProfit + double(header.payable), false));
    values["paymentMethod"] = core::toStd(
        core::bankPaymentText(double(header.getByBank1), bankName, core::currencyWord(priceType, language), language));
    if (hallName)
        values["kioskHallName"] = core::toStd(*hallName);
    return values;
}

QStringList ticketPrinters(const std::vector<SaleDetail> &lines, const QList<core::GroupPrintStation> &stations)
{
    QSet<QString> groups;
    for (const SaleDetail &line : lines)
        groups.insert(line.kioskGroupId);
    QStringList printers;
    for (const core::GroupPrintStation &station : stations) {
        bool listed = false;
        for (const QString &group : station.groupIDs)
            listed = listed || groups.contains(group);
        if (listed && !printers.contains(station.printerName))
            printers << station.printerName;
    }
    return printers;
}

ReceiptPrintSettings receiptPrintSettingsOf(const core::LocalSettings &settings)
{
    ReceiptPrintSettings out;
    out.receiptDesignId = settings.receiptPrintDesignID;
    out.ticketDesignId = settings.externalPrintDesignID;
    out.languageCode = settings.languageCode.isEmpty() ? QStringLiteral("fa") : settings.languageCode;
    out.receiptPrinterName = settings.receiptPrinterName;
    return out;
}

PrintStarter printThrough(const printing::PrintService &service)
{
    return [&service](std::optional<net::ScreenContext> screen, core::PrintDesign design, printing::PrintJob job) {
        return service.printDocumentChecked(std::move(screen), std::move(design), std::move(job));
    };
}

ReceiptPrinter::ReceiptPrinter(ReceiptSources sources) : sources_(std::move(sources))
{
    if (!sources_.design)
        sources_.design = serverDesign;
    if (!sources_.priceAttributes)
        sources_.priceAttributes = serverPriceAttributes;
    if (!sources_.goods)
        sources_.goods = serverGoods;
    if (!sources_.banks)
        sources_.banks = serverBanks;
    if (!sources_.displaySettings)
        sources_.displaySettings = fetchKioskDisplaySettings;
    if (!sources_.partner)
        sources_.partner = serverPartner;
    if (!sources_.partnerUnfinalizedTotal)
        sources_.partnerUnfinalizedTotal = serverUnfinalizedTotal;
    if (!sources_.settings)
        sources_.settings = [] { return receiptPrintSettingsOf(core::localSettings()); };
}

void ReceiptPrinter::dropCachedDesigns()
{
    receiptDesign_.reset();
    ticketDesign_.reset();
}

QCoro::Task<std::optional<core::PrintDesign>> ReceiptPrinter::designFor(bool ticket, std::optional<net::ScreenContext> screen)
{
    std::optional<core::PrintDesign> &kept = ticket ? ticketDesign_ : receiptDesign_;
    if (kept) // a copy: the kept design stays for the next job
        co_return std::optional<core::PrintDesign>(*kept);
    const ReceiptPrintSettings settings = sources_.settings();
    const std::optional<core::ObjectId> id = ticket ? settings.ticketDesignId : settings.receiptDesignId;
    if (!id)
        co_return std::nullopt;
    // Named before the wait: GCC 12 destroys a temporary with a destructor inside co_await twice.
    std::optional<net::ScreenContext> shownScreen = screenShown(screen) ? screen : std::nullopt;
    auto fetch = sources_.design(std::move(shownScreen), id->toHex());
    const auto fetched = co_await core::guarded(life_, std::move(fetch));
    if (!fetched || !*fetched)
        co_return std::nullopt;
    std::optional<core::PrintDesign> &keep = ticket ? ticketDesign_ : receiptDesign_;
    keep = **fetched;
    const bool alive = co_await core::guarded(life_, completeCaptions(*keep));
    if (!alive)
        co_return std::nullopt;
    co_return std::optional<core::PrintDesign>(*keep);
}

QCoro::Task<> ReceiptPrinter::completeCaptions(core::PrintDesign &design)
{
    if (!design.table)
        co_return;
    const core::GoodsTableDesign &table = *design.table;
    const bool want1 = (!design.price1Caption || design.price1Caption->isEmpty()) && shown(table.priceAtb1On, table.priceAtb1ID);
    const bool want2 = (!design.price2Caption || design.price2Caption->isEmpty()) && shown(table.priceAtb2On, table.priceAtb2ID);
    if (!want1 && !want2)
        co_return;
    // Named first: the guard's result, before the design (a member) is touched again.
    const QString id1 = table.priceAtb1ID.value_or(QString());
    const QString id2 = table.priceAtb2ID.value_or(QString());
    const auto fetched = co_await core::guarded(life_, sources_.priceAttributes());
    if (!fetched || !*fetched)
        co_return;
    for (const core::AttributeDefinition &attribute : **fetched) {
        if (want1 && attribute.id == id1)
            design.price1Caption = attribute.name;
        if (want2 && attribute.id == id2)
            design.price2Caption = attribute.name;
    }
}

QCoro::Task<bool> ReceiptPrinter::printSale(SaleReceipt sale, QString printerName, bool ticket,
                                           std::optional<net::ScreenContext> screen)
{
    if (!ticket)
        lastReceipt_ = sale;
    std::optional<core::Partner> customer;
    if (sale.header.customerID != core::defaultCustomerId()) {
        const QString customerId = sale.header.customerID.toHex();
        const auto partner = co_await core::guarded(life_, sources_.partner(customerId));
        if (!partner)
            co_return false;
        customer = *partner;
        if (customer) {
            const auto unfinalized = co_await core::guarded(life_, sources_.partnerUnfinalizedTotal(customerId));
            if (!unfinalized)
                co_return false;
            customer->accountBalanceWithThisInvoice = customer->accountBalance + double(*unfinalized);
        }
    }

    const auto design = co_await core::guarded(life_, designFor(ticket, screen));
    if (!design)
        co_return false;
    if (!*design) {
        if (screenShown(screen))
            co_await screen->presenter->showMessage(core::pick(QStringLiteral("چاپ"), QStringLiteral("Print")),
                                                    core::pick(QStringLiteral("طرح چاپ پیدا نشد!"),
                                                               QStringLiteral("Print design not found!")),
                                                    false, true);
        co_return false;
    }

    QList<core::ObjectId> missing;
    for (const SaleDetail &line : sale.lines)
        if (!line.good && line.goodID && !missing.contains(*line.goodID))
            missing << *line.goodID;
    if (!missing.isEmpty()) {
        const auto goods = co_await core::guarded(life_, sources_.goods(missing));
        if (!goods)
            co_return false;
        if (*goods)
            for (SaleDetail &line : sale.lines)
                if (!line.good)
                    for (const core::KioskGood &good : **goods)
                        if (good.id && good.id == line.goodID)
                            line.good = good;
    }
    const ReceiptRows rows = receiptRows(sale.lines, (*design)->table);

    QString bankName;
    const auto banks = co_await core::guarded(life_, sources_.banks());
    if (!banks)
        co_return false;
    if (sale.header.getByBank1 > 0 && sale.header.getByBankId1)
        for (const core::BankAccount &bank : *banks)
            if (bank.id == *sale.header.getByBankId1)
                bankName = bank.bankName;

    std::optional<QString> hallName;
    if (sale.header.kioskHallId) {
        std::optional<std::vector<KioskHall>> halls = sale.halls;
        if (!halls) {
            const auto fetched = co_await core::guarded(life_, sources_.displaySettings());
            if (!fetched)
                co_return false;
            halls = fetched->kioskHalls;
        }
        if (halls)
            for (const KioskHall &hall : *halls)
                if (hall.id == *sale.header.kioskHallId)
                    hallName = hall.displayName;
    }

    const ReceiptPrintSettings settings = sources_.settings();
    printing::PrintJob job;
    job.checkPrinter = true;
    job.stationPrinterName = printerName;
    job.sampleMode = false;
    job.languageCode = settings.languageCode;
    job.receiptPrinterName = settings.receiptPrinterName;
    job.preview = false;
    job.rows = rows.rows;
    job.customer = customer;
    job.values = receiptValues(sale.header, rows, bankName, sale.settings.priceType, hallName,
                               core::languageFromCode(settings.languageCode));
    const core::PrintDesign chosen = **design;
    std::optional<net::ScreenContext> shownScreen = screenShown(screen) ? screen : std::nullopt;
    auto print = sources_.print(std::move(shownScreen), chosen, std::move(job));
    const auto printed = co_await core::guarded(life_, std::move(print));
    co_return printed && *printed;
}

QCoro::Task<bool> ReceiptPrinter::reprintLastReceipt(std::optional<net::ScreenContext> screen)
{
    if (!lastReceipt_)
        co_return false;
    const SaleReceipt sale = *lastReceipt_;
    const auto printed = co_await core::guarded(life_, printSale(sale, QString(), false, std::move(screen)));
    co_return printed && *printed;
}

} // namespace brelo::kiosk
