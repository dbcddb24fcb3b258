// The payment-terminal panel over the real store, the kiosk's bank-account picker on the simulator
// and the real dispatcher: the save, delete and validation tables, Send Test reaching a simulated
// terminal with the exact frame, the Iran Kish boxes and columns, Enter, and the Saman Kish key.
#include "core/applog.h"
#include "core/language.h"
#include "core/localfile.h"
#include "kiosk/ui/bankaccountpicker.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "payment/paymentdispatcher.h"
#include "payment/paymentterminalstore.h"
#include "payment/samankishkey.h"
#include "payment/serversources.h"
#include "payment/ui/providerlogo.h"
#include "payment/ui/samankishkeydialog.h"
#include "payment/ui/terminalpanel.h"
#include "paymenttesting.h"
#include "sim/terminals/providersims.h"
#include "widgets/dialogs.h"
#include "widgets/gridengine.h"
#include "widgets/overlayhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace brelo;
using namespace brelo::payment;
using namespace brelo::payment::ui;
using widgets::ProgressButtonState;

namespace {

// The account the picker puts into a new form: save() expects this id in the file though no test
// step chooses it.
const QString mellat = QStringLiteral("67a1b2c3d4e5f60400000001");
const QString storedId = QStringLiteral("65a1b2c3d4e5f60718293a4b");

// Writes the file's JSON as text, independent of the store's own writer. The extra argument is a
// mere switch: when it is not empty, the three Iran Kish fields get fixed values, otherwise they
// are null. An empty id gives a row with "id":"".
QByteArray storedTerminal(int kind, const QString &id = storedId, const QString &extra = {})
{
    // The two single arg() calls fill %1 and %2; the last one fills %3 to %6 in one pass, so a %
    // in one of its values would not be taken for a marker.
    return QStringLiteral(R"([{"id":"%1","terminalId":%2,"bankId":"%3","ip":"192.168.1.50","port":"1197",)"
                          R"("iranKishDeviceSerial":%4,"iranKishTerminal":%5,"iranKishAcceptorNo":%6}])")
        .arg(id)
        .arg(kind)
        .arg(mellat, extra.isEmpty() ? "null" : "\"123456\"", extra.isEmpty() ? "null" : "\"12345678\"",
             extra.isEmpty() ? "null" : "\"12345\"")
        .toUtf8();
}

// Everything one panel needs, over a fresh folder and the simulator.
struct PanelFixture {
    // The order of the members matters. The store is given the address of banks, and the
    // dispatcher is given currency, protocols, key and its presenter, so those must be constructed
    // before and destroyed after them.
    test::SimFixture server;
    QTemporaryDir dir;
    SharedBankAccounts banks;
    PaymentTerminalStore store{core::AppFolder(dir.path()), &banks};
    test::FakeProtector protector;
    SamanKishKeyStore key{core::AppFolder(dir.path()), protector};
    SharedSettingsCurrency currency;
    TerminalProtocols protocols;
    // The dispatcher and the panel have separate presenters, so a test can tell which of the two
    // showed a message.
    core::RecordingPresenter dispatcherDialogs;
    PaymentDispatcher dispatcher{currency, protocols, key, dispatcherDialogs};
    core::RecordingPresenter dialogs;
    // Owns the panel below, which is its child; the panel pointer must not be used once this is
    // reset.
    std::unique_ptr<QWidget> window;
    TerminalPanel *panel = nullptr;

    // The bank list and the global settings are shared by the whole process. They are emptied so
    // that this panel asks its own simulator and not the copy left by an earlier test.
    PanelFixture()
    {
        server.signIn();
        net::clearBankListCache();
        net::globalSettingsCache().reset();
    }
    // The window goes first, and the panel with it, so that no widget is left to ask for the lists
    // again once the caches are emptied.
    ~PanelFixture()
    {
        window.reset();
        net::clearBankListCache();
        net::globalSettingsCache().reset();
    }
    QString filePath() const { return dir.filePath(PaymentTerminalStore::fileName); }
    // Call this before open(), because the panel reads the stored terminals when it is opened.
    void writeStored(const QByteArray &json) { QVERIFY(core::writeFileAtomically(filePath(), json)); }
    // Gives a null value when the file is missing or can't be parsed. A null has size 0, so the
    // tests can wait on the size before the first save has made a file.
    core::Json stored() const
    {
        const auto bytes = core::readWholeFile(filePath());
        return bytes ? core::parseJson(*bytes).value_or(core::Json()) : core::Json();
    }
    // Builds the panel over the fixture's own store, dispatcher and key, and returns while its
    // lists may still be loading. Use OPEN_PANEL unless the loading state is what is tested.
    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1100, 800);
        TerminalPanelOptions o;
        o.services.store = &store;
        o.services.dispatcher = &dispatcher;
        o.services.dialogs = &dialogs;
        o.bankPicker = kiosk::ui::makeBankAccountPicker;
        o.samanKey = &key;
        panel = new TerminalPanel(o, window.get());
        panel->resize(1100, 800);
        window->show();
        // A widget has the keyboard focus only inside the active window; the tests of the Enter
        // key rely on hasFocus().
        QApplication::setActiveWindow(window.get());
    }
    TerminalPanelController &controller() { return panel->controller(); }
    // Null when the panel has no picker or one of another type; pickerLoaded() then reports false,
    // and a QTRY around it goes on waiting.
    kiosk::ui::BankAccountPicker *picker() const { return qobject_cast<kiosk::ui::BankAccountPicker *>(panel->bankPicker()); }
    bool pickerLoaded() const { return picker() && picker()->model().accounts().has_value(); }
};

