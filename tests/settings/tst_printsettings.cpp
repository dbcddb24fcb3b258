// The print settings section against brelo-sim: what a load fills in (halls, printers, the receipt
// printer, designs, attributes), the exact record Save posts, the refusals, and that nothing that
// failed to load is ever saved over what the server or the settings file holds.
#include "settings/printsettings.h"
#include "settings/settingstesting.h"
#include "support/jsonfixture.h"

#include <QtTest>

using namespace brelo;
using namespace brelo::settings;
using core::Json;
using sim::ScriptedReply;

// Needed for the ScriptedReply column of whatDidNotLoadIsNotSaved, since QTest keeps column values
// in a QVariant.
Q_DECLARE_METATYPE(brelo::sim::ScriptedReply)

namespace {

// The first id is the sample shop's own receipt design. The second exists just because
// cafeDesigns() adds it to the shop.
const QString cafeReceiptDesign = QStringLiteral("67a1b2c3d4e5f60600000001");
const QString ticketDesign = QStringLiteral("67a1b2c3d4e5f60600000002");

// A well-formed id that belongs to no design of the shop, for settings that still point to a
// design the server no longer has.
const QString unknownDesign = QStringLiteral("65a1b2c3d4e5f60718293aff");

// The café's receipt design, and a kitchen ticket of kind receiptExternal made from it.
Json cafeDesigns()
{
    // Both are copies, so the sample shop stays as it is. The ticket differs from the receipt in
    // id, name and print type alone.
    Json designs = sim::SimShop::sample().data()["printDesigns"];
    Json ticket = designs.at(0);
    ticket["_id"] = ticketDesign.toStdString();
    ticket["name"] = "Kitchen ticket";
    ticket["printType"] = "receiptExternal";
    designs.push_back(ticket);
    return designs;
}

// The display settings and their halls must have loaded before this is called, because both are
// dereferenced. The names come in the section's own order.
QStringList hallNames(const PrintSettingsSection &section)
{
    QStringList names;
    for (const auto &hall : *section.displaySettings()->kioskHalls)
        names << hall.displayName;
    return names;
}

} // namespace

class TestPrintSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> fx;
    // The section works on the fixture's store and dialogs. It is declared after fx, so it is
    // destroyed before it, and cleanup() resets the two in the same order.
    std::unique_ptr<PrintSettingsSection> section;
    QStringList printers{QStringLiteral("Thermal 80"), QStringLiteral("Kitchen 58")};

    void makeSection()
    {
        // The printer list is read through this, so a test can change printers after the section
        // is made and the next call sees the new list.
        section = std::make_unique<PrintSettingsSection>(fx->store, fx->dialogs, GroupsFetch(),
                                                         [this] { return printers; });
    }
    void load()
    {
        // A section that already exists is loaded again, so a second load() acts as a refresh of
        // the page. To start over, a test resets the section first.
        if (!section)
            makeSection();
        QCoro::waitFor(section->loadGlobalSettingsScreen());
    }
    // Posts the display record and puts the design choices into the settings in memory. The
    // settings file is written by the store's own save(), as stationsAreEditedInTheSettings shows.
    bool save() { return QCoro::waitFor(section->savePrintSettings()); }

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init()
    {
        test::setUpTest();
        fx = std::make_unique<test::SettingsFixture>();
        // The kitchen ticket has to be in the shop before a section loads. The printers are set
        // again because a test may have replaced them.
        fx->server.sim.shop().data()["printDesigns"] = cafeDesigns();
        printers = {QStringLiteral("Thermal 80"), QStringLiteral("Kitchen 58")};
    }
    void cleanup()
    {
        section.reset();
        fx.reset();
    }

    void virtualPrintersAreLeftOut()
    {
        const QStringList installed{"Microsoft Print to PDF", "Fax", "OneNote (Desktop)", "Thermal 80", "pdf writer",
                                    "Microsoft XPS Document Writer", "Print to File", "XPS-Office", "Kitchen 58"};
        // The real printers keep their order. "pdf writer" is left out too, so the case of the
        // letters doesn't matter there.
        QCOMPARE(receiptCapablePrinters(installed), (QStringList{"Thermal 80", "Kitchen 58"}));
    }

    void loadFillsTheSection_data()
    {
        QTest::addColumn<QByteArray>("storedHallsText");
        QTest::addColumn<QStringList>("halls");
        // Takeaway comes first here because both halls are added. In the next row the stored main
        // hall keeps its place and its own name "Salon", and the missing takeaway goes behind it.
        QTest::newRow("no halls: both built-in ones, takeaway first") << QByteArray("null") << QStringList{"Takeaway", "Main Dining Hall"};
        QTest::newRow("only the main hall: the takeaway after it")
            << QByteArray(R"([{"id":"6a2717cdaf4e1d089b65b99b","displayName":"Salon"}])") << QStringList{"Salon", "Takeaway"};
        // The built-in halls are known by id, not by name. Both ids are present under the names
        // "Out" and "In", so nothing is added and the shop's "Terrace" stays between them.
        QTest::newRow("a hall of the shop and both built-in ones: as stored")
            << QByteArray(R"([{"id":"6a27179daf4e1d089b65b96a","displayName":"Out"},)"
                          R"({"id":"65a1b2c3d4e5f60718293a40","displayName":"Terrace"},)"
                          R"({"id":"6a2717cdaf4e1d089b65b99b","displayName":"In"}])")
            << QStringList{"Out", "Terrace", "In"};
    }
    void loadFillsTheSection()
    {
        QFETCH(QByteArray, storedHallsText);
        QFETCH(QStringList, halls);
        const Json storedHalls = test::fixtureJson(storedHallsText);
        // A reference into the simulator's live data, so the change must come before load() to be
        // in the server's answer.
        Json &stored = fx->server.sim.shop().data()["kioskSettings"];
        if (storedHalls.is_null())
            stored.erase("kioskHalls");
        else
            stored["kioskHalls"] = storedHalls;
        // Just the secondary design is stored, so the load must find that one by its id and leave
        // the receipt design unset.
        fx->writeSettings({{"externalPrintDesignID", ticketDesign.toStdString()}});
        load();
        QVERIFY(section->loaded());
        QVERIFY(section->displaySettingsLoaded());
        QVERIFY(section->designListLoaded());
        QCOMPARE(hallNames(*section), halls);
        QCOMPARE(section->displaySettings()->lineCount, 3);
        QCOMPARE(section->groups()->size(), fx->server.sim.shop().data()["quickGroups"].size());
        QCOMPARE(section->designs()->size(), size_t(2));
        QCOMPARE(section->secondaryDesign()->name, QStringLiteral("Kitchen ticket"));
        QVERIFY(!section->receiptDesign()); // none stored
        // The shop has two designs, and the ticket's kind receiptExternal must not show up among
        // the receipts.
        QCOMPARE(section->designsOfKind(core::PagePrintType::receiptWithoutCustomer).size(), size_t(1));
        // Code attributes first, then every price attribute (checkAllowShow off).
        QStringList keys;
        for (const auto &a : *section->attributes())
            keys << *a.id;
        QCOMPARE(keys, (QStringList{"atb|1001", "atb|1002", "atb|1005"}));
        QCOMPARE(fx->server.sim.requestsTo("GoodGroupAttribute/getAllPriceAtbs").last().body, QByteArray(R"({"checkAllowShow":false})"));
        QCOMPARE(fx->server.sim.requestsTo("QuickGoodsSelection/getAll").last().body, QByteArray(R"({"forKiosk":true})"));
        // Stations become an empty list; the receipt printer defaults to the first one, in memory.
        QVERIFY(fx->store.settings().kioskGroupPrints.has_value());
        // The default printer is a change in memory: the file still has the empty name it was
        // written with, so a load by itself doesn't write the settings.
        QCOMPARE(fx->store.settings().receiptPrinterName, std::optional<QString>("Thermal 80"));
        QCOMPARE(fx->readSettingsFile().value("receiptPrinterName", Json()), Json(""));

        // A second load keeps the attributes it has.
        load();
        // After two loads there is still a single request for the code attributes. The halls are
        // checked again because a reload must not add the built-in ones twice.
        QCOMPARE(fx->server.sim.requestsTo("GoodGroupAttribute/getAllCodeAtbs").size(), 1);
        QCOMPARE(hallNames(*section), halls);
    }

    void storedPrinterStaysAndNoPrinterLeavesItEmpty()
    {
        // "Bar 80" isn't among the installed printers. A stored name is kept all the same; the
        // first printer is filled in just for an empty one.
        fx->writeSettings({{"receiptPrinterName", "Bar 80"}});
        load();
        QCOMPARE(fx->store.settings().receiptPrinterName, std::optional<QString>("Bar 80"));
        QCOMPARE(section->printers(), (QStringList{"Thermal 80", "Kitchen 58"}));

        section.reset();
        // The store outlives the section and still holds "Bar 80", so the name is emptied by hand
        // to give the default a chance to apply.
        fx->store.settings().receiptPrinterName = QString();
        // The one printer left is a virtual one, which the filter removes, so the section ends up
        // with no printer to offer.
        printers = {QStringLiteral("Microsoft Print to PDF")};
        load();
        QVERIFY(section->printers().isEmpty());
        QCOMPARE(fx->store.settings().receiptPrinterName, std::optional<QString>(""));
        section->addStation(); // no printer to give it
        QCOMPARE(fx->store.settings().kioskGroupPrints->first().printerName, QString());
    }

    void saveSendsTheRecordAsRead()
    {
        load();
        // The sample shop has two halls, the main hall at 0 and the takeaway at 1, so the hall
        // added next gets index 2.
        section->setHallName(0, QStringLiteral("Take away"));
        section->addHall();
        section->setHallName(2, QStringLiteral("Terrace 2"));
        section->chooseReceiptDesign(cafeReceiptDesign);
        section->chooseSecondaryDesign(ticketDesign);
        int drops = 0;
        // Counts the calls of the callback, which one successful save must make exactly once.
        section->setDropPrintDesigns([&] { ++drops; });
        QVERIFY(save());
        QCOMPARE(drops, 1);
        QVERIFY(fx->dialogs.messages.empty());
        // The chosen designs belong to this kiosk's settings. They go into the store and are not
        // part of the body posted to the server.
        QCOMPARE(fx->store.settings().receiptPrintDesignID->toHex(), cafeReceiptDesign);
        QCOMPARE(fx->store.settings().externalPrintDesignID->toHex(), ticketDesign);
        QCOMPARE(fx->saves().size(), 1);
        const QByteArray body = fx->saves().first().body;
        // The new hall's id is made when the hall is added, so the test can't know it beforehand.
        // It is put into the expected body, and its form of 24 lower-case hex digits is checked
        // separately.
        const QString added = section->displaySettings()->kioskHalls->at(2).id.toHex();
        // The attribute lines go back exactly as read, fontSize with its fraction (14 would fail
        // every kiosk's next read).
        const QByteArray expected = QStringLiteral(
            R"({"lineCount":3,"atbSettings":[{"atbId":"atb|1002","showTitle":false,"fontSize":14.0},)"
            R"({"atbId":"atb|1011","showTitle":false,"fontSize":12.0}],"kioskHalls":[)"
            R"({"id":"6a2717cdaf4e1d089b65b99b","displayName":"Take away"},)"
            R"({"id":"6a27179daf4e1d089b65b96a","displayName":"Takeaway"},)"
            R"({"id":"%1","displayName":"Terrace 2"}]})").arg(added).toUtf8();
        // Compared as bytes, so the order of the members and the way the numbers are written count
        // too.
        QCOMPARE(body, expected);
        QVERIFY(QRegularExpression("^[0-9a-f]{24}$").match(added).hasMatch());

        // The simulator keeps it: a new section reads back what was saved.
        PrintSettingsSection again(fx->store, fx->dialogs, GroupsFetch(), [this] { return printers; });
        QCoro::waitFor(again.loadGlobalSettingsScreen());
        QCOMPARE(hallNames(again), (QStringList{"Take away", "Takeaway", "Terrace 2"}));
        // The halls come back from the server, while the design is found through the id left in
        // the shared store.
        QCOMPARE(again.receiptDesign()->name, QStringLiteral("Receipt 80 mm"));
    }

    void serverRefusalFailsTheSave()
    {
        load();
        fx->server.sim.script("QuickGoodsSelection/saveKioskSettings", ScriptedReply::empty(500));
        QVERIFY(!save());
        QVERIFY(test::readAppLog().contains("Save Kiosk Settings Exception: "));
        // Removes the reply scripted above, so that the second refusal is tested by itself.
        fx->server.sim.clearScripts();
        // 203 is a success code in HTTP, but the save must still fail on this reply.
        fx->server.sim.script("QuickGoodsSelection/saveKioskSettings", ScriptedReply::json(203, Json{{"message", "saveError"}}));
        QVERIFY(!save());
    }

    // The record and the designs that did not load are not saved over the server's or the file's.
    void whatDidNotLoadIsNotSaved_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<ScriptedReply>("reply");
        // posted tells whether Save still sends the display record. designIdsKept tells whether
        // the stored design ids survive. The two go together here because each row makes one of
        // the two loads fail and lets the other work.
        QTest::addColumn<bool>("posted");
        QTest::addColumn<bool>("designIdsKept");
        QTest::addColumn<QString>("message");
        const QString display = "The kiosk display settings and halls could not be loaded";
        const QString designs = "The print designs could not be loaded";
        QTest::newRow("display settings: server error") << "QuickGoodsSelection/getKioskSettings" << ScriptedReply::empty(500)
                                                        << false << false << display;
        QTest::newRow("display settings: not JSON") << "QuickGoodsSelection/getKioskSettings" << ScriptedReply::malformed()
                                                    << false << false << display;
        // The 14 has no fraction, and the reader takes just numbers such as 14.0. That one line
        // makes the whole record count as not loaded.
        QTest::newRow("display settings: a whole fontSize the reader refuses")
            << "QuickGoodsSelection/getKioskSettings"
            << ScriptedReply::json(200, Json{{"lineCount", 2}, {"atbSettings", Json::array({{{"atbId", "atb|1002"}, {"fontSize", 14}}})}})
            << false << false << display;
        QTest::newRow("display settings: connection dropped")
            << "QuickGoodsSelection/getKioskSettings" << ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply)
            << false << false << display;
        QTest::newRow("designs: server error") << "PrintDesignSettings/getAll" << ScriptedReply::empty(500) << true << true << designs;
        // An _id of 5 is a number and not an object id. One design that can't be read makes the
        // whole list count as not loaded.
        QTest::newRow("designs: a design that does not read")
            << "PrintDesignSettings/getAll" << ScriptedReply::json(200, Json{{"message", nullptr}, {"data", Json::array({{{"_id", 5}}})}})
            << true << true << designs;
    }
    void whatDidNotLoadIsNotSaved()
    {
        QFETCH(QString, path);
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, posted);
        QFETCH(bool, designIdsKept);
        QFETCH(QString, message);
        // Both choices point to a design the shop doesn't have, so a cleared id can be told from a
        // kept one.
        fx->writeSettings({{"receiptPrintDesignID", unknownDesign.toStdString()}, {"externalPrintDesignID", unknownDesign.toStdString()}});
        fx->server.sim.script(path, reply);
        load();
        QVERIFY(section->loaded()); // the section shows what it has
        // Where the ids are kept, it was the designs that failed and the display settings that
        // loaded; in the other rows it is the reverse. One flag can therefore check both.
        QCOMPARE(section->displaySettingsLoaded(), designIdsKept);
        QCOMPARE(section->designListLoaded(), !designIdsKept);
        fx->server.sim.clearScripts(); // the server is back, but the page has not loaded again

        // Save reports failure in each row, even where the record was posted: with the designs
        // missing, the display settings still go out but the user is told to save again.
        QVERIFY(!save());
        QCOMPARE(fx->saves().size(), posted ? 1 : 0);
        QCOMPARE(fx->dialogs.messages.size(), size_t(1));
        QCOMPARE(fx->dialogs.messages[0].title, QStringLiteral("Alarm"));
        QVERIFY2(fx->dialogs.messages[0].text.startsWith(message), qPrintable(fx->dialogs.messages[0].text));
        QVERIFY(fx->dialogs.messages[0].text.endsWith("Refresh the page and save again."));
        // With the designs listed, the ids follow the choices (none: the server no longer has the
        // stored designs); without the list, they stay.
        const auto &settings = fx->store.settings();
        if (designIdsKept) {
            QCOMPARE(settings.receiptPrintDesignID->toHex(), unknownDesign);
            QCOMPARE(settings.externalPrintDesignID->toHex(), unknownDesign);
        } else {
            QCOMPARE(settings.receiptPrintDesignID, std::nullopt);
            QCOMPARE(settings.externalPrintDesignID, std::nullopt);
        }

        // After a load that works, Save posts and succeeds.
        fx->dialogs.messages.clear();
        // Loading again is what lifts the refusal. The server being back is not enough, because
        // Save goes by what the section has loaded.
        load();
        QVERIFY(save());
        QVERIFY(fx->dialogs.messages.empty());
    }

    void bothMissingAreNamedInOneMessage()
    {
        fx->server.sim.script("QuickGoodsSelection/getKioskSettings", ScriptedReply::empty(500));
        fx->server.sim.script("PrintDesignSettings/getAll", ScriptedReply::empty(404));
        load();
        QVERIFY(!save());
        QVERIFY(fx->saves().isEmpty());
        QCOMPARE(fx->dialogs.messages.size(), size_t(1));
        // Two line breaks, so the single message has three lines. Nothing is posted, since the
        // display settings are among what is missing.
        QCOMPARE(fx->dialogs.messages[0].text.count('\n'), 2);
    }

    void noDesignsOnTheServerClearsTheChoices()
    {
        fx->writeSettings({{"receiptPrintDesignID", cafeReceiptDesign.toStdString()}});
        // An empty list is a successful load. The stored id then matches no design and Save clears
        // it, while after a failed load it would have stayed.
        fx->server.sim.script("PrintDesignSettings/getAll", ScriptedReply::json(200, Json{{"message", nullptr}, {"data", Json::array()}}));
        load();
        QVERIFY(section->designListLoaded());
        QVERIFY(save());
        QCOMPARE(fx->store.settings().receiptPrintDesignID, std::nullopt);
    }

    void saveBeforeTheRecordHasComeDoesNothing()
    {
        // The section is made but not loaded. Save then returns false without a request and
        // without a message, unlike a save after a failed load, which shows one.
        makeSection();
        QVERIFY(!save());
        QVERIFY(fx->saves().isEmpty());
        QVERIFY(fx->dialogs.messages.empty());
    }

    void emptyNamesAndPrintersAreRefused_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("a built-in hall emptied") << "hall";
        QTest::newRow("a new hall left empty") << "new hall";
        QTest::newRow("a station without printer") << "station";
    }
    void emptyNamesAndPrintersAreRefused()
    {
        QFETCH(QString, edit);
        load();
        if (edit == "hall")
            section->setHallName(1, QString());
        // A new hall starts with an empty name, so adding it is enough to be refused.
        if (edit == "new hall")
            section->addHall();
        if (edit == "station") {
            section->addStation();
            // A new station is given the first printer, here "Thermal 80". The name has to be
            // emptied by hand to get a station without one.
            section->setStationPrinter(fx->store.settings().kioskGroupPrints->first().id, QString());
        }
        QVERIFY(!save());
        // The check comes before the request, so the server doesn't get a record with an empty
        // name.
        QVERIFY(fx->saves().isEmpty());
        QCOMPARE(fx->dialogs.messages.size(), size_t(1));
        QCOMPARE(fx->dialogs.messages[0].title, QStringLiteral("Alarm"));
        QCOMPARE(fx->dialogs.messages[0].text, QStringLiteral("Enter the required field values"));
        QVERIFY(fx->dialogs.messages[0].warningIcon);
    }

    void stationsAreEditedInTheSettings()
    {
        load();
        section->addStation();
        section->addStation();
        // A reference to the list inside the settings. The section edits that same list, so the
        // checks below see each change without fetching it again.
        auto &stations = *fx->store.settings().kioskGroupPrints;
        QCOMPARE(stations.size(), 2);
        QCOMPARE(stations[0].printerName, QStringLiteral("Thermal 80"));
        const core::ObjectId first = stations[0].id;
        const core::ObjectId group = *section->groups()->at(2).id;
        section->setStationGroup(first, group, true);
        // Adding the same group twice must leave a single entry, stored as the hex text of its id.
        section->setStationGroup(first, group, true);
        QCOMPARE(stations[0].groupIDs, QStringList{group.toHex()});
        QVERIFY(QRegularExpression("^[0-9a-f]{24}$").match(stations[0].groupIDs[0]).hasMatch());
        section->setStationPrinter(first, QStringLiteral("Kitchen 58"));
        section->setStationGroup(first, group, false);
        QVERIFY(stations[0].groupIDs.isEmpty());
        section->removeStation(stations[1].id);
        QCOMPARE(stations.size(), 1);
        // A station without groups is accepted; the file changes only with the page's Save.
        QVERIFY(save());
        // A null value means there is no file yet. The section's save leaves the stations in
        // memory, and store.save() below writes them.
        QCOMPARE(fx->readSettingsFile(), Json());
        QVERIFY(fx->store.save());
        const Json file = fx->readSettingsFile();
        QCOMPARE(file["kioskGroupPrints"].size(), size_t(1));
        QCOMPARE(file["kioskGroupPrints"][0]["printerName"], Json("Kitchen 58"));
    }

    void codeAttributesNeedTheirGroup()
    {
        // Called without a section: the fetch is a free function that gives an optional, where
        // nullopt means it failed.
        const auto codes = QCoro::waitFor(fetchCodeAttributes());
        QVERIFY(codes);
        QCOMPARE(codes->size(), size_t(1));
        QCOMPARE(*codes->front().id, QStringLiteral("atb|1001"));
        QVERIFY(codes->front().isCode);

        Json attribute = fx->server.sim.shop().data()["attributes"][0];
        // One attribute without its group makes the whole answer fail with nullopt and a line in
        // the log; it isn't skipped to give a shorter list.
        attribute.erase("groupId");
        fx->server.sim.script("GoodGroupAttribute/getAllCodeAtbs", ScriptedReply::json(200, Json::array({attribute})));
        QCOMPARE(QCoro::waitFor(fetchCodeAttributes()), std::nullopt);
        QVERIFY(test::readAppLog().contains("Get All Code Atbs Exception: "));
    }
};

QTEST_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
