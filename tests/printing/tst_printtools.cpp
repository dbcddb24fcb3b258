// The command-line tools: brelo-print-render turns a design and its values into the page and the
// exact ESC/POS bytes; brelo-printer-sim decodes those bytes back into the picture the printer prints.
#include "printing/escpos.h"
#include "printing/pagerender.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo;

namespace {

// Result of one finished child process. The default code of -1 stands for a run that gave no
// usable exit code, so a crash or timeout can't pass for a success or for an expected 1 or 2.
struct Run {
    int code = -1;
    QString out;
};

// Starts the program and blocks until it ends, for at most 60 seconds. Standard output and error
// come back as one text, so a test can look for a message without knowing which channel carried
// it.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    // False on a timeout and also when the program could not be started. After the kill, the
    // second wait lets the process end before the QProcess is destroyed. The empty Run returned
    // then has code -1 and no text.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // exitCode() only means something after a normal exit, so a crash is mapped to -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Absolute path into the source tree, so the samples are found whatever the working directory is.
const QString samples = QStringLiteral(BRELO_SOURCE_DIR "/tools/printrender/samples");

} // namespace

// Each test launches the built executables, whose paths are compiled in through macros, and judges
// them by exit code, output text and the files they write. Tests that need files make their own
// temporary folder, which is deleted when the test function returns, so no test depends on
// another's output.
class TestPrintTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initProcessAppFolder(); }

    void renderToolSaysHowToUseIt()
    {
        const Run help = run(QStringLiteral(BRELO_PRINT_RENDER), {QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        for (const char *option : {"--design", "--values", "--png", "--escpos", "--pdf", "--rows", "--goods"})
            QVERIFY2(help.out.contains(QLatin1String(option)), qPrintable(help.out));
        // With no arguments the tool exits with 2, the same code rendersPdfPages expects when
        // labels get no goods.
        QCOMPARE(run(QStringLiteral(BRELO_PRINT_RENDER), {}).code, 2);
    }

    // The PNG is the page; the ESC/POS bytes are that page as the printer gets it, dot for dot.
    void rendersTheSampleReceipt()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("receipt.png"));
        const QString bin = dir.filePath(QStringLiteral("receipt.bin"));
        const Run render = run(QStringLiteral(BRELO_PRINT_RENDER),
                               {QStringLiteral("--design"), samples + QStringLiteral("/receipt-fa.json"), QStringLiteral("--values"),
                                samples + QStringLiteral("/receipt-values.json"), QStringLiteral("--png"), png,
                                QStringLiteral("--escpos"), bin});
        // The tool's own output is the failure message. A failed check also leaves the function,
        // so the steps below only run once the files were written.
        QVERIFY2(render.code == 0, qPrintable(render.out));
        QVERIFY(render.out.contains(QStringLiteral("640 x 960 pixels")));

        QFile pngFile(png);
        QVERIFY(pngFile.open(QIODevice::ReadOnly));
        const printing::PixelImage page = printing::decodePng(pngFile.readAll());
        QCOMPARE(QSize(page.width(), page.height()), QSize(640, 960));

        const QString picture = dir.filePath(QStringLiteral("printed.png"));
        const QString summary = dir.filePath(QStringLiteral("printed.json"));
        const Run decode = run(QStringLiteral(BRELO_PRINTER_SIM), {QStringLiteral("--decode"), bin, QStringLiteral("--png"),
                                                                   picture, QStringLiteral("--json"), summary});
        QVERIFY2(decode.code == 0, qPrintable(decode.out));
        QFile json(summary);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const core::Json read = test::fixtureJson(json.readAll());
        QVERIFY(read["ok"] == true);
        QVERIFY(read["cutLast"] == true);
        // The 640 pixel wide page is scaled to 512 dots, a factor of 0.8, so its 960 rows become
        // 768.
        QCOMPARE(read["heightDots"].get<int>(), 768);
        QImage printed(picture);
        // The expected picture is built here from the PNG: resized to printer dots, then
        // thresholded to black and white. The decoded picture is converted to 8-bit grey first,
        // because images of different formats don't compare as equal.
        QCOMPARE(printed.convertToFormat(QImage::Format_Grayscale8),
                 test::thresholded(printing::escpos::resizeReceiptImage(page)));
        // Both codes survive to the paper.
        QStringList texts;
        for (const auto &c : test::readBarcodes(printed))
            texts << c.text;
        // Sorting makes the check independent of the order in which the codes are found; "$" sorts
        // before "3".
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("$10428$"), QStringLiteral("3051")}));
    }

    // The PDF the A4 route prints: the sample invoice's 30 rows on two pages, its fonts embedded; and
    // the labels' PDF with a page per row of labels.
    void rendersPdfPages()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
        const Run invoice = run(QStringLiteral(BRELO_PRINT_RENDER),
                                {QStringLiteral("--design"), samples + QStringLiteral("/invoice-a4-fa.json"), QStringLiteral("--values"),
                                 samples + QStringLiteral("/receipt-values.json"), QStringLiteral("--rows"),
                                 samples + QStringLiteral("/invoice-rows.json"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(invoice.code == 0, qPrintable(invoice.out));
        QVERIFY2(invoice.out.contains(QStringLiteral("PDF of 2 pages")), qPrintable(invoice.out));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(test::pdfText(bytes).contains(QStringLiteral("فاکتور فروش")));
        for (const auto &font : test::pdfFonts(bytes))
            QVERIFY(font.embedded);

        const QString labels = dir.filePath(QStringLiteral("labels.pdf"));
        const Run label = run(QStringLiteral(BRELO_PRINT_RENDER),
                              {QStringLiteral("--design"), samples + QStringLiteral("/labels-fa.json"), QStringLiteral("--values"),
                               samples + QStringLiteral("/receipt-values.json"), QStringLiteral("--goods"),
                               samples + QStringLiteral("/goods.json"), QStringLiteral("--pdf"), labels});
        QVERIFY2(label.code == 0, qPrintable(label.out));
        QVERIFY2(label.out.contains(QStringLiteral("PDF of 2 pages")), qPrintable(label.out));
        // Labels print goods items: without them there is nothing to print.
        const Run none = run(QStringLiteral(BRELO_PRINT_RENDER),
                             {QStringLiteral("--design"), samples + QStringLiteral("/labels-fa.json"), QStringLiteral("--values"),
                              samples + QStringLiteral("/receipt-values.json"), QStringLiteral("--pdf"), labels});
        // The labels PDF from the run before is still at this path, so the refusal is checked by
        // exit code and message, not by a missing file.
        QCOMPARE(none.code, 2);
        QVERIFY(none.out.contains(QStringLiteral("give them with --goods")));
    }

    // Qt Test runs renderToolRefusesBadInput once per row here. Column names and types must match
    // its QFETCH lines. Each row breaks one input, and "says" is a part of the message expected
    // for it.
    void renderToolRefusesBadInput_data()
    {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("says");
        QTest::newRow("design not JSON") << "{" << "{}" << "is not JSON";
        QTest::newRow("design faulty") << R"({"data":{"printType":"ReceiptWithCustomer"}})" << "{}"
                                       << "the design cannot be read: printType must name a print type";
        // The design here has a print type and a paper size, so the values file is what gets
        // refused.
        QTest::newRow("values not a map") << R"({"printType":"a4Sale","paperW":10,"paperH":10})" << "[1]"
                                          << "the values file must hold a JSON object";
        // Same print type as the row above, but without paperW and paperH.
        QTest::newRow("no paper") << R"({"printType":"a4Sale"})" << "{}" << "Error Code: 100";
    }
    void renderToolRefusesBadInput()
    {
        QFETCH(QString, design);
        QFETCH(QString, values);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // Writes the text as UTF-8 and returns the full path, so it can stand right in the
        // argument list. The file is closed when the lambda returns, before the tool starts
        // reading it.
        const auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
            return f.fileName();
        };
        const Run r = run(QStringLiteral(BRELO_PRINT_RENDER),
                          {QStringLiteral("--design"), write(QStringLiteral("d.json"), design), QStringLiteral("--values"),
                           write(QStringLiteral("v.json"), values), QStringLiteral("--png"), dir.filePath(QStringLiteral("x.png"))});
        // A crash or timeout gives -1 and would pass this line, but a timeout leaves the text
        // empty and so fails the message check below.
        QVERIFY(r.code != 0);
        QVERIFY2(r.out.contains(says), qPrintable(r.out));
        // A refused run must not leave a picture behind.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.png"))));
    }

    void printerSimRefusesWhatIsNoReceipt()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("junk.bin")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex("1b401b61311d7630000100020080")); // a raster one row short
        // Closing flushes the buffered bytes to disk before the other process opens the file.
        f.close();
        const Run r = run(QStringLiteral(BRELO_PRINTER_SIM), {QStringLiteral("--decode"), f.fileName()});
        QCOMPARE(r.code, 1);
        // The raster command starts at offset 5, after the two bytes 1b40 and the three bytes
        // 1b6131. Its header announces two rows of one byte, but only 80 follows. The error is
        // reported where the command begins, not where the data runs out.
        QVERIFY2(r.out.contains(QStringLiteral("\"errorOffset\": 5")), qPrintable(r.out));
    }
};

// Runs with a QCoreApplication, so no display is needed: pages are drawn in the child processes,
// and this one only handles files and images.
QTEST_GUILESS_MAIN(TestPrintTools)
#include "tst_printtools.moc"
