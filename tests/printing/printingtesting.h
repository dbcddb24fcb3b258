#pragma once
// Shared by the printing tests: a clock whose pauses cost nothing and are recorded, an in-process
// receipt printer connection that keeps every write (and can be told to fail), the shipped fonts,
// and zxing-cpp to read bar codes back from pictures.
#include "core/clock.h"
#include "core/language.h"
#include "core/theme.h"
#include "printing/escpos.h"
#include "printing/pixelimage.h"
#include "printing/receiptconnection.h"
#include "support/testenv.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryFile>
#include <QString>
#include <ZXing/ReadBarcode.h>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::test {

// Every wait is recorded and returns at once; now() moves by the waits.
class RecordingClock : public core::Clock {
public:
    QDateTime now() const override { return start_.addMSecs(elapsed_); }
    std::chrono::milliseconds scaled(std::chrono::milliseconds wanted) const override
    {
        waits.push_back(int(wanted.count()));
        elapsed_ += wanted.count();
        return std::chrono::milliseconds(0);
    }
    qint64 elapsedMs() const { return elapsed_; }
    mutable std::vector<int> waits;

private:
    QDateTime start_ = QDateTime(QDate(2024, 3, 20), QTime(14, 5));
    mutable qint64 elapsed_ = 0;
};

// What one job did on its connection, in order.
struct ConnectionLog {
    struct Event {
        QString what; // "connect NAME", "write", "close"
        QByteArray bytes;
        qint64 atMs = 0;
    };
    std::vector<Event> events;
    QByteArray written() const
    {
        QByteArray all;
        for (const auto &e : events)
            all += e.bytes;
        return all;
    }
    std::vector<QByteArray> writes() const
    {
        std::vector<QByteArray> out;
        for (const auto &e : events)
            if (e.what == QLatin1String("write"))
                out.push_back(e.bytes);
        return out;
    }
};

// How the fake printer answers.
struct FakePrinterScript {
    bool connects = true;
    int failWrite = 0;        // the n-th write (1-based) answers false; 0: none
    int throwOnWrite = 0;     // the n-th write raises
    bool closeTakes = true;   // close answers true
};

class FakeReceiptConnection : public printing::ReceiptPrinterConnection {
public:
    FakeReceiptConnection(std::shared_ptr<ConnectionLog> log, FakePrinterScript script, const RecordingClock *clock)
        : log_(std::move(log)), script_(script), clock_(clock)
    {
    }
    QCoro::Task<bool> connect(QString name) override
    {
        record(QStringLiteral("connect ") + name, {});
        open_ = script_.connects;
        co_return script_.connects;
    }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        ++writes_;
        if (writes_ == script_.throwOnWrite)
            throw std::runtime_error("the cable came out");
        if (!open_ || writes_ == script_.failWrite) {
            open_ = false;
            co_return false;
        }
        record(QStringLiteral("write"), bytes);
        co_return true;
    }
    QCoro::Task<bool> close() override
    {
        record(QStringLiteral("close"), {});
        const bool wasOpen = open_;
        open_ = false;
        co_return !wasOpen || script_.closeTakes;
    }
    QString lastError() const override { return QStringLiteral("fake printer says no"); }

private:
    void record(const QString &what, const QByteArray &bytes)
    {
        log_->events.push_back({what, bytes, clock_ ? clock_->elapsedMs() : 0});
    }
    std::shared_ptr<ConnectionLog> log_;
    FakePrinterScript script_;
    const RecordingClock *clock_;
    int writes_ = 0;
    bool open_ = false;
};

// One log per job the factory hands out.
struct FakePrinter {
    std::vector<std::shared_ptr<ConnectionLog>> jobs;
    std::vector<FakePrinterScript> scripts; // by job; missing: the default script
    const RecordingClock *clock = nullptr;
    printing::ReceiptConnectionFactory factory()
    {
        return [this] {
            auto log = std::make_shared<ConnectionLog>();
            const size_t index = jobs.size();
            jobs.push_back(log);
            const FakePrinterScript script = index < scripts.size() ? scripts[index] : FakePrinterScript{};
            return std::make_unique<FakeReceiptConnection>(log, script, clock);
        };
    }
};

inline void loadShippedFonts()
{
    static const bool loaded = core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    if (!loaded)
        qFatal("the shipped fonts are missing: run scripts/setup");
}

// The resize and threshold the printer should end up with, as a black/white Grayscale8 picture.
inline QImage thresholded(const printing::PixelImage &image)
{
    QImage out(image.width(), image.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.row(y);
        uchar *o = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4)
            o[x] = printing::escpos::isBlack(p[0], p[1], p[2]) ? 0 : 255;
    }
    return out;
}

struct ReadCode {
    QString text;
    QString format;
    QPoint centre;
};

// The bar codes zxing-cpp finds in the picture, at most one of each symbology (zxing-cpp 1.4
// asserts when it merges several linear results, so each symbology is read on its own).
inline std::vector<ReadCode> readBarcodes(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    std::vector<ReadCode> out;
    for (const auto format : {ZXing::BarcodeFormat::QRCode, ZXing::BarcodeFormat::Code128, ZXing::BarcodeFormat::EAN13}) {
        ZXing::DecodeHints hints;
        hints.setTryHarder(true);
        hints.setFormats(format);
        const ZXing::Result r = ZXing::ReadBarcode(view, hints);
        if (!r.isValid())
            continue;
        const auto c = ZXing::Center(r.position());
        out.push_back({QString::fromStdString(r.text()), QString::fromStdString(ZXing::ToString(r.format())),
                       QPoint(c.x, c.y)});
    }
    return out;
}

// What a poppler tool says about a PDF: its standard output, or "" when it could not run.
inline QString popplerTool(const QString &tool, QStringList arguments, const QByteArray &pdf)
{
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return {};
    arguments << file.fileName();
    if (tool == QLatin1String("pdftotext"))
        arguments << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/") + tool, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text pdftotext reads from the PDF, as a reader would compare it: Arabic presentation forms
// folded to their letters, bidi marks dropped, Persian digits as ASCII, runs of blanks as one.
inline QString pdfText(const QByteArray &pdf, const QStringList &options = {})
{
    QString text = popplerTool(QStringLiteral("pdftotext"), options, pdf).normalized(QString::NormalizationForm_KC);
    QString out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069))
            continue;
        if (u >= 0x06f0 && u <= 0x06f9)
            c = QChar(u - 0x06f0 + '0');
        out += c;
    }
    return out.simplified();
}

struct PdfFont {
    QString name;
    bool embedded = false;
};
// The fonts pdffonts lists.
inline std::vector<PdfFont> pdfFonts(const QByteArray &pdf)
{
    std::vector<PdfFont> fonts;
    const QStringList lines = popplerTool(QStringLiteral("pdffonts"), {}, pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header line, a rule, then: name type encoding emb sub uni object ID (the type may hold blanks).
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines[i].simplified().split(QLatin1Char(' '));
        if (cells.size() < 7)
            continue;
        fonts.push_back({cells.front(), cells[cells.size() - 5] == QLatin1String("yes")});
    }
    return fonts;
}

} // namespace brelo::test
