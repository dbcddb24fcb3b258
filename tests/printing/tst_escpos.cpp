// ESC/POS receipts: the bytes of the raster, the box-average resize and its threshold, the whole
// stream of a job (direct and in bands, with its pauses), the step failures and the job chain.
// The fake printer keeps every write; the virtual printer's own decoder reads the stream back.
#include "core/dialogpresenter.h"
#include "printing/escpos.h"
#include "printing/receiptprint.h"
#include "printingtesting.h"
#include "sim/printer/escposdecoder.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <qcorotask.h>

// Drives the receipt printing code with synthetic images and compares the bytes, pauses, messages
// and log lines it produces. The lower tests call the escpos functions directly on small pictures
// whose result can be worked out by hand. The job tests go through a Job, which joins a fake
// printer, a recording clock, a job chain and a recording presenter, so that one print leaves
// events, times and messages to inspect. Expected images come from the same resize followed by the
// shared threshold helper, and are set against what the decoder reads from the written stream.
// Data-driven tests pair a _data slot with the slot of the same name.
Q_DECLARE_METATYPE(brelo::test::FakePrinterScript)

using namespace brelo;
using namespace brelo::printing;
using test::FakePrinter;
using test::FakePrinterScript;
using test::RecordingClock;

namespace {

// fromHex skips characters that are not hex digits, so spaces in a literal are harmless, and
// literals split in the middle of a byte join before they are parsed.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Pixels given as a picture of letters: B black, W white, r/g/b pure colours, t transparent black.
PixelImage picture(const QStringList &rows)
{
    // The first row sets the width: the list must not be empty, and no row may be shorter than the
    // first, or at(x) reads past its end.
    PixelImage image(int(rows.front().size()), int(rows.size()));
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.row(y);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const char c = rows[y].at(x).toLatin1();
            // Any letter not named here falls through to opaque white, so W needs no case of its
            // own.
            const QColor colour = c == 'B' ? QColor(0, 0, 0) : c == 'r' ? QColor(255, 0, 0) : c == 'g' ? QColor(0, 255, 0)
                                : c == 'b' ? QColor(0, 0, 255) : c == 't' ? QColor(0, 0, 0, 0) : QColor(255, 255, 255);
            // Pixels are four bytes in the order red, green, blue, alpha; the tests below index
            // channels 0 to 3 on that layout.
            p[0] = uchar(colour.red());
            p[1] = uchar(colour.green());
            p[2] = uchar(colour.blue());
            p[3] = uchar(colour.alpha());
        }
    }
    return image;
}

// Every dot is the same, so one byte of the raster or one dot of a resize stands for the whole
// picture. Alpha can be set apart from the value to show whether it affects the threshold.
PixelImage grey(int width, int height, int value, int alpha = 255)
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        uchar *p = image.row(y);
        for (int x = 0; x < width; ++x, p += 4) {
            p[0] = p[1] = p[2] = uchar(value);
            p[3] = uchar(alpha);
        }
    }
    return image;
}

// A receipt-like picture: noise of dark and light, so every bit position and band carries both.
PixelImage noise(int width, int height, quint32 seed)
{
    // A fixed seed gives the same dots in each run, so a failure can be repeated and a second call
    // with the same arguments makes an equal image.
    QRandomGenerator random(seed);
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        uchar *p = image.row(y);
        for (int x = 0; x < width * 4; x += 4) {
            const int v = random.bounded(256);
            p[x] = uchar(v);
            p[x + 1] = uchar(random.bounded(256));
            // The XOR flips four bits of v, so red and blue differ in each dot, and a mix-up of
            // the two channels cannot go unseen in a comparison.
            p[x + 2] = uchar(v ^ 0x5a);
            p[x + 3] = 255;
        }
    }
    return image;
}

// Takes its arguments by value because it is a coroutine: the copies live in its frame until the
// print has finished, whereas references to a caller's temporaries could dangle at the first
// suspension.
QCoro::Task<bool> printNow(ReceiptPrintSetup setup, std::optional<net::ScreenContext> screen, PixelImage image,
                           QString name = QStringLiteral("Receipt"))
{
    co_return co_await printReceiptImageEscPos(setup, screen, image, name);
}

