/*
 * Switches the kiosk between its intro and a layout that lives until the customer has gone. A
 * touch on the intro builds a KioskLayout with a fresh basket, body and header; touches inside it
 * restart the idle timer, whose expiry deletes the layout and shows the intro again. Two counters
 * of living objects steer this: an open settings page holds the timer, and a running payment turns
 * an expiry into a new period.
 */
#include "kiosk/ui/kioskpage.h"

#include "core/language.h"
#include "core/saledocument.h"
#include "core/theme.h"
#include "kiosk/ui/flytofooter.h"
#include "kiosk/ui/introart.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskheaderbar.h"
#include "kiosk/ui/kioskintroscreen.h"
#include "net/sharedcalls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace brelo::kiosk::ui {

// Presences may overlap: with two of them open_ goes 0, 1, 2, 1, 0, and openChanged is emitted
// only at the first step up and the last step down.
SettingsScreenState::Presence::Presence(SettingsScreenState *state) : state_(state)
{
    if (state_ && state_->open_++ == 0)
        emit state_->openChanged(true);
}

// The state is held by QPointer, so a presence that outlives it does nothing here.
SettingsScreenState::Presence::~Presence()
{
    if (state_ && --state_->open_ == 0)
        emit state_->openChanged(false);
}

void FooterVisibility::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    emit visibleChanged(visible);
}

KioskPage::PaymentPresence::PaymentPresence(KioskPage *page) : page_(page)
{
    if (page_)
        ++page_->payments_;
}

// The count is already 0 when paymentFinished is emitted, so a slot that asks paymentInProgress()
// no longer finds the page's own payment.
KioskPage::PaymentPresence::~PaymentPresence()
{
    if (page_ && --page_->payments_ == 0)
        emit page_->paymentFinished();
}

// idle_ is built from services_.clock, so services_ has to stay declared before idle_ in the
// class.
KioskPage::KioskPage(KioskPageServices services, QWidget *parent)
    : QWidget(parent), services_(std::move(services)), idle_(services_.clock)
{
    setObjectName(QStringLiteral("kioskPage"));
    if (services_.assetsFolder.isEmpty())
        services_.assetsFolder = defaultAssetsFolder();
    if (!services_.settingsState)
        ownSettingsState_ = std::make_unique<SettingsScreenState>();
    pictures_ = new PictureCache(services_.pictureFetch, this);
    intro_ = new KioskIntroScreen(services_.assetsFolder, this);
    connect(intro_, &KioskIntroScreen::touched, this, &KioskPage::startKiosk);
    connect(&idle_, &IdleTimer::expired, this, &KioskPage::onIdleTimeout);

    // The settings page stops the idle timer while it is open, also when it was opened from a page
    // that a language change has replaced by this one.
    SettingsScreenState &settings = settingsState();
    connect(&settings, &SettingsScreenState::openChanged, this, [this](bool open) {
        // settingsHold_ pairs each hold() with one release(): the page gives back only a hold it
        // took itself.
        if (open && !settingsHold_) {
            settingsHold_ = true;
            idle_.hold();
        } else if (!open && settingsHold_) {
            settingsHold_ = false;
            idle_.release();
        }
    });
    // If the settings page was open before this page existed, its openChanged(true) has already
    // gone out, so the hold is taken here by hand.
    if (settings.isOpen()) {
        settingsHold_ = true;
        idle_.hold();
    }
    idle_.restart();
}

KioskPage::~KioskPage()
{
    // The layout is a child that keeps a reference to the page. Ending it here, before the QWidget
    // destructor would delete it, means the page's members still exist while it goes.
    idle_.stop();
    endLayout();
}

void KioskPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    intro_->setGeometry(rect());
    if (layout_)
        layout_->setGeometry(rect());
}

SettingsScreenState &KioskPage::settingsState() const
{
    return services_.settingsState ? *services_.settingsState : *ownSettingsState_;
}

const core::Clock &KioskPage::clock() const { return services_.clock ? *services_.clock : core::Clock::system(); }

KioskBody *KioskPage::body() const { return layout_ ? layout_->body() : nullptr; }

KioskHeaderBar *KioskPage::header() const { return layout_ ? layout_->header() : nullptr; }

Basket *KioskPage::basket() const { return layout_ ? &layout_->basket() : nullptr; }

bool KioskPage::paymentInProgress() const
{
    return payments_ > 0 || (services_.paymentInProgress && services_.paymentInProgress());
}

void KioskPage::startKiosk()
{
    restartIdleTimer();
    if (layout_)
        return;
    // layout_ is set only when the KioskLayout constructor has returned, so body(), header() and
    // basket() still give null to code running inside it.
    layout_ = new KioskLayout(*this);
    layout_->setGeometry(rect());
    layout_->show();
    intro_->hide();
    emit startedChanged(true);
}

void KioskPage::endLayout()
{
    if (!layout_)
        return;
    // Deleted now, not later: its body's end cancels what it waits for before anything resumes.
    KioskLayout *layout = layout_;
    // Cleared first, so code that runs during the delete finds started() false and basket() null.
    layout_ = nullptr;
    delete layout;
}

