// The price-attribute and bank-account pickers against the simulator: what each preselects and
// reports on loading, what an empty or failed list leaves, a bank change while a picker is open,
// and the price chooser the price-range dialog takes.
#include "core/language.h"
#include "kiosk/ui/bankaccountpicker.h"
#include "kiosk/ui/priceattributepicker.h"
#include "kiosk/ui/serverchoiceview.h"
#include "net/servereventhandler.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "widgets/progressbutton.h"
#include "widgets/textinputdialog.h"

#include <QComboBox>
#include <QtTest>
#include <memory>

using namespace brelo;
using namespace brelo::kiosk::ui;
using sim::ScriptedReply;

// The macro specialises a Qt template, so it has to stand outside every namespace and name the
// type in full.
Q_DECLARE_METATYPE(brelo::sim::ScriptedReply)

namespace {

const QString mellat = QStringLiteral("67a1b2c3d4e5f60400000001");
const QString saman = QStringLiteral("67a1b2c3d4e5f60400000002");

// Runs a nested event loop for the given time, so that timers, replies and waiting coroutines go
// on. It is meant for spots with no condition to wait for: letting a request get under way, or
// giving an unwanted report the time to show up before the test checks that it did not.
void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Dereferences the parse result unchecked, so the text must be a valid id. An empty string has to
// be sorted out by the caller, as bankAccountPicker() does.
core::ObjectId oid(const QString &hex)
{
    return *core::ObjectId::fromHex(hex);
}

QStringList itemTexts(const std::vector<widgets::ComboItem> &items)
{
    QStringList texts;
    for (const auto &item : items)
        texts << item.text;
    return texts;
}

// Builds one record as Bank/getAll returns it. The picker offers a record only when connected is
// true and state is 0; the rows below cover each half failing alone.
core::Json bank(const QString &id, const char *name, const char *number, bool connected, int state)
{
    return core::Json{{"_id", id.toStdString()}, {"bankName", name}, {"accountNumber", number},
                      {"connectToPos", connected}, {"state", state}};
}

} // namespace

class TestServerPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SimFixture> fx;