// A macro and not a function, because QTRY_VERIFY leaves the function it stands in: here a
// time-out ends the test itself. Two loads are waited for, the list of terminals and then the bank
// accounts, since a new record gets its bank from the picker.
#define OPEN_PANEL(f)                                                                                                  \
    (f).open();                                                                                                        \
    QTRY_VERIFY(!(f).panel->showsLoading());                                                                           \
    QTRY_VERIFY((f).pickerLoaded())

// One Save: what is stored before, what is typed, and what must then be seen in the file, the
// boxes and the button. The defaults describe a successful save without a message, so a row names
// just what differs.
struct SaveRow {
    QByteArray storedBefore; // the file before the panel opens ("" none)
    bool editFirst = false;  // the list row's edit action first
    bool noBankAccounts = false;
    int kind = 0;            // a provider chosen (0: none, the default Novin Pardakht)
    QString ip;
    QString port;
    QString messageTitle;    // the one message, "" for none
    QString messageText;
    int storedCount = 0;
    int storedKind = 0;
    QString storedPort;
    bool ipValid = true;
    bool portValid = true;
    // Fail is for missing values, idle for a refusal that is explained in a message box.
    ProgressButtonState saveState = ProgressButtonState::success;
};

} // namespace

Q_DECLARE_METATYPE(SaveRow)

class TestTerminalPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initProcessAppFolder(); }
    void init()
    {
        // Set before each test, because one of them switches to Persian and the texts compared
        // here are English.
        core::setCurrentLanguage(core::Language::English);
        // The key test searches the log for the secret, so it must hold no lines from earlier
        // tests.
        test::clearAppLog();
    }

    // Rows are built in one variable. Where it is not set back to {}, the next row keeps the
    // values of the one before it on purpose.
    void save_data()
    {
        QTest::addColumn<SaveRow>("row");
        const QString required = QStringLiteral("Enter the required field values");
        SaveRow r;
        r.ip = "10.0.0.5";
        r.port = "1362";
        r.storedCount = 1;
        r.storedKind = 1;
        r.storedPort = "1362";
        QTest::newRow("a new Novin Pardakht terminal is saved") << r;
        r = {};
        r.kind = 2;
        r.ip = "10.0.0.5";
        // The port is left empty and the file must hold 1197, so Save itself fills in the
        // provider's port.
        r.storedCount = 1;
        r.storedKind = 2;
        r.storedPort = "1197";
        QTest::newRow("Saman Kish with an empty port: saved with its default port") << r;
        // No reset here: the IP and the count of 1 carry over from the Saman Kish row, and the
        // port is still empty.
        r.kind = 3;
        r.storedKind = 3;
        r.storedPort = "1024";
        QTest::newRow("Beh Pardakht with an empty port: saved with its default port") << r;
        r.port = "2400";
        r.storedPort = "2400";
        QTest::newRow("Beh Pardakht with a typed port keeps it") << r;
        r = {};
        r.ip = "10.0.0.5";
        r.storedCount = 0;
        // No default is filled in for Novin Pardakht on Save, so the empty port marks its box and
        // nothing is written.
        r.portValid = false;
        r.saveState = ProgressButtonState::fail;
        QTest::newRow("Novin Pardakht with an empty port is refused") << r;
        r = {};
        r.port = "1362";
        r.ipValid = false;
        r.saveState = ProgressButtonState::fail;
        QTest::newRow("no IP is refused") << r;
        r = {};
        // Both boxes are filled in and stay valid; the missing bank account alone makes the button
        // fail.
        r.noBankAccounts = true;
        r.ip = "10.0.0.5";
        r.port = "1362";
        r.saveState = ProgressButtonState::fail;
        QTest::newRow("no bank account is refused") << r;
        r = {};
        // The port is empty as well, yet its box is expected to stay valid: the refusal of the
        // provider comes before the fields are checked.
        r.kind = 7;
        r.ip = "10.0.0.5";
        r.messageTitle = "Parsian";
        r.messageText = "This service is not yet activated";
        r.saveState = ProgressButtonState::idle;
        QTest::newRow("Parsian is refused as not yet activated") << r;
        r = {};
        // The form holds a different IP and port, so a save that slipped through would show up as
        // port 1362 or a second row. The file must still have one terminal with 1197.
        r.storedBefore = storedTerminal(2);
        r.ip = "10.0.0.9";
        r.port = "1362";
        r.messageTitle = "Payment Terminal";
        r.messageText = "A payment terminal has already been assigned";
        r.storedCount = 1;
        r.storedKind = 2;
        r.storedPort = "1197";
        r.saveState = ProgressButtonState::idle;
        QTest::newRow("one stored terminal: Save without editing is refused") << r;
        // The same stored terminal, now opened for editing. The count stays 1 and the port becomes
        // 2500, which together with the unchanged id shows a replacement and not an addition.
        r.editFirst = true;
        r.port = "2500";
        r.messageTitle = r.messageText = QString();
        r.storedPort = "2500";
        r.saveState = ProgressButtonState::success;
        QTest::newRow("one stored terminal: after Edit, Save replaces it") << r;
    }
    void save()
    {
        QFETCH(SaveRow, row);
        PanelFixture f;
        if (!row.storedBefore.isEmpty())
            f.writeStored(row.storedBefore);
        // An empty list with status 200: the shop has no accounts, which is not the same as a
        // failing route.
        if (row.noBankAccounts)
            f.server.sim.script(QStringLiteral("Bank/getAll"), sim::ScriptedReply::json(200, core::Json::array()));
        OPEN_PANEL(f);
        TerminalPanelController &c = f.controller();
        if (row.editFirst) {
            // Cancel belongs to editing. isHidden() asks about the button's own flag, so the
            // answer does not depend on whether its parents are shown.
            QVERIFY(f.panel->cancelButton()->isHidden());
            c.editRow(c.rows()->front());
            QVERIFY(c.editing());
            QVERIFY(!f.panel->cancelButton()->isHidden());
            // Wait for the picker once more, since the account it holds is part of the record
            // checked before saving.
            QTRY_VERIFY(f.pickerLoaded());
        }
        // The provider is chosen before the port is typed, because choosing one puts its default
        // port in the record and would overwrite a typed value.
        if (row.kind)
            c.chooseProvider(row.kind);
        c.typed(TerminalField::ip, row.ip);
        // Typed even when the row's port is empty. That wipes the default which choosing the
        // provider has just filled in, so a port found in the file later was added by Save.
        c.typed(TerminalField::port, row.port);
        // Checked before Save, so that a row failing for want of a bank fails for that reason and
        // not because the picker was late.
        QCOMPARE(c.record().bankId.has_value(), !row.noBankAccounts);
        // Runs the event loop until the save has finished, so all that follows sees its final
        // state.
        QCoro::waitFor(c.save());

        QCOMPARE(int(f.dialogs.messages.size()), row.messageTitle.isEmpty() ? 0 : 1);
        if (!row.messageTitle.isEmpty()) {
            QCOMPARE(f.dialogs.messages.front().title, row.messageTitle);
            QCOMPARE(f.dialogs.messages.front().text, row.messageText);
            QVERIFY(f.dialogs.messages.front().warningIcon);
        }
        QCOMPARE(f.panel->box(TerminalField::ip)->isValid(), row.ipValid);
        QCOMPARE(f.panel->box(TerminalField::port)->isValid(), row.portValid);
        QCOMPARE(f.panel->saveButton()->state(), row.saveState);
        if (row.saveState == ProgressButtonState::fail)
            QVERIFY(f.panel->saveButton()->shownText().contains(QStringLiteral("Enter the required field values")));

        // A refused first save leaves no file, which reads as null and counts as 0 terminals.
        const core::Json file = f.stored();
        QCOMPARE(int(file.is_array() ? file.size() : 0), row.storedCount);
        // The file, the controller's rows and the grid must agree; a save that forgot to refresh
        // one of them is caught here.
        QCOMPARE(int(c.rows()->size()), row.storedCount);
        QCOMPARE(f.panel->list()->engine().allRows().size(), row.storedCount);
        if (row.storedCount) {
            QCOMPARE(file[0]["terminalId"].get<int>(), row.storedKind);
            QCOMPARE(QString::fromStdString(file[0]["port"].get<std::string>()), row.storedPort);
            QCOMPARE(f.panel->list()->engine().allRows().first()->value("port").toString(), row.storedPort);
            // The file never carries the display texts.
            QVERIFY(!file[0].contains("bankName") && !file[0].contains("buttonText") && !file[0].contains("terminalName"));
            // An edited terminal keeps its id, and a new one gets the picker's account. The
            // refused save beside a stored terminal takes neither branch, as nothing was written
            // for it.
            if (row.editFirst)
                QCOMPARE(QString::fromStdString(file[0]["id"].get<std::string>()), storedId);
            else if (row.storedBefore.isEmpty())
                QCOMPARE(QString::fromStdString(file[0]["bankId"].get<std::string>()), mellat);
        }
        if (row.saveState == ProgressButtonState::success) {
            // Saved: a fresh record, and the boxes start again from it.
            QVERIFY(!c.editing());
            QCOMPARE(c.record().terminalId, PspKind::NovinPardakht);
            // The fresh record must have an id of its own, or a later save could write a second
            // terminal under the id just stored.
            QVERIFY(c.record().id != QString::fromStdString(file[0]["id"].get<std::string>()));
            QCOMPARE(f.panel->box(TerminalField::ip)->text(), QString());
        }
    }

    // Until the stored terminals are listed the form is not shown, and Save keeps the one-terminal
    // rule by doing nothing rather than adding a second terminal beside one it has not seen yet.
    void saveBeforeTheListLoadedDoesNothing()
    {
        PanelFixture f;
        f.writeStored(storedTerminal(2));
        // The terminals' texts need the bank list, so a reply held back for 400 ms keeps the panel
        // loading long enough to call Save in that time.
        f.server.sim.script(QStringLiteral("Bank/getAll"),
                            sim::ScriptedReply::json(200, core::Json::array()).after(std::chrono::milliseconds(400)));
        // Opened without OPEN_PANEL, which would wait until the loading is over.
        f.open();
        QVERIFY(f.panel->showsLoading());
        // Goes through the controller because the boxes are not shown yet. Both values are good,
        // so a missing field can't be what stops the save.
        f.controller().typed(TerminalField::ip, QStringLiteral("10.0.0.5"));
        f.controller().typed(TerminalField::port, QStringLiteral("1362"));
        QCoro::waitFor(f.controller().save());
        // No "already assigned" message either: the panel does not yet know that a terminal is
        // stored.
        QVERIFY(f.dialogs.messages.empty());
        QCOMPARE(int(f.stored().size()), 1);
        QTRY_VERIFY(!f.panel->showsLoading());
        QCOMPARE(int(f.controller().rows()->size()), 1);
    }

    void cancelLeavesEditing()
    {
        PanelFixture f;
        // Kind 3 differs from the default Novin Pardakht, so the provider shown while editing and
        // its return after Cancel can both be seen.
        f.writeStored(storedTerminal(3));
        OPEN_PANEL(f);
        TerminalPanelController &c = f.controller();
        c.editRow(c.rows()->front());
        QCOMPARE(f.panel->box(TerminalField::ip)->text(), QStringLiteral("192.168.1.50"));
        QCOMPARE(f.panel->providerChoice()->comboBox()->currentText(), QStringLiteral("Beh Pardakht"));
        f.panel->cancelButton()->click();
        QVERIFY(!c.editing());
        QVERIFY(f.panel->cancelButton()->isHidden());
        // Cancel drops the edited values from the form and leaves the stored terminal as it was.
        QCOMPARE(f.panel->box(TerminalField::ip)->text(), QString());
        QCOMPARE(c.record().terminalId, PspKind::NovinPardakht);
        QCOMPARE(int(f.stored().size()), 1);
    }

    void remove_data()
    {
        QTest::addColumn<QString>("id");
        // The optional has three states: yes, no, and a dialog closed without an answer, which
        // must count as no.
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("No keeps the row and the file") << storedId << std::optional<bool>(false) << 1;
        QTest::newRow("closed without an answer keeps them") << storedId << std::optional<bool>() << 1;
        QTest::newRow("Yes removes both") << storedId << std::optional<bool>(true) << 0;
        // Yes is ready as the answer, but the missing id must stop the delete before the question
        // is asked.
        QTest::newRow("a row without id: ID Not Found") << QString() << std::optional<bool>(true) << 1;
    }
    void remove()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<bool>, answer);
        QFETCH(int, left);
        PanelFixture f;
        f.writeStored(storedTerminal(2, id));
        // Taken before the panel opens, so the comparison at the end also covers a rewrite caused
        // by merely loading the list.
        const QByteArray before = core::readWholeFile(f.filePath()).value_or(QByteArray());
        OPEN_PANEL(f);
        // The answer has to be in place before deleteRow() asks, since the recording presenter has
        // no person to wait for.
        f.dialogs.answers = {answer};
        QCoro::waitFor(f.controller().deleteRow(f.controller().rows()->front()));
        if (id.isEmpty()) {
            QVERIFY(f.dialogs.questions.empty());
            QCOMPARE(int(f.dialogs.messages.size()), 1);
            QCOMPARE(f.dialogs.messages.front().title, QStringLiteral("Error!"));
            QCOMPARE(f.dialogs.messages.front().text, QStringLiteral("ID Not Found"));
            QVERIFY(f.dialogs.messages.front().errorIcon);
        } else {
            // The question names the provider, so the user can see which terminal would go.
            QCOMPARE(f.dialogs.questions,
                     std::vector<QString>{"Delete: Are you sure you want to delete the item?\n\n      Saman Kish"});
        }
        QCOMPARE(int(f.controller().rows()->size()), left);
        QCOMPARE(f.panel->list()->engine().allRows().size(), left);
        // When the row stays, the file must be the same byte for byte. After a delete the file is
        // still there and holds an empty array.
        if (left)
            QCOMPARE(core::readWholeFile(f.filePath()).value_or(QByteArray()), before);
        else
            QCOMPARE(f.stored(), core::Json::array());
    }

    // Iran Kish is not offered, but a stored one shows its three boxes and columns.
    void storedIranKishShowsItsFields()
    {
        PanelFixture f;
        f.writeStored(storedTerminal(6, storedId, QStringLiteral("iranKish")));
        OPEN_PANEL(f);
        // The columns follow what is stored, but the boxes follow the record in the form, which is
        // a new Novin Pardakht one until the row is edited.
        QVERIFY(!f.panel->showsIranKishBoxes());
        const QStringList keys = f.panel->list()->engine().effectiveColumns().keys();
        for (const char *key : {"iranKishDeviceSerial", "iranKishTerminal", "iranKishAcceptorNo"})
            QVERIFY2(keys.contains(QLatin1String(key)), key);
        QCOMPARE(f.panel->list()->engine().allRows().first()->value("iranKishTerminal").toString(), QStringLiteral("12345678"));
        f.controller().editRow(f.controller().rows()->front());
        QVERIFY(f.panel->showsIranKishBoxes());
        QCOMPARE(f.panel->box(TerminalField::terminal)->text(), QStringLiteral("12345678"));
        QCOMPARE(f.panel->box(TerminalField::merchantId)->text(), QStringLiteral("12345"));
        // Kind 6 is not among the four providers offered, so nothing is selected and the choice
        // does not show a wrong name for the stored terminal.
        QCOMPARE(f.panel->providerChoice()->comboBox()->currentIndex(), -1);
        QCOMPARE(f.panel->providerChoice()->comboBox()->count(), 4);
        QVERIFY(!providerLogo(PspKind::IranKish).isNull());
        QVERIFY(!f.panel->sendTestLogo()->isHidden());

        // The opposite case: with a Saman Kish terminal alone in the list, the Iran Kish columns
        // are left out. The second fixture empties the shared caches again for its own simulator.
        PanelFixture plain;
        plain.writeStored(storedTerminal(2));
        OPEN_PANEL(plain);
        QVERIFY(!plain.panel->list()->engine().effectiveColumns().keys().contains(QStringLiteral("iranKishTerminal")));
    }

    void choosingAProvider_data()
    {
        // The position in the choice is not the provider's number: the last entry has index 3 but
        // kind 7.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("port");
        QTest::newRow("Novin Pardakht") << 0 << 1 << "1362";
        QTest::newRow("Saman Kish") << 1 << 2 << "1197";
        QTest::newRow("Beh Pardakht") << 2 << 3 << "1024";
        QTest::newRow("Parsian") << 3 << 7 << "0";
    }
    void choosingAProvider()
    {
        QFETCH(int, index);
        QFETCH(int, kind);
        QFETCH(QString, port);
        PanelFixture f;
        OPEN_PANEL(f);
        // A port typed earlier must give way to the chosen provider's default. Starting from 9999
        // proves the replacement even where the default was there before.
        f.controller().typed(TerminalField::port, QStringLiteral("9999"));
        f.panel->providerChoice()->choose(index);
        QCOMPARE(f.controller().record().terminalId, kind);
        QCOMPARE(f.controller().record().terminalName, std::optional<QString>(pspKindName(kind)));
        // Checked in the record and in the box, because the two could drift apart if the form were
        // not built again from the record. Parsian gets "0".
        QCOMPARE(f.controller().record().port, port);
        QCOMPARE(f.panel->box(TerminalField::port)->text(), port);
        // The key button is offered for Saman Kish alone. isVisibleTo() asks relative to the
        // panel, so the window's own state plays no part.
        QCOMPARE(f.panel->samanKeyButton()->isVisibleTo(f.panel), kind == PspKind::SamanKish);
        QVERIFY(!f.panel->sendTestLogo()->isHidden());
        QCOMPARE(f.panel->sendTestText()->text(), QStringLiteral("Bank Mellat - 567890"));
        QCOMPARE(f.panel->sendTestText()->textFormat(), Qt::PlainText); // a server text, never markup
        QCoreApplication::processEvents(); // the replaced choice goes
        QCOMPARE(f.panel->providerChoice()->comboBox()->currentText(), pspKindName(kind));
    }

    void sendTest_data()
    {
        QTest::addColumn<bool>("withBank");
        QTest::addColumn<std::optional<bool>>("confirm");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<int>("requests");
        // The button's state after the test. A purchase that was not confirmed goes back to idle
        // like an approved one; a declined one ends in fail.
        QTest::addColumn<ProgressButtonState>("sendState");
        QTest::newRow("approved: the button back to idle") << true << std::optional<bool>(true) << true << 1 << ProgressButtonState::idle;
        QTest::newRow("declined: failed") << true << std::optional<bool>(true) << false << 1 << ProgressButtonState::fail;
        QTest::newRow("the purchase not confirmed: nothing sent") << true << std::optional<bool>(false) << true << 0
                                                                 << ProgressButtonState::idle;
        QTest::newRow("no bank account: nothing sent, the Save button says why")
            << false << std::optional<bool>(true) << true << 0 << ProgressButtonState::idle;
    }
    void sendTest()
    {
        QFETCH(bool, withBank);
        QFETCH(std::optional<bool>, confirm);
        QFETCH(bool, approve);
        QFETCH(int, requests);
        QFETCH(ProgressButtonState, sendState);
        PanelFixture f;
        if (!withBank)
            f.server.sim.script(QStringLiteral("Bank/getAll"), sim::ScriptedReply::json(200, core::Json::array()));
        termsim::NovinPardakhtSimulator novin;
        QVERIFY(novin.listen());
        // The request still reaches the terminal in this case, so the row expects one request
        // together with the fail state.
        if (!approve)
            novin.script.mode = termsim::ReplyScript::Decline;
        OPEN_PANEL(f);
        TerminalPanelController &c = f.controller();
        // The provider is left at the default Novin Pardakht, which is what the simulator speaks.
        c.typed(TerminalField::ip, novin.host());
        c.typed(TerminalField::port, QString::number(novin.port()));
        f.dialogs.answers = {confirm};
        bool loadingWhileSent = false;
        // The loading state ends with the exchange, so it can't be checked afterwards. It is noted
        // at the moment the terminal receives the request.
        connect(&novin, &termsim::TerminalSimulator::requestReceived, this, [&] {
            loadingWhileSent = f.panel->sendTestButton()->state() == ProgressButtonState::loading
                               && f.panel->sendTestButton()->shownText().contains(QStringLiteral("Sending..."));
        });
        f.panel->sendTestButton()->click();
        // The click returns before the exchange is over; this runs the event loop until the
        // controller reports the test as finished.
        QTRY_VERIFY(!c.sendingTest());
        QCOMPARE(novin.requests.size(), requests);
        // The frame can be checked by hand. 0041 counts the characters after it: RQ036 takes 5 and
        // its content 36. That content is PR006000000 (11), AM006100000 (11), CU003364 (8) and
        // PD0011 (6); each three-digit number is the length of the value behind it, so AM holds
        // the six digits 100000.
        if (requests) {
            // The Part's test amount, 100000 in a Rial shop, exactly as the terminal reads it.
            QCOMPARE(novin.requests.first(), QByteArray("0041RQ036PR006000000AM006100000CU003364PD0011"));
            QVERIFY(loadingWhileSent);
        }
        QCOMPARE(f.panel->sendTestButton()->state(), sendState);
        // With a bank account there is one question whatever the answer is, and it states the
        // amount. Without one the form's check fails first, so the user is not asked to confirm a
        // purchase that can't be sent.
        if (withBank) {
            QCOMPARE(f.dialogs.questions.size(), size_t(1));
            QVERIFY2(f.dialogs.questions.front().contains(QStringLiteral("real purchase of 100,000 Rial")),
                     qPrintable(f.dialogs.questions.front()));
        } else {
            QVERIFY(f.dialogs.questions.empty());
            QCOMPARE(f.panel->saveButton()->state(), ProgressButtonState::fail);
            QVERIFY(f.panel->saveButton()->shownText().contains(QStringLiteral("Enter the required field values")));
        }
        QVERIFY(f.stored().is_null()); // a test needs no saved terminal
    }

    // A provider that sends nothing asks nothing about a purchase: the dispatcher says why.
    void sendTestToParsian()
    {
        PanelFixture f;
        OPEN_PANEL(f);
        f.controller().chooseProvider(PspKind::Parsian);
        // No port is typed; the record keeps the one that choosing Parsian put there.
        f.controller().typed(TerminalField::ip, QStringLiteral("10.0.0.5"));
        QCoro::waitFor(f.controller().sendTest());
        QVERIFY(f.dialogs.questions.empty());
        // The message is in the dispatcher's presenter, not the panel's, so the request did get as
        // far as the dispatcher and was refused there.
        QCOMPARE(f.dispatcherDialogs.messages.size(), size_t(1));
        QCOMPARE(f.dispatcherDialogs.messages.front().title, QStringLiteral("Parsian"));
        QCOMPARE(f.panel->sendTestButton()->state(), ProgressButtonState::fail);
    }

    void sendTestInPersianNamesTheShopCurrency()
    {
        // Switched before the fixture is built, so the panel makes its texts in Persian from the
        // start.
        core::setCurrentLanguage(core::Language::Persian);
        PanelFixture f;
        // Set on the server before the panel opens, so the first reading of the settings already
        // gives Toman.
        f.server.sim.shop().data()["globalSettings"]["priceType"] = 2;
        OPEN_PANEL(f);
        f.controller().typed(TerminalField::ip, QStringLiteral("10.0.0.5"));
        f.controller().typed(TerminalField::port, QStringLiteral("1362"));
        // Answering no ends the test at the question, so no terminal has to listen at the typed
        // address.
        f.dialogs.answers = {false};
        QCoro::waitFor(f.controller().sendTest());
        QCOMPARE(f.dialogs.questions.size(), size_t(1));
        QVERIFY2(f.dialogs.questions.front().startsWith(QStringLiteral("ارسال آزمایشی: ")), qPrintable(f.dialogs.questions.front()));
        // The amount is shown in the shop's own currency as 100,000 Toman; it is not the tenfold
        // Rial figure a terminal would be sent.
        QVERIFY(f.dialogs.questions.front().contains(QStringLiteral("100,000 تومان")));
    }

    // Typing goes into the record at once; Enter moves on, and ends in Save.
    void typingAndEnter()
    {
        PanelFixture f;
        OPEN_PANEL(f);
        widgets::TextBox *ip = f.panel->box(TerminalField::ip);
        ip->editor()->setFocus();
        QTest::keyClicks(ip->editor(), QStringLiteral("10.a0.0.7"));
        QCOMPARE(f.controller().record().ip, QStringLiteral("10.0.0.7")); // digits and "." only
        QTest::keyClick(ip->editor(), Qt::Key_Return);
        QTRY_VERIFY(f.panel->box(TerminalField::port)->editor()->hasFocus());
        // A QPointer turns null when its object is destroyed. That makes the disappearance of this
        // box visible below, where a plain pointer would be left dangling.
        QPointer<widgets::TextBox> port = f.panel->box(TerminalField::port);
        QTest::keyClicks(port->editor(), QStringLiteral("1362"));
        QCOMPARE(f.controller().record().port, QStringLiteral("1362"));
        QTest::keyClick(port->editor(), Qt::Key_Return);
        // Enter in the last box starts the save and returns, so the file is waited for. While it
        // does not exist its size is read as 0.
        QTRY_COMPARE(int(f.stored().size()), 1);
        QCOMPARE(QString::fromStdString(f.stored()[0]["ip"].get<std::string>()), QStringLiteral("10.0.0.7"));
        QTRY_VERIFY(!port); // the box Enter was pressed in is made anew
    }

    // The longer way through the form: port, device serial, terminal, acceptor number, and Enter
    // in the last box saves. Each step waits for the focus to arrive before typing on.
    void iranKishEnterChain()
    {
        PanelFixture f;
        f.writeStored(storedTerminal(6, storedId, QStringLiteral("iranKish")));
        OPEN_PANEL(f);
        f.controller().editRow(f.controller().rows()->front());
        QTRY_VERIFY(f.pickerLoaded());
        // The boxes of an edited row are already filled, so the old text is selected first and
        // typing replaces it: 123456 becomes 777 and not 123456777. The box is looked up at each
        // call, because the form may have made it anew.
        auto typeAndEnter = [&](TerminalField field, const QString &text) {
            QWidget *editor = f.panel->box(field)->editor();
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        };
        // The same port as stored, typed to reach the next box. Here Enter must lead on to the
        // device serial, where a provider without the extra boxes would save at once.
        typeAndEnter(TerminalField::port, QStringLiteral("1197"));
        QTRY_VERIFY(f.panel->box(TerminalField::deviceSerial)->editor()->hasFocus());
        typeAndEnter(TerminalField::deviceSerial, QStringLiteral("777"));
        QTRY_VERIFY(f.panel->box(TerminalField::terminal)->editor()->hasFocus());
        typeAndEnter(TerminalField::terminal, QStringLiteral("87654321"));
        QTRY_VERIFY(f.panel->box(TerminalField::merchantId)->editor()->hasFocus());
        typeAndEnter(TerminalField::merchantId, QStringLiteral("999"));
        QTRY_COMPARE(int(f.stored().size()), 1);
        const core::Json file = f.stored();
        // The three typed values are compared in the file, which shows that each box is tied to
        // its own field and that none were swapped.
        QCOMPARE(file[0]["port"], core::Json("1197"));
        QCOMPARE(file[0]["iranKishDeviceSerial"], core::Json("777"));
        QCOMPARE(file[0]["iranKishTerminal"], core::Json("87654321"));
        QCOMPARE(file[0]["iranKishAcceptorNo"], core::Json("999"));
        QCOMPARE(QString::fromStdString(file[0]["id"].get<std::string>()), storedId);
    }

    // The settings page's Refresh: the form made anew, the list read again from the store.
    void refresh()
    {
        PanelFixture f;
        OPEN_PANEL(f);
        f.controller().typed(TerminalField::ip, QStringLiteral("10.0.0.5"));
        // Once the old picker is destroyed this pointer is null. The comparison below then can't
        // be misled by a new picker made at the same address.
        QPointer<QWidget> oldPicker = f.panel->bankPicker();
        // Added straight to the store, behind the panel's back, so the row can appear only if
        // refresh() reads the store again.
        f.store.addPaymentTerminal(newDefaultPaymentTerminal());
        QCoro::waitFor(f.panel->refresh());
        QCOMPARE(int(f.controller().rows()->size()), 1);
        // The boxes are rebuilt from the record, not from a blank one, so what the user has typed
        // survives a refresh.
        QCOMPARE(f.panel->box(TerminalField::ip)->text(), QStringLiteral("10.0.0.5"));
        QVERIFY(f.panel->bankPicker() != oldPicker);
    }

    void samanKishKeyScreen()
    {
        PanelFixture f;
        OPEN_PANEL(f);
        f.controller().chooseProvider(PspKind::SamanKish);
        QCOMPARE(f.panel->samanKeyStatus()->text(), QStringLiteral("The Saman Kish security key is not set."));
        f.panel->samanKeyButton()->click();
        auto *host = widgets::OverlayHost::of(f.panel);
        QVERIFY(host);
        QTRY_COMPARE(host->dialogCount(), 1);
        auto *dialog = f.panel->window()->findChild<SamanKishKeyDialog *>();
        QVERIFY(dialog);

        // Every entry also checks that the box hides what is typed. The line is cleared first,
        // because a refused key is still in it.
        auto typeKey = [&](const QString &text) {
            auto *line = qobject_cast<QLineEdit *>(dialog->keyBox()->editor());
            QVERIFY(line);
            QCOMPARE(line->echoMode(), QLineEdit::Password);
            line->clear();
            QTest::keyClicks(line, text);
        };
        // Fifteen digits, one short of a key half. The dialog must raise the alarm and leave the
        // store without a key.
        typeKey(QStringLiteral("0123456789abcde"));
        dialog->accept();
        QCOMPARE(dialog->saveButton()->state(), ProgressButtonState::alarm);
        QCOMPARE(f.key.samanKishKeyHalf(), std::optional<QByteArray>());

        const QString secret = QStringLiteral("0123456789ABCDEF");
        typeKey(QStringLiteral("0123456789ABCDEFFF")); // cut at 16
        dialog->accept();
        QTRY_COMPARE(host->dialogCount(), 0);
        // The 16 digits kept from the 18 typed come back as eight bytes: 01 23 45 67 89 AB CD EF.
        QCOMPARE(f.key.samanKishKeyHalf(), std::optional<QByteArray>(QByteArray::fromHex(secret.toLatin1())));
        QTRY_COMPARE(f.panel->samanKeyStatus()->text(), QStringLiteral("The Saman Kish security key is set."));
        // Searched for in upper and lower case, as the key may be written in either. The log is
        // searched without regard to case for the same reason.
        const QByteArray file = core::readWholeFile(f.dir.filePath(SamanKishKeyStore::fileName)).value_or(QByteArray());
        QVERIFY(!file.contains(secret.toLatin1()) && !file.contains(secret.toLower().toLatin1()));
        QVERIFY(!test::readAppLog().contains(secret, Qt::CaseInsensitive));

        // Opened again, the key is not shown back: the box starts empty.
        f.panel->samanKeyButton()->click();
        // The first dialog was waited out to a count of 0, so a count of 1 here means the new one.
        QTRY_COMPARE(host->dialogCount(), 1);
        dialog = f.panel->window()->findChild<SamanKishKeyDialog *>();
        QCOMPARE(dialog->keyBox()->text(), QString());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("state"))->text().contains(QStringLiteral("is set")));
        dialog->cancelButton()->click();
        QTRY_COMPARE(host->dialogCount(), 0);
        // Cancelling with an empty box must leave the stored key alone, not overwrite it with
        // nothing.
        QCOMPARE(f.key.samanKishKeyHalf(), std::optional<QByteArray>(QByteArray::fromHex(secret.toLatin1())));
    }

    // With the key entered there, Send Test to a Saman Kish terminal is signed with it.
    void sendTestToSamanKishWithTheEnteredKey()
    {
        PanelFixture f;
        const QByteArray secret = QByteArray::fromHex("0123456789abcdef");
        // Stored in the key store that the fixture's dispatcher uses, without the dialog. It is
        // there before the panel opens, as if entered earlier.
        QVERIFY(f.key.setKeyHalf(secret));
        // The terminal side gets the same eight bytes, so both ends work from one key.
        termsim::SamanKishSimulator saman(secret);
        saman.afterAck = termsim::SamanKishSimulator::SendSeventeen;
        QVERIFY(saman.listen());
        OPEN_PANEL(f);
        f.controller().chooseProvider(PspKind::SamanKish);
        f.controller().typed(TerminalField::ip, saman.host());
        // Typed after the provider is chosen, or the default port would replace the simulator's.
        f.controller().typed(TerminalField::port, QString::number(saman.port()));
        f.dialogs.answers = {true};
        QCoro::waitFor(f.controller().sendTest());
        QCOMPARE(saman.requests.size(), 1);
        // The Saman Kish frame carries the amount as twelve digits filled with zeros on the left:
        // 100000 becomes 000000100000.
        QCOMPARE(termsim::SamanKishSimulator::decode(saman.requests.first()).at(4), QStringLiteral("000000100000"));
        QCOMPARE(f.panel->sendTestButton()->state(), ProgressButtonState::idle);
    }
};

// This test makes real widgets and moves the keyboard focus, so it needs a full QApplication and
// not the core application that the guiless tests run with.
QTEST_MAIN(TestTerminalPanel)
#include "tst_terminalpanel.moc"