void KioskPage::onIdleTimeout()
{
    // The sale under a running payment is never discarded: the timer starts a new period instead.
    if (paymentInProgress()) {
        idle_.restart();
        return;
    }
    idle_.stop();
    if (!layout_)
        return; // the intro is shown already: nothing the customer sees changes
    endLayout();
    intro_->setGeometry(rect());
    intro_->show();
    // Both signals go out after the layout is gone and the intro is shown, so their slots must not
    // expect the old basket.
    emit startedChanged(false);
    emit startedOver();
}

QPointF KioskPage::flyTarget() const
{
    if (flyTarget_)
        return flyTarget_();
    // In a window of 1080 x 1920 this is the point (540, 1850), turned into screen coordinates.
    const QWidget *w = window();
    return QPointF(w->mapToGlobal(QPoint(w->width() / 2, w->height() - 70)));
}

void KioskPage::flyGoodToFooter(QPointF start, const QString &url)
{
    // The ui:: prefix is needed because this member hides the free function of the same name.
    ui::flyGoodToFooter(this, flyTarget(), url, start, pictures_, clock());
}

int KioskPage::flightsOnScreen() const
{
    int count = 0;
    for (const auto *flight : window()->findChildren<FlyToFooterAnimation *>(Qt::FindDirectChildrenOnly))
        count += flight->isVisible() ? 1 : 0;
    return count;
}

void KioskPage::serverEventHandled(net::ServerEventKind kind)
{
    if (kind != net::ServerEventKind::globalSettings)
        return;
    // The shared holder has the new record: tiles show the new currency at once.
    if (KioskBody *b = body(); b && net::globalSettingsCache())
        b->pageData().setGlobalSettings(*net::globalSettingsCache());
}

// The order of construction matters: the body takes the basket and the header takes the body.
// place() uses body_, header_ and footerMount_ without a null check, so all three must exist
// before it first runs.
KioskLayout::KioskLayout(KioskPage &page) : QWidget(&page), page_(page)
{
    setObjectName(QStringLiteral("kioskLayout"));
    BasketServices basketServices;
    basketServices.cashDesk = page.services().cashDesk;
    basket_ = new Basket(basketServices, this);
    startNewSale();

    body_ = new KioskBody(page, *basket_, footer_, this);
    header_ = new KioskHeaderBar(page, body_, this);
    footerMount_ = new QWidget(this);
    footerMount_->setObjectName(QStringLiteral("kioskFooterMount"));
    footerMount_->hide();
    connect(&footer_, &FooterVisibility::visibleChanged, this, [this](bool visible) {
        // The basket tells of stock and settings only while its footer is on screen.
        basket_->setPresenter(visible ? page_.services().dialogs : nullptr);
        place();
    });

    background_ = loadKioskArt(page.services().assetsFolder, KioskArt::kioskBackground);
    // Every touch on the layout counts as use, whichever control it lands on; it is not taken.
    qApp->installEventFilter(this);
}

KioskLayout::~KioskLayout() { qApp->removeEventFilter(this); }

void KioskLayout::startNewSale()
{
    const auto desk = page_.services().cashDesk ? page_.services().cashDesk() : std::nullopt;
    const auto user = page_.services().user ? page_.services().user() : std::nullopt;
    const auto deskId = desk ? core::ObjectId::fromHex(desk->id) : std::nullopt;
    // A sale header needs a user and a desk id that can be read as an ObjectId; otherwise the
    // basket starts without a header. An unreadable warehouse id does not prevent the sale.
    if (!deskId || !user) {
        basket_->startSale(std::nullopt);
        return;
    }
    basket_->startSale(core::newSaleHeader(*deskId, user->id, core::ObjectId::fromHex(desk->warehouseId)));
}

void KioskLayout::setFooter(QWidget *footer)
{
    // The old footer lives on until control is back in the event loop, so a footer can be replaced
    // from within its own handler.
    if (footerContent_)
        footerContent_->deleteLater();
    footerContent_ = footer;
    if (footer) {
        footer->setParent(footerMount_);
        // setParent() hides a widget, so it has to be shown again.
        footer->show();
    }
    place();
}

void KioskLayout::place()
{
    // At a height of 1920 the body covers 30 to 1920 and runs beneath the header (0 to 236) and
    // the footer (1684 to 1920), which is why both are raised at the end.
    body_->setGeometry(0, bodyTop, width(), std::max(0, height() - bodyTop));
    header_->setGeometry(0, 0, width(), headerHeight);
    const bool footerShown = footer_.visible() && footerContent_;
    footerMount_->setGeometry(0, height() - FooterVisibility::footerHeight, width(), FooterVisibility::footerHeight);
    footerMount_->setVisible(footerShown);
    if (footerContent_)
        footerContent_->setGeometry(footerMount_->rect());
    header_->raise();
    footerMount_->raise();
}

void KioskLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void KioskLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), core::backgroundColor());
    QImage picture = background_;
    if (picture.isNull()) {
        // Drawn once per size.
        if (drawnBackground_.isNull() || drawnBackground_.size() != size() * devicePixelRatioF())
            drawnBackground_ = drawnKioskBackground(size(), devicePixelRatioF());
        picture = drawnBackground_;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1;
    const QSizeF cover = (QSizeF(picture.size()) / ratio).scaled(size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height()), picture);
}

bool KioskLayout::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        // isAncestorOf() holds only within one window, so touches in a separate dialog window do
        // not restart the timer.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && (widget == this || isAncestorOf(widget)))
            page_.restartIdleTimer();
    }
    return false;
}

} // namespace brelo::kiosk::ui
