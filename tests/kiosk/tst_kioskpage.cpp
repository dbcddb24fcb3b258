// The kiosk page offscreen against brelo-sim: its start (the intro, then the page data loaded one
// after the other before the grid shows), what its start registers and its release removes, the
// refresh by F5, the idle return, the tiles, the taps that fill the basket and the flights to it,
// the admin menu's gate, and the exit of a new version behind the admin password.
#include "core/connectionglobals.h"
#include "core/localsettings.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/ui/adminmenu.h"
#include "kiosk/ui/flytofooter.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/grouptabs.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskexitgate.h"
#include "kiosk/ui/kioskheaderbar.h"
#include "kiosk/ui/kioskintroscreen.h"
#include "kiosk/ui/kioskpage.h"
#include "net/servereventhandler.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "support/testenv.h"
#include "widgets/dialogs.h"
#include "widgets/keyhookregistry.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"
#include "widgets/textinputdialog.h"

#include <QLabel>
#include <QScrollBar>
#include <QTcpServer>
#include <QtTest>

using namespace brelo;
using namespace brelo::kiosk::ui;
using namespace std::chrono_literals;
using core::Json;
using sim::ScriptedReply;

namespace {

// Seconds pass ten times faster, so a 3 s lookup limit still leaves the simulator 300 ms; minutes
// twenty times (the idle timer's 3 minutes take 9 s), or a thousand for the idle tests.
class TestClock : public core::Clock {
public:
    int minuteDivisor = 20;
    std::chrono::milliseconds scaled(std::chrono::milliseconds wanted) const override
    {
        return wanted >= 1min ? wanted / minuteDivisor : wanted / 10;
    }
};

const QString hotCoffee = QStringLiteral("67a1b2c3d4e5f60100000001");
const QString breakfast = QStringLiteral("67a1b2c3d4e5f60100000007");

struct PageFixture {
    test::SimFixture f;
    TestClock clock;
    test::HoldingPresenter presenter;
    SettingsScreenState settingsState;
    QWidget window;
    int settingsOpened = 0;
    std::optional<kiosk::Completion<>> settingsClosed;
    int exits = 0;
    bool paying = false;
    std::unique_ptr<KioskPage> page;

    PageFixture()
    {
        f.signIn();
        core::LocalSettings &local = core::localSettings();
        local.serverIp = QStringLiteral("127.0.0.1");
        local.serverPort = QString::number(f.sim.port());
        local.selectedGroups.reset();
        local.excludedGroups.reset();
        local.numberOfColumns = 3;
        local.timeOfOut = 3;
        net::globalSettingsCache().reset();
        window.resize(1280, 800);
        widgets::OverlayHost::ensure(&window);
        window.show();
        makePage();
    }
    ~PageFixture()
    {
        page.reset();
        while (auto *top = widgets::OverlayHost::of(&window)->topDialog())
            top->close();
    }
    KioskPageServices services()
    {
        KioskPageServices s;
        s.dialogs = &presenter;
        s.cashDesk = [] { return std::optional(test::cafeCashDesk()); };
        s.user = [] { return std::optional(KioskUser{core::adminUserId(), QStringLiteral("Admin")}); };
        s.openSettings = [this](QWidget *) -> QCoro::Task<> {
            ++settingsOpened;
            if (settingsClosed) {
                const kiosk::Completion<> closed = *settingsClosed;
                co_await closed.wait();
            }
        };
        s.exitApplication = [this]() -> QCoro::Task<> {
            ++exits;
            co_return;
        };
        s.paymentInProgress = [this] { return paying; };
        s.clock = &clock;
        s.settingsState = &settingsState;
        s.assetsFolder = QStringLiteral(BRELO_SOURCE_DIR "/assets");
        return s;
    }
    void makePage()
    {
        page = std::make_unique<KioskPage>(services(), &window);
        page->setGeometry(window.rect());
        page->show();
    }
    // The intro touched; waits until the middle group's goods are in the grid and still.
    bool start()
    {
        QTest::mouseClick(page->intro(), Qt::LeftButton, {}, page->intro()->rect().center());
        return shown();
    }
    bool shown()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 8000) {
            KioskBody *b = page->body();
            if (b && !b->showsLoading() && !b->goods().empty() && !b->grid()->introRunning())
                return true;
            test::spin(10);
        }
        return false;
    }
    KioskGoodsGrid *grid() const { return page->body()->grid(); }
    void tapTile(int index)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->tileRect(index).center().toPoint());
    }
    QStringList lines() const
    {
        QStringList names;
        if (kiosk::Basket *b = page->basket())
            for (const auto &line : b->lines())
                names << line.good->goodName + QLatin1Char('x') + QString::number(line.count);
        return names;
    }
    QString selectedGroup() const
    {
        const auto g = page->body()->selectedGroup();
        return g && g->id ? g->id->toHex() : QString();
    }
    qsizetype requests(const QString &path) const { return f.sim.requestsTo(path).size(); }
    AdminMenu *openMenu()
    {
        core::launch(page->header()->openAdminMenu(), QStringLiteral("test"));
        QElapsedTimer t;
        t.start();
        while (!page->header()->adminMenu() && t.elapsed() < 3000)
            test::spin(10);
        return page->header()->adminMenu();
    }
};

