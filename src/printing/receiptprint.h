#pragma once
// Printing a rendered receipt on an ESC/POS printer: the numbered steps of one job (resize to 512
// dots, header, one raster or bands of 512 rows, feed and cut, with the printer's pauses) and the
// one process-wide chain that runs receipt jobs one after another.
#include "core/clock.h"
#include "net/sharedcalls.h"
#include "printing/pixelimage.h"
#include "printing/receiptconnection.h"
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <stdexcept>

namespace brelo::printing {

// The failure of one numbered step; its text is the step text, " failed: " and the cause.
class ReceiptPrintStepError : public std::runtime_error {
public:
    ReceiptPrintStepError(QString code, QString step, QString cause);
    const QString &code() const { return code_; }
    const QString &step() const { return step_; }
    const QString &cause() const { return cause_; }
    QString text() const { return step_ + QStringLiteral(" failed: ") + cause_; }

private:
    QString code_;
    QString step_;
    QString cause_;
};

// "10300": a failure outside any step.
inline const QString receiptOutsideStepCode = QStringLiteral("10300");

// Runs `action`; any failure but a ReceiptPrintStepError is logged "Receipt print [CODE] STEP failed:
// ERROR" and raised again as a ReceiptPrintStepError of this step.
template <typename Action>
auto runReceiptPrintStep(Action &&action, const QString &step, const QString &code) -> decltype(action());
void logReceiptStepFailure(const QString &code, const QString &step, const QString &error);

// Receipt jobs of the whole client, in the order queued: each starts once the one before it has
// finished, however that ended. Made finished.
class ReceiptJobChain {
public:
    ReceiptJobChain();
    // Queues `job` at once; completes with its result (false when it threw).
    QCoro::Task<bool> enqueue(std::function<QCoro::Task<bool>()> job);

private:
    QFuture<void> last_;
};
ReceiptJobChain &printJobChain();

// What a receipt job needs besides the picture: where its connection comes from, the clock its
// pauses run on (tests shrink them), and the chain it queues on.
struct ReceiptPrintSetup {
    ReceiptConnectionFactory openConnection = systemReceiptConnections();
    const core::Clock *clock = &core::Clock::system();
    ReceiptJobChain *chain = &printJobChain();
};

// One job, every step through runReceiptPrintStep. true when all steps ran. On a failure: logged
// "Print Receipt error [CODE]: TEXT", shown (while the screen is there, and waited for) as
// "Printing Error: Error Code: CODE \n TEXT" under "Print", the connection closed, false.
// A printer that cannot be opened, a refused write and a job the printer does not take at close
// are failures of their steps: a receipt is never lost silently.
QCoro::Task<bool> printReceiptImageEscPos(ReceiptPrintSetup setup, std::optional<net::ScreenContext> screen,
                                          PixelImage image, QString printerName);
// The job above, queued on the setup's chain; completes with its result.
QCoro::Task<bool> enqueueReceiptImagePrint(ReceiptPrintSetup setup, std::optional<net::ScreenContext> screen,
                                           PixelImage image, QString printerName);

// ---

template <typename Action>
auto runReceiptPrintStep(Action &&action, const QString &step, const QString &code) -> decltype(action())
{
    try {
        return action();
    } catch (const ReceiptPrintStepError &) {
        throw;
    } catch (const std::exception &e) {
        logReceiptStepFailure(code, step, QString::fromUtf8(e.what()));
        throw ReceiptPrintStepError(code, step, QString::fromUtf8(e.what()));
    } catch (...) {
        logReceiptStepFailure(code, step, QStringLiteral("unknown error"));
        throw ReceiptPrintStepError(code, step, QStringLiteral("unknown error"));
    }
}

} // namespace brelo::printing