// All that one test needs to print and look at the outcome. The setup and screen it hands out hold
// pointers into this object, so a Job must stay where it is and outlive every task started with
// them; for the same reason it must not be copied.
struct Job {
    FakePrinter printer;
    RecordingClock clock;
    ReceiptJobChain chain;
    core::RecordingPresenter presenter;
    bool shown = true;

    // The printer shares the clock with the print code, so the atMs of its events counts the
    // pauses the job has asked for.
    Job() { printer.clock = &clock; }
    ReceiptPrintSetup setup()
    {
        return ReceiptPrintSetup{printer.factory(), &clock, &chain};
    }
    net::ScreenContext screen()
    {
        // The lambda reads shown when it is called, not when the context is made, so a test can
        // hide the screen at any time.
        return net::ScreenContext{&presenter, [this] { return shown; }};
    }
    // Runs the event loop until the job ends and returns its result unchecked, since some tests
    // expect success and others failure.
    bool print(const PixelImage &image, const QString &name = QStringLiteral("Receipt"))
    {
        return QCoro::waitFor(printNow(setup(), screen(), image, name));
    }
};

} // namespace

class TestEscPos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Comes before any test reads or clears the log. The language is fixed as well, because
        // the failure tests compare whole English messages.
        test::initProcessAppFolder();
        core::setCurrentLanguage(core::Language::English);
    }
    // Qt Test calls this before each test function and each data row, so a log line found by a
    // test was written by that row and not by an earlier one.
    void init() { test::clearAppLog(); }

    // The builder remembers the current alignment and sends 1b61 only on a change; 1c2e follows
    // every time. A second center therefore yields 1c2e alone. After right, reset puts the
    // remembered value back to left, so the last left again needs no 1b61.
    void commandBuilderTracksAlignment()
    {
        escpos::CommandBuilder b;
        QCOMPARE(b.reset(), hex("1b40"));
        QCOMPARE(b.alignment(escpos::Alignment::left), hex("1c2e"));
        QCOMPARE(b.alignment(escpos::Alignment::center), hex("1b61311c2e"));
        QCOMPARE(b.alignment(escpos::Alignment::center), hex("1c2e"));
        QCOMPARE(b.alignment(escpos::Alignment::right), hex("1b61321c2e"));
        QCOMPARE(b.reset(), hex("1b40"));
        QCOMPARE(b.alignment(escpos::Alignment::left), hex("1c2e"));
    }

    // Each raster is an eight-byte header, with bytes per row and then rows, both low byte first,
    // followed by the dots with the leftmost in the highest bit. BWBWBBWW reads 10101100, which is
    // ac. Ten dots take two bytes per row: ten black ones give ffc0, and a single black tenth dot
    // gives 0040.
    void rasterGoldens_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("raster");
        QTest::newRow("8x1") << QStringList{"BWBWBBWW"} << hex("1d7630000100010" "0ac");
        QTest::newRow("10x2 padded with white bits") << QStringList{"BBBBBBBBBB", "WWWWWWWWWB"}
                                                     << hex("1d76300002000200" "ffc0" "0040");
        QTest::newRow("transparent black prints") << QStringList{"tWWWWWWt"} << hex("1d76300001000100" "81");
        QTest::newRow("red and blue dark, green light") << QStringList{"rgbWWWWW"} << hex("1d76300001000100" "a0");
        QTest::newRow("one dot") << QStringList{"B"} << hex("1d76300001000100" "80");
    }
    void rasterGoldens()
    {
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, raster);
        // Both sides are compared as hex text, so a failure prints readable bytes.
        QCOMPARE(escpos::imageToEscPosRaster(picture(rows)).toHex(), raster.toHex());
    }

    // The weights in integers: in doubles (128,128,128) falls just below 128 and would print.
    void thresholdBoundaries_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("black");
        QTest::newRow("128 is white") << 128 << 255 << false;
        QTest::newRow("127 is black") << 127 << 255 << true;
        QTest::newRow("transparent 128 still white") << 128 << 0 << false;
        QTest::newRow("transparent black still black") << 0 << 0 << true;
        QTest::newRow("255 white") << 255 << 255 << false;
    }
    void thresholdBoundaries()
    {
        QFETCH(int, value);
        QFETCH(int, alpha);
        QFETCH(bool, black);
        const QByteArray raster = escpos::imageToEscPosRaster(grey(8, 1, value, alpha));
        // Byte 8 is the first after the header. It holds all eight dots of the grey row, so it is
        // either ff or 00.
        QCOMPARE(uchar(raster.at(8)), black ? uchar(0xff) : uchar(0));
        // The single-dot test must agree with the raster on the same value, or code that uses one
        // would print differently from code that uses the other.
        QCOMPARE(escpos::isBlack(value, value, value), black);
    }

    // The height is scaled by 512 / width and rounded to the nearest row, halves upward: 1600 *
    // 512 / 945 = 866.9 gives 867, 3 * 512 / 1024 = 1.5 gives 2. At 2048x1 the result is 0.25,
    // which rounds to no row at all and is refused like an empty image.
    void resizedHeights_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("resized"); // -1: refused
        QTest::newRow("945x1600") << 945 << 1600 << 867;
        QTest::newRow("945x4000") << 945 << 4000 << 2167;
        QTest::newRow("half rounds up") << 1024 << 3 << 2;
        QTest::newRow("a half row is one") << 1024 << 1 << 1;
        QTest::newRow("a quarter row is none") << 2048 << 1 << -1;
        QTest::newRow("empty") << 0 << 0 << -1;
        QTest::newRow("no height") << 512 << 0 << -1;
    }
    void resizedHeights()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, resized);
        if (resized < 0) {
            // Refusal is an exception, not an empty image; a caller that ignores it would end its
            // job there.
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, escpos::resizeReceiptImage(PixelImage(width, height)));
            return;
        }
        QCOMPARE(escpos::resizedHeight(width, height), resized);
        const PixelImage out = escpos::resizeReceiptImage(grey(width, height, 200));
        QCOMPARE(out.width(), 512);
        QCOMPARE(out.height(), resized);
    }

    // The mean of a black and a white dot is 127.5: truncated to 127 it prints, as the real mean
    // would; 127 next to 129 makes 128, which does not.
    void boxAverageIsTruncatedBeforeTheThreshold()
    {
        // Both images are 1024x2, so each resulting dot averages a block of two by two: 2 * 255 /
        // 4 gives 127 for the first, 2 * (127 + 129) / 4 gives 128 for the second. The two results
        // lie on either side of the threshold.
        PixelImage pairs(1024, 2);
        PixelImage near(1024, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 1024; ++x) {
                uchar *p = pairs.row(y) + x * 4;
                p[0] = p[1] = p[2] = (x % 2) ? 255 : 0;
                p[3] = 255;
                uchar *q = near.row(y) + x * 4;
                q[0] = q[1] = q[2] = (x % 2) ? 129 : 127;
                q[3] = 255;
            }
        }
        const PixelImage a = escpos::resizeReceiptImage(pairs);
        QCOMPARE(a.height(), 1);
        QCOMPARE(int(a.row(0)[0]), 127);
        QCOMPARE(uchar(escpos::imageToEscPosRaster(a).at(8)), uchar(0xff));
        const PixelImage b = escpos::resizeReceiptImage(near);
        QCOMPARE(int(b.row(0)[0]), 128);
        QCOMPARE(uchar(escpos::imageToEscPosRaster(b).at(8)), uchar(0));
    }

    // Covers the three cases of width: equal to 512, below it and above it.
    void resizeBlocks()
    {
        // 512 wide already: kept bit for bit.
        const PixelImage same = noise(512, 7, 3);
        QCOMPARE(escpos::resizeReceiptImage(same).image(), same.image());
        // Narrower: an empty block takes its first column, so each column doubles.
        PixelImage ramp(256, 1);
        for (int x = 0; x < 256; ++x) {
            uchar *p = ramp.row(0) + x * 4;
            p[0] = p[1] = p[2] = uchar(x);
            p[3] = 255;
        }
        const PixelImage wide = escpos::resizeReceiptImage(ramp);
        // The height scales with the width, so a single row of 256 dots becomes two rows, and both
        // must carry the same ramp.
        QCOMPARE(wide.height(), 2);
        for (int x = 0; x < 512; ++x) {
            // Dot x covers source columns x * 256 / 512 up to (x + 1) * 256 / 512. For x = 4 that
            // is 2 up to 2, an empty block, which takes column 2; for x = 5 it is 2 up to 3,
            // column 2 again.
            QCOMPARE(int(wide.row(0)[x * 4]), x / 2);
            QCOMPARE(int(wide.row(1)[x * 4]), x / 2);
        }
        // Wider: every channel is the mean of its block, alpha too.
        PixelImage two(1024, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 1024; ++x) {
                uchar *p = two.row(y) + x * 4;
                // Red changes only between rows and green only between columns, so the two means
                // show separately that the block is averaged down and across. Blue is constant and
                // must come through unchanged.
                p[0] = uchar(y == 0 ? 10 : 30);
                p[1] = uchar(x % 2 ? 100 : 0);
                p[2] = 7;
                p[3] = uchar(x % 2 ? 255 : 0);
            }
        const PixelImage mean = escpos::resizeReceiptImage(two);
        // Dot 100 covers columns 200 and 201 of both rows. Red is (10 + 30) / 2 = 20, green (0 +
        // 100) / 2 = 50, and alpha 510 / 4 = 127 after truncation.
        const uchar *m = mean.row(0) + 100 * 4;
        QCOMPARE(int(m[0]), 20);
        QCOMPARE(int(m[1]), 50);
        QCOMPARE(int(m[2]), 7);
        QCOMPARE(int(m[3]), 127);
    }

    // The resize against the plain reading of the rule: each channel the truncated integer mean of
    // its block, an empty block taking its first column or row. The sizes reach each way the mean
    // is taken: blocks of a power of two, blocks below 256 dots and blocks up to 65660.
    void resizeMatchesTheRuleDotForDot_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("945x1600") << 945 << 1600;
        QTest::newRow("640x1999") << 640 << 1999;
        QTest::newRow("upscale 300x300") << 300 << 300;
        QTest::newRow("4096x64, blocks of 64") << 4096 << 64;
        QTest::newRow("8192x16, blocks of 256") << 8192 << 16;
        QTest::newRow("1536x90, blocks of 9") << 1536 << 90;
        QTest::newRow("2560x20, blocks of 25") << 2560 << 20;
        QTest::newRow("8704x17, blocks of 289") << 8704 << 17;
        QTest::newRow("1023x5") << 1023 << 5;
    }
    void resizeMatchesTheRuleDotForDot()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        // The seed depends on the size, so each data row has its own picture, the same in every
        // run.
        const PixelImage source = noise(width, height, quint32(width * 31 + height));
        const PixelImage resized = escpos::resizeReceiptImage(source);
        // The row ranges below rest on this height, so this test does not prove it; resizedHeights
        // checks it against fixed numbers.
        const int h1 = escpos::resizedHeight(width, height);
        QCOMPARE(resized.height(), h1);
        // Gives the half-open source range of one target dot, never empty. For 945 columns, dot 0
        // takes 0 up to 1 and dot 1 takes 1 up to 3; the next range starts where this one ends.
        // Without the max, an enlarged image would divide by zero in the mean.
        const auto range = [](int i, int source, int target) {
            // The product is formed in 64 bits, so a large index times a large size cannot
            // overflow before the division.
            const int from = int(qint64(i) * source / target);
            const int to = int(qint64(i + 1) * source / target);
            return std::pair(from, std::max(to, from + 1));
        };
        for (int y = 0; y < h1; ++y) {
            const auto [r0, r1] = range(y, height, h1);
            for (int x = 0; x < 512; ++x) {
                const auto [c0, c1] = range(x, width, 512);
                for (int ch = 0; ch < 4; ++ch) {
                    quint64 total = 0;
                    for (int sy = r0; sy < r1; ++sy)
                        for (int sx = c0; sx < c1; ++sx)
                            total += source.row(sy)[sx * 4 + ch];
                    // Integer division drops the fraction, which is the truncation the rule asks
                    // for; rounding here would move dots across the threshold.
                    const int expected = int(total / quint64((r1 - r0) * (c1 - c0)));
                    // A 512x867 result has 1775616 channel values, so they are compared plainly
                    // and a message is built only for the first that differs, with its dot and
                    // channel.
                    if (resized.row(y)[x * 4 + ch] != expected)
                        QFAIL(qPrintable(QStringLiteral("dot %1,%2 channel %3: %4, not %5")
                                             .arg(x).arg(y).arg(ch).arg(resized.row(y)[x * 4 + ch]).arg(expected)));
                }
            }
        }
        // And the raster's bits are the threshold of those dots, whatever the width's remainder.
        QCOMPARE(sim::decodeEscPos(escpos::imageToEscPosRaster(resized)).image, test::thresholded(resized));
        // Widths from 1 to 13 leave different remainders of a byte: 945 % 13 + 1 = 10 leaves six
        // padding bits. The decoded image includes them, so copy cuts it back to the real width
        // before comparing.
        const PixelImage odd = noise(width % 13 + 1, 3, 5);
        QCOMPARE(sim::decodeEscPos(escpos::imageToEscPosRaster(odd)).image.copy(0, 0, odd.width(), 3),
                 test::thresholded(odd));
    }

    // 945 x 1600 becomes 512 x 867 and goes in one write of 55511 bytes, then feed and cut.
    void wholeStreamOfADirectJob()
    {
        Job job;
        const PixelImage image = noise(945, 1600, 1);
        QVERIFY(job.print(image, QStringLiteral("Kitchen")));
        QCOMPARE(job.printer.jobs.size(), size_t(1));
        const auto &events = job.printer.jobs[0]->events;
        // The five events are the connect, three writes and the close, so the writes are events 1
        // to 3.
        QCOMPARE(int(events.size()), 5);
        QCOMPARE(events[0].what, QStringLiteral("connect Kitchen"));
        const auto writes = job.printer.jobs[0]->writes();
        QCOMPARE(int(writes.size()), 3);
        QCOMPARE(writes[0].size(), 55511);
        // The header ends in 4000 for 64 bytes per row and 6303 for 0x0363 = 867 rows. The
        // centering command 1b6131 must stand before the raster to apply to it.
        QCOMPARE(writes[0].left(23).toHex(),
                 hex("1b401b21001d21001c2e" "1b61311c2e" "1d76300040006303").toHex());
        const PixelImage resized = escpos::resizeReceiptImage(image);
        QCOMPARE(writes[0].mid(15), escpos::imageToEscPosRaster(resized));
        QCOMPARE(writes[1], hex("1b6403"));
        QCOMPARE(writes[2], hex("1d5600"));
        QCOMPARE(events[4].what, QStringLiteral("close"));
        // Pauses: 99 before the feed, 150 before the cut, 300 after it; 549 ms in all.
        QCOMPARE(job.clock.waits, (std::vector<int>{99, 150, 300}));
        // Times are running sums of the pauses: 99 at the feed, 99 + 150 = 249 at the cut, 249 +
        // 300 = 549 at the close.
        QCOMPARE(events[2].atMs, 99);
        QCOMPARE(events[3].atMs, 249);
        QCOMPARE(events[4].atMs, 549);

        // The printer's own reading gives back the thresholded resize, dot for dot.
        const sim::DecodedReceipt read = sim::decodeEscPos(job.printer.jobs[0]->written());
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.bandHeights, std::vector<int>{867});
        QCOMPARE(read.bandAlignments, std::vector<char>{'C'});
        QCOMPARE(read.feedLines, 3);
        QVERIFY(read.cutLast);
        QCOMPARE(read.image, test::thresholded(resized));
    }

    // At 512 wide no row is added or lost, so the height picks the path. 2063 rows make 15 + 8 +
    // 64 * 2063 = 132055 bytes and still go in one write; one row more goes in bands of 512 with
    // the rest last, 2064 = 4 * 512 + 16. 4096 rows divide evenly and must not leave an empty band
    // behind.
    void directAndChunkedPaths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QList<int>>("bands"); // one entry: the direct path
        QTest::newRow("2063 rows in one write") << 512 << 2063 << QList<int>{2063};
        QTest::newRow("2064 rows in bands") << 512 << 2064 << QList<int>{512, 512, 512, 512, 16};
        QTest::newRow("945x4000 in bands") << 945 << 4000 << QList<int>{512, 512, 512, 512, 119};
        QTest::newRow("exactly two bands") << 512 << 4096 << QList<int>{512, 512, 512, 512, 512, 512, 512, 512};
    }
    void directAndChunkedPaths()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QList<int>, bands);
        Job job;
        const PixelImage image = noise(width, height, quint32(height));
        QVERIFY(job.print(image));
        const auto writes = job.printer.jobs[0]->writes();
        const bool direct = bands.size() == 1;
        std::vector<int> pauses;
        if (direct) {
            QCOMPARE(int(writes.size()), 3);
            QCOMPARE(writes[0].size(), qsizetype(15 + 8 + 64 * bands[0]));
            QVERIFY(writes[0].size() <= escpos::directMaxBytes);
        } else {
            // The setup commands go alone in the first write, then one write per band, then feed
            // and cut.
            QCOMPARE(int(writes.size()), 1 + int(bands.size()) + 2);
            QCOMPARE(writes[0], hex("1b401b21001d21001c2e1b61311c2e"));
            pauses.push_back(100);
            for (int i = 0; i < bands.size(); ++i) {
                const QByteArray &band = writes[size_t(i) + 1];
                QCOMPARE(band.size(), qsizetype(8 + 64 * bands[i]));
                // Each band is a complete raster with its own header, whose height is that of the
                // band and not of the receipt: 512 is sent as 00 02, 119 as 77 00.
                QCOMPARE(band.left(8).toHex(), (hex("1d76300040 00") + char(bands[i] % 256) + char(bands[i] / 256)).toHex());
                pauses.push_back(120);
            }
        }
        // Feed and cut keep the same pauses on both paths. For 2064 rows the whole list is 100,
        // five times 120, then 99, 150 and 300.
        pauses.insert(pauses.end(), {99, 150, 300});
        QCOMPARE(job.clock.waits, pauses);

        const sim::DecodedReceipt read = sim::decodeEscPos(job.printer.jobs[0]->written());
        QVERIFY2(read.ok, qPrintable(read.error));
        // The bands are joined by the decoder, so equal images here show that no row is lost,
        // doubled or out of order where two bands meet.
        QCOMPARE(QList<int>(read.bandHeights.begin(), read.bandHeights.end()), bands);
        QCOMPARE(read.image, test::thresholded(escpos::resizeReceiptImage(image)));
    }

    // A printer that cannot be opened, a write it refuses and a job it does not take all end the
    // job as a failure of their step, with the message: a receipt is never lost silently.
    void printerFailuresEndTheJob_data()
    {
        QTest::addColumn<int>("height");
        // A column of this type needs the metatype declaration at the top of the file.
        QTest::addColumn<FakePrinterScript>("script");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("writes"); // writes the printer took
        FakePrinterScript closed;
        closed.connects = false;
        QTest::newRow("cannot be opened") << 100 << closed << "10307" << "connect USB receipt printer \"Receipt\" failed: "
                                                                          "the printer could not be opened (fake printer says no)"
                                          << 0;
        FakePrinterScript direct;
        // Writes are counted from 1. A direct job writes raster, feed and cut as 1, 2 and 3; a
        // chunked job writes the header as 1 and band n as n + 1, so refusing write 3 hits the
        // second band, at y=512.
        direct.failWrite = 1;
        QTest::newRow("direct write refused") << 100 << direct << "10310" << "send direct receipt (6423 bytes) to \"Receipt\" failed: "
                                                                            "the printer did not take the data (fake printer says no)"
                                              << 0;
        FakePrinterScript header;
        header.failWrite = 1;
        QTest::newRow("chunked header refused") << 2064 << header << "10311"
                                                << "send chunked receipt header (15 bytes) to \"Receipt\" failed: "
                                                   "the printer did not take the data (fake printer says no)"
                                                << 0;
        FakePrinterScript band;
        band.failWrite = 3;
        QTest::newRow("second band refused") << 2064 << band << "10314"
                                             << "send receipt chunk at y=512 (32776 bytes) failed: "
                                                "the printer did not take the data (fake printer says no)"
                                             << 2;
        FakePrinterScript feed;
        feed.failWrite = 2;
        QTest::newRow("feed refused") << 100 << feed << "10315"
                                      << "send receipt feed command failed: the printer did not take the data (fake printer says no)"
                                      << 1;
        FakePrinterScript cut;
        // Here the write throws instead of returning a refusal; the exception's own text then
        // replaces the usual reason in the message.
        cut.throwOnWrite = 3;
        QTest::newRow("cut raises") << 100 << cut << "10316" << "send receipt cut command failed: the cable came out" << 2;
        FakePrinterScript refusesJob;
        // All three writes have gone through by now, yet the job still counts as failed.
        refusesJob.closeTakes = false;
        QTest::newRow("job not taken at close") << 100 << refusesJob << "10300"
                                                << "close receipt printer \"Receipt\" failed: "
                                                   "the printer did not take the job (fake printer says no)"
                                                << 3;
    }
    void printerFailuresEndTheJob()
    {
        QFETCH(int, height);
        QFETCH(FakePrinterScript, script);
        QFETCH(QString, code);
        QFETCH(QString, step);
        QFETCH(int, writes);
        Job job;
        job.printer.scripts = {script};
        QVERIFY(!job.print(noise(512, height, 9)));
        QCOMPARE(int(job.printer.jobs[0]->writes().size()), writes);
        // Every failure still ends in a close, even when the connect itself did not succeed;
        // otherwise the connection would stay open.
        QCOMPARE(job.printer.jobs[0]->events.back().what, QStringLiteral("close"));
        // One failure gives exactly one message, however deep in the job it arose.
        QCOMPARE(job.presenter.messages.size(), size_t(1));
        const auto &m = job.presenter.messages[0];
        QCOMPARE(m.title, QStringLiteral("Print"));
        QCOMPARE(m.text, QStringLiteral("Printing Error: Error Code: ") + code + QStringLiteral(" \n ") + step);
        QVERIFY(m.errorIcon);
        const QString log = test::readAppLog();
        QVERIFY2(log.contains(QStringLiteral("Print Receipt error [") + code + QStringLiteral("]: ") + step), qPrintable(log));
        // A failure inside a step is also logged by the step itself, so two lines are expected;
        // only the other kind is exempt from the second check.
        if (code != receiptOutsideStepCode)
            QVERIFY(log.contains(QStringLiteral("Receipt print [") + code + QStringLiteral("] ") + step));
    }

    // A screen that is no longer shown and a missing screen both suppress the message, but the job
    // still returns false and, as checked for the first, logs the error.
    void noMessageWithoutTheScreen()
    {
        Job job;
        job.shown = false;
        FakePrinterScript closed;
        closed.connects = false;
        // Two prints follow, and each connection takes a script of its own.
        job.printer.scripts = {closed, closed};
        QVERIFY(!job.print(noise(512, 10, 1)));
        QVERIFY(job.presenter.messages.empty());
        QVERIFY(test::readAppLog().contains(QStringLiteral("Print Receipt error [10307]")));
        QVERIFY(!QCoro::waitFor(printNow(job.setup(), std::nullopt, noise(512, 10, 1))));
    }

    // Two receipts queued back to back: the second connects only once the first has cut, waited
    // 300 ms and closed; a job that fails first does not stop the next one.
    void chainRunsJobsOneAfterAnother()
    {
        Job job;
        const auto setup = job.setup();
        auto first = enqueueReceiptImagePrint(setup, job.screen(), noise(945, 1600, 1), QStringLiteral("A"));
        auto second = enqueueReceiptImagePrint(setup, job.screen(), noise(945, 4000, 2), QStringLiteral("B"));
        // The second task is awaited first on purpose: it can only finish if the chain runs the
        // first job without anyone waiting for it.
        QVERIFY(QCoro::waitFor(std::move(second)));
        QVERIFY(QCoro::waitFor(std::move(first)));
        QCOMPARE(job.printer.jobs.size(), size_t(2));
        const auto &a = job.printer.jobs[0]->events;
        const auto &b = job.printer.jobs[1]->events;
        QCOMPARE(a.front().what, QStringLiteral("connect A"));
        QCOMPARE(b.front().what, QStringLiteral("connect B"));
        // Both jobs read the same clock, so equal times mean that B connects right after A has
        // closed and not during its last pause.
        QCOMPARE(a.back().atMs, 549);
        QCOMPARE(b.front().atMs, 549);
    }

    // The empty image fails at the resize, before a connection is made, so the printer sees one
    // job only and the chain must pass on to the next.
    void failingJobDoesNotStopTheChain()
    {
        Job job;
        const auto setup = job.setup();
        auto broken = enqueueReceiptImagePrint(setup, job.screen(), PixelImage(0, 0), QStringLiteral("A"));
        auto next = enqueueReceiptImagePrint(setup, job.screen(), noise(945, 1600, 4), QStringLiteral("A"));
        QVERIFY(!QCoro::waitFor(std::move(broken)));
        QVERIFY(QCoro::waitFor(std::move(next)));
        QCOMPARE(job.presenter.messages.size(), size_t(1));
        QCOMPARE(job.presenter.messages[0].text,
                 QStringLiteral("Printing Error: Error Code: 10304 \n resize receipt image (image: 0x0) failed: "
                                "the receipt image is empty"));
        // The broken job never reached the printer; the next one printed in full.
        QCOMPARE(job.printer.jobs.size(), size_t(1));
        QCOMPARE(int(job.printer.jobs[0]->writes().size()), 3);
    }

    void resultsArriveForDroppedCallers()
    {
        Job job;
        const auto setup = job.setup();
        // The caller drops the task at once, as the checkout does; the job still prints.
        { auto dropped = enqueueReceiptImagePrint(setup, std::nullopt, noise(512, 20, 5), QStringLiteral("A")); }
        QVERIFY(QCoro::waitFor(enqueueReceiptImagePrint(setup, std::nullopt, noise(512, 20, 6), QStringLiteral("A"))));
        QCOMPARE(job.printer.jobs.size(), size_t(2));
        QCOMPARE(int(job.printer.jobs[0]->writes().size()), 3);
    }

    // The printer's name is never a path unless it is a USB printer device.
    void devicePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("device");
        QTest::newRow("lp0") << "/dev/usb/lp0" << true;
        QTest::newRow("lp12") << "/dev/usb/lp12" << true;
        QTest::newRow("queue name") << "EPSON_TM-T20" << false;
        QTest::newRow("no number") << "/dev/usb/lp" << false;
        QTest::newRow("another device") << "/dev/sda" << false;
        QTest::newRow("a file") << "/etc/passwd" << false;
        QTest::newRow("dot dot") << "/dev/usb/lp0/../../../etc/passwd" << false;
        QTest::newRow("relative") << "dev/usb/lp0" << false;
        // In a regular expression a closing $ also matches before a last newline, so this row
        // fails if the match is not tied to the true end.
        QTest::newRow("trailing newline") << "/dev/usb/lp0\n" << false;
        QTest::newRow("shell text") << "/dev/usb/lp0; rm -rf /" << false;
        // QChar::isDigit accepts this digit, so a check built on it would let the name through.
        QTest::newRow("persian digit") << QString::fromUtf8("/dev/usb/lp۱") << false;
    }
    void devicePaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, device);
        QCOMPARE(isReceiptDevicePath(name), device);
    }

    // A name that is no queue and no device never opens: the file is neither created nor written.
    void systemConnectionRefusesPathsThatAreNoDevice()
    {
        // The process id keeps parallel runs apart, and removing the file first means that one
        // found at the end was made by this test.
        const QString path = QDir::temp().filePath(QStringLiteral("brelo-receipt-%1").arg(QCoreApplication::applicationPid()));
        QFile::remove(path);
        // The socket path does not exist, so no print service of the machine running the test is
        // reached.
        auto connection = makeSystemReceiptConnection(QStringLiteral("/nonexistent/cups.sock"));
        QVERIFY(!QCoro::waitFor(connection->connect(path)));
        QVERIFY(!QCoro::waitFor(connection->write(QByteArray("x"))));
        // Closing a connection that never opened succeeds, and the error text is still there
        // afterwards for the message.
        QVERIFY(QCoro::waitFor(connection->close()));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!connection->lastError().isEmpty());
    }
};

// Creates a QCoreApplication, which gives QCoro::waitFor its event loop without needing a display.
// The .moc include after it is required because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestEscPos)
#include "tst_escpos.moc"
