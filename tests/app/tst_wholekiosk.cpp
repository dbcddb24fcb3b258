// The whole client, as main starts it, used as a customer and an admin would: the kiosk signs in to
// brelo-sim by itself, a touch starts it, a group is tapped, then three goods, and the basket holds
// three lines in tap order; the admin menu, opened by holding the group strip, takes the sample's
// password and opens the settings page; there the language goes to English and back to Persian (the
// page drawn again in place, the kiosk page behind it made anew, its idle timer stopped), and Close
// brings the new kiosk page with its idle timer running; the menu then takes the password again and
// ends the application. A first sign-in puts the settings page up before there is a kiosk page.
//
// The test binary plays both sides. Run with --kiosk-drive from a copy in the kiosk's own folder, it
// is the kiosk (the real startKioskApp) with a driver that touches the screens through their widgets
// and tells what it did and saw on stdout ("tapped <good id>", then "line <good id> <count>" for each
// basket line in order): that is the hook this test observes the basket through. Run by CTest, it
// sets up the server and the folder, starts the copy and checks what came back. Only inside a
// loopback-only network namespace: the kiosk runs discovery.
#include "app/errorhooks.h"
#include "app/kioskapp.h"
#include "app/kioskdriver.h"
#include "app/kioskhome.h"
#include "core/clock.h"
#include "core/lifetime.h"
#include "kiosk/ui/adminmenu.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/grouptabs.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskheaderbar.h"
#include "kiosk/ui/kioskintroscreen.h"
#include "kiosk/ui/kioskpage.h"
#include "settings/kiosksettingsscreen.h"
#include "settings/settingscards.h"
#include "sim/server/eventportserver.h"
#include "sim/server/simserver.h"
#include "support/testenv.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstdio>
#include <cstring>

using namespace brelo;
using namespace brelo::kiosk::ui;

using test::findPage;
using test::giveUp;
using test::goodsStill;
using test::say;
using test::waitFor;

namespace {

int visiblePages()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *page = qobject_cast<KioskPage *>(w); page && page->isVisible())
            ++n;
    return n;
}

settings::KioskSettingsScreen *shownSettingsPage()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *page = qobject_cast<settings::KioskSettingsScreen *>(w); page && page->isVisible())
            return page;
    return nullptr;
}

QString idleState(KioskPage *page)
{
    return page->idleTimer().running() ? QStringLiteral("running") : QStringLiteral("stopped");
}

// The admin's gesture: a finger held on the group strip until the menu opens.
QCoro::Task<> openAdminMenu(KioskPage *page, AdminMenu **menu)
{
    KioskGroupTabs *tabs = page->header()->tabs();
    const QPoint hold = tabs->rect().center();
    QTest::mousePress(tabs, Qt::LeftButton, {}, hold);
    const std::function<bool()> menuOpen = [&] { return page->header()->adminMenu() != nullptr; };
    co_await waitFor("the admin menu", menuOpen, 10000);
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, hold);
    *menu = page->header()->adminMenu();
}

// The Yes of the question on top of `over`'s window; `asked`, when given, is said first.
QCoro::Task<> answerYes(QWidget *over, QString asked = {})
{
    QAbstractButton *yes = nullptr;
    const std::function<bool()> questionShown = [&] {
        auto *host = widgets::OverlayHost::of(over);
        auto *top = host ? host->topDialog() : nullptr;
        yes = top && top->panel() ? top->panel()->findChild<QAbstractButton *>(QStringLiteral("yesButton")) : nullptr;
        return yes != nullptr;
    };
    co_await waitFor("a question", questionShown);
    if (!asked.isEmpty())
        say(asked);
    yes->click();
}

