#pragma once
// The header band of the kiosk layout: the strip of goods groups, the page refresh (the admin
// menu's Refresh and F5) and the hidden admin menu, opened by holding a finger on the strip.
#include "core/lifetime.h"
#include "kiosk/admingate.h"
#include "kiosk/groupselection.h"
#include "kiosk/kioskpagedata.h"
#include "widgets/dialogs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace brelo::kiosk::ui {

class AdminMenu;
class KioskBody;
class KioskGroupTabs;
class KioskPage;

class KioskHeaderBar : public QWidget, public GroupStripHost {
    Q_OBJECT
public:
    // Starts at once: the F5 handler is registered and the groups are loaded.
    KioskHeaderBar(KioskPage &page, KioskBody *body, QWidget *parent = nullptr);
    // The F5 handler is removed.
    ~KioskHeaderBar() override;

    GroupStrip &strip() { return *strip_; }
    KioskGroupTabs *tabs() const { return tabs_; }
    PageRefresh &refresh() { return *refresh_; }
    AdminMenuModel &adminModel() { return *admin_; }
    // The admin menu while it is open.
    AdminMenu *adminMenu() const;
    widgets::DialogHandle *adminMenuDialog() const { return menu_; }

    QCoro::Task<> reloadKioskPage() { return refresh_->reloadKioskPage(); }
    // The admin menu, modal; the idle timer does not run while it is open. Ends when it closes.
    QCoro::Task<> openAdminMenu();
    // F5 went down: the idle timer restarts and the page refreshes (nothing while the settings page
    // is open: it has its own refresh, and the idle timer is stopped under it).
    void onRefreshKey();

    // GroupStripHost
    void clearPictures() override;
    QCoro::Task<std::vector<KioskGroup>> fetchGroups() override;
    core::LocalSettings &settings() override;
    bool saveSettings() override;
    void stripChanged() override;
    bool stripHasScroll() const override;
    QCoro::Task<> scrollStrip(StripScroll scroll) override;
    bool bodyRecovering() const override;
    QCoro::Task<> selectInBody(KioskGroup group) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> openSettingsPage();

    core::Lifetime life_;
    KioskPage &page_;
    QPointer<KioskBody> body_;
    std::unique_ptr<GroupStrip> strip_;
    std::unique_ptr<PageRefresh> refresh_;
    std::unique_ptr<AdminMenuModel> admin_;
    KioskGroupTabs *tabs_;
    QPointer<widgets::DialogHandle> menu_;
    int keyHook_ = 0;
};

} // namespace brelo::kiosk::ui
