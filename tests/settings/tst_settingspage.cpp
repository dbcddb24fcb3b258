// The kiosk settings page on screen against brelo-sim: its start and release (the kiosk page's idle
// timer, the working copies, the shortcuts after the first frame), load and Save with each load
// failure, Close after a failed Save, Refresh, the language change drawn in place, and the
// settings that take effect without Save.
#include "net/bankchangenotifier.h"
#include "settings/kiosksettingsscreen.h"
#include "settings/settingscards.h"
#include "settings/settingstesting.h"
#include "support/jsonfixture.h"
#include "widgets/choicefields.h"
#include "widgets/dialogs.h"
#include "widgets/overlayhost.h"
#include "widgets/progressbutton.h"
#include "widgets/scrollpane.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace brelo;
using namespace brelo::settings;
using core::Json;
using sim::ScriptedReply;
using widgets::ToolbarState;

Q_DECLARE_METATYPE(brelo::sim::ScriptedReply)

namespace {

// The page in the dialog the admin menu opens, over a window of its own; `closed` once it has gone.
struct OpenPage {
    QWidget window;
    // Shared with the wait, which may end after the test (the window's end closes the dialog).
    std::shared_ptr<bool> closedFlag = std::make_shared<bool>(false);
    QPointer<KioskSettingsScreen> page;

    explicit OpenPage(KioskSettingsServices services, QSize size = QSize(1366, 900))
    {
        window.resize(size);
        widgets::OverlayHost::ensure(&window);
        window.show();
        core::launch(run(std::move(services), &window, closedFlag), QStringLiteral("test"));
        page = window.findChild<KioskSettingsScreen *>();
    }
    bool closed() const { return *closedFlag; }
    static QCoro::Task<> run(KioskSettingsServices services, QWidget *window, std::shared_ptr<bool> closed)
    {
        co_await showKioskSettings(window, std::move(services));
        *closed = true;
    }
    bool loaded() const
    {
        return page && page->printSection().loaded() && page->groupList().groups() && page->salePricePicker()
            && page->salePricePicker()->model().loaded();
    }
};

void typeInto(widgets::NumberBox *box, const QString &text)
{
    box->editor()->setFocus();
    box->editor()->selectAll();
    QTest::keyClicks(box->editor(), text);
    box->commit();
}

QStringList cardTitles(const KioskSettingsScreen &page)
{
    QStringList titles;
    for (SettingsCard *card : page.cards())
        titles << card->title();
    return titles;
}

} // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> fx;

