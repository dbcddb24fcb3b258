/*
 * Checks how a saved column layout is laid over the columns a table was configured with. Each row
 * of order_data() gives the text of a config file, the keys expected back in order and whether a
 * log entry is due; order() writes the file to a fresh folder, loads it and compares. The log
 * lives in the process app folder made by initTestCase(), apart from the folder the store reads.
 */
#include "core/json.h"
#include "support/testenv.h"
#include "widgets/columnconfigstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo::widgets;

class TestColumnConfigStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void order_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("logs");
        QTest::newRow("no file") << QByteArray() << QStringList{"a", "b", "c"} << false;
        QTest::newRow("saved order, new column last")
            << QByteArray(R"({"saleDetail":{"b":{"index":0},"a":{"index":1}}})") << QStringList{"b", "a", "c"} << false;
        QTest::newRow("hidden, visible absent")
            << QByteArray(R"({"saleDetail":{"a":{"index":0,"visible":false},"b":{"index":1},"c":{"index":2,"visible":true}}})")
            << QStringList{"b", "c"} << false;
        // A column without an index counts as 999, so the sort keys are b 5, c 998, a 999.
        QTest::newRow("missing index after indexed")
            << QByteArray(R"({"saleDetail":{"a":{},"b":{"index":5},"c":{"index":998}}})") << QStringList{"b", "c", "a"} << false;
        // The file names c, b, a, yet the tie is settled by the configured order and not by the
        // order in the file.
        QTest::newRow("equal indices keep configured order")
            << QByteArray(R"({"saleDetail":{"c":{"index":1},"b":{"index":1},"a":{"index":1}}})")
            << QStringList{"a", "b", "c"} << false;
        // Both 1.5 and the text "0" fall back to 999, so c with 3 leads and the tied a and b keep
        // their configured order.
        QTest::newRow("index not a whole number counts 999")
            << QByteArray(R"({"saleDetail":{"a":{"index":1.5},"b":{"index":"0"},"c":{"index":3}}})")
            << QStringList{"c", "a", "b"} << false;
        QTest::newRow("other table only") << QByteArray(R"({"paymentTerminalSettings":{"c":{"index":0}}})")
                                          << QStringList{"a", "b", "c"} << false;
        QTest::newRow("table entry not an object") << QByteArray(R"({"saleDetail":[1,2]})")
                                                   << QStringList{"a", "b", "c"} << false;
        // The unusable entry for a is passed over without a log entry and b still gets its index
        // 0; a then stands with the columns the file does not place.
        QTest::newRow("column entry not an object") << QByteArray(R"({"saleDetail":{"a":7,"b":{"index":0}}})")
                                                    << QStringList{"b", "a", "c"} << false;
        QTest::newRow("bad JSON keeps the columns") << QByteArray("{\"saleDetail\": {") << QStringList{"a", "b", "c"} << true;
        QTest::newRow("not an object") << QByteArray("[]") << QStringList{"a", "b", "c"} << true;
    }
    void order()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QFETCH(bool, logs);
        QTemporaryDir dir;
        const brelo::core::AppFolder folder(dir.path());
        if (!file.isEmpty()) {
            // The file object ends with this block, which closes it and flushes the text before
            // the store reads it.
            QFile f(folder.filePath("data_table_configs.json"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        const GridColumns configured{{"a", gridColumn("A", "")}, {"b", gridColumn("B", "")}, {"c", gridColumn("C", "")}};
        brelo::test::clearAppLog();
        const GridColumns got = DataGridColumnConfigStore(folder).loadTableColumnConfig(
            MyDataTableViewConfigName::saleDetail, configured);
        QCOMPARE(got.keys(), expected);
        QCOMPARE(brelo::test::readAppLog().count("Load Table Column Config Exception: "), logs ? 1 : 0);
        // Needs at least one expected key, so a row that hides all columns would not fit this
        // test. For "b" the name must be "B".
        QCOMPARE(got.find(expected.first())->name, expected.first().toUpper()); // definitions travel along
    }

    void unreadableFile()
    {
        QTemporaryDir dir;
        const brelo::core::AppFolder folder(dir.path());
        // A folder where the file should be cannot be read as one.
        QVERIFY(QDir(dir.path()).mkdir("data_table_configs.json"));
        // The failure has to show both in the result and in the error text, which starts out
        // empty.
        QString error;
        QVERIFY(!DataGridColumnConfigStore(folder).readTableConfigs(&error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestColumnConfigStore)
#include "tst_columnconfigstore.moc"