int indexOfRequest(const sim::SimServer &sim, const QString &path)
{
    const auto &all = sim.requests();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].path == path)
            return i;
    return -1;
}

} // namespace

class TestKioskPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english | test::theme); }
    void init() { test::setUpTest(); }

    // The intro first; a touch shows the layout, whose body waits for its three loads, one after
    // the other, before the grid shows the middle group's goods.
    void startWaitsForThePageData()
    {
        PageFixture p;
        QVERIFY(!p.page->started());
        QVERIFY(p.page->intro()->isVisible());
        QVERIFY(p.page->idleTimer().running()); // the page starts its timer
        QVERIFY(p.f.sim.requests().isEmpty());   // the intro asks the server nothing

        p.f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply{}.afterTheShop().after(300ms));
        QTest::mouseClick(p.page->intro(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(p.page->started());
        QVERIFY(!p.page->intro()->isVisible());
        QVERIFY(p.page->body()->showsLoading());
        auto *loading = p.page->body()->findChild<QLabel *>(QStringLiteral("initializingSettings"));
        QVERIFY(loading && loading->isVisible());
        QCOMPARE(loading->text(), QStringLiteral("Initializing Settings..."));
        test::spin(150);
        QCOMPARE(p.requests("QuickGoodsSelection/getKioskSettings"), qsizetype(0)); // waiting, not racing
        QVERIFY(p.page->body()->showsLoading());
        QVERIFY(p.shown());
        const int settings = indexOfRequest(p.f.sim, "GlobalSettings/getSettings");
        const int display = indexOfRequest(p.f.sim, "QuickGoodsSelection/getKioskSettings");
        const int attributes = indexOfRequest(p.f.sim, "GoodGroupAttribute/getAllAtbs");
        QVERIFY(settings >= 0 && settings < display && display < attributes);
        QCOMPARE(p.selectedGroup(), breakfast); // the middle of the nine sorted groups
        QCOMPARE(p.page->body()->goods().size(), size_t(7));
        QCOMPARE(p.page->header()->strip().groups()->size(), size_t(9));
        // The machine's group lists were seeded and saved.
        QCOMPARE(core::localSettings().selectedGroups->size(), 9);
        QVERIFY(core::localSettings().excludedGroups->isEmpty());
        QVERIFY(test::readAppLog().isEmpty());
    }

    // What the start registers, the release removes: the F5 handler, the pointer listener, the
    // body's waits; a group request and a good lookup in flight are cancelled without a log line.
    void releaseRemovesWhatTheStartRegistered()
    {
        const int hooks = widgets::KeyHookRegistry::instance().handlerCount();
        PageFixture p;
        QVERIFY(p.start());
        QCOMPARE(widgets::KeyHookRegistry::instance().handlerCount(), hooks + 1);
        QPointer<KioskLayout> layout = p.page->kioskLayout();
        QPointer<KioskBody> body = p.page->body();

        // A lookup and a group request that will not have ended when the page goes back.
        p.f.sim.script(QStringLiteral("Good/getGoodById"), ScriptedReply{}.afterTheShop().after(2000ms));
        p.f.sim.script(QStringLiteral("QuickGoodsSelection/getGoods"), ScriptedReply{}.afterTheShop().after(2000ms));
        p.tapTile(0);
        core::launch(body->selectKioskGroup(kiosk::KioskGroup{core::ObjectId::fromHex(hotCoffee), "Hot"}), "test");
        QTRY_COMPARE(p.requests("Good/getGoodById"), qsizetype(1));
        QCOMPARE(body->selection().lookupsInFlight(), 1);
        QVERIFY(body->groupSelection().requestInFlight());

        // The idle period ends (180 ms now): back to the intro; the layout and all in it are gone.
        p.clock.minuteDivisor = 1000;
        p.page->restartIdleTimer();
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->started(), 3000);
        QVERIFY(!layout && !body);
        QVERIFY(p.page->intro()->isVisible());
        QVERIFY(!p.page->basket());
        QVERIFY(!p.page->idleTimer().running()); // the next touch of the intro starts it
        QCOMPARE(widgets::KeyHookRegistry::instance().handlerCount(), hooks);
        // The pointer listener went with the layout: a touch elsewhere starts no timer.
        QWidget elsewhere(&p.window);
        elsewhere.setGeometry(0, 0, 10, 10);
        elsewhere.show();
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        QVERIFY(!p.page->idleTimer().running());
        // A window change after the release touches nothing that is gone.
        p.window.resize(1024, 768);
        test::spin(2500);
        QVERIFY2(!test::readAppLog().contains("Exception"), qPrintable(test::readAppLog()));

        // A new start begins afresh: a new basket, the groups and page data loaded again.
        const qsizetype groupLoads = p.requests("QuickGoodsSelection/getAll");
        p.f.sim.clearScripts();
        p.clock.minuteDivisor = 20;
        QVERIFY(p.start());
        QCOMPARE(p.requests("QuickGoodsSelection/getAll"), groupLoads + 1);
        QVERIFY(p.lines().isEmpty());
        QVERIFY(!p.page->kioskLayout()->footerVisibility().visible());
        p.page.reset();
        QCOMPARE(widgets::KeyHookRegistry::instance().handlerCount(), hooks);
    }

    // Any touch on the layout restarts the idle timer, whichever control takes it.
    void touchesRestartTheIdleTimer()
    {
        PageFixture p;
        QVERIFY(p.start());
        p.page->restartIdleTimer(true);
        QVERIFY(!p.page->idleTimer().running());
        QTest::mousePress(p.page->header()->tabs(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(p.page->header()->tabs(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(p.page->idleTimer().running());
    }

    // F5 restarts the idle timer and refreshes once however often it is pressed meanwhile; other
    // keys do nothing here and go on.
    void refreshByF5()
    {
        PageFixture p;
        QVERIFY(p.start());
        const qsizetype settings = p.requests("GlobalSettings/getSettings");
        const qsizetype groups = p.requests("QuickGoodsSelection/getAll");
        p.page->restartIdleTimer(true);
        QTest::keyClick(p.window.windowHandle(), Qt::Key_A);
        QVERIFY(!p.page->idleTimer().running());
        QTest::keyClick(p.window.windowHandle(), Qt::Key_F5);
        QVERIFY(p.page->idleTimer().running());
        p.page->restartIdleTimer(true);
        QTest::keyClick(p.window.windowHandle(), Qt::Key_F5); // while the first refresh runs
        QVERIFY(p.page->idleTimer().running());
        QTRY_VERIFY(!p.page->header()->refresh().busy());
        QCOMPARE(p.page->header()->refresh().refreshesRun(), 1);
        QCOMPARE(p.requests("GlobalSettings/getSettings"), settings + 1);
        QTRY_COMPARE(p.requests("QuickGoodsSelection/getAll"), groups + 1);
        QVERIFY(p.shown());
        QCOMPARE(p.selectedGroup(), breakfast);
    }

    // While the settings page is open: F5 starts no timer and no refresh under it, and neither does
    // a new page made meanwhile (a language change); closing it starts a full period.
    void nothingRestartsTheTimerUnderTheSettings()
    {
        PageFixture p;
        QVERIFY(p.start());
        p.settingsClosed.emplace();
        AdminMenu *menu = p.openMenu();
        QVERIFY(menu);
        QVERIFY(!p.page->idleTimer().running()); // held while the menu is open
        menu->passwordBox()->setText(QStringLiteral("1234"));
        menu->settingsButton()->click();
        QTRY_COMPARE(p.settingsOpened, 1);
        QTRY_VERIFY(!p.page->header()->adminMenu()); // the menu closed first
        QVERIFY(p.settingsState.isOpen());
        QVERIFY(!p.page->idleTimer().running());
        QTest::keyClick(p.window.windowHandle(), Qt::Key_F5);
        QVERIFY(!p.page->idleTimer().running());
        QCOMPARE(p.page->header()->refresh().refreshesRun(), 0);

        p.makePage(); // the language changed: the frame makes the page anew
        QVERIFY(!p.page->idleTimer().running());
        QVERIFY(p.start());
        QVERIFY(!p.page->idleTimer().running());
        p.settingsClosed->complete();
        QTRY_VERIFY(!p.settingsState.isOpen());
        QVERIFY(p.page->idleTimer().running());
    }

    // The admin menu's gate against the server: right, wrong, and a server that does not answer.
    void adminGate_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("right") << "1234" << false << 1 << "";
        QTest::newRow("wrong") << "9999" << false << 0 << "Incorrect password";
        QTest::newRow("server down") << "1234" << true << 0 << "The server did not answer. Please try again.";
    }
    void adminGate()
    {
        QFETCH(QString, password);
        QFETCH(bool, serverDown);
        QFETCH(int, opened);
        QFETCH(QString, message);
        PageFixture p;
        QVERIFY(p.start());
        const qsizetype groupLoads = p.requests("QuickGoodsSelection/getAll");
        AdminMenu *menu = p.openMenu();
        QVERIFY(menu && menu->password().isEmpty());
        if (serverDown) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            core::connectionGlobals().port = QString::number(closed.serverPort());
        }
        QTest::keyClicks(menu->passwordBox()->editor(), password);
        QTest::keyClick(menu->passwordBox()->editor(), Qt::Key_Return); // Enter: the Settings action
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->header()->adminModel().settingsBusy(), 5000);
        QCOMPARE(p.settingsOpened, opened);
        QCOMPARE(p.presenter.messages.size(), size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty()) {
            QCOMPARE(p.presenter.messages.front().title, QStringLiteral("Settings"));
            QCOMPARE(p.presenter.messages.front().text, message);
            QVERIFY(p.page->header()->adminMenu()); // the menu stays open
        } else {
            QTRY_VERIFY(!p.page->header()->adminMenu());
            QTRY_COMPARE(p.requests("QuickGoodsSelection/getAll"), groupLoads + 1); // the groups afresh
            QTRY_VERIFY(p.page->idleTimer().running());
        }
        if (!serverDown)
            QCOMPARE(p.f.sim.requestsTo("User/checkAdminPass").last().body, password.toUtf8());
        QCOMPARE(p.exits, 0);
        // The menu opens with an empty box every time.
        if (auto *open = p.page->header()->adminMenuDialog())
            open->close();
        QTRY_VERIFY(!p.page->header()->adminMenu());
        AdminMenu *again = p.openMenu();
        QVERIFY(again && again->password().isEmpty());
    }

    // Exit Application: behind the password, and never while a payment runs.
    void exitBehindThePassword()
    {
        PageFixture p;
        QVERIFY(p.start());
        AdminMenu *menu = p.openMenu();
        QVERIFY(menu);
        menu->passwordBox()->setText(QStringLiteral("1234"));
        {
            auto payment = p.page->beginPayment();
            QVERIFY(p.page->paymentInProgress());
            menu->exitButton()->click();
            QTRY_VERIFY(!p.page->header()->adminModel().exitBusy());
            QCOMPARE(p.exits, 0);
            QCOMPARE(p.presenter.messages.back().text, QStringLiteral("A payment is in progress. Exit once it has ended."));
        }
        QVERIFY(!p.page->paymentInProgress());
        QTRY_VERIFY(menu->exitButton()->model().acceptsTaps());
        menu->exitButton()->click();
        QTRY_COMPARE(p.exits, 1);
        menu->passwordBox()->setText(QStringLiteral("12345"));
        menu->exitButton()->click();
        QTRY_VERIFY(!p.page->header()->adminModel().exitBusy());
        QTRY_COMPARE(p.presenter.messages.back().text, QStringLiteral("Incorrect password"));
        QCOMPARE(p.exits, 1);
    }

    // The gesture: a finger held on the strip for 3 s opens the menu; a tap selects a group.
    void holdingTheStripOpensTheMenu()
    {
        PageFixture p;
        QVERIFY(p.start());
        KioskGroupTabs *tabs = p.page->header()->tabs();
        const QPoint onTile = tabs->tileRect(0).center().toPoint();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, onTile);
        QTRY_VERIFY(p.selectedGroup() != breakfast);
        QVERIFY(!p.page->header()->adminMenu());
        QTest::mousePress(tabs, Qt::LeftButton, {}, onTile);
        QTRY_VERIFY(p.page->header()->adminMenu()); // 300 ms here
        const QString group = p.selectedGroup();
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, onTile);
        test::spin(100);
        QCOMPARE(p.selectedGroup(), group); // the long press selected nothing
    }

    // Taps on three goods: three lines in tap order, the footer shown, each picture flying once and
    // removed once its flight is over.
    void tapsFillTheBasketInOrder()
    {
        PageFixture p;
        QVERIFY(p.start());
        QSignalSpy basketChanged(p.page->body(), &KioskBody::basketChanged);
        const auto &goods = p.page->body()->goods();
        const QStringList names{goods[0].goodName, goods[1].goodName, goods[2].goodName};
        p.tapTile(0);
        p.tapTile(1);
        p.tapTile(2);
        QVERIFY(p.page->kioskLayout()->footerVisibility().visible());
        QTRY_COMPARE(p.lines().size(), 3);
        QCOMPARE(p.lines(), QStringList({names[0] + "x1", names[1] + "x1", names[2] + "x1"}));
        QCOMPARE(p.page->basket()->lines().front().kioskGroupId, breakfast);
        QCOMPARE(basketChanged.size(), 3);
        QVERIFY(p.page->basket()->saleHeader().has_value());
        QVERIFY(p.page->basket()->saleHeader()->payable > 0);
        QTRY_VERIFY(p.page->flightsOnScreen() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(p.page->flightsOnScreen(), 0, 3000);
        test::spin(300);
        QVERIFY2(!test::readAppLog().contains("Animation Exception"), qPrintable(test::readAppLog()));
        // A drag over the tiles scrolls and selects nothing.
        const QPoint from = p.grid()->tileRect(0).center().toPoint();
        QTest::mousePress(p.grid()->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, -80)), QPointF(p.grid()->viewport()->mapToGlobal(from + QPoint(0, -80))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.grid()->viewport(), &move);
        QTest::mouseRelease(p.grid()->viewport(), Qt::LeftButton, {}, from + QPoint(0, -80));
        test::spin(300);
        QCOMPARE(p.lines().size(), 3);
        QCOMPARE(p.page->body()->selection().pendingPresses(), 0);
    }

    // A flight whose end never comes (its window is not shown) is removed at 2.2 s, with one line.
    void flightRemovedAtItsLimit()
    {
        core::ScaledClock clock(0.1);
        QWidget hidden;
        hidden.resize(800, 600);
        QPointer<FlyToFooterAnimation> flight =
            flyGoodToFooter(&hidden, QPointF(400, 530), QString(), QPointF(100, 100), nullptr, clock);
        QVERIFY(flight);
        QVERIFY(!flight->showsPicture()); // no address: the cart on dark blue
        test::spin(150);
        QVERIFY(flight);
        QTRY_VERIFY_WITH_TIMEOUT(!flight, 1000);
        QCOMPARE(test::readAppLog().count("Kiosk Good To Footer Animation Exception: "), 1);
        QWidget empty; // a window without a size yet: no flight
        empty.resize(0, 0);
        QVERIFY(!flyGoodToFooter(&empty, {}, QString(), {}, nullptr, clock));
    }

    // The idle time-out empties the basket and brings the intro back, but never under a payment.
    void idleReturn()
    {
        PageFixture p;
        QVERIFY(p.start());
        QSignalSpy over(p.page.get(), &KioskPage::startedOver);
        p.tapTile(0);
        QTRY_COMPARE(p.lines().size(), 1);
        p.clock.minuteDivisor = 1000; // 180 ms
        p.page->restartIdleTimer();
        {
            auto payment = p.page->beginPayment();
            test::spin(600); // three idle periods
            QVERIFY(p.page->started());
            QCOMPARE(p.lines().size(), 1);
            QVERIFY(p.page->idleTimer().running());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!p.page->started(), 2000);
        QCOMPARE(over.size(), 1);
        QVERIFY(!p.page->basket());
        test::spin(400);
        QCOMPARE(over.size(), 1); // the timer stays stopped on the intro
    }

    // The tiles: the name, the picture's address, the display settings' lines; every server text
    // is shown as plain text.
    void tileContents()
    {
        PageFixture p;
        QVERIFY(p.start());
        const KioskGoodsGrid *grid = p.grid();
        const auto &goods = p.page->body()->goods();
        const GoodsTileContent &tile = grid->tileContent(0);
        QCOMPARE(tile.name, goods[0].goodName);
        QCOMPARE(tile.nameLines, 3); // the café's lineCount
        QCOMPARE(tile.pictureUrl, QStringLiteral("http://127.0.0.1:%1/KioskGoods/Goods/%2.webp")
                                      .arg(p.f.sim.port())
                                      .arg(goods[0].id->toHex()));
        QCOMPARE(tile.lines.size(), size_t(2));
        QCOMPARE(tile.lines[0].line.currency, std::optional<QString>(QStringLiteral("Rial")));
        QVERIFY(!tile.lines[0].serverText);
        QVERIFY(tile.lines[1].serverText); // the English name: the server's digits kept
        QVERIFY(!tile.rightToLeft);
        QCOMPARE(grid->rowCount(), 3); // 7 goods in 3 columns
        QTRY_VERIFY(p.page->pictures().state(tile.pictureUrl) == kiosk::PictureCache::State::ready);

        // A new price type from the server shows at once.
        net::globalSettingsCache() = core::GlobalSettings{0, 2};
        p.page->serverEventHandled(net::ServerEventKind::globalSettings);
        QCOMPARE(grid->tileContent(0).lines[0].line.currency, std::optional<QString>(QStringLiteral("Toman")));

        // Every label of the page and of its admin menu shows its text as plain text.
        p.openMenu();
        QList<QLabel *> labels = p.page->findChildren<QLabel *>();
        labels += p.window.findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (QLabel *label : labels)
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));
    }

    void tileContentRules()
    {
        // A name with markup is kept as it is (the tile draws it as text).
        core::KioskGood good = test::makeGood({{"goodName", "<b>Tea</b> & <i>cake</i>"}, {"atb|1002", "12,000"}});
        kiosk::KioskDisplaySettings display = kiosk::emptyKioskDisplaySettings();
        display.lineCount = 0;
        display.atbSettings = {{QStringLiteral("atb|1002"), true, 14.0}, {QStringLiteral("atb|9999"), true, 14.0}};
        const GoodsTileContent tile = goodsTileContent(good, display, 1, core::Language::English, QString());
        QCOMPARE(tile.name, QStringLiteral("<b>Tea</b> & <i>cake</i>"));
        QCOMPARE(tile.nameLines, 1);
        QVERIFY(tile.lines.empty()); // a price as text gives no line; an unknown attribute none
        QVERIFY(test::readAppLog().contains("Kiosk Goods Tile Exception: "));
        QCOMPARE(goodsTileContent(good, std::nullopt, 1, core::Language::Persian, QString()).nameLines, 1);
        QVERIFY(goodsTileContent(good, std::nullopt, 1, core::Language::Persian, QString()).rightToLeft);
    }

    void gridGeometry_data()
    {
        QTest::addColumn<qint64>("setting");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("goods");
        QTest::addColumn<int>("rows");
        QTest::newRow("7 in 3") << qint64(3) << 3 << 7 << 3;
        QTest::newRow("6 in 3") << qint64(3) << 3 << 6 << 2;
        QTest::newRow("none") << qint64(3) << 3 << 0 << 0;
        QTest::newRow("one column") << qint64(1) << 1 << 4 << 4;
        QTest::newRow("0 stored") << qint64(0) << 1 << 4 << 4;
        QTest::newRow("-2 stored") << qint64(-2) << 1 << 2 << 2;
        QTest::newRow("12 stored") << qint64(12) << 9 << 10 << 2;
    }
    void gridGeometry()
    {
        QFETCH(qint64, setting);
        QFETCH(int, columns);
        QFETCH(int, goods);
        QFETCH(int, rows);
        QCOMPARE(gridColumns(setting), columns);
        QCOMPARE(gridRows(goods, columns), rows);
    }

    // A long group: only the rows in view are drawn; one column gives tiles as tall as the grid is wide.
    void onlyRowsInViewAreDrawn()
    {
        kiosk::PictureCache pictures([](QString, net::CancelToken, net::RequestOptions) -> QCoro::Task<net::HttpResponse> {
            net::HttpResponse none;
            none.status = 404;
            co_return none;
        });
        std::vector<core::KioskGood> goods;
        for (int i = 0; i < 100; ++i)
            goods.push_back(test::makeGood({{"goodName", core::toStd(QStringLiteral("Good %1").arg(i))}}));
        KioskGoodsGrid grid(pictures, {});
        grid.resize(900, 700);
        grid.setColumns(3);
        grid.setGoods(&goods, kiosk::emptyKioskDisplaySettings(), 1, {});
        grid.show();
        grid.grab();
        QCOMPARE(grid.rowCount(), 34);
        QVERIFY(grid.paintedRows() > 0 && grid.paintedRows() <= 4);
        grid.setColumns(1);
        QCOMPARE(grid.tileRect(1).height(), double(grid.viewport()->width()));
        QCOMPARE(grid.tileAt(grid.tileRect(0).center().toPoint()), std::optional(0));
        // A window change: the grid is built afresh and keeps its offset within the new extent.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        const int key = grid.gridKey();
        grid.resize(600, 700);
        grid.rebuild();
        QCOMPARE(grid.gridKey(), key + 1);
        QVERIFY(grid.verticalScrollBar()->value() <= grid.verticalScrollBar()->maximum());
    }

    // The strip leaves out the groups the administrator unticked.
    void groupFilterOnTheStrip()
    {
        core::localSettings().excludedGroups = QList<core::ObjectId>{*core::ObjectId::fromHex(breakfast)};
        core::localSettings().selectedGroups.reset();
        PageFixture p;
        core::localSettings().excludedGroups = QList<core::ObjectId>{*core::ObjectId::fromHex(breakfast)};
        QVERIFY(p.start());
        const auto &groups = *p.page->header()->strip().groups();
        QCOMPARE(groups.size(), size_t(8));
        for (const auto &g : groups)
            QVERIFY(g.id->toHex() != breakfast);
        QCOMPARE(core::localSettings().selectedGroups->size(), 8);
        QVERIFY(p.selectedGroup() != breakfast);
    }

    // "versionUpdate": the exit question only after the admin password, never during a payment.
    void versionUpdateBehindThePassword_data()
    {
        QTest::addColumn<QString>("password"); // empty: the box is cancelled
        QTest::addColumn<bool>("paying");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("exits");
        QTest::newRow("admin, yes") << "1234" << false << 1 << 1;
        QTest::newRow("wrong password") << "0000" << false << 0 << 0;
        QTest::newRow("cancelled") << "" << false << 0 << 0;
        QTest::newRow("during a payment") << "1234" << true << 0 << 0;
    }
    void versionUpdateBehindThePassword()
    {
        QFETCH(QString, password);
        QFETCH(bool, paying);
        QFETCH(int, questions);
        QFETCH(int, exits);
        test::SimFixture f;
        f.signIn();
        QWidget window;
        window.resize(1000, 700);
        widgets::OverlayHost::ensure(&window);
        window.show();
        core::RecordingPresenter presenter;
        presenter.answers.push_back(true);
        KioskExitGate::Services services;
        services.context = [&window]() -> QWidget * { return &window; };
        services.dialogs = &presenter;
        services.paymentInProgress = [&paying] { return paying; };
        KioskExitGate gate(services);
        net::ServerEventReactions reactions;
        reactions.presenter = &presenter;
        reactions.exitGate = &gate;
        int exited = 0;
        reactions.exitApplication = [&exited] { ++exited; };
        net::ServerEventHandler handler(reactions);
        core::launch(handler.handle(net::ServerEventKind::versionUpdate), QStringLiteral("test"));
        if (!paying) {
            auto *host = widgets::OverlayHost::of(&window);
            QTRY_VERIFY(host->topDialog());
            auto *box = host->topDialog()->panel()->findChild<widgets::TextInputDialog *>();
            QVERIFY(box);
            if (password.isEmpty()) {
                box->cancelButton()->click();
            } else {
                box->textBox()->setText(password);
                box->accept();
            }
        }
        test::spin(300);
        QCOMPARE(int(presenter.questions.size()), questions);
        QCOMPARE(exited, exits);
        QCOMPARE(handler.versionUpdatePending(), paying);
        if (password == QLatin1String("0000"))
            QCOMPARE(presenter.messages.back().text, QStringLiteral("Incorrect password"));
        QCOMPARE(f.sim.requestsTo("User/checkAdminPass").size(), qsizetype(!paying && !password.isEmpty() ? 1 : 0));
    }
};

QTEST_MAIN(TestKioskPage)
#include "tst_kioskpage.moc"
