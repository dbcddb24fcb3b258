// The settings page's hold on the kiosk page's idle timer: the page on screen at each call is the
// one stopped and started again (the frame makes a new page at each language change), and with no
// page on screen nothing happens.
#include "kiosk/ui/kioskpage.h"
#include "settings/kioskpageidletimer.h"
#include "support/testenv.h"
#include "widgets/overlayhost.h"

#include <QPointer>
#include <QtTest>
#include <memory>

using namespace brelo;

class TestKioskPageIdleTimer : public QObject {
    Q_OBJECT

    QWidget window;
    kiosk::ui::SettingsScreenState state;
    std::unique_ptr<kiosk::ui::KioskPage> page;

    void makePage()
    {
        kiosk::ui::KioskPageServices services;
        services.settingsState = &state;
        services.assetsFolder = QStringLiteral(BRELO_SOURCE_DIR "/assets");
        page = std::make_unique<kiosk::ui::KioskPage>(services, &window);
        page->show();
    }

private slots:
    void initTestCase()
    {
        test::setUpTestCase();
        window.resize(800, 600);
        widgets::OverlayHost::ensure(&window);
        window.show();
    }
    void init() { test::setUpTest(); }
    void cleanup() { page.reset(); }

    void followsThePageOnScreen()
    {
        makePage();
        settings::KioskPageIdleTimer timer([this] { return page.get(); });
        QVERIFY(page->idleTimer().running());
        timer.restartIdleTimer(true);
        QVERIFY(!page->idleTimer().running());
        // A page made anew while the settings are open: the new one is started again.
        makePage();
        page->restartIdleTimer(true);
        timer.restartIdleTimer(false);
        QVERIFY(page->idleTimer().running());
        // A page not on screen is left alone.
        page->hide();
        timer.restartIdleTimer(true);
        QVERIFY(page->idleTimer().running());
        page.reset();
        timer.restartIdleTimer(false); // no page: nothing to do
    }

    void noPageSource()
    {
        settings::KioskPageIdleTimer timer({});
        timer.restartIdleTimer(false);
    }
};

QTEST_MAIN(TestKioskPageIdleTimer)
#include "tst_kioskpageidletimer.moc"
