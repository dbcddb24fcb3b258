/*
 * Runs the top band of the kiosk: it owns the strip of goods groups, the page refresh and the
 * admin menu's model, and connects them to the page and the body. The bar is the host of its
 * GroupStrip, so a tap goes to the strip, which calls back here to fetch groups, rebuild or scroll
 * the tabs and select a group in the body. Longer work runs as coroutines; those that await
 * through core::guarded with life_ do not carry on once the bar has ended.
 */
#include "kiosk/ui/kioskheaderbar.h"

#include "core/localsettings.h"
#include "core/theme.h"
#include "kiosk/quickgoods.h"
#include "kiosk/ui/adminmenu.h"
#include "kiosk/ui/grouptabs.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskpage.h"
#include "widgets/dialogs.h"
#include "widgets/keyhookregistry.h"

#include <QKeyEvent>
#include <QPainter>

namespace brelo::kiosk::ui {

namespace {

// Holds the page's idle timer while it lives (the admin menu is open).
class IdleHold {
public:
    explicit IdleHold(KioskPage &page) : page_(&page) { page.idleTimer().hold(); }
    ~IdleHold()
    {
        // The hold can outlive the page, since it sits in a coroutine that waits for a dialog;
        // there is then no timer left to release.
        if (page_)
            page_->idleTimer().release();
    }
    // A copy would release the timer a second time for a single hold.
    IdleHold(const IdleHold &) = delete;
    IdleHold &operator=(const IdleHold &) = delete;

private:
    QPointer<KioskPage> page_;
};

// A task that is already finished, for a refresh step that must return one even when the body is
// gone.
QCoro::Task<> nothingToLoad() { co_return; }

constexpr int stripInset = 12;
constexpr int curveDepth = 13;

} // namespace

KioskHeaderBar::KioskHeaderBar(KioskPage &page, KioskBody *body, QWidget *parent)
    : QWidget(parent), page_(page), body_(body)
{
    setObjectName(QStringLiteral("kioskHeaderBar"));
    strip_ = std::make_unique<GroupStrip>(*this, &page.clock());

    PageRefreshSteps steps;
    const QPointer<KioskBody> bodyHandle(body);
    // The lambda passes on a task and is no coroutine itself, so no suspended frame depends on its
    // captures.
    steps.loadPageData = [bodyHandle]() -> QCoro::Task<> {
        if (bodyHandle)
            return bodyHandle->loadKioskPageData();
        return nothingToLoad();
    };
    steps.buildGroups = [this] { return strip_->buildKioskGroupsAndGoods(); };
    steps.dropPrintDesigns = page.services().dropPrintDesigns;
    refresh_ = std::make_unique<PageRefresh>(steps);

    AdminMenuActions actions;
    actions.check = page.services().checkAdminPassword;
    actions.menuOpen = [this] { return menu_ && !menu_->isClosed(); };
    actions.closeMenu = [this] {
        if (menu_)
            menu_->close();
    };
    actions.openSettings = [this] { return openSettingsPage(); };
    actions.exitApplication = page.services().exitApplication;
    QPointer<KioskPage> pageHandle(&page);
    // A page that no longer exists counts as having no payment running.
    actions.paymentInProgress = [pageHandle] { return pageHandle && pageHandle->paymentInProgress(); };
    actions.presenter = page.services().dialogs;
    admin_ = std::make_unique<AdminMenuModel>(actions);

    KioskGroupTabs::Handlers handlers;
    handlers.tap = [this](const KioskGroup &group) {
        core::launch(strip_->onGroupTileTap(group), QStringLiteral("Kiosk Group Tile Tap"));
    };
    handlers.longPress = [this] { core::launch(openAdminMenu(), QStringLiteral("Kiosk Header Admin Menu")); };
    tabs_ = new KioskGroupTabs(*strip_, page.pictures(), handlers, &page.clock(), this);

    keyHook_ = widgets::KeyHookRegistry::instance().add([this](const QKeyEvent &event) {
        // The hook is also handed other key events; the type test keeps the release of F5 from
        // starting a second refresh.
        if (event.type() == QEvent::KeyPress && event.key() == Qt::Key_F5)
            onRefreshKey();
    });
    // Must come after the tabs are made: the strip's callbacks into this bar use tabs_, which has
    // no value before that.
    core::launch(strip_->buildKioskGroupsAndGoods(), QStringLiteral("Kiosk Build Groups And Goods"));
}

KioskHeaderBar::~KioskHeaderBar()
{
    // Ends guarded waits before anything is taken down. The key hook holds a plain pointer to this
    // bar, so it has to be removed here too.
    life_.end();
    widgets::KeyHookRegistry::instance().remove(keyHook_);
}

AdminMenu *KioskHeaderBar::adminMenu() const
{
    // The handle can still exist after the dialog was closed, so both are tested, and the panel as
    // well before its content is read.
    if (!menu_ || menu_->isClosed() || !menu_->panel())
        return nullptr;
    return qobject_cast<AdminMenu *>(menu_->panel()->content());
}

void KioskHeaderBar::onRefreshKey()
{
    if (page_.settingsState().isOpen())
        return;
    page_.restartIdleTimer();
    core::launch(refresh_->reloadKioskPage(), QStringLiteral("Kiosk Page Refresh"));
}

QCoro::Task<> KioskHeaderBar::openAdminMenu()
{
    // One menu at a time: a second long press while it is open does nothing.
    if (menu_ && !menu_->isClosed())
        co_return;
    page_.restartIdleTimer();
    // Lives in the coroutine's frame, so the idle timer is released however the wait below ends.
    IdleHold hold(page_);
    // The menu's callbacks may be called after the bar is gone, so they hold this handle instead
    // of a plain pointer.
    const QPointer<KioskHeaderBar> self(this);
    auto *menu = new AdminMenu(
        *admin_, [self] {
            if (self)
                core::launch(self->refresh_->reloadKioskPage(), QStringLiteral("Kiosk Page Refresh"));
        },
        [self] {
            if (self && self->menu_)
                self->menu_->close();
        });
    widgets::AppDialogOptions options;
    options.minWidth = options.maxWidth = AdminMenu::panelWidth;
    options.padding = AdminMenu::padding;
    QColor panel = core::backgroundColor();
    panel.setAlphaF(0.9);
    options.boxColor = panel;
    menu_ = widgets::showAppDialog(window(), menu, options);
    if (menu_)
        menu_->focusContent();
    co_await core::guarded(life_, widgets::awaitDialog(menu_));
}

QCoro::Task<> KioskHeaderBar::openSettingsPage()
{
    // Every kiosk page's idle timer stays stopped while the settings page is open, also a page made
    // anew meanwhile (a language change); it starts a full period when the settings page closes.
    auto presence = page_.settingsState().enter();
    // Opening the settings is an optional service; without it the code goes straight on to
    // rebuilding the groups.
    if (page_.services().openSettings) {
        auto settings = page_.services().openSettings(window());
        const bool alive = co_await core::guarded(life_, std::move(settings));
        if (!alive)
            co_return; // the presence ends with this frame: the pages on screen start their timers
    }
    // Given up before the rebuild, or the idle timers would stay stopped while the groups load.
    presence.reset();
    co_await core::guarded(life_, strip_->buildKioskGroupsAndGoods());
}

void KioskHeaderBar::clearPictures() { page_.pictures().clear(); }

QCoro::Task<std::vector<KioskGroup>> KioskHeaderBar::fetchGroups() { return fetchQuickGoodsGroups(); }

core::LocalSettings &KioskHeaderBar::settings() { return core::localSettings(); }

bool KioskHeaderBar::saveSettings() { return core::saveLocalSettings(); }

void KioskHeaderBar::stripChanged() { tabs_->rebuild(); }

// The width can be 0, as the layout below gives the tabs nothing when the band is 24 wide or less.
bool KioskHeaderBar::stripHasScroll() const { return tabs_->width() > 0; }

QCoro::Task<> KioskHeaderBar::scrollStrip(StripScroll scroll) { return tabs_->scrollTo(std::move(scroll)); }

// Without a body there is no link to recover, so the answer is false.
bool KioskHeaderBar::bodyRecovering() const { return body_ && body_->gate().linkState() == KioskLinkState::recovering; }

QCoro::Task<> KioskHeaderBar::selectInBody(KioskGroup group)
{
    // With the body gone the task simply finishes and no group is selected.
    if (body_)
        co_await body_->selectKioskGroup(std::move(group));
}

void KioskHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The panel's box ends curveDepth above the widget's lower edge.
    core::curvedBottomPanelPainter(painter, QRectF(0, 0, width(), height() - curveDepth));
}

void KioskHeaderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A band of 1000 by 200 gives tabs of 976 by 162 at (12, 12). They end at 174, which is 13
    // above the lower edge of the painted box at 187. The clamps keep a tiny band from giving
    // negative sizes.
    tabs_->setGeometry(stripInset, stripInset, std::max(0, width() - 2 * stripInset),
                       std::max(0, height() - 2 * curveDepth - stripInset));
}

} // namespace brelo::kiosk::ui
