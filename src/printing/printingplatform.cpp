/*
 * Answers which printers are installed, sends finished PDFs to the CUPS scheduler, and counts or
 * draws PDF pages through Poppler. Both scheduler calls follow one path: a worker thread opens its
 * own connection and does the blocking work, then the awaiting coroutine stores the error text and
 * answers. That text is the state the calls share, kept under a mutex. The Poppler functions keep
 * nothing and load the document afresh on each call.
 */
#include "printing/printingplatform.h"

#include "printing/cupsjob.h"
#include "printing/pagerender.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <cups/cups.h>
#include <mutex>
#include <poppler/qt6/poppler-qt6.h>

namespace brelo::printing {

namespace {

// The sheet as a PWG media name ("iso_a4_210x297mm", "custom_80x200mm_80x200mm"), portrait: the
// scheduler turns landscape pages onto it.
QByteArray mediaFor(QSizeF points)
{
    // PWG sizes are in hundredths of a millimetre: 595.276 × 841.89 points become 21000 × 29700,
    // which is A4. A size that rounds to 0 or less gives an empty name, and the job then goes out
    // without a media option.
    const auto hundredths = [](double pt) { return int(std::lround(pt * 2540.0 / 72.0)); };
    const int a = hundredths(points.width());
    const int b = hundredths(points.height());
    if (a <= 0 || b <= 0)
        return {};
    const pwg_media_t *media = pwgMediaForSize(std::min(a, b), std::max(a, b));
    return media && media->pwg ? QByteArray(media->pwg) : QByteArray();
}

class CupsPrinting : public PrintingPlatform {
public:
    explicit CupsPrinting(QString server) : server_(std::move(server)) {}

    QCoro::Task<std::vector<SystemPrinter>> installedPrinters() override
    {
        struct Answer {
            std::vector<CupsQueue> queues;
            QString error;
        };
        // The worker gets copies and builds its connection itself, so it touches no member of this
        // object while the coroutine is suspended.
        auto ask = [server = server_] {
            Answer answer;
            CupsJob connection(server);
            if (!connection.listQueues(answer.queues))
                answer.error = connection.error();
            return answer;
        };
        QFuture<Answer> done = QtConcurrent::run(std::move(ask));
        const Answer answer = co_await done;
        // Set after success as well, so an empty text clears the failure of an earlier call.
        setError(answer.error);
        std::vector<SystemPrinter> printers;
        for (const CupsQueue &q : answer.queues)
            printers.push_back({q.name, q.name, q.isDefault, q.accepting});
        co_return printers;
    }

    QCoro::Task<bool> directPrintPdf(SystemPrinter printer, QByteArray pdf, std::optional<PageFormat> format,
                                     bool usePrinterSettings, QString jobName) override
    {
        CupsJob::Options options;
        if (!usePrinterSettings) {
            if (format) {
                const QByteArray media = mediaFor(format->size);
                if (!media.isEmpty())
                    options.push_back({"media", media});
            }
            // The pages carry their own size and margins: the printer is not to shrink them.
            options.push_back({"print-scaling", "none"});
        }
        const QString title = jobName.isEmpty() ? QString::fromLatin1(defaultPrintJobName()) : jobName;
        struct Answer {
            bool taken = false;
            QString error;
        };
        // The PDF is moved into the worker, which owns the bytes until the job is finished.
        auto print = [server = server_, queue = printer.address, title, pdf = std::move(pdf), options] {
            Answer answer;
            CupsJob job(server);
            // The chain stops at the first step that fails, and the error is read from that same
            // job before it is destroyed.
            answer.taken = job.start(queue, title, CUPS_FORMAT_PDF, options) && job.write(pdf) && job.finish();
            if (!answer.taken)
                answer.error = job.error();
            return answer;
        };
        QFuture<Answer> done = QtConcurrent::run(std::move(print));
        const Answer answer = co_await done;
        setError(answer.error);
        co_return answer.taken;
    }

    QString lastError() const override
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    void setError(const QString &error)
    {
        const std::lock_guard lock(mutex_);
        error_ = error;
    }

    QString server_;
    mutable std::mutex mutex_;
    QString error_;
};

} // namespace

std::shared_ptr<PrintingPlatform> makeCupsPrinting(const QString &cupsServer)
{
    return std::make_shared<CupsPrinting>(cupsServer);
}

int pdfPageCount(const QByteArray &pdf)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // Data that cannot be loaded and documents still locked by a password both count as 0 pages.
    return document && !document->isLocked() ? document->numPages() : 0;
}

QImage rasterisePdfPage(const QByteArray &pdf, int page, double dpi)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // Pages count from 0, and the negated comparison also turns away a dpi that is not a number.
    if (!document || document->isLocked() || page < 0 || page >= document->numPages() || !(dpi > 0))
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const std::unique_ptr<Poppler::Page> p = document->page(page);
    if (!p)
        return {};
    // A page of the size it will print, within the same bound as every rendered page.
    const QSizeF points = p->pageSizeF();
    // A4 at 300 dpi is about 2480 × 3508, or 8.7 million pixels. The product is taken in double,
    // so a huge page cannot overflow before it is compared.
    if (points.width() * dpi / 72 * points.height() * dpi / 72 > double(maxPagePixels))
        return {};
    return p->renderToImage(dpi, dpi);
}

} // namespace brelo::printing
