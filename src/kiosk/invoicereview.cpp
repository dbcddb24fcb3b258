/*
 * Backs the invoice review screen: it turns basket lines into rows, offers the halls, changes
 * quantities and starts payment or the close. It keeps no copy of the sale; basket and checkout
 * are read when asked, and their change signals are merged into one changed signal that tells the
 * screen to read again. kioskScreenInit loads the settings and halls and sets the starting hall.
 * Edits go to the basket, payment to the checkout.
 */
#include "kiosk/invoicereview.h"

#include "core/goods.h"
#include "core/helpers.h"
#include "kiosk/receiptdata.h"
#include "net/sharedcalls.h"

namespace brelo::kiosk {

using core::Json;

namespace {

QCoro::Task<core::GlobalSettings> sharedSettings()
{
    co_return co_await net::globalSettingsCached();
}

} // namespace

core::ObjectId mainDiningHallId()
{
    // Parsed once, on the first call, and then reused. The result is dereferenced directly, so the
    // literal has to remain a valid hex id.
    static const core::ObjectId id = *core::ObjectId::fromHex(QStringLiteral("6a2717cdaf4e1d089b65b99b"));
    return id;
}

core::ObjectId takeawayHallId()
{
    static const core::ObjectId id = *core::ObjectId::fromHex(QStringLiteral("6a27179daf4e1d089b65b96a"));
    return id;
}

const std::vector<ReviewColumn> &reviewColumns()
{
    static const std::vector<ReviewColumn> columns{
        {QStringLiteral("goodGroupName"), {QStringLiteral("نام گروه"), QStringLiteral("Group Name")}, QStringLiteral("str"), {}, {}},
        {QStringLiteral("goodName"), {QStringLiteral("نام کالا"), QStringLiteral("Product Name")}, QStringLiteral("str"), {}, {}},
        {QStringLiteral("count"), {QStringLiteral("مقدار"), QStringLiteral("Quantity")}, QStringLiteral("num"), QStringLiteral("n"),
         QStringLiteral("l")},
        {QStringLiteral("unitPrice"), {QStringLiteral("قیمت واحد"), QStringLiteral("Unit Price")}, QStringLiteral("num"),
         QStringLiteral("m"), QStringLiteral("l")},
        {QStringLiteral("totalPrice"), {QStringLiteral("مبلغ کل"), QStringLiteral("Total Amount")}, QStringLiteral("num"),
         QStringLiteral("m"), QStringLiteral("l")},
    };
    return columns;
}

// The row is the line's own JSON with three keys set on top; goodCode is empty when the line has
// no good. Of a row handed back, changeLineQuantity reads only _id.
Json reviewRow(const SaleDetail &line)
{
    Json row = saleDetailToJson(line);
    row["goodCode"] = core::toStd(line.good ? productCodeText(*line.good) : QString());
    row["goodGroupName"] = core::toStd(line.kioskGroupName);
    row["goodGroupID"] = core::toStd(line.kioskGroupId);
    return row;
}

InvoiceReview::InvoiceReview(Basket &basket, CheckoutFlow &checkout, CheckoutPageHooks &page, Sources sources, QObject *parent)
    : QObject(parent), basket_(basket), checkout_(checkout), page_(page), sources_(std::move(sources))
{
    // Only a source left empty gets its default call, so a caller can replace either one alone.
    if (!sources_.globalSettings)
        sources_.globalSettings = sharedSettings;
    if (!sources_.displaySettings)
        sources_.displaySettings = fetchKioskDisplaySettings;
    connect(&basket_, &Basket::linesChanged, this, &InvoiceReview::changed);
    connect(&basket_, &Basket::headerChanged, this, &InvoiceReview::changed);
    connect(&basket_, &Basket::lockedChanged, this, &InvoiceReview::changed);
    connect(&checkout_, &CheckoutFlow::stateChanged, this, &InvoiceReview::changed);
    connect(&checkout_, &CheckoutFlow::closeRequested, this, &InvoiceReview::closeRequested);
}

QCoro::Task<> InvoiceReview::kioskScreenInit()
{
    // One after the other, never side by side.
    const auto settings = co_await core::guarded(life_, sources_.globalSettings());
    // Empty when this object ended during the wait; no member may be touched then.
    if (!settings)
        co_return;
    globalSettings_ = *settings;
    const auto display = co_await core::guarded(life_, sources_.displaySettings());
    if (!display)
        co_return;
    displaySettings_ = *display;
    checkout_.setHalls(displaySettings_->kioskHalls);
    // A sale starts in the main dining hall.
    basket_.setKioskHall(mainDiningHallId());
    emit changed();
}

std::optional<std::vector<HallChoice>> InvoiceReview::hallChoices() const
{
    // No value means that the halls are not loaded or not given, which differs from an empty list
    // of choices.
    if (!displaySettings_ || !displaySettings_->kioskHalls)
        return std::nullopt;
    const std::optional<core::ObjectId> chosen = basket_.saleHeader() ? basket_.saleHeader()->kioskHallId : std::nullopt;
    std::vector<HallChoice> out;
    for (const KioskHall &hall : *displaySettings_->kioskHalls)
        out.push_back({hall.id, hall.displayName, chosen == hall.id});
    return out;
}

bool InvoiceReview::chooseHall(const core::ObjectId &hallId)
{
    noteActivity();
    return basket_.setKioskHall(hallId);
}

std::vector<Json> InvoiceReview::rows() const
{
    std::vector<Json> out;
    out.reserve(basket_.lines().size());
    for (const SaleDetail &line : basket_.lines())
        out.push_back(reviewRow(line));
    return out;
}

QCoro::Task<bool> InvoiceReview::changeLineQuantity(Json row, int step)
{
    noteActivity();
    if (basket_.isLocked() || (step != 1 && step != -1) || !row.is_object())
        co_return false;
    std::optional<core::ObjectId> id;
    try {
        id = core::objectIdFromJson(row.value("_id", Json(nullptr)));
    } catch (const std::exception &) {
        co_return false;
    }
    if (!id)
        co_return false;
    // The line is looked up by id, so the count comes from the basket and not from a row that may
    // be out of date.
    const auto found = std::find_if(basket_.lines().begin(), basket_.lines().end(),
                                    [&](const SaleDetail &line) { return line.id == *id; });
    if (found == basket_.lines().end())
        co_return false;
    // A copy, because the edit below can wait while the basket's lines change, which could leave a
    // reference dangling.
    const SaleDetail line = *found;
    // Taking one from a count of 1 removes the line, whereas 3 becomes 2 through the edit.
    if (step < 0 && line.count <= 1) {
        basket_.removeLine(line.id);
        co_return true;
    }
    const auto edited = co_await core::guarded(life_, basket_.editSaleDetail(line.count + step, line));
    co_return edited && *edited;
}

core::TextPair InvoiceReview::payableLabel()
{
    return {QStringLiteral("قابل پرداخت"), QStringLiteral("Payable")};
}

QString InvoiceReview::payableText() const
{
    return core::formatThousands(basket_.saleHeader() ? basket_.saleHeader()->payable : qint64(0));
}

QString InvoiceReview::currencyWord() const
{
    return core::currencyWord(globalSettings_ ? std::optional<qint64>(globalSettings_->priceType) : std::nullopt);
}

std::optional<PayRefusal> InvoiceReview::payRefusal() const
{
    // Until this object's own settings have loaded, the basket's are used.
    return CheckoutFlow::payRefusal(basket_, globalSettings_ ? globalSettings_ : basket_.globalSettings());
}

bool InvoiceReview::payEnabled() const
{
    return loaded() && checkout_.canPay() && !payRefusal();
}

QCoro::Task<> InvoiceReview::pay()
{
    // Checked again here, so a call while payment is not possible does nothing.
    if (!payEnabled())
        co_return;
    co_await checkout_.payWithCard();
}

bool InvoiceReview::exit()
{
    if (!exitAllowed())
        return false;
    // During the countdown the sale ends first (the checkout then asks for the close itself).
    if (checkout_.state() == CheckoutState::countdown) {
        // No closeRequested is emitted on this path: the checkout's own signal is forwarded by the
        // connection made in the constructor.
        checkout_.finishSale();
        return true;
    }
    emit closeRequested();
    return true;
}

bool InvoiceReview::closeReviewScreen()
{
    // Unlike exit, this does not finish the sale during the countdown.
    if (!exitAllowed())
        return false;
    emit closeRequested();
    return true;
}

void InvoiceReview::noteActivity()
{
    // While the basket is locked, activity leaves the idle timer as it is.
    if (!basket_.isLocked())
        page_.restartIdleTimer();
}

} // namespace brelo::kiosk
