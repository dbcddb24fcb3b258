// brelo-settingshots <folder> [theme]: the kiosk settings page (its top, its end, all its cards at
// once, a narrower screen, the language question, the receipt design's Preview with the receipt a
// virtual printer on 127.0.0.1 received, as settings-design-test-receipt-<lang>.png, and the message
// of a Save after the design list failed to load), the payment-terminal panel (new, saved, refused, editing a Saman Kish
// and an Iran Kish terminal), its Send Test, delete and Saman Kish key dialogs, and the price-attribute and
// bank-account pickers (loading and loaded) with the price-range dialog, in Persian and English. The pickers
// and the bank names come from brelo-sim, run here on 127.0.0.1; nothing is ever sent to a terminal (the
// Send Test question is answered No). Run it inside a loopback-only namespace (unshare -rn).
#include "shots/shotarguments.h"
#include "shots/shotloop.h"
#include "app/toolkittheme.h"
#include "core/connectionglobals.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/localfile.h"
#include "core/theme.h"
#include "kiosk/ui/bankaccountpicker.h"
#include "kiosk/ui/priceattributepicker.h"
#include "kiosk/ui/serverchoiceview.h"
#include "net/sharedcalls.h"
#include "payment/paymentterminalstore.h"
#include "payment/samankishkey.h"
#include "payment/serversources.h"
#include "payment/ui/samankishkeydialog.h"
#include "payment/ui/terminalpanel.h"
#include "printing/printingplatform.h"
#include "printing/printservice.h"
#include "printing/socketprinter.h"
#include "printing/ui/printpreviewdialog.h"
#include "settings/kiosksettingsscreen.h"
#include "settings/settingscards.h"
#include "sim/printer/virtualprinter.h"
#include "sim/server/simserver.h"
#include "widgets/dialogs.h"
#include "widgets/overlayhost.h"
#include "widgets/scrollpane.h"
#include "widgets/textinputdialog.h"
#include "widgets/widgetstyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace brelo;
using namespace brelo::payment;
using namespace brelo::payment::ui;

namespace {

using shots::settle;
using shots::waitUntil;

// Not the platform's protector: the shots must not touch the user's key file.
class ShotProtector : public core::DataProtector {
public:
    // Plain Base64 in both directions, so unprotect returns exactly the bytes protect was given,
    // binary ones included. Both ignore the second argument, so it cannot make a round trip fail.
    QByteArray protect(const QByteArray &data, const QByteArray &) override { return data.toBase64(); }
    QByteArray unprotect(const QByteArray &data, const QByteArray &) override { return QByteArray::fromBase64(data); }
};

// Gives the JSON text of a list holding one terminal. For Iran Kish it has port 8888 and the three
// Iran Kish values; any other kind gets port 1197 and null for all three.
QByteArray storedTerminal(int kind)
{
    // The arg calls fill the lowest numbered places first, so their order matters: %1 takes the
    // kind, %2 the port, and the last call takes %3 to %5 together. Those last three have no
    // quotes in the template because the values bring their own; quoting them here would turn a
    // JSON null into the string "null".
    return QStringLiteral(R"([{"id":"65a1b2c3d4e5f60718293a4b","terminalId":%1,"bankId":"67a1b2c3d4e5f60400000002",)"
                          R"("ip":"192.168.1.50","port":"%2","iranKishDeviceSerial":%3,"iranKishTerminal":%4,)"
                          R"("iranKishAcceptorNo":%5}])")
        .arg(kind)
        .arg(kind == PspKind::IranKish ? "8888" : "1197")
        .arg(kind == PspKind::IranKish ? "\"000123456789\"" : "null", kind == PspKind::IranKish ? "\"12345678\"" : "null",
             kind == PspKind::IranKish ? "\"4455\"" : "null")
        .toUtf8();
}

// One panel over its own terminal file, in a fresh window.
struct PanelScene {
    // The order of the members matters. The folder comes first because the stores are built from
    // its path, and window comes after everything the panel is given by address. Destruction runs
    // backwards, so the window takes the panel with it while store and key still exist, and the
    // folder is removed last.
    QTemporaryDir dir;
    SharedBankAccounts banks;
    PaymentTerminalStore store{core::AppFolder(dir.path()), &banks};
    ShotProtector protector;
    SamanKishKeyStore key{core::AppFolder(dir.path()), protector};
    QWidget window;
    TerminalPanel *panel = nullptr;

