#pragma once
// The invoice review screen's logic: the basket's lines as grid rows with "+" and "−", the dining
// hall choice, the payable panel with its currency word, Pay (the checkout) and Exit. It works on
// the basket itself, so a change here is a change of the basket; while the checkout holds the
// basket nothing here changes it.
#include "core/globalsettings.h"
#include "core/json.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "kiosk/basket.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/kioskdisplaysettings.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

// The built-in halls (the settings list them as "Main Dining Hall" and "Takeaway").
core::ObjectId mainDiningHallId();
core::ObjectId takeawayHallId();

// One grid column of the review screen: key, caption, filter kind, display type, alignment.
struct ReviewColumn {
    QString key;
    core::TextPair caption;
    QString filterKind;  // "str" or "num"
    QString displayType; // "" none, "n" number, "m" money
    QString alignment;   // "" none, "l" left
};
// "goodGroupName", "goodName", "count", "unitPrice", "totalPrice", in that order.
const std::vector<ReviewColumn> &reviewColumns();
// The saved column layout's name.
inline const QString reviewGridConfigName = QStringLiteral("saleDetail");

// A line's grid row: saleDetailToJson with "goodCode" (the product code), "goodGroupName" (the
// quick group's name) and "goodGroupID" (the quick group's id) set.
core::Json reviewRow(const SaleDetail &line);

struct HallChoice {
    core::ObjectId id;
    QString displayName;
    bool chosen = false;
};

class InvoiceReview : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<QCoro::Task<core::GlobalSettings>()> globalSettings;  // default: the shared cache
        std::function<QCoro::Task<KioskDisplaySettings>()> displaySettings; // default: the server's
    };

    InvoiceReview(Basket &basket, CheckoutFlow &checkout, CheckoutPageHooks &page, Sources sources = {},
                  QObject *parent = nullptr);

    Basket &basket() { return basket_; }
    CheckoutFlow &checkout() { return checkout_; }

    // The start's load: the shop settings, then the display settings, then the sale's hall set to
    // the Main Dining Hall; `changed` once done. Never fails (empty records on failures).
    QCoro::Task<> kioskScreenInit();
    // Until the settings are in, the screen shows "Initializing Settings...".
    bool loaded() const { return globalSettings_.has_value(); }
    const std::optional<core::GlobalSettings> &globalSettings() const { return globalSettings_; }
    const std::optional<KioskDisplaySettings> &displaySettings() const { return displaySettings_; }

    // The hall list, none when the display settings name no halls (then no choice is shown).
    std::optional<std::vector<HallChoice>> hallChoices() const;
    // Refused while the checkout holds the basket.
    bool chooseHall(const core::ObjectId &hallId);

    std::vector<core::Json> rows() const;
    // "+" (step 1) or "−" (step -1) on the row with this "_id": "+" raises the count by one (the
    // stock rule of the basket applies); "−" lowers it, and at a count of 1 or less removes the
    // line. False when nothing changed (the basket is held, no such line, or the stock refused).
    QCoro::Task<bool> changeLineQuantity(core::Json row, int step);

    // The payable panel: "Payable" / "قابل پرداخت", the payable grouped by thousands, the currency
    // word of the shop's priceType (core::currencyWord: 2 Toman, 3 Dollar, 4 Euro, others Rial).
    static core::TextPair payableLabel();
    QString payableText() const;
    QString currencyWord() const;

    // Why Pay is not offered (the screen says so before Pay): no lines, nothing to pay, a currency
    // the terminals cannot take.
    std::optional<PayRefusal> payRefusal() const;
    bool payEnabled() const;
    QCoro::Task<> pay();

    // Exit: refused while the checkout holds the basket; after a paid sale it ends the sale first.
    bool exitAllowed() const { return !checkout_.paymentInProgress(); }
    bool exit();
    // The idle reset's close; refused (false) while the checkout holds the basket.
    bool closeReviewScreen();
    // A touch on the screen: the idle timer starts again (never while a payment holds it stopped).
    void noteActivity();

signals:
    void changed();
    void closeRequested();

private:
    core::Lifetime life_;
    Basket &basket_;
    CheckoutFlow &checkout_;
    CheckoutPageHooks &page_;
    Sources sources_;
    std::optional<core::GlobalSettings> globalSettings_;
    std::optional<KioskDisplaySettings> displaySettings_;
};

} // namespace brelo::kiosk
