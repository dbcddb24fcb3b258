// brelo-kioskshots <folder> [theme]: the kiosk page as a customer sees it, with the sample café of
// brelo-sim run here on 127.0.0.1: the intro screen, the layout with the groups and the goods of the
// middle group, a chosen good flying to the basket, the admin menu and its answer to a wrong password,
// in Persian and English. Run it inside a loopback-only namespace (unshare -rn).
#include "shots/shotarguments.h"
#include "shots/shotloop.h"
#include "core/connectionglobals.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "core/theme.h"
#include "kiosk/ui/adminmenu.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskheaderbar.h"
#include "kiosk/ui/kioskpage.h"
#include "net/sharedcalls.h"
#include "sim/server/simserver.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/widgetdialogpresenter.h"
#include "widgets/widgetstyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brelo;
using namespace brelo::kiosk::ui;

using shots::settle;
using shots::waitUntil;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-kioskshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the kiosk page, its intro and its admin menu in both languages to PNG files, against a "
                            "simulator in the same process on 127.0.0.1."),
        QStringLiteral("kioskshots"));
    QDir().mkpath(args.folder);
    QTemporaryDir appData; // the settings file and the log go here
    core::setAppFolder(appData.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);

    sim::SimServer server(sim::SimShop::sample());
    if (!server.start()) {
        qCritical("brelo-kioskshots: the simulator could not listen on 127.0.0.1");
        return 1;
    }
    core::LocalSettings &settings = core::localSettings();
    settings.serverIp = QStringLiteral("127.0.0.1");
    settings.serverPort = QString::number(server.port());
    settings.selectedDbName = QStringLiteral("brelo_1405");
    auto &globals = core::connectionGlobals();
    globals.host = settings.serverIp;
    globals.port = settings.serverPort;
    globals.databaseName = settings.selectedDbName;
    globals.setStandardTimeouts();
    globals.apiToken = server.shop().issueToken();

    for (auto language : {core::Language::Persian, core::Language::English}) {
        core::setCurrentLanguage(language);
        QApplication::setLayoutDirection(widgets::uiDirection());
        net::globalSettingsCache().reset();
        shots::Shots shots{args.folder, core::languageCode(language), QStringLiteral("kiosk-")};

        QWidget window;
        window.resize(1280, 800);
        window.setLayoutDirection(widgets::uiDirection());
        widgets::OverlayHost::ensure(&window);
        widgets::WidgetDialogPresenter dialogs(&window);
        KioskPageServices services;
        services.dialogs = &dialogs;
        services.cashDesk = [] { return std::optional<kiosk::BasketCashDesk>({"67a1b2c3d4e5f60300000001", "66c9d8bbdd64788ffa011639"}); };
        services.user = [] { return std::optional<KioskUser>({core::adminUserId(), QStringLiteral("Admin")}); };
        services.assetsFolder = QStringLiteral(BRELO_SOURCE_DIR "/assets");
        auto *page = new KioskPage(services, &window);
        page->setGeometry(window.rect());
        window.show();
        shots.save(&window, QStringLiteral("intro"));

        page->startKiosk();
        waitUntil([&] {
            KioskBody *body = page->body();
            return body && !body->showsLoading() && !body->goods().empty();
        }, 8000);
        waitUntil([&] { return page->pictures().fetchesInFlight() == 0 && !page->body()->grid()->introRunning(); });
        shots.save(&window, QStringLiteral("page"));

        // A good tapped: its picture on the way to the basket.
        KioskGoodsGrid *grid = page->body()->grid();
        const QPoint tile = grid->tileRect(0).center().toPoint();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, tile);
        waitUntil([&] { return page->flightsOnScreen() > 0; });
        QTest::qWait(350);
        shots.save(&window, QStringLiteral("flight"));
        waitUntil([&] { return page->flightsOnScreen() == 0; });

        core::launch(page->header()->openAdminMenu(), QStringLiteral("shot"));
        waitUntil([&] { return page->header()->adminMenu() != nullptr; });
        shots.save(&window, QStringLiteral("admin-menu"));
        AdminMenu *menu = page->header()->adminMenu();
        menu->passwordBox()->setText(QStringLiteral("0000"));
        menu->settingsButton()->click();
        waitUntil([&] { return widgets::OverlayHost::of(&window)->dialogCount() > 1; });
        shots.save(&window, QStringLiteral("admin-refused"));
        while (auto *top = widgets::OverlayHost::of(&window)->topDialog()) {
            top->close();
            settle(2);
        }
        delete page;
    }
    for (const QString &file : QDir(args.folder).entryList({QStringLiteral("kiosk-*.png")}))
        std::printf("shot: %s/%s\n", qPrintable(args.folder), qPrintable(file));
    return 0;
}
