/*
 * Builds a sale line by line and keeps the header totals in step: adding, changing or removing a
 * line is followed by recalculateSaleHeader. A tap enters at addGoodToBasket, which raises the
 * good's existing line through editSaleDetail or appends one through addSaleDetail, and both ask
 * checkStockForGood before they write. These coroutines can be suspended on a fetch or a message,
 * so they test the lock on entry and again after the stock check. Stock warnings already shown are
 * remembered per burst of taps until endSelectionBurst drops them.
 */
#include "kiosk/basket.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "kiosk/saleprice.h"
#include "net/sharedcalls.h"

#include <cmath>
#include <stdexcept>

namespace brelo::kiosk {

namespace {

QCoro::Task<std::optional<core::GlobalSettings>> sharedGlobalSettings()
{
    co_return co_await net::globalSettingsCached();
}

void logFailure(const QString &context, const std::exception &error)
{
    // C++ exceptions carry no stack; the error text names what failed.
    core::writeAppLog(context + QString::fromUtf8(error.what()));
}

} // namespace

Basket::Basket(BasketServices services, QObject *parent) : QObject(parent), services_(std::move(services))
{
    // requirePosAndSettings calls this source without testing it. The other two sources may stay
    // empty and are tested at each use.
    if (!services_.globalSettings)
        services_.globalSettings = sharedGlobalSettings;
}

Basket::~Basket() = default;

QString Basket::defaultSalePrice() const
{
    return services_.defaultSalePrice ? services_.defaultSalePrice() : core::localSettings().defaultSalePrice;
}

std::optional<BasketCashDesk> Basket::cashDesk() const
{
    // Without a source this reads as no desk chosen, which requirePosAndSettings reports as an
    // undefined POS.
    return services_.cashDesk ? services_.cashDesk() : std::nullopt;
}

bool Basket::startSale(std::optional<core::SaleHeader> header)
{
    if (locked_) {
        core::writeAppLog(QStringLiteral("Basket: a new sale was refused while a payment runs."));
        return false;
    }
    lines_.clear();
    lastTouched_.reset();
    header_ = std::move(header);
    // Both signals wait until lines, last touched id and header are replaced, so a slot never sees
    // the old header beside the emptied lines.
    emit linesChanged();
    emit headerChanged();
    return true;
}

void Basket::setLocked(bool locked)
{
    if (locked_ == locked)
        return;
    locked_ = locked;
    emit lockedChanged(locked);
}

bool Basket::setKioskHall(std::optional<core::ObjectId> hallId)
{
    if (locked_ || !header_)
        return false;
    header_->kioskHallId = std::move(hallId);
    emit headerChanged();
    return true;
}

std::optional<core::ObjectId> Basket::assignSaleId()
{
    if (!header_)
        return std::nullopt;
    // A header that already carries an id keeps it, so repeated calls return the same one and
    // headerChanged goes out only when an id is made.
    if (!header_->id) {
        header_->id = core::ObjectId::generate();
        emit headerChanged();
    }
    return header_->id;
}

void Basket::removeLine(const core::ObjectId &lineId)
{
    if (locked_)
        return;
    // Recorded whether or not a line matches, so afterwards lastTouchedLineId can name a line that
    // is no longer in the basket.
    lastTouched_ = lineId;
    std::erase_if(lines_, [&](const SaleDetail &line) { return line.id == lineId; });
    emit linesChanged();
    recalculateSaleHeader();
}

QCoro::Task<> Basket::tell(QString titleFa, QString titleEn, QString textFa, QString textEn, bool error)
{
    if (presenter_)
        co_await presenter_->showMessage(core::pick(titleFa, titleEn), core::pick(textFa, textEn), error, !error);
}

QCoro::Task<bool> Basket::requirePosAndSettings()
{
    if (!globalSettings_) {
        // The result is an optional inside an optional: the outer one is empty when the guarded
        // call gave nothing back, the inner one when there are no settings. In the second case
        // globalSettings_ stays empty, and the next call fetches again.
        const auto fetched = co_await core::guarded(this, services_.globalSettings());
        if (!fetched)
            co_return false;
        // Tested again because another call may have filled it during the wait. The first settings
        // stored are kept.
        if (!globalSettings_)
            globalSettings_ = *fetched;
    }
    if (!presenter_)
        co_return false;
    if (!globalSettings_) {
        co_await core::guarded(this, tell(QStringLiteral("خطا!"), QStringLiteral("Error!"),
                                          QStringLiteral("تنظیمات کلی بارگذاری نشده است!"),
                                          QStringLiteral("Global settings not loaded!"), true));
        co_return false;
    }
    if (cashDesk())
        co_return true;
    co_await core::guarded(this, tell(QStringLiteral("خطا!"), QStringLiteral("Error!"), QStringLiteral("صندوق نامشخص است!"),
                                      QStringLiteral("The POS is undefined!"), true));
    co_return false;
}

QCoro::Task<double> Basket::checkStockForGood(double requested, bool exempt, core::KioskGood good, bool allowPartial,
                                              std::optional<QString> warnKey, double stock)
{
    // 0 means the full request is granted, not that nothing is in stock. Callers treat only a
    // negative result as a refusal.
    if (stock >= requested || exempt)
        co_return 0.0;
    if (allowPartial && stock > 0) {
        // A piece good is never sold by a fraction: the whole pieces in stock, or nothing.
        if (!isPieceGood(good))
            co_return stock;
        // With 5 requested and 2.7 in stock this gives 2. With 0.6 in stock no whole piece is
        // left, so the code goes on to the refusal and its warning.
        if (const double pieces = std::floor(stock); pieces >= 1)
            co_return pieces;
    }
    std::optional<QString> key;
    // The key joins the caller's warnKey and the good, so a warning shown for one good does not
    // silence another's. A good without an id is told apart by its name.
    if (warnKey)
        key = *warnKey + QLatin1Char(':') + (good.id ? good.id->toHex() : good.goodName);
    // Without a warnKey there is nothing to remember, and the warning is shown on each refusal.
    bool due = !key;
    if (key && !warnedKeys_.contains(*key)) {
        // Stored before the message is awaited, so further taps on the same good while it is open
        // add no second message.
        warnedKeys_.insert(*key);
        due = true;
    }
    if (due && presenter_) {
        const QString gap = QStringLiteral(" \n\n      ") + good.goodName;
        co_await core::guarded(this, tell(QStringLiteral("هشدار"), QStringLiteral("Alarm"), QStringLiteral("کالا موجود نیست") + gap,
                                          QStringLiteral("The product is not available") + gap, false));
    }
    co_return -1.0;
}

QCoro::Task<bool> Basket::addSaleDetail(core::KioskGood good, std::optional<KioskGroup> group,
                                        std::optional<qint64> burstNumber)
{
    if (locked_)
        co_return false;
    try {
        const auto ready = co_await core::guarded(this, requirePosAndSettings());
        if (!ready || !*ready)
            co_return false;
        // Read again after the wait, as the source may answer differently by now. Without a desk
        // the exception is logged below and nothing is added.
        const auto desk = cashDesk();
        if (!desk)
            throw std::runtime_error("no cash desk is chosen");
        const double stock = stockOfGood(good, desk->warehouseId);
        const bool exempt = goodFlag(good, stockExemptKey);
        std::optional<QString> warnKey;
        if (burstNumber)
            warnKey = QString::number(*burstNumber);
        const auto allowed = co_await core::guarded(this, checkStockForGood(1, exempt, good, true, warnKey, stock));
        // The lock is tested again because a checkout may have begun while the stock warning was
        // open.
        if (!allowed || *allowed < 0 || locked_)
            co_return false;
        // 0 stands for the full request of one. A positive result is the partial stock: a weighed
        // good with 0.4 left becomes a line of 0.4.
        const double count = *allowed > 0 ? *allowed : 1.0;

        SaleDetail line;
        line.unitPrice = unitPriceOfGood(good, count, defaultSalePrice());
        const double tax = globalSettings_ ? globalSettings_->tax : 0;
        const LineAmounts amounts = lineAmounts(line.unitPrice, count, 0, goodFlag(good, taxableKey), tax);
        line.id = core::ObjectId::generate();
        line.goodGroupID = good.groupID;
        line.goodID = good.id;
        line.count = count;
        line.tax = amounts.tax;
        line.totalPrice = amounts.total;
        if (group) {
            line.kioskGroupId = group->id ? group->id->toHex() : QString();
            line.kioskGroupName = group->groupName;
        }
        // Moved only now, after the price, the ids and the taxable flag have been read from good.
        line.good = std::move(good);
        // Must come before the move into lines_, which leaves line's id unspecified, and before
        // linesChanged, so that slots see the new id.
        lastTouched_ = line.id;
        lines_.push_back(std::move(line));
        // Slots of this signal still see the old header totals. The new ones come with
        // headerChanged from the recalculation.
        emit linesChanged();
        recalculateSaleHeader();
        co_return true;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Sale Add Detail Exception: "), e);
    }
    co_return false;
}

QCoro::Task<bool> Basket::editSaleDetail(double newCount, SaleDetail line, std::optional<QString> warnKey)
{
    if (locked_)
        co_return false;
    try {
        lastTouched_ = line.id;
        if (!line.good)
            co_return false;
        // NaN would pass the comparison with 0, hence the separate test for a finite count. The
        // exception is caught below, logged and turned into false.
        if (!std::isfinite(newCount) || newCount <= 0)
            throw std::invalid_argument("a line's count must be above 0");
        if (isPieceGood(*line.good) && newCount != std::trunc(newCount))
            throw std::invalid_argument(core::toStd(line.good->goodName) + " is sold in whole pieces");
        const auto desk = cashDesk();
        if (!desk)
            throw std::runtime_error("no cash desk is chosen");
        const double stock = stockOfGood(*line.good, desk->warehouseId);
        const bool exempt = goodFlag(*line.good, stockExemptKey);
        // newCount is the line's whole new count, not the increase. With partial amounts off the
        // answer is all or nothing: 5 wanted with 3 in stock is refused, and the line keeps its
        // count.
        const auto allowed = co_await core::guarded(this, checkStockForGood(newCount, exempt, *line.good, false, warnKey, stock));
        if (!allowed || *allowed < 0 || locked_)
            co_return false;

        // The unit price stays: formula tiers apply to the count a line was made with.
        const double tax = globalSettings_ ? globalSettings_->tax : 0;
        const LineAmounts amounts = lineAmounts(line.unitPrice, newCount, 0, goodFlag(*line.good, taxableKey), tax);
        // Searched only after the last wait, since lines may have been removed or moved in the
        // vector meanwhile. A line that is gone is not added back.
        const auto found = std::find_if(lines_.begin(), lines_.end(), [&](const SaleDetail &l) { return l.id == line.id; });
        if (found == lines_.end())
            co_return false;
        found->good = std::move(line.good);
        found->count = newCount;
        found->unitPrice = line.unitPrice;
        found->discount = 0;
        found->tax = amounts.tax;
        found->totalPrice = amounts.total;
        emit linesChanged();
        recalculateSaleHeader();
        co_return true;
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Kiosk Footer Edit Detail Exception: "), e);
    }
    co_return false;
}

void Basket::recalculateSaleHeader()
{
    if (!header_)
        return;
    try {
        double quantity = 0;
        qint64 totalPrice = 0;
        qint64 totalDiscount = 0;
        qint64 totalTax = 0;
        for (const SaleDetail &line : lines_) {
            // A weighed good, or any line that is not whole pieces, counts once.
            const bool pieces = line.good && isPieceGood(*line.good) && line.count == std::trunc(line.count);
            // Three pieces of one good and 0.75 of a weighed one give a quantity of 4.
            quantity += pieces ? line.count : 1;
            // Turns the line's total back into its price before discount and tax: a total of 99
            // with discount 10 and tax 9 gives 100. The payable sum below, 100 - 10 + 9, is then
            // 99 again, so it equals the sum of the line totals.
            totalPrice += line.totalPrice + line.discount - line.tax;
            totalDiscount += line.discount;
            totalTax += line.tax;
        }
        // The totals go into a copy that replaces the header at the end, so an exception on the
        // way leaves the old header whole.
        core::SaleHeader header = core::copySaleHeader(*header_);
        header.totalQuantity = quantity;
        header.totalPrice = totalPrice;
        header.totalDiscount = totalDiscount;
        header.totalTax = totalTax;
        header.payable = totalPrice - totalDiscount + totalTax;
        header_ = std::move(header);
        emit headerChanged();
    } catch (const std::exception &e) {
        logFailure(QStringLiteral("Kiosk Footer Calculate Header Exception: "), e);
    }
}

QCoro::Task<Basket::Change> Basket::addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group,
                                                    qint64 burstNumber)
{
    Change change;
    std::optional<size_t> existing;
    // A good without an id matches no line and is appended as a new one on each tap.
    if (good.id)
        for (size_t k = 0; k < lines_.size() && !existing; ++k)
            if (lines_[k].goodID == good.id)
                existing = k;
    if (!existing) {
        const auto added = co_await core::guarded(this, addSaleDetail(std::move(good), std::move(group), burstNumber));
        change.changed = added && *added;
        co_return change;
    }
    // A copy, because a reference into lines_ could dangle if the vector changes while the edit is
    // suspended.
    const SaleDetail line = lines_[*existing];
    // The wheel counts from the newest line, which is last in the vector: with 5 lines, index 1 is
    // item 3. An appended line is item 0, the default.
    change.wheelItem = int(lines_.size() - 1 - *existing);
    const auto edited = co_await core::guarded(this, editSaleDetail(line.count + 1, line, QString::number(burstNumber)));
    change.changed = edited && *edited;
    co_return change;
}

void Basket::endSelectionBurst(qint64 burstNumber)
{
    // The colon is part of the prefix so that ending burst 1 leaves the keys of burst 12 alone.
    const QString prefix = QString::number(burstNumber) + QLatin1Char(':');
    for (auto it = warnedKeys_.begin(); it != warnedKeys_.end();) {
        if (it->startsWith(prefix))
            it = warnedKeys_.erase(it);
        else
            ++it;
    }
}

} // namespace brelo::kiosk
