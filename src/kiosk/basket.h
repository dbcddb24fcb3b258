#pragma once
// The basket of the sale being built: its lines and header, the readiness check, the stock rule,
// adding a good and changing a line's count, and the header totals. The basket footer owns one and
// shows it; the good selection adds to it one tap at a time; the checkout reads and saves it.
#include "core/dialogpresenter.h"
#include "core/globalsettings.h"
#include "core/goods.h"
#include "core/lifetime.h"
#include "core/saledocument.h"
#include "kiosk/kioskgroup.h"
#include "kiosk/saledetail.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

// The cash desk this kiosk is bound to, as chosen at sign-in.
struct BasketCashDesk {
    QString id;          // 24 hexadecimal digits
    QString warehouseId; // 24 hexadecimal digits; the default warehouse when the server gave none
};

// What the basket reads from the rest of the client; an empty one uses the process's own source.
struct BasketServices {
    // The chosen cash desk; none before sign-in (and when no source is given).
    std::function<std::optional<BasketCashDesk>()> cashDesk;
    // The shop-wide settings; default: the shared cache, fetched when empty.
    std::function<QCoro::Task<std::optional<core::GlobalSettings>>()> globalSettings;
    // The attribute key of the sale price; default: the local setting "defaultSalePrice".
    std::function<QString()> defaultSalePrice;
};

class Basket : public QObject {
    Q_OBJECT
public:
    explicit Basket(BasketServices services = {}, QObject *parent = nullptr);
    ~Basket() override;

    const std::vector<SaleDetail> &lines() const { return lines_; }
    const std::optional<core::SaleHeader> &saleHeader() const { return header_; }
    // The settings taken on the first add or change and kept for the basket's life.
    const std::optional<core::GlobalSettings> &globalSettings() const { return globalSettings_; }
    const QSet<QString> &warnedKeys() const { return warnedKeys_; }
    const std::optional<core::ObjectId> &lastTouchedLineId() const { return lastTouched_; }

    // Where messages go while the footer is on screen; none: nothing is shown, nothing added.
    void setPresenter(core::DialogPresenter *presenter) { presenter_ = presenter; }
    core::DialogPresenter *presenter() const { return presenter_; }

    // A new sale: no lines and the given header (none keeps no header). Refused (false) while locked.
    bool startSale(std::optional<core::SaleHeader> header);
    // Removes every line with this id and recalculates the header (nothing while locked).
    void removeLine(const core::ObjectId &lineId);

    // From Pay to the end of the checkout nothing may change what is being paid for: while locked,
    // adding, count changes, removals, a new sale and the hall choice are refused.
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }
    // The dining hall of the sale (the review screen's choice); false while locked or without a header.
    bool setKioskHall(std::optional<core::ObjectId> hallId);
    // The header's "_id", made on the first call and kept for the sale: every save of the sale sends
    // it, with its check id. None without a header.
    std::optional<core::ObjectId> assignSaleId();

    // True when a line may be added: settings at hand and a cash desk chosen; otherwise says why
    // ("Global settings not loaded!", "The POS is undefined!").
    QCoro::Task<bool> requirePosAndSettings();
    // 0: the requested count may be sold; the stock: only that much may be sold (a piece good: the
    // whole pieces in stock); -1: refused, with "The product is not available" once per warnKey.
    QCoro::Task<double> checkStockForGood(double requested, bool exempt, core::KioskGood good, bool allowPartial,
                                          std::optional<QString> warnKey, double stock);
    // Appends a line for one of `good` (or its partial stock); true when a line was added.
    QCoro::Task<bool> addSaleDetail(core::KioskGood good, std::optional<KioskGroup> group,
                                    std::optional<qint64> burstNumber);
    // Gives the basket's line with line's id the new count at line's unit price; true when done.
    QCoro::Task<bool> editSaleDetail(double newCount, SaleDetail line, std::optional<QString> warnKey = std::nullopt);
    // Writes the header totals from the lines (nothing without a header).
    void recalculateSaleHeader();

    // The basket's half of a picked good: a new line, or the good's line raised by one.
    struct Change {
        bool changed = false;
        int wheelItem = 0; // the footer's wheel item of the changed line (newest line first)
    };
    QCoro::Task<Change> addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group, qint64 burstNumber);
    // The burst of taps has ended: its stock warnings may show again in a later burst.
    void endSelectionBurst(qint64 burstNumber);

signals:
    void linesChanged();
    void headerChanged();
    void lockedChanged(bool locked);

private:
    QString defaultSalePrice() const;
    std::optional<BasketCashDesk> cashDesk() const;
    QCoro::Task<> tell(QString titleFa, QString titleEn, QString textFa, QString textEn, bool error);

    BasketServices services_;
    core::DialogPresenter *presenter_ = nullptr;
    std::vector<SaleDetail> lines_;
    std::optional<core::SaleHeader> header_;
    std::optional<core::GlobalSettings> globalSettings_;
    QSet<QString> warnedKeys_;
    std::optional<core::ObjectId> lastTouched_;
    bool locked_ = false;
};

} // namespace brelo::kiosk