// The customer and then the admin, through the kiosk's own widgets. (Each condition is named
// before its wait: GCC 12 destroys a capturing lambda made inside a co_await expression twice.)
QCoro::Task<> drive()
{
    KioskPage *page = nullptr;
    const std::function<bool()> signedIn = [&] { return (page = findPage()) != nullptr; };
    co_await waitFor("the kiosk page after sign-in", signedIn, 90000);
    QTest::mouseClick(page->intro(), Qt::LeftButton, {}, page->intro()->rect().center());
    const std::function<bool()> middleShown = [&] { return goodsStill(page); };
    co_await waitFor("the middle group's goods", middleShown);

    // A group other than the middle one.
    KioskGroupTabs *tabs = page->header()->tabs();
    const auto first = page->body()->selectedGroup();
    const std::optional<kiosk::KioskGroup> tapped = tabs->groupAt(0);
    if (!tapped || tapped == first)
        giveUp(QStringLiteral("no second group on the strip"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tileRect(0).center().toPoint());
    const std::function<bool()> tappedShown = [&] { return page->body()->selectedGroup() == tapped && goodsStill(page); };
    co_await waitFor("the tapped group's goods", tappedShown);
    say(QStringLiteral("group ") + tapped->id->toHex());

    KioskGoodsGrid *grid = page->body()->grid();
    for (int i : {2, 0, 1}) {
        const core::KioskGood &good = page->body()->goods()[size_t(i)];
        say(QStringLiteral("tapped ") + good.id->toHex());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(i).center().toPoint());
    }
    const std::function<bool()> threeLines = [&] { return page->basket() && page->basket()->lines().size() == 3; };
    co_await waitFor("three lines in the basket", threeLines);
    for (const auto &line : page->basket()->lines())
        say(QStringLiteral("line %1 %2").arg(kiosk::idText(line.goodID)).arg(line.count));

    // The admin opens the settings page from the menu; the kiosk page's idle timer stays stopped
    // while it is open, and runs again once Close has brought the kiosk page back.
    AdminMenu *menu = nullptr;
    co_await openAdminMenu(page, &menu);
    QTest::keyClicks(menu->passwordBox()->editor(), QStringLiteral("1234"));
    QTest::mouseClick(menu->settingsButton(), Qt::LeftButton);
    settings::KioskSettingsScreen *settingsPage = nullptr;
    const std::function<bool()> settingsShown = [&] {
        settingsPage = shownSettingsPage();
        return settingsPage && settingsPage->printSection().loaded();
    };
    co_await waitFor("the settings page", settingsShown);
    say(QStringLiteral("settings open, idle timer ") + idleState(page));
    QPointer<KioskPage> firstPage(page);
    // To English and back, each after the question's Yes: the page is drawn again in place, the
    // kiosk page behind it made anew with its idle timer still stopped.
    for (const auto &[code, firstTitle] : {std::pair{QStringLiteral("en"), QStringLiteral("Delete Group")},
                                           std::pair{QStringLiteral("fa"), QStringLiteral("حذف گروه")}}) {
        QTest::mouseClick(settingsPage->languageButton(code), Qt::LeftButton);
        co_await answerYes(settingsPage);
        const std::function<bool()> redrawn = [&] {
            settingsPage = shownSettingsPage();
            page = findPage();
            return settingsPage && page && !settingsPage->cards().empty()
                && settingsPage->cards().front()->title() == firstTitle && settingsPage->languageButton(code)->isChecked();
        };
        co_await waitFor("the settings page in the new language", redrawn);
        say(QStringLiteral("language %1: %2, %3, idle timer %4")
                .arg(code, settingsPage->cards().front()->title(),
                     settingsPage->layoutDirection() == Qt::RightToLeft ? QStringLiteral("right to left")
                                                                        : QStringLiteral("left to right"),
                     idleState(page)));
    }
    QTest::mouseClick(settingsPage->toolbar()->closeButton(), Qt::LeftButton);
    // The kiosk page on screen once the old ones have gone, its idle timer started when the closed
    // settings page's wait has ended, a moment after the page went.
    const std::function<bool()> settingsGone = [&] {
        page = findPage();
        return !shownSettingsPage() && page && page != firstPage && visiblePages() == 1 && page->idleTimer().running();
    };
    co_await waitFor("the new kiosk page after the settings", settingsGone, 10000);
    say(QStringLiteral("settings closed, idle timer ") + idleState(page));

    // The new page starts at its intro.
    QTest::mouseClick(page->intro(), Qt::LeftButton, {}, page->intro()->rect().center());
    const std::function<bool()> started = [&] { return page->header() != nullptr; };
    co_await waitFor("the kiosk layout again", started);
    co_await openAdminMenu(page, &menu);
    QTest::keyClicks(menu->passwordBox()->editor(), QStringLiteral("1234"));
    QTest::mouseClick(menu->exitButton(), Qt::LeftButton);
    co_await answerYes(page, QStringLiteral("exit asked")); // the application ends with 0
}

// A first sign-in: the settings page comes over the connection screen before there is a kiosk
// page, and its Close lets the sign-in go on to the kiosk page.
QCoro::Task<> driveFirstSignIn()
{
    // The connection screen asks once whether the desk it signs in to is the right one: yes.
    settings::KioskSettingsScreen *settingsPage = nullptr;
    bool answered = false;
    const std::function<bool()> settingsShown = [&] {
        if (!answered)
            for (QWidget *w : QApplication::allWidgets())
                if (auto *yes = qobject_cast<QAbstractButton *>(w);
                    yes && yes->isVisible() && yes->objectName() == QLatin1String("yesButton")) {
                    say(QStringLiteral("desk question"));
                    answered = true;
                    yes->click();
                    break;
                }
        settingsPage = shownSettingsPage();
        return settingsPage && settingsPage->printSection().loaded();
    };
    co_await waitFor("the settings page at the first sign-in", settingsShown, 90000);
    say(findPage() ? QStringLiteral("settings over a kiosk page") : QStringLiteral("settings before the kiosk page"));
    QTest::mouseClick(settingsPage->toolbar()->closeButton(), Qt::LeftButton);
    const std::function<bool()> pageShown = [&] { return !shownSettingsPage() && findPage(); };
    co_await waitFor("the kiosk page after the settings", pageShown);
    say(QStringLiteral("kiosk page after the settings"));
    QCoreApplication::exit(0);
}

} // namespace