    // With no bytes given, no terminal file is written and the panel starts without a stored
    // terminal.
    explicit PanelScene(const QByteArray &stored = {})
    {
        // Written before the panel is made, so that the panel's first load already finds the file.
        if (!stored.isEmpty())
            core::writeFileAtomically(dir.filePath(PaymentTerminalStore::fileName), stored);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, core::backgroundColor());
        window.setPalette(pal);
        window.resize(1280, 800);
        // Dialogs live in this host. closeTopDialog looks it up again through the window, so it
        // has to exist before anything on the panel can ask a question.
        widgets::OverlayHost::ensure(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(32, 24, 32, 24);
        auto *title = widgets::plainLabel(core::pick(QStringLiteral("کارت خوان"), QStringLiteral("Payment Terminal")),
                                          core::boldPrimaryTextStyle(), &window);
        layout->addWidget(title);
        TerminalPanelOptions o;
        o.services.store = &store;
        o.bankPicker = kiosk::ui::makeBankAccountPicker;
        o.samanKey = &key;
        // The window becomes the parent and owns the panel; the plain pointer kept here is valid
        // as long as the window is.
        panel = new TerminalPanel(o, &window);
        layout->addWidget(panel, 1);
        window.show();
        // The order of the two tests matters: the bank picker is looked at only once the panel has
        // stopped showing its loading state. The wait ends after five seconds at the latest and
        // its result is not used, so a scene whose data never came is still photographed as it
        // stands.
        waitUntil([this] { return !panel->showsLoading() && bankLoaded(); });
    }
    // The cast gives null for a missing picker or one of another class, which counts as not loaded
    // yet. Only the presence of the account list is tested, so a list that arrived empty counts as
    // loaded.
    bool bankLoaded() const
    {
        auto *picker = qobject_cast<kiosk::ui::BankAccountPicker *>(panel->bankPicker());
        return picker && picker->model().accounts().has_value();
    }
    // Sends key events one character at a time instead of setting the text, so the editor reacts
    // as it does to a user. What the box already holds is not cleared first.
    void type(TerminalField field, const QString &text)
    {
        QWidget *editor = panel->box(field)->editor();
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    // Closes with false, which the questions in these scenes take as No. Without a host or an open
    // dialog it only runs the event loop for two rounds, about 80 ms, which otherwise lets the
    // closing finish before the next step.
    void closeTopDialog()
    {
        if (auto *host = widgets::OverlayHost::of(&window))
            if (auto *top = host->topDialog())
                top->close(false);
        settle(2);
    }
};

// The app's state as the settings page sees it, without the app: the language stays as the shots
// set it (the language question is answered No).
class ShotShell : public settings::AppShell {
public:
    // Read from the global on each call, so the page follows the language main has set for the
    // current pass.
    QString languageCode() const override { return core::languageCode(core::currentLanguage()); }
    void setLanguageCode(const QString &) override {}
    int themeMode() const override { return 1; }
    void notify() override {}
};

// The kiosk settings page as the admin menu opens it, over a window of the given size, with a
// settings file, a terminal file and a key file of its own.
struct SettingsPageScene {
    QTemporaryDir dir;
    core::LocalSettingsStore store{core::AppFolder(dir.path())};
    SharedBankAccounts banks;
    PaymentTerminalStore terminals{core::AppFolder(dir.path()), &banks};
    ShotProtector protector;
    SamanKishKeyStore key{core::AppFolder(dir.path()), protector};
    ShotShell shell;
    // Declared after the stores, the key and the shell, whose addresses the page receives, so the
    // window and the page inside it are destroyed before them.
    QWidget window;
    std::unique_ptr<printing::PrintService> print;
    // Found in the window, not owned here. The guarded pointer turns null if the page is
    // destroyed, and loaded() tests for that first.
    QPointer<settings::KioskSettingsScreen> page;

