#pragma once
// The kiosk page: the intro screen until a customer touches it, then the kiosk layout (header band
// with the group strip and the admin menu, goods area, basket footer) until the idle timer sends
// it back. The page owns the idle timer, the picture cache, and while the layout is shown the
// basket of the sale being built.
#include "kiosk/basket.h"
#include "kiosk/idletimer.h"
#include "kiosk/picturecache.h"
#include "kiosk/ui/kioskpageservices.h"
#include "net/pushevents.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace brelo::kiosk::ui {

class KioskBody;
class KioskHeaderBar;
class KioskIntroScreen;
class KioskLayout;

// Whether the basket footer is shown: made afresh with each layout, false at first; a tapped
// good shows it.
class FooterVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr int footerHeight = 236;
    bool visible() const { return visible_; }
    void showFooter() { setVisible(true); }
    void setVisible(bool visible);

signals:
    void visibleChanged(bool visible);

private:
    bool visible_ = false;
};

class KioskPage : public QWidget {
    Q_OBJECT
public:
    explicit KioskPage(KioskPageServices services, QWidget *parent = nullptr);
    // The idle timer is cancelled; the layout ends (its body cancels what it waits for).
    ~KioskPage() override;

    const KioskPageServices &services() const { return services_; }
    const core::Clock &clock() const;
    bool started() const { return layout_ != nullptr; }
    // The intro screen's tap: the idle timer starts, the kiosk layout comes.
    void startKiosk();
    // Cancels the idle timer and, unless stopOnly or while the admin menu or the settings page
    // holds it, starts a full new period.
    void restartIdleTimer(bool stopOnly = false) { idle_.restart(stopOnly); }
    IdleTimer &idleTimer() { return idle_; }
    // The settings page's open state, shared with the other pages of the run.
    SettingsScreenState &settingsState() const;
    PictureCache &pictures() { return *pictures_; }

    KioskIntroScreen *intro() const { return intro_; }
    KioskLayout *kioskLayout() const { return layout_; }
    KioskBody *body() const;
    KioskHeaderBar *header() const;
    // The basket of the sale being built; null while the intro screen shows.
    Basket *basket() const;

    // A payment runs: the page does not go back to the intro under it, and the kiosk does not end.
    // The checkout holds one of these from the moment the amount is sent until the sale is done.
    class PaymentPresence {
    public:
        explicit PaymentPresence(KioskPage *page);
        ~PaymentPresence();
        PaymentPresence(const PaymentPresence &) = delete;
        PaymentPresence &operator=(const PaymentPresence &) = delete;

    private:
        QPointer<KioskPage> page_;
    };
    std::unique_ptr<PaymentPresence> beginPayment() { return std::make_unique<PaymentPresence>(this); }
    bool paymentInProgress() const;

    // Where a chosen good's picture flies to, in screen coordinates: by default the middle of the
    // window's width, 70 above its bottom; the basket footer may aim it at its own basket.
    QPointF flyTarget() const;
    void setFlyTarget(std::function<QPointF()> target) { flyTarget_ = std::move(target); }
    // Starts the flight of the picture at `url` from `start` (screen coordinates) to the target.
    void flyGoodToFooter(QPointF start, const QString &url);
    int flightsOnScreen() const;

    // The shared holders were refreshed after a server event; the page takes what it shows.
    void serverEventHandled(net::ServerEventKind kind);

signals:
    void startedChanged(bool started);
    // The idle time-out sent the page back to the intro: the sale being built is discarded.
    void startedOver();
    void paymentFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onIdleTimeout();
    void endLayout();

    KioskPageServices services_;
    std::unique_ptr<SettingsScreenState> ownSettingsState_;
    IdleTimer idle_;
    PictureCache *pictures_;
    KioskIntroScreen *intro_;
    QPointer<KioskLayout> layout_;
    std::function<QPointF()> flyTarget_;
    int payments_ = 0;
    bool settingsHold_ = false;
};

// The kiosk layout: the background, the goods area from 30 below the top, the header band over it
// (236 high) and the footer's place at the bottom (236 high while shown). It holds the basket of the
// sale being built, and goes with it when the page returns to the intro screen.
class KioskLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int bodyTop = 30;
    static constexpr int headerHeight = 236;

    explicit KioskLayout(KioskPage &page);
    ~KioskLayout() override;

    Basket &basket() { return *basket_; }
    FooterVisibility &footerVisibility() { return footer_; }
    KioskBody *body() const { return body_; }
    KioskHeaderBar *header() const { return header_; }
    // Where the basket footer goes: shown 236 high at the bottom while the footer is visible.
    QWidget *footerMount() const { return footerMount_; }
    void setFooter(QWidget *footer);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void startNewSale();

    KioskPage &page_;
    FooterVisibility footer_;
    Basket *basket_;
    KioskBody *body_;
    KioskHeaderBar *header_;
    QWidget *footerMount_;
    QPointer<QWidget> footerContent_;
    QImage background_;
    QImage drawnBackground_;
};

} // namespace brelo::kiosk::ui