class TestWholeKiosk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase();
        if (!test::onlyLoopback())
            QSKIP("the whole client runs discovery: only inside a loopback-only network namespace");
    }

    void customerFillsTheBasketAndTheAdminExits()
    {
        test::SimulatedShop shop;
        QVERIFY(shop.start());
        sim::SimServer &sim = shop.sim;
        test::KioskHome home;
        QVERIFY(home.prepare(QCoreApplication::applicationFilePath(), "brelo-kiosk", sim));

        const test::KioskRun run = home.run({QStringLiteral("--kiosk-drive")}, 200000);
        const QStringList &said = run.said;
        QVERIFY2(run.ended && run.exitCode == 0, qPrintable(said.join('\n') + '\n' + home.log()));

        QStringList tapped, lines;
        for (const QString &line : said) {
            if (line.startsWith("tapped "))
                tapped << line.mid(7);
            else if (line.startsWith("line "))
                lines << line.mid(5);
        }
        QCOMPARE(tapped.size(), 3);
        QCOMPARE(lines, QStringList({tapped[0] + " 1", tapped[1] + " 1", tapped[2] + " 1"}));
        QVERIFY(said.contains("settings open, idle timer stopped"));
        QVERIFY(said.contains("language en: Delete Group, left to right, idle timer stopped"));
        QVERIFY(said.contains(QString::fromUtf8("language fa: حذف گروه, right to left, idle timer stopped")));
        QVERIFY(said.contains("settings closed, idle timer running"));
        QVERIFY(said.contains("exit asked"));
        // Each tap was one lookup of its good on the server.
        const auto lookups = sim.requestsTo("Good/getGoodById");
        QCOMPARE(lookups.size(), qsizetype(3));
        // The password went once for Settings and once for Exit, as typed.
        QCOMPARE(sim.requestsTo("User/checkAdminPass").size(), qsizetype(2));
        for (const auto &request : sim.requestsTo("User/checkAdminPass"))
            QCOMPARE(request.body, QByteArray("1234"));
        // The settings page loaded the kiosk's display settings and the receipt designs.
        QVERIFY(!sim.requestsTo("PrintDesignSettings/getAll").isEmpty());
        // The frame's start loaded the shop's data, the bank list among them.
        QVERIFY(!sim.requestsTo("Bank/getAll").isEmpty());
        QVERIFY(!sim.requestsTo("SalesroomInfo/getInfo").isEmpty());
        QVERIFY2(!home.log().contains("Exception"), qPrintable(home.log()));
    }

    void firstSignInOpensTheSettingsFirst()
    {
        test::SimulatedShop shop;
        QVERIFY(shop.start());
        test::KioskHome home;
        QVERIFY(home.prepare(QCoreApplication::applicationFilePath(), "brelo-kiosk", shop.sim));
        {
            core::LocalSettingsStore store{core::AppFolder(home.dir.path())};
            store.settings().firstLogin = true;
            QVERIFY(store.save());
        }

        const test::KioskRun run = home.run({QStringLiteral("--kiosk-drive"), QStringLiteral("first-sign-in")}, 200000);
        const QStringList &said = run.said;
        QVERIFY2(run.ended && run.exitCode == 0, qPrintable(said.join('\n') + '\n' + home.log()));
        QCOMPARE(said, (QStringList{"desk question", "settings before the kiosk page", "kiosk page after the settings"}));
        // The next start is no first sign-in.
        core::LocalSettingsStore store{core::AppFolder(home.dir.path())};
        QVERIFY(!store.settings().firstLogin);
        QVERIFY2(!home.log().contains("Exception"), qPrintable(home.log()));
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--kiosk-drive") == 0) {
        int qtArgc = 1;
        app::KioskApplication application(qtArgc, argv);
        app::startKioskApp();
        const bool firstSignIn = argc > 2 && std::strcmp(argv[2], "first-sign-in") == 0;
        QTimer::singleShot(0, [firstSignIn] {
            core::launch(firstSignIn ? driveFirstSignIn() : drive(), QStringLiteral("Whole kiosk driver"));
        });
        return application.exec();
    }
    QApplication application(argc, argv);
    TestWholeKiosk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wholekiosk.moc"