    // printerPort: receipts go to the virtual printer listening there, and the receipt design is
    // the sample's 80 mm one.
    SettingsPageScene(int width, int height, std::optional<quint16> printerPort = std::nullopt)
    {
        // A reference into the store, so each assignment below changes the settings the page will
        // read. The server values are copied from the connection globals, so main has to fill
        // those in before it builds a scene.
        core::LocalSettings &s = store.settings();
        const auto &globals = core::connectionGlobals();
        s.serverIp = globals.host;
        s.serverPort = globals.port;
        s.selectedDbName = globals.databaseName;
        s.languageCode = core::languageCode(core::currentLanguage());
        // Must be one of the names the printers function below returns, so that the page finds the
        // chosen printer in its list.
        s.receiptPrinterName = QStringLiteral("Thermal 80");
        window.setLayoutDirection(widgets::uiDirection());
        window.resize(width, height);
        widgets::OverlayHost::ensure(&window);
        window.show();
        settings::KioskSettingsServices services;
        services.shell = &shell;
        services.store = &store;
        services.terminal.store = &terminals;
        services.samanKey = &key;
        // A fixed list keeps the pictures the same on machines with different printers, or with
        // none.
        services.printers = [] { return QStringList{QStringLiteral("Thermal 80"), QStringLiteral("Office A4")}; };
        if (printerPort) {
            // s still refers to the store's own settings, so the design is in place before the
            // page opens further down.
            s.receiptPrintDesignID = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60600000001"));
            printing::PrintServiceSetup setup;
            // A local copy for the lambdas to capture by value. They run when something is
            // printed, long after this constructor and its printerPort parameter are gone.
            const quint16 port = *printerPort;
            // The inner function ignores the printer name it is asked for and returns the same
            // port, so each receipt reaches the virtual printer whatever name the settings hold.
            setup.receipts.openConnection = [port] {
                return std::make_unique<test::NamedPrinterConnection>(
                    [port](const QString &) -> std::optional<quint16> { return port; });
            };
            setup.pageRoutes = std::make_shared<printing::WidgetPageRoutes>(&window);
            // The setup is moved from here and must not be used afterwards. The scene owns the
            // service; the page only gets the plain pointer.
            print = std::make_unique<printing::PrintService>(std::move(setup));
            services.printService = print.get();
        }
        // The page has to exist when launch returns, because the next line searches the window
        // once. If it were made later, page would stay null and the wait below would run its full
        // ten seconds.
        core::launch(settings::showKioskSettings(&window, std::move(services)), QStringLiteral("shot"));
        page = window.findChild<settings::KioskSettingsScreen *>();
        waitUntil([this] { return loaded(); }, 10000);
    }
    // True once each part of the page that fetches something has its data; until then a picture
    // would show some card still loading. The tests run from left to right, so each pointer is
    // checked before it is used, beginning with the page itself.
    bool loaded() const
    {
        if (!page || !page->printSection().loaded() || !page->groupList().groups() || !page->salePricePicker()
            || !page->salePricePicker()->model().loaded() || !page->terminalPanel() || page->terminalPanel()->showsLoading())
            return false;
        auto *picker = qobject_cast<kiosk::ui::BankAccountPicker *>(page->terminalPanel()->bankPicker());
        return picker && picker->model().accounts().has_value();
    }
    // Goes to the maximum the scroll bar has at this moment, so it belongs after the page has
    // loaded: cards that grow later would move the end further down.
    void scrollToEnd()
    {
        if (auto *pane = page->findChild<widgets::ScrollPane *>())
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    }
    void closeTopDialog()
    {
        if (auto *host = widgets::OverlayHost::of(&window))
            if (auto *top = host->topDialog())
                top->close(false);
        settle(2);
    }
};

} // namespace

// Sets up one simulator and the connection globals, then runs the same scenes for each language.
// The steps share this state: the globals must be filled before the first scene copies them, and a
// reply scripted for one scene must be cleared before the next one asks the server.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-settingshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the payment-terminal panel, its dialogs and the server pickers in both languages to PNG "
                            "files, against a simulator in the same process on 127.0.0.1."),
        QStringLiteral("settingshots"));
    const QString folder = args.folder;
    // Reached only with valid arguments; for --help, an unknown option or a theme outside 1 to 3
    // the parser has already ended the program.
    QDir().mkpath(folder);
    QTemporaryDir appData; // the column file and the log go here, not into the shop's folder
    core::setAppFolder(appData.path());
    // The path is fixed when the program is built, so the fonts are read from the source tree,
    // which has to be there at run time.
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);

    sim::SimServer server(sim::SimShop::sample());
    if (!server.start()) {
        qCritical("brelo-settingshots: the simulator could not listen on 127.0.0.1");
        return 1;
    }
    auto &globals = core::connectionGlobals();
    globals.host = QStringLiteral("127.0.0.1");
    // The port is known only after start() has succeeded, which is why the globals are filled here
    // and not earlier.
    globals.port = QString::number(server.port());
    globals.databaseName = QStringLiteral("brelo_1405");
    globals.setStandardTimeouts();
    globals.apiToken = server.shop().issueToken();

    for (auto language : {core::Language::Persian, core::Language::English}) {
        // Set before anything else in the pass, because the page settings, the shell and the
        // picked texts all read the current language while a scene is being built.
        core::setCurrentLanguage(language);
        QApplication::setLayoutDirection(widgets::uiDirection());
        // The standard controls (radio buttons, check boxes, scroll bars) and the font of the
        // language, as the app draws them.
        app::applyToolkitTheme(app::buildToolkitTheme(app::themeBrightness()));
        // The cache outlives a scene, so without this the second language would begin with the
        // list fetched during the first.
        net::clearBankListCache();
        // The language code ends each file name, so the passes do not overwrite each other:
        // "settings-page-top" gives settings-page-top-fa.png and then settings-page-top-en.png.
        // The empty prefix adds nothing before the name.
        shots::Shots shots{folder, core::languageCode(language), {}};

        {
            // The kiosk's screen size; then all cards at once on a tall window.
            SettingsPageScene scene(1366, 768);
            // save runs the event loop for eight rounds, about 320 ms, before it grabs the window.
            // That is why the scrolling and the clicks that follow need no wait of their own
            // before a picture.
            shots.save(&scene.window, QStringLiteral("settings-page-top"));
            scene.scrollToEnd();
            shots.save(&scene.window, QStringLiteral("settings-page-end"));
            // The button of the language not in use is the one clicked, because the question is
            // about a change: the Persian pass clicks "en", the English one "fa".
            const QString other = language == core::Language::Persian ? QStringLiteral("en") : QStringLiteral("fa");
            scene.page->languageButton(other)->click();
            shots.save(&scene.window, QStringLiteral("settings-language-question"));
            scene.closeTopDialog();
        }
        {
            SettingsPageScene scene(1366, 2300);
            shots.save(&scene.window, QStringLiteral("settings-page-all"));
        }
        {
            // A smaller screen: the groups and the halls wrap onto further rows.
            SettingsPageScene scene(1024, 768);
            shots.save(&scene.window, QStringLiteral("settings-page-narrow"));
        }
        {
            // The receipt design's Preview: its dialog, then the receipt the virtual printer got.
            sim::VirtualReceiptPrinter printer;
            // The port exists only once the printer listens. If it cannot, this block's pictures
            // are left out and the run goes on. The printer is declared outside the scene, so it
            // is still there when the scene's print service is destroyed.
            if (printer.listen()) {
                SettingsPageScene scene(1366, 768, printer.port());
                scene.scrollToEnd();
                // Lets the scrolling take effect before the button's position is used;
                // ensureWidgetVisible then moves the pane only if the button is still out of view.
                settle();
                if (auto *pane = scene.page->findChild<widgets::ScrollPane *>())
                    pane->ensureWidgetVisible(scene.page->printView()->previewButton());
                scene.page->printView()->previewButton()->click();
                printing::PrintPreviewDialog *preview = nullptr;
                // The dialog appears some time after the click, so the condition searches again on
                // each round and keeps what it found. After 20 seconds without one preview is
                // null; the picture is still saved, but the printing step is skipped.
                waitUntil([&] { return (preview = scene.window.findChild<printing::PrintPreviewDialog *>()) != nullptr; }, 20000);
                shots.save(&scene.window, QStringLiteral("settings-design-preview"));
                if (preview) {
                    preview->printButton()->click();
                    waitUntil([&] { return !printer.jobs().empty(); }, 20000);
                    // Asked again because the wait may have ended by time, and front() needs at
                    // least one job. Only the first job is written out.
                    if (!printer.jobs().empty())
                        sim::writeJobFiles(printer.jobs().front(), folder,
                                           QStringLiteral("settings-design-test-receipt-") + shots.lang);
                }
            }
        }
        {
            // Scripted before the scene is built, because the page asks for the design list as it
            // opens.
            server.script(QStringLiteral("PrintDesignSettings/getAll"), sim::ScriptedReply::empty(502));
            SettingsPageScene scene(1366, 768);
            // The page is a parameter, not a capture: a coroutine keeps copies of its parameters
            // in its own frame, while captures stay in the lambda object and are lost with it. The
            // wrapper also drops whatever the save returns, which gives launch a task without a
            // result.
            auto save = [](settings::KioskSettingsScreen *page) -> QCoro::Task<> { co_await page->saveSettingsScreen(); };
            core::launch(save(scene.page), QStringLiteral("shot"));
            // The host can be used without a null test, since the scene's constructor has ensured
            // it.
            waitUntil([&] { return widgets::OverlayHost::of(&scene.window)->topDialog() != nullptr; });
            shots.save(&scene.window, QStringLiteral("settings-save-design-list-failed"));
            scene.closeTopDialog();
            // Without this the scenes that follow, and the second language, could still meet the
            // failing reply.
            server.clearScripts();
        }

        {
            PanelScene scene;
            scene.type(TerminalField::ip, QStringLiteral("192.168.1.50"));
            scene.type(TerminalField::port, QStringLiteral("1362"));
            shots.save(&scene.window, QStringLiteral("terminal-new"));
            // Send Test asks first: the test is a real purchase. Answered No.
            scene.panel->sendTestButton()->click();
            shots.save(&scene.window, QStringLiteral("terminal-send-test-question"));
            // Answering No leaves the typed address and port in the panel, and the save that
            // follows stores exactly those.
            scene.closeTopDialog();
            scene.panel->saveButton()->click();
            shots.save(&scene.window, QStringLiteral("terminal-saved"));
            scene.panel->box(TerminalField::ip)->editor()->setFocus();
            scene.panel->saveButton()->click(); // a second terminal: refused
            shots.save(&scene.window, QStringLiteral("terminal-already-assigned"));
            scene.closeTopDialog();
            // Needs the row saved above: front() on an empty list is undefined. The task stops at
            // its question, which is then answered No, so the row is not deleted.
            core::launch(scene.panel->controller().deleteRow(scene.panel->controller().rows()->front()), QStringLiteral("shot"));
            shots.save(&scene.window, QStringLiteral("terminal-delete-question"));
            scene.closeTopDialog();
        }
        {
            PanelScene scene;
            scene.panel->saveButton()->click(); // no IP: refused on the button and the box
            shots.save(&scene.window, QStringLiteral("terminal-refused"));
        }
        {
            PanelScene scene(storedTerminal(PspKind::SamanKish));
            // The constructor's wait and the single stored terminal are what make rows() and
            // front() usable here.
            scene.panel->controller().editRow(scene.panel->controller().rows()->front());
            // bankLoaded asks the panel for its picker each time, so if editing puts another
            // picker in place, that one is waited for too.
            waitUntil([&] { return scene.bankLoaded(); });
            shots.save(&scene.window, QStringLiteral("terminal-edit-saman"));
            scene.panel->samanKeyButton()->click();
            shots.save(&scene.window, QStringLiteral("saman-key-dialog"));
            if (auto *dialog = scene.window.findChild<SamanKishKeyDialog *>()) {
                QTest::keyClicks(dialog->keyBox()->editor(), QStringLiteral("0123abc"));
                // The dialog is used again below, so a refused key has to leave it open.
                dialog->accept();
                shots.save(&scene.window, QStringLiteral("saman-key-refused"));
                // The box is emptied first because typed keys are added to what it holds; the
                // second key would otherwise become 0123abc0123456789ABCDEF.
                dialog->keyBox()->setText(QString());
                QTest::keyClicks(dialog->keyBox()->editor(), QStringLiteral("0123456789ABCDEF"));
                dialog->accept();
            }
            shots.save(&scene.window, QStringLiteral("terminal-saman-key-set"));
        }
        {
            // The same steps as for Saman Kish, but the stored row now carries the device serial,
            // terminal and acceptor numbers, so those boxes have something to show.
            PanelScene scene(storedTerminal(PspKind::IranKish));
            scene.panel->controller().editRow(scene.panel->controller().rows()->front());
            waitUntil([&] { return scene.bankLoaded(); });
            shots.save(&scene.window, QStringLiteral("terminal-edit-irankish"));
        }
        {
            // The pickers: the bank list held back so its ring shows, the price attributes loaded.
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette pal = window.palette();
            pal.setColor(QPalette::Window, core::backgroundColor());
            window.setPalette(pal);
            window.resize(800, 420);
            widgets::OverlayHost::ensure(&window);
            window.setLayoutDirection(widgets::uiDirection());
            auto *column = new QVBoxLayout(&window);
            column->setContentsMargins(40, 30, 40, 30);
            column->setSpacing(24);
            auto *price = new kiosk::ui::PriceAttributePicker(
                QStringLiteral("atb|1005"), {}, true,
                core::pick(QStringLiteral("قیمت فروش پیش فرض"), QStringLiteral("Default sale price")), &window);
            price->setFixedWidth(300);
            column->addWidget(price);
            // The cache is emptied before the hanging reply is scripted. With a list still cached,
            // the next picker could fill at once without asking the server, and the hanging reply
            // would be left for a later request.
            net::clearBankListCache();
            // once() limits the hang to a single request, so the second bank picker below gets the
            // shop's real list.
            server.script(QStringLiteral("Bank/getAll"), sim::ScriptedReply::withFault(sim::ScriptedReply::Fault::hang).once());
            auto *waiting = new kiosk::ui::BankAccountPicker(std::nullopt, {}, {}, &window);
            waiting->setFixedWidth(300);
            column->addWidget(waiting);
            column->addStretch(1);
            window.show();
            // Waits for the price attributes alone; waiting for the bank list as well would only
            // run into the time limit, because its reply is being held back.
            waitUntil([&] { return price->model().attributes().has_value(); });
            shots.save(&window, QStringLiteral("pickers-loading-bank"));
            // Makes the second bank picker send a request of its own instead of depending on the
            // one that hangs.
            net::clearBankListCache();
            auto *bank = new kiosk::ui::BankAccountPicker(
                std::nullopt, {}, core::pick(QStringLiteral("نام بانک"), QStringLiteral("Bank name")), &window);
            bank->setFixedWidth(300);
            // The column holds the price picker at 0, the first bank picker at 1 and the stretch
            // at 2. Inserting at 2 puts the new picker between them and keeps the stretch last, so
            // the pickers stay together at the top.
            column->insertWidget(2, bank);
            waitUntil([&] { return bank->model().accounts().has_value(); });
            shots.save(&window, QStringLiteral("pickers-loaded"));
            // Leaves the server without scripts for the next language's pass.
            server.clearScripts();

            widgets::showPriceRangeDialog(&window, {QStringLiteral("atb|1002"), QStringLiteral("atb|1005")},
                                          kiosk::ui::priceAttributeChooser(), {});
            settle();
            waitUntil([&] {
                const auto pickers = window.findChildren<kiosk::ui::PriceAttributePicker *>();
                // Three pickers: the one in the column, made first and so at index 0, and the
                // dialog's two. The size is tested first so that at(1) and at(2) are in range
                // while the dialog is still being built.
                return pickers.size() == 3 && pickers.at(1)->model().attributes() && pickers.at(2)->model().attributes();
            });
            shots.save(&window, QStringLiteral("price-range-dialog"));
        }
    }
    return 0;
}