private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::english | test::theme);
        core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    }
    void init()
    {
        test::setUpTest();
        fx = std::make_unique<test::SettingsFixture>();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void cleanup()
    {
        fx.reset();
        core::setCurrentLanguage(core::Language::English);
    }

    void startAndRelease()
    {
        fx->writeSettings({{"timeOfOut", 5}, {"numberOfColumns", 4}, {"defaultSalePrice", "atb|1005"}});
        auto open = std::make_unique<OpenPage>(fx->services());
        QVERIFY(open->page);
        // The idle timer is stopped (no new period) as the page opens.
        QCOMPARE(fx->idle.calls, std::vector<bool>{true});
        QCOMPARE(open->page->timeOfOut(), 5);
        QCOMPARE(open->page->numberOfColumns(), 4);
        QCOMPARE(open->page->defaultSalePrice(), QStringLiteral("atb|1005"));
        QVERIFY(!open->page->toolbar()->shortcutsActive());
        QTRY_VERIFY(open->page->toolbar()->shortcutsActive()); // after the first frame
        QTRY_VERIFY(open->loaded());
        QCOMPARE(cardTitles(*open->page), (QStringList{"Delete Group", "Number of Columns", "Sale Settings", "Print Settings",
                                                       "Payment Terminal", "Keyboard", "Language"}));
        // The page fills 96 % of the window.
        QCOMPARE(open->page->window(), &open->window);
        const QWidget *panel = open->page->parentWidget();
        QCOMPARE(panel->width(), int(1366 * 0.96));
        QCOMPARE(panel->height(), int(900 * 0.96));
        QCOMPARE(open->page->languageButton("en")->isChecked(), true);
        QCOMPARE(open->page->languageButton("fa")->isChecked(), false);

        // A tap outside does not close it; Close does, and the idle timer runs again.
        QCoro::waitFor(open->page->closeSettingsPage());
        QTRY_VERIFY(open->closed());
        QTRY_VERIFY(!open->page);
        QCOMPARE(fx->idle.calls, (std::vector<bool>{true, false}));
        QVERIFY(fx->dialogs.questions.empty()); // no Save failed: no question
    }

    // Every group's tick is on screen: the rows wrap at 60 % of the window the page went over, the
    // card grows with them, and the ticks of a row stand at one height.
    void groupTicksWrapInsideTheirCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide: one row") << 1366;
        QTest::newRow("narrow: rows wrap") << 700;
    }
    void groupTicksWrapInsideTheirCard()
    {
        QFETCH(int, width);
        OpenPage open(fx->services(), QSize(width, 900));
        QTRY_VERIFY(open.loaded());
        QTest::qWait(50);
        const auto boxes = open.page->groupView()->boxes();
        QVERIFY(boxes.size() > 4);
        QWidget *rows = boxes.front()->parentWidget();
        QCOMPARE(rows->maximumWidth(), int(width * 0.6));
        QSet<int> tops;
        for (const auto *box : boxes) {
            QVERIFY2(rows->rect().contains(box->geometry()), qPrintable(box->checkBox()->text()));
            QCOMPARE(box->height(), boxes.front()->height());
            tops << box->y();
        }
        QCOMPARE(tops.size() > 1, width < 1000);
        const QWidget *card = open.page->groupView()->parentWidget();
        QVERIFY(card->rect().contains(QRect(rows->mapTo(card, QPoint(0, 0)), rows->size())));
    }

    // On a kiosk's screen the cards are taller than the page: its scrolled column ends with the
    // last card, not with a long empty stretch sized by every caption wrapped at its narrowest.
    void scrollingEndsAtTheLastCard()
    {
        OpenPage open(fx->services(), QSize(1366, 768));
        QTRY_VERIFY(open.loaded());
        QTRY_VERIFY(!open.page->terminalPanel()->showsLoading());
        QTest::qWait(50);
        auto *pane = open.page->findChild<widgets::ScrollPane *>();
        QVERIFY(pane);
        const QWidget *column = pane->widget();
        QVERIFY(column->height() > pane->viewport()->height());
        int end = 0;
        for (const SettingsCard *card : open.page->cards())
            end = std::max(end, card->geometry().bottom());
        QVERIFY2(column->height() - end < 40, qPrintable(QStringLiteral("%1 after %2").arg(column->height()).arg(end)));
    }

    void openedWithoutAKioskPage()
    {
        KioskSettingsServices services = fx->services();
        services.idleTimer = nullptr;
        auto open = std::make_unique<OpenPage>(services);
        QTRY_VERIFY(open->page->toolbar()->shortcutsActive());
        QCoro::waitFor(open->page->closeSettingsPage());
        QTRY_VERIFY(open->closed());
        QVERIFY(fx->idle.calls.empty());
    }

    void loadAndSave()
    {
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        KioskSettingsScreen &page = *open.page;
        QCOMPARE(page.defaultSalePrice(), QStringLiteral("atb|1002")); // the picker reported the stored key
        const auto &groups = *page.groupList().groups();
        QCOMPARE(page.groupView()->boxes().size(), groups.size());
        page.groupView()->boxes()[1]->toggle();
        QVERIFY(page.groupList().isExcluded(*groups[1].id));
        typeInto(page.columnsBox(), "12");
        QCOMPARE(page.numberOfColumns(), 9);
        typeInto(page.minutesBox(), "1");
        QCOMPARE(page.timeOfOut(), 3);
        typeInto(page.minutesBox(), "7");
        page.printView()->receiptDesignChoice()->choose(0);
        page.printView()->hallBoxes()[0]->setText(QStringLiteral("Salon"));
        QTest::keyClicks(page.printView()->hallBoxes()[0]->editor(), QStringLiteral(" 2"));

        QVERIFY(QCoro::waitFor(page.saveSettingsScreen()));
        QVERIFY(page.lastSaveOk());
        QCOMPARE(page.toolbar()->status().status(), ToolbarState::saved);
        QCOMPARE(page.toolbar()->statusLine()->text(), QStringLiteral("Success"));
        const Json file = fx->readSettingsFile();
        QCOMPARE(file["numberOfColumns"], Json(9));
        QCOMPARE(file["timeOfOut"], Json(7));
        QCOMPARE(file["defaultSalePrice"], Json("atb|1002"));
        QCOMPARE(file["excludedGroups"], Json::array({groups[1].id->toHex().toStdString()}));
        QCOMPARE(file["selectedGroups"].size(), groups.size() - 1);
        QCOMPARE(file["selectedGroups"][0], Json(groups[0].id->toHex().toStdString()));
        QCOMPARE(file["receiptPrintDesignID"], Json("67a1b2c3d4e5f60600000001"));
        QCOMPARE(file["receiptPrinterName"], Json("Thermal 80"));
        QCOMPARE(fx->saves().size(), 1);
        const Json posted = test::fixtureJson(fx->saves().first().body);
        QCOMPARE(posted["kioskHalls"][0]["displayName"], Json("Salon 2"));
        // Saved and alarm go back to idle after 3 s.
        QTRY_COMPARE_WITH_TIMEOUT(page.toolbar()->status().status(), ToolbarState::idle, 5000);
        QCOMPARE(page.toolbar()->statusLine()->text(), QString());
    }

    // Each load that fails: Save says what was not loaded, writes the file, and posts nothing that
    // would replace the server's record.
    void saveAfterAFailedLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("posts"); // requests that reached the save route
        QTest::addColumn<int>("messages");
        QTest::newRow("display settings") << "QuickGoodsSelection/getKioskSettings" << ScriptedReply::empty(500) << 0 << 1;
        QTest::newRow("design list") << "PrintDesignSettings/getAll" << ScriptedReply::empty(502) << 1 << 1;
        QTest::newRow("groups: the rest is saved") << "QuickGoodsSelection/getAll" << ScriptedReply::empty(500) << 1 << 0;
        QTest::newRow("server down at Save") << "QuickGoodsSelection/saveKioskSettings"
                                             << ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply) << 2 << 0;
    }
    void saveAfterAFailedLoad()
    {
        QFETCH(QString, path);
        QFETCH(ScriptedReply, reply);
        QFETCH(int, posts);
        QFETCH(int, messages);
        const std::string hidden = "67a1b2c3d4e5f60100000003";
        fx->writeSettings({{"receiptPrintDesignID", "67a1b2c3d4e5f60600000001"}, {"excludedGroups", Json::array({hidden})}});
        fx->server.sim.script(path, reply);
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        KioskSettingsScreen &page = *open.page;
        typeInto(page.columnsBox(), "5");
        const bool groupsFailed = path == "QuickGoodsSelection/getAll";
        const bool saveFails = !groupsFailed;
        QCOMPARE(QCoro::waitFor(page.saveSettingsScreen()), !saveFails);
        QCOMPARE(page.lastSaveOk(), !saveFails);
        QCOMPARE(fx->saves().size(), posts);
        QCOMPARE(int(fx->dialogs.messages.size()), messages);
        if (saveFails) {
            QCOMPARE(page.toolbar()->status().status(), ToolbarState::alarm);
            QCOMPARE(page.toolbar()->statusLine()->text(), QStringLiteral("Enter the required field values"));
        }
        // The file is written all the same, the design choice kept.
        const Json file = fx->readSettingsFile();
        QCOMPARE(file["numberOfColumns"], Json(5));
        QCOMPARE(file["receiptPrintDesignID"], Json("67a1b2c3d4e5f60600000001"));
        // The hidden groups stay hidden, also when the groups could not be listed.
        QCOMPARE(file["excludedGroups"], Json::array({hidden}));
    }

    void closeAfterAFailedSave_data()
    {
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Yes, and the server still fails: stays open") << std::optional<bool>(true) << false;
        QTest::newRow("No: closes unsaved") << std::optional<bool>(false) << true;
        QTest::newRow("Cancel: stays open") << std::optional<bool>() << false;
    }
    void closeAfterAFailedSave()
    {
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, closes);
        fx->server.sim.script("QuickGoodsSelection/saveKioskSettings", ScriptedReply::empty(500));
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        QVERIFY(!QCoro::waitFor(open.page->saveSettingsScreen()));
        fx->dialogs.answers = {answer};
        QCoro::waitFor(open.page->closeSettingsPage());
        QCOMPARE(fx->dialogs.questions, std::vector<QString>{"Exit: Save changes?"});
        QTest::qWait(50);
        QCOMPARE(open.closed(), closes);
        QCOMPARE(bool(open.page), !closes);
        QCOMPARE(fx->saves().size(), answer == true ? 4 : 2); // each Save tried once more
        const std::vector<bool> idleCalls = closes ? std::vector<bool>{true, false} : std::vector<bool>{true};
        QCOMPARE(fx->idle.calls, idleCalls);
    }

    void refreshKeepsTheCopiesAndLoadsTheRestAgain()
    {
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        KioskSettingsScreen &page = *open.page;
        QTRY_VERIFY(!page.terminalPanel()->showsLoading());
        typeInto(page.columnsBox(), "6");
        fx->server.sim.clearRequests();
        // What changed on the server meanwhile shows after Refresh.
        fx->server.sim.shop().data()["kioskSettings"]["kioskHalls"].push_back({{"id", "65a1b2c3d4e5f60718293a40"}, {"displayName", "Roof"}});
        int bankChanges = 0;
        QObject::connect(&net::bankChangeNotifier(), &net::BankChangeNotifier::banksChanged, &page, [&] { ++bankChanges; });
        QCoro::waitFor(page.reloadSettingsPage());
        QCOMPARE(page.numberOfColumns(), 6);
        QCOMPARE(page.columnsBox()->value(), 6);
        QCOMPARE(bankChanges, 1);
        for (const char *path : {"Bank/getAll", "QuickGoodsSelection/getAll", "QuickGoodsSelection/getKioskSettings",
                                 "PrintDesignSettings/getAll"})
            QVERIFY2(!fx->server.sim.requestsTo(path).isEmpty(), path);
        QVERIFY(fx->server.sim.requestsTo("GoodGroupAttribute/getAllCodeAtbs").isEmpty()); // attributes are kept
        QTRY_COMPARE(page.printView()->hallBoxes().size(), size_t(3));
        QCOMPARE(page.toolbar()->status().status(), ToolbarState::idle);
        QTRY_COMPARE(fx->shell.notified, 1); // after the next frame the whole app is drawn again
        QVERIFY(core::currentTheme());
    }

    // The language changes at once and the page is drawn again in it; the working copies, the
    // page's own settings and the stopped idle timer stay.
    void languageChangeDrawsThePageAgain()
    {
        fx->shell.code = "en";
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        KioskSettingsScreen &page = *open.page;
        typeInto(page.columnsBox(), "8");
        QPointer<QWidget> oldToolbar = page.toolbar();

        fx->dialogs.answers = {false};
        page.languageButton("fa")->click();
        QTRY_COMPARE(fx->dialogs.questions.size(), size_t(1));
        QTRY_VERIFY(page.languageButton("en")->isChecked()); // No: the buttons show the language in use
        QVERIFY(!page.languageButton("fa")->isChecked());
        QCOMPARE(fx->shell.notified, 0);

        for (const QString &code : {QStringLiteral("fa"), QStringLiteral("en")}) {
            fx->dialogs.answers = {true};
            page.languageButton(code)->click();
            QTRY_COMPARE(fx->shell.code, code);
            QTRY_VERIFY(!oldToolbar); // made anew
            oldToolbar = page.toolbar();
            QCOMPARE(fx->readSettingsFile()["languageCode"], Json(code.toStdString()));
            const bool persian = code == "fa";
            QCOMPARE(page.layoutDirection(), persian ? Qt::RightToLeft : Qt::LeftToRight);
            QCOMPARE(cardTitles(page).first(), persian ? QStringLiteral("حذف گروه") : QStringLiteral("Delete Group"));
            QCOMPARE(page.languageButton(code)->isChecked(), true);
            QCOMPARE(page.numberOfColumns(), 8);
            QCOMPARE(page.columnsBox()->value(), 8);
            QTRY_VERIFY(page.printView() && !page.printView()->showsLoading());
        }
        QCOMPARE(fx->shell.notified, 2);
        QCOMPARE(fx->idle.calls, std::vector<bool>{true});
    }

    void settingsThatNeedNoSave()
    {
        OpenPage open(fx->services());
        QTRY_VERIFY(open.loaded());
        KioskSettingsScreen &page = *open.page;
        page.keyboardSwitch()->toggle()->click();
        QVERIFY(fx->store.settings().useLocalKeyboard); // in memory at once
        QCOMPARE(fx->readSettingsFile().value("useLocalKeyboard", Json(false)), Json(false));

        core::ToolbarSettings toolbar = page.toolbar()->settings();
        toolbar.size = 23.0;
        page.onToolbarSettingsChanged(toolbar);
        const Json stored = test::fixtureJson(QString::fromStdString(fx->readSettingsFile()["toolBarSettings"].get<std::string>()));
        QCOMPARE(stored["size"].dump(), std::string("23.0"));
        QCOMPARE(fx->readSettingsFile()["useLocalKeyboard"], Json(true)); // the next write takes it along
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settingspage.moc"