private slots:
    void initTestCase() { test::initProcessAppFolder(); }
    // QtTest runs this before each test function and each data row, so scripts, recorded requests
    // and changes to the shop's data never reach the next row. The language is set here because
    // the expected item texts are English and one test switches to Persian.
    void init()
    {
        core::setCurrentLanguage(core::Language::English);
        fx = std::make_unique<test::SimFixture>();
        fx->signIn();
        // The bank list cache lives outside the fixture. A list left there by an earlier row could
        // answer the picker in place of the reply scripted for this one.
        net::clearBankListCache();
        test::clearAppLog();
    }
    void cleanup()
    {
        fx.reset();
        net::clearBankListCache();
    }

    // A row without a reply uses the simulator's own price attributes; a row with one replaces the
    // answer of the endpoint. The reported column lists every id the callback must hear, in order,
    // so an empty list means that the callback must stay silent.
    void priceAttributePicker_data()
    {
        QTest::addColumn<QString>("initialKey");
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QString>("shown");
        const QStringList prices{QStringLiteral("Sale Price"), QStringLiteral("Price on the Item")};
        QTest::newRow("stored key offered: preselected and reported at once")
            << "atb|1002" << std::optional<ScriptedReply>() << prices << QStringList{"atb|1002"} << "Sale Price";
        QTest::newRow("stored key not offered: the first is reported, so the owner's value changes")
            << "atb|9999" << std::optional<ScriptedReply>() << prices << QStringList{"atb|1002"} << "Sale Price";
        QTest::newRow("second key offered") << "atb|1005" << std::optional<ScriptedReply>() << prices
                                            << QStringList{"atb|1005"} << "Price on the Item";
        // An empty answer and a failed one end alike: attributes() holds an empty list instead of
        // staying unset, which is what lets the test's wait finish for both rows.
        QTest::newRow("empty list: no items, nothing reported")
            << "atb|1002" << std::optional(ScriptedReply::json(200, core::Json::array())) << QStringList()
            << QStringList() << "";
        QTest::newRow("server error: no items, nothing reported, no endless ring")
            << "atb|1002" << std::optional(ScriptedReply::empty(500)) << QStringList() << QStringList() << "";
    }
    void priceAttributePicker()
    {
        QFETCH(QString, initialKey);
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(QStringList, items);
        QFETCH(QStringList, reported);
        QFETCH(QString, shown);
        // The script has to be in place before the picker is built, because building it starts the
        // load.
        if (reply)
            fx->sim.script(QStringLiteral("GoodGroupAttribute/getAllPriceAtbs"), *reply);
        QStringList heard;
        // The id is optional, so a definition without one is recorded as "?" and fails the
        // comparison below with a readable text. The true after the callback comes back in the
        // request body as checkAllowShow; the Persian test passes false and expects false there.
        PriceAttributePicker picker(initialKey, [&](const core::AttributeDefinition &a) { heard << a.id.value_or("?"); },
                                    true, QStringLiteral("Default sale price"));
        // No event loop has run since the constructor, so the reply cannot have been handled yet
        // and the view must still show the loading state.
        QVERIFY(picker.view()->loading());
        QTRY_VERIFY(picker.model().attributes().has_value());
        QCOMPARE(itemTexts(picker.model().items()), items);
        QCOMPARE(heard, reported);
        QVERIFY(!picker.view()->loading());
        QVERIFY(picker.view()->field());
        QCOMPARE(picker.view()->field()->comboBox()->currentText(), shown);
        QCOMPARE(picker.view()->field()->comboBox()->count(), items.size());
        const auto requests = fx->sim.requestsTo(QStringLiteral("GoodGroupAttribute/getAllPriceAtbs"));
        // The condition groups as (reply && status == 500) ? 2 : 1, so a row without a scripted
        // reply counts one request and never reads a status.
        QCOMPARE(requests.size(), reply && reply->status == 500 ? 2 : 1); // a 500 is tried once more
        QCOMPARE(requests.first().body, QByteArray(R"({"checkAllowShow":true})"));
    }

    void priceAttributeNamesFollowTheLanguage()
    {
        // The language is set before the picker is built. The picker also gets an empty callback
        // here, so preselecting atb|1002 has to work with nobody listening.
        core::setCurrentLanguage(core::Language::Persian);
        PriceAttributePicker picker(QStringLiteral("atb|1002"), {}, false);
        QTRY_VERIFY(picker.model().attributes().has_value());
        QCOMPARE(itemTexts(picker.model().items()).first(), QStringLiteral("قیمت فروشگاه"));
        QCOMPARE(fx->sim.requestsTo(QStringLiteral("GoodGroupAttribute/getAllPriceAtbs")).first().body,
                 QByteArray(R"({"checkAllowShow":false})"));
    }

    void aPickOfTheUserIsReported()
    {
        QStringList heard;
        PriceAttributePicker picker(QStringLiteral("atb|1002"), [&](const core::AttributeDefinition &a) { heard << *a.id; });
        QTRY_VERIFY(picker.view()->field());
        picker.view()->field()->choose(1);
        // One report comes from the preselection on loading and one from choose(1). Checking the
        // size first also keeps heard.at(1) below within range.
        QCOMPARE(heard.size(), 2);
        QVERIFY(heard.at(1) != QLatin1String("atb|1002"));
        QCOMPARE(picker.model().selected()->id, std::optional<QString>(heard.at(1)));
    }

    // The price-range dialog's two choices are this picker, handing back the keys.
    void priceRangeDialogChooser()
    {
        QString first, second;
        // The first key is among the simulator's attributes and the second is not, so one dialog
        // covers both a kept and a replaced choice.
        widgets::PriceRangeDialog dialog({QStringLiteral("atb|1002"), QStringLiteral("atb|9999")}, priceAttributeChooser(),
                                         [&](const QString &a, const QString &b) {
                                             first = a;
                                             second = b;
                                         });
        const auto pickers = dialog.findChildren<PriceAttributePicker *>();
        QCOMPARE(pickers.size(), 2);
        // Both lists must be there before OK is clicked: atb|9999 gives way to the first attribute
        // only when its picker has loaded.
        QTRY_VERIFY(pickers.at(0)->model().attributes() && pickers.at(1)->model().attributes());
        dialog.okButton()->click();
        QCOMPARE(first, QStringLiteral("atb|1002"));
        QCOMPARE(second, QStringLiteral("atb|1002")); // not offered: the first attribute
    }

    // Works like the price table, with an empty initialId standing for no stored account. The
    // simulator's shop offers two accounts, Mellat first, so falling back to the first always
    // reports mellat.
    void bankAccountPicker_data()
    {
        QTest::addColumn<QString>("initialId");
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("reported");
        const QStringList connected{QStringLiteral("Bank Mellat - 1234567890"), QStringLiteral("Bank Saman - 2233445566")};
        QTest::newRow("stored account offered") << saman << std::optional<ScriptedReply>() << connected << QStringList{saman};
        QTest::newRow("no stored account: the first") << "" << std::optional<ScriptedReply>() << connected << QStringList{mellat};
        QTest::newRow("stored account inactive: the first") << "67a1b2c3d4e5f60400000004" << std::optional<ScriptedReply>()
                                                            << connected << QStringList{mellat};
        // Each record fails a different half of the filter: the first has state 0 but no terminal,
        // the second has a terminal but state 1. A filter that checked just one of the two would
        // let one through.
        core::Json none = core::Json::array();
        none.push_back(bank(QStringLiteral("67a1b2c3d4e5f604000000a1"), "Bank Sepah", "111", false, 0));
        none.push_back(bank(QStringLiteral("67a1b2c3d4e5f604000000a2"), "Bank Refah", "222", true, 1));
        QTest::newRow("no active account connected to a terminal: empty, nothing reported")
            << mellat << std::optional(ScriptedReply::json(200, none)) << QStringList() << QStringList();
        // The accountNumber key is left out altogether. The account is still offered and reported,
        // and its text keeps the separator with nothing after it.
        core::Json noNumber = core::Json::array();
        noNumber.push_back(core::Json{{"_id", "67a1b2c3d4e5f604000000a3"}, {"bankName", "Bank Pasargad"},
                                      {"connectToPos", true}, {"state", 0}});
        QTest::newRow("an account without a number") << "" << std::optional(ScriptedReply::json(200, noNumber))
                                                     << QStringList{"Bank Pasargad - "}
                                                     << QStringList{"67a1b2c3d4e5f604000000a3"};
        QTest::newRow("server error: empty, nothing reported")
            << mellat << std::optional(ScriptedReply::empty(500)) << QStringList() << QStringList();
    }
    void bankAccountPicker()
    {
        QFETCH(QString, initialId);
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(QStringList, items);
        QFETCH(QStringList, reported);
        if (reply)
            fx->sim.script(QStringLiteral("Bank/getAll"), *reply);
        QStringList heard;
        // An empty id stays nullopt, since oid() would dereference a failed parse.
        std::optional<core::ObjectId> initial;
        if (!initialId.isEmpty())
            initial = oid(initialId);
        BankAccountPicker picker(initial, [&](const core::BankAccount &a) { heard << a.id.toHex(); });
        QVERIFY(picker.view()->loading());
        QTRY_VERIFY(picker.model().accounts().has_value());
        QCOMPARE(itemTexts(picker.model().items()), items);
        QCOMPARE(heard, reported);
        QVERIFY(picker.view()->field());
        QCOMPARE(picker.view()->field()->comboBox()->count(), items.size());
        // The whole list is fetched and filtered here, so the cache serves every other reader too.
        QCOMPARE(fx->sim.requestsTo(QStringLiteral("Bank/getAll")).first().body,
                 QByteArray(R"({"justActives":false,"ifConnectToPaymentTerminal":false})"));
    }

    // A bank change while the terminal settings are open: the picker loads again and reports its
    // (re)selected account; a picker that is gone loads nothing.
    void bankChangeReloadsOpenPickers()
    {
        QStringList heard;
        // Held by pointer so that the test can destroy the picker halfway. The list it reports to
        // is declared earlier and outlives it.
        auto picker = std::make_unique<BankAccountPicker>(oid(saman), [&](const core::BankAccount &a) { heard << a.id.toHex(); });
        QTRY_COMPARE(heard, QStringList{saman});
        picker->view()->field()->choose(0);
        QCOMPARE(heard, (QStringList{saman, mellat}));

        // A reference into the simulator's live data: what is changed through it shows up in the
        // next Bank/getAll answer, without a script.
        core::Json &banks = fx->sim.shop().data()["banks"];
        banks.push_back(bank(QStringLiteral("67a1b2c3d4e5f604000000b1"), "Bank Sina", "4455667788990", true, 0));
        // The server's "bank" event, as the kiosk frame hands it on.
        net::ServerEventHandler events(net::sharedHolderReactions());
        // This waits for the reaction to the event. The picker's own report may come later, hence
        // the retrying comparison that follows.
        QCoro::waitFor(events.handle(net::ServerEventKind::bank));
        QTRY_COMPARE(heard.size(), 3);
        // A reload selects from the id given to the constructor, not from the user's last pick:
        // mellat was chosen in between, yet the reports now read saman, mellat, saman.
        QCOMPARE(heard.last(), saman); // the owner's first choice again, still offered
        QCOMPARE(picker->model().items().size(), size_t(3));
        QCOMPARE(picker->model().items().back().text, QStringLiteral("Bank Sina - 4455667788990"));

        // The owner's account is taken off the terminals: the first one is reported.
        for (auto &b : banks)
            if (b["_id"] == saman.toStdString())
                b["connectToPos"] = false;
        // Reloads directly, without an event, to show that open pickers follow the shared list
        // whichever way it is renewed. With saman filtered out, the fourth report is mellat.
        QCoro::waitFor(net::reloadBankList());
        QTRY_COMPARE(heard.size(), 4);
        QCOMPARE(heard.last(), mellat);

        picker.reset();
        // Earlier loads are wiped from the record, so the count at the end covers just the reload
        // below.
        fx->sim.clearRequests();
        QCoro::waitFor(net::reloadBankList());
        spinFor(50);
        QCOMPARE(heard.size(), 4);
        QCOMPARE(fx->sim.requestsTo(QStringLiteral("Bank/getAll")).size(), 1); // the reload's own fetch
    }

    // A change that comes while the picker's first load still waits: the older answer is dropped.
    void aReloadOvertakesAnOlderLoad()
    {
        // The script applies once and answers after 300 ms, so the picker's first request takes it
        // and the later reload gets the shop's own list at once.
        fx->sim.script(QStringLiteral("Bank/getAll"),
                       ScriptedReply::json(200, core::Json::array({bank(mellat, "Bank Mellat", "1234567890", true, 0)}))
                           .after(std::chrono::milliseconds(300))
                           .once());
        QStringList heard;
        BankAccountPicker picker(std::nullopt, [&](const core::BankAccount &a) { heard << a.id.toHex(); });
        // Long enough for the first request to go out and take the script, and far short of its
        // 300 ms delay.
        spinFor(30);
        net::clearBankListCache();
        QCoro::waitFor(net::reloadBankList());
        QTRY_COMPARE(heard, QStringList{mellat});
        // About 270 ms of the delay were left after the first wait, so the old answer has arrived
        // by the end of this one. Had it been accepted, mellat would be heard a second time.
        spinFor(400);
        QCOMPARE(heard, QStringList{mellat});
        // The scripted list has one account and the shop's has two. The size is needed to tell
        // them apart, because both start with mellat.
        QCOMPARE(picker.model().items().size(), size_t(2)); // the newer list of the shop, not the script's
    }
};

QTEST_MAIN(TestServerPickers)
#include "tst_serverpickers.moc"
