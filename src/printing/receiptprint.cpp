/*
 * Prints a receipt image as a sequence of coded steps and queues such jobs so that their bytes do
 * not mix at the printer. A queued job waits for the future of the one before it, then prepares
 * the raster, opens the connection, sends header, picture, feed and cut, and closes. A failing
 * step throws an error with its code, which ends the sequence and leads to one common path that
 * logs, shows the message, closes the connection and answers false. The chain's last future is the
 * state the jobs share, and it must be completed after every job or the later ones would wait
 * forever.
 */
#include "printing/receiptprint.h"

#include "core/applog.h"
#include "core/language.h"
#include "printing/escpos.h"

#include <QCoroFuture>
#include <QPromise>
#include <exception>

namespace brelo::printing {

using namespace std::chrono_literals;

// The base class is built first, so its text is joined while step and cause still hold their
// values; the members take them over afterwards.
ReceiptPrintStepError::ReceiptPrintStepError(QString code, QString step, QString cause)
    : std::runtime_error((step + QStringLiteral(" failed: ") + cause).toStdString()), code_(std::move(code)),
      step_(std::move(step)), cause_(std::move(cause))
{
}

void logReceiptStepFailure(const QString &code, const QString &step, const QString &error)
{
    core::writeAppLog(QStringLiteral("Receipt print [") + code + QStringLiteral("] ") + step + QStringLiteral(" failed: ") +
                      error);
}

// Starts with a finished future, so the first job has nothing to wait for.
ReceiptJobChain::ReceiptJobChain() : last_(QtFuture::makeReadyFuture()) {}

namespace {

// Takes its arguments by value because it runs detached: the coroutine keeps its own copies after
// enqueue() has moved on.
QCoro::Task<> runAfter(QFuture<void> previous, std::function<QCoro::Task<bool>()> job,
                       std::shared_ptr<QPromise<bool>> promise)
{
    co_await previous;
    bool result = false;
    try {
        // An exception ends here as a logged false; if it escaped, the promise would stay
        // unfinished and block the queue.
        result = co_await job();
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Print Receipt error [") + receiptOutsideStepCode + QStringLiteral("]: ") +
                          QString::fromUtf8(e.what()));
    } catch (...) {
        core::writeAppLog(QStringLiteral("Print Receipt error [") + receiptOutsideStepCode + QStringLiteral("]: unknown error"));
    }
    // The result is stored before finishing, since finishing wakes both the waiting caller and the
    // next job.
    promise->addResult(result);
    promise->finish();
}

} // namespace

QCoro::Task<bool> ReceiptJobChain::enqueue(std::function<QCoro::Task<bool>()> job)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> result = promise->future();
    promise->start();
    // Puts this job's future at the end and takes the former end to wait on: with A then B queued,
    // B waits for A's future and the next job will wait for B's. The void future keeps only the
    // completion, not the result. There is no lock, so calls must not come from several threads at
    // once.
    QFuture<void> previous = std::exchange(last_, QFuture<void>(result));
    // Started here and left running: the job goes on even when nobody waits for its result.
    runAfter(std::move(previous), std::move(job), promise);
    co_return co_await result;
}

ReceiptJobChain &printJobChain()
{
    static ReceiptJobChain chain;
    return chain;
}

