// The whole client sells: as main starts it, signed in to brelo-sim, a customer taps three goods,
// opens the sales invoice and pays, once on each of the four simulated card terminals; each sale is
// saved once on brelo-sim and its receipt goes through a CUPS scheduler of the test's own to the
// virtual receipt printer, where it decodes to a picture whose QR code names a saved sale, whose
// lines are the three goods tapped. The timings on these peers are printed ("timing ..."); the
// benchmark bench_wholesale reports the same figures from a Release build.
#include "app/wholesale.h"
#include "printing/printingtesting.h"
#include "support/testenv.h"

#include <QtTest>
#include <cstdio>

using namespace brelo;
using test::wholesale::WholeSaleShop;

class TestWholeSale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }

    void threeGoodsPaidOnEachTerminalAndPrinted()
    {
        WholeSaleShop s;
        if (const QString why = s.start(QCoreApplication::applicationFilePath()); !why.isEmpty())
            QSKIP(qPrintable(why));
        const bool sold = s.sell(200000, 4);
        for (double ms : s.payToTerminalMs())
            std::printf("timing: pay -> amount at the terminal: %.2f ms\n", ms);
        for (double ms : s.approvalToReceiptMs())
            std::printf("timing: approval -> first receipt byte: %.2f ms\n", ms);
        for (double ms : s.footerMs())
            std::printf("timing: tap -> line in the footer: %.2f ms\n", ms);
        std::fflush(stdout);
        QVERIFY2(sold && s.exitCode == 0, qPrintable(s.said.join('\n') + '\n' + s.home.log()));

        const QStringList tapped = s.saidAfter(QStringLiteral("tapped "));
        QCOMPARE(s.saidAfter(QStringLiteral("sold ")).size(), 4);
        // One amount at each terminal, one saved sale each, with the three goods tapped.
        for (const auto &[kind, sim] : s.terminals)
            QCOMPARE(sim->requests.size(), qsizetype(1));
        const QList<core::Json> &sales = s.shop.sim.shop().savedSales();
        QCOMPARE(sales.size(), qsizetype(4));
        QCOMPARE(s.shop.sim.shop().refusedRepeatSaves(), 0);
        QSet<QString> docs;
        for (int i = 0; i < sales.size(); ++i) {
            QStringList goods;
            for (const auto &line : sales[i]["detail"])
                goods << QString::fromStdString(line.value("goodID", std::string()));
            QCOMPARE(goods, tapped.mid(i * 3, 3));
            docs.insert(QString::number(sales[i]["header"]["docNumber"].get<qint64>()));
        }
        // Each receipt decodes; its QR code is the document number of a saved sale.
        QSet<QString> printedDocs;
        for (const auto &job : s.printer.jobs()) {
            QVERIFY2(job.receipt.ok, qPrintable(job.receipt.error));
            for (const auto &code : test::readBarcodes(job.receipt.image))
                if (code.format == QLatin1String("QRCode")) // the design writes "$<document number>$"
                    printedDocs.insert(QString(code.text).remove(QLatin1Char('$')));
        }
        QCOMPARE(printedDocs, docs);
        QCOMPARE(s.payToTerminalMs().size(), 4);
        QVERIFY2(!s.home.log().contains("Exception"), qPrintable(s.home.log()));
    }
};

int main(int argc, char **argv)
{
    if (const int kiosk = test::wholesale::runKioskIfAsked(argc, argv); kiosk >= 0)
        return kiosk;
    QApplication application(argc, argv);
    TestWholeSale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wholesale.moc"
