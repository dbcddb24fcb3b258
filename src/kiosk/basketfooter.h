#pragma once
// The basket footer's logic: a new sale each time it comes on screen and after each sale, the line
// tiles (newest first) with their counts, raise and delete, "Delete Sales Invoice", and "Show Sales
// Invoice", which gathers pending taps behind the link gate and opens the invoice review screen,
// whose checkout it keeps until the sale is over.
#include "core/dialogpresenter.h"
#include "core/lifetime.h"
#include "core/objectid.h"
#include "kiosk/basket.h"
#include "kiosk/checkoutflow.h"
#include "kiosk/goodselection.h"
#include "kiosk/invoicereview.h"
#include "kiosk/kioskrequestcontroller.h"
#include "kiosk/pendingsalejournal.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk {

// What the footer reads from the rest of the client; an empty member uses the process's own.
struct FooterServices {
    std::function<std::optional<core::ObjectId>()> signedInUser; // none before sign-in
    std::function<std::optional<BasketCashDesk>()> cashDesk;     // none before sign-in
    std::function<bool()> underStocktaking;                      // default: the server's notifier
};

// What the footer needs of the kiosk page around it; the page implements it and outlives the footer.
class FooterHost {
public:
    virtual ~FooterHost() = default;
    // The body's link gate and good-selection queue; none while the page has no body.
    virtual KioskRequestController *gate() = 0;
    virtual GoodSelectionQueue *selection() = 0;
    virtual bool footerOnScreen() const = 0;
    // The footer hides (FooterVisibility off): the page removes it.
    virtual void hideFooter() = 0;
    // Shows the review screen over 96 % of the window, fixed in place, and completes when it has
    // closed (after its closeRequested, or when the page goes).
    virtual QCoro::Task<> openReviewScreen(InvoiceReview &review) = 0;
    // Completes once the frame being built has been drawn; the default waits one turn of the loop.
    virtual QCoro::Task<> nextFrame();
};

// One tile of the line wheel.
struct FooterTile {
    core::ObjectId lineId;
    std::optional<core::ObjectId> goodId; // for the good's picture
    QString name;                         // "---" without a good
    QString countText;                    // whole counts without decimals, others with three
    bool lastTouched = false;             // drawn with the stronger shadow
};

class BasketFooterModel : public QObject {
    Q_OBJECT
public:
    BasketFooterModel(Basket &basket, PendingSaleJournal &journal, CheckoutPageHooks &page, FooterHost &host,
                      core::DialogPresenter *presenter, FooterServices services = {},
                      CheckoutServices checkoutServices = {}, InvoiceReview::Sources reviewSources = {},
                      QObject *parent = nullptr);
    ~BasketFooterModel() override;

    Basket &basket() { return basket_; }
    // Until a header exists the footer shows "Initializing Model...".
    bool headerReady() const { return basket_.saleHeader().has_value(); }
    bool inProgress() const { return inProgress_; }
    bool showingInvoice() const { return showingInvoice_; }
    // The checkout of the sale on the review screen (none before the first Show Sales Invoice).
    CheckoutFlow *checkout() { return checkout_.get(); }
    InvoiceReview *review() { return review_.get(); }
    // A payment holds the basket: the client must not end, the idle reset is refused.
    bool paymentInProgress() const { return checkout_ && checkout_->paymentInProgress(); }

    // Newest line first (wheel item i is line n - 1 - i).
    std::vector<FooterTile> tiles() const;

    // Empties the basket and starts a new header for the signed-in user and cash desk; without
    // them, after the frame, "Anonymous User!" or "Anonymous POS!" and the old header stays.
    QCoro::Task<> newSaleHeaderForFooter();
    // A picked good: a new line (wheel item 0) or its line raised by one. True when the basket changed.
    QCoro::Task<bool> addGoodToBasket(core::KioskGood good, std::optional<KioskGroup> group, qint64 burstNumber);
    // A tile's delete button: a count above 1 goes down by one, else the line goes; the last line
    // gone hides the footer.
    QCoro::Task<> removeOrDecrementLine(core::ObjectId lineId);
    // "Delete Sales Invoice": a new sale, and the footer hides.
    QCoro::Task<> deleteSalesInvoice();
    // "Show Sales Invoice".
    QCoro::Task<> showSalesInvoice();
    // The page's idle reset: closes the review screen and starts a new sale; refused (false) while a
    // payment holds the basket.
    bool startOver();

signals:
    void tilesChanged();
    void headerReadyChanged();
    void inProgressChanged(bool shown);
    void scrollToItem(int wheelItem);
    // Turn the Show Sales Invoice button (twice in a row).
    void turnInvoiceButton();

private:
    QCoro::Task<> openInvoiceReview();
    void setInProgress(bool on);
    QCoro::Task<> tell(core::TextPair title, core::TextPair text, bool error);

    core::Lifetime life_;
    Basket &basket_;
    PendingSaleJournal &journal_;
    CheckoutPageHooks &page_;
    FooterHost &host_;
    core::DialogPresenter *presenter_;
    FooterServices services_;
    CheckoutServices checkoutServices_;
    InvoiceReview::Sources reviewSources_;
    std::unique_ptr<CheckoutFlow> checkout_;
    std::unique_ptr<InvoiceReview> review_;
    bool inProgress_ = false;
    bool showingInvoice_ = false;
};

} // namespace brelo::kiosk