namespace {

bool stillShown(const std::optional<net::ScreenContext> &screen)
{
    // A screen without a stillShown callback counts as shown; one without a presenter cannot show
    // a message.
    return screen && screen->presenter && (!screen->stillShown || screen->stillShown());
}

// Adds the connection's reason in brackets, as in "the printer could not be opened (not a printer
// device)".
QString withReason(const QString &failure, const ReceiptPrinterConnection &connection)
{
    const QString reason = connection.lastError();
    return reason.isEmpty() ? failure : failure + QStringLiteral(" (") + reason + QLatin1Char(')');
}

// A step that talks to the printer: a raised error or an answer of false fails the step.
QCoro::Task<> runConnectionStep(const std::function<QCoro::Task<bool>()> &action, QString failure,
                                ReceiptPrinterConnection &connection, QString step, QString code)
{
    // A null text means success. An exception with an empty message gives an empty but non-null
    // text, so it still fails the step.
    QString cause;
    try {
        if (!co_await action())
            cause = withReason(failure, connection);
    } catch (const std::exception &e) {
        cause = QString::fromUtf8(e.what());
    } catch (...) {
        cause = QStringLiteral("unknown error");
    }
    if (!cause.isNull()) {
        logReceiptStepFailure(code, step, cause);
        throw ReceiptPrintStepError(code, step, cause);
    }
}

QCoro::Task<> send(ReceiptPrinterConnection &connection, QByteArray bytes, QString step, QString code)
{
    // Kept as a local because runConnectionStep takes the action by reference and may suspend
    // while using it.
    const std::function<QCoro::Task<bool>()> write = [&connection, bytes] { return connection.write(bytes); };
    co_await runConnectionStep(write, QStringLiteral("the printer did not take the data"), connection, step, code);
}

// Cleanup after a failure: a refused close or a standard exception is only logged, so it does not
// replace the error already reported. The pointer is null when the job failed before a connection
// was made.
QCoro::Task<> closeLogged(ReceiptPrinterConnection *connection)
{
    if (!connection)
        co_return;
    try {
        if (!co_await connection->close())
            core::writeAppLog(QStringLiteral("Disconnect Receipt Printer Error: ") +
                              withReason(QStringLiteral("the connection did not close"), *connection));
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Disconnect Receipt Printer Error: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace

QCoro::Task<bool> printReceiptImageEscPos(ReceiptPrintSetup setup, std::optional<net::ScreenContext> screen,
                                          PixelImage image, QString printerName)
{
    namespace e = escpos;
    const core::Clock &clock = *setup.clock;
    // Declared outside the try block, as are code and text, so the failure path below can still
    // close the connection.
    std::unique_ptr<ReceiptPrinterConnection> connection;
    QString code;
    QString text;
    try {
        runReceiptPrintStep([] {}, QStringLiteral("load ESC/POS capability profile"), QStringLiteral("10301"));
        // The builder, resized image and header are made before the printer is opened, so a
        // failure in them sends nothing.
        e::CommandBuilder builder = runReceiptPrintStep([] { return e::CommandBuilder(); },
                                                        QStringLiteral("create ESC/POS generator"), QStringLiteral("10302"));
        const PixelImage resized = runReceiptPrintStep(
            [&] { return e::resizeReceiptImage(image); },
            QStringLiteral("resize receipt image (image: %1x%2)").arg(image.width()).arg(image.height()),
            QStringLiteral("10304"));
        const QSize size = runReceiptPrintStep([&] { return QSize(resized.width(), resized.height()); },
                                               QStringLiteral("resolve receipt raster dimensions"), QStringLiteral("10317"));
        QByteArray header = runReceiptPrintStep([&] { return builder.reset(); }, QStringLiteral("generate receipt reset command"),
                                                QStringLiteral("10305"));
        // These follow the reset, which would otherwise undo them.
        header += e::printModeZero + e::characterSizeOne;
        header += runReceiptPrintStep([&] { return builder.alignment(e::Alignment::left); },
                                      QStringLiteral("generate receipt alignment command"), QStringLiteral("10306"));

        connection = setup.openConnection();
        // Thrown outside any step, so it is reported with the code 10300.
        if (!connection)
            throw std::runtime_error("no receipt printer connection");
        ReceiptPrinterConnection &printer = *connection;
        const QString quotedName = QLatin1Char('"') + printerName + QLatin1Char('"');
        const std::function<QCoro::Task<bool>()> open = [&printer, printerName] { return printer.connect(printerName); };
        co_await runConnectionStep(open, QStringLiteral("the printer could not be opened"), printer,
                                   QStringLiteral("connect USB receipt printer ") + quotedName, QStringLiteral("10307"));

        const int w = size.width();
        const int h = size.height();
        // Eight dots fit in a byte, rounded up: 512 dots take 64 bytes and 513 take 65. The 64-bit
        // type keeps the product with the height from overflowing.
        const qint64 rowBytes = (w + 7) / 8;
        // Both limits must hold for a single send. At 512 dots wide and 400 rows, the value
        // compared with directMaxBytes is 64 * 400 + 13 = 25613.
        if (h <= e::directMaxRows && rowBytes * h + 13 <= e::directMaxBytes) {
            const QByteArray body = runReceiptPrintStep(
                [&] { return builder.alignment(e::Alignment::center) + e::imageToEscPosRaster(resized); },
                QStringLiteral("build direct receipt raster"), QStringLiteral("10309"));
            const QByteArray all = header + body;
            co_await send(printer, all, QStringLiteral("send direct receipt (%1 bytes) to ").arg(all.size()) + quotedName,
                          QStringLiteral("10310"));
        } else {
            // Centering is sent once, ahead of the bands, and replaces the left alignment in the
            // header.
            const QByteArray head = header + builder.alignment(e::Alignment::center);
            co_await send(printer, head,
                          QStringLiteral("send chunked receipt header (%1 bytes) to ").arg(head.size()) + quotedName,
                          QStringLiteral("10311"));
            co_await core::sleepFor(clock, 100ms);
            // With bands of 512 rows, a height of 1200 gives bands at 0, 512 and 1024, the last
            // with 176 rows.
            for (int y = 0; y < h; y += e::bandRows) {
                const int rows = std::min(e::bandRows, h - y);
                const QByteArray chunk =
                    runReceiptPrintStep([&] { return e::imageToEscPosRaster(resized, y, rows); },
                                        QStringLiteral("build receipt chunk at y=%1, height=%2").arg(y).arg(rows),
                                        QStringLiteral("10313"));
                // A refused band throws, so the remaining bands, the feed and the cut are not
                // sent.
                co_await send(printer, chunk, QStringLiteral("send receipt chunk at y=%1 (%2 bytes)").arg(y).arg(chunk.size()),
                              QStringLiteral("10314"));
                co_await core::sleepFor(clock, 120ms);
            }
        }
        co_await core::sleepFor(clock, 99ms);
        // The feed must come before the cut so that the last printed rows are moved past the
        // blade.
        co_await send(printer, e::feedThreeLines, QStringLiteral("send receipt feed command"), QStringLiteral("10315"));
        co_await core::sleepFor(clock, 150ms);
        co_await send(printer, e::fullCut, QStringLiteral("send receipt cut command"), QStringLiteral("10316"));
        co_await core::sleepFor(clock, 300ms);

        // For a CUPS queue the job is handed over only now: a refusal here is a lost receipt.
        QString refused;
        // Closed here and not through runConnectionStep, because closing has no step code of its
        // own and is logged with the disconnect wording.
        try {
            if (!co_await printer.close())
                refused = withReason(QStringLiteral("the printer did not take the job"), printer);
        } catch (const std::exception &error) {
            refused = QString::fromUtf8(error.what());
        }
        if (refused.isNull())
            co_return true;
        core::writeAppLog(QStringLiteral("Disconnect Receipt Printer Error: ") + refused);
        // Thrown inside the outer try, so it takes the same path as a failed step: message,
        // another close and false. Closing a device again is harmless, as its descriptor is
        // already cleared.
        throw ReceiptPrintStepError(receiptOutsideStepCode, QStringLiteral("close receipt printer ") + quotedName, refused);
    } catch (const ReceiptPrintStepError &error) {
        code = error.code();
        text = error.text();
    } catch (const std::exception &error) {
        code = receiptOutsideStepCode;
        text = QString::fromUtf8(error.what());
    } catch (...) {
        code = receiptOutsideStepCode;
        text = QStringLiteral("unknown error");
    }

    core::writeAppLog(QStringLiteral("Print Receipt error [") + code + QStringLiteral("]: ") + text);
    // A failure while showing the message is held back until the connection is closed. The message
    // is awaited here, after the handlers, because co_await is not allowed inside a catch block.
    std::exception_ptr messageFailure;
    // Asked only now, since the screen may have gone while the job was waiting or printing.
    if (stillShown(screen)) {
        try {
            co_await screen->presenter->showMessage(core::pick(QStringLiteral("چاپ"), QStringLiteral("Print")),
                                                    core::pick(QStringLiteral("خطای چاپ"), QStringLiteral("Printing Error")) +
                                                        QStringLiteral(": Error Code: ") + code + QStringLiteral(" \n ") + text,
                                                    true, false);
        } catch (...) {
            messageFailure = std::current_exception();
        }
    }
    co_await closeLogged(connection.get());
    if (messageFailure)
        std::rethrow_exception(messageFailure);
    co_return false;
}

// Only queues the work: nothing is prepared or opened until the earlier jobs have finished.
QCoro::Task<bool> enqueueReceiptImagePrint(ReceiptPrintSetup setup, std::optional<net::ScreenContext> screen,
                                           PixelImage image, QString printerName)
{
    ReceiptJobChain &chain = *setup.chain;
    // The job owns copies of its data, because it may start long after this call and goes on even
    // if the caller stops waiting.
    std::function<QCoro::Task<bool>()> job = [setup, screen = std::move(screen), image = std::move(image),
                                              printerName = std::move(printerName)] {
        return printReceiptImageEscPos(setup, screen, image, printerName);
    };
    co_return co_await chain.enqueue(std::move(job));
}

} // namespace brelo::printing
