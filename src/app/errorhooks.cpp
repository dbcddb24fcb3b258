/*
 * Sends errors that nothing else caught to the application log. Qt's messages come in through
 * frameworkMessageHandler, exceptions from event delivery through KioskApplication::notify, and
 * whatever ends in std::terminate through the handler set by installUnhandledErrorHook. The log
 * functions differ in the prefix they write and in whether a stack follows, and the Qt ones drop
 * layout overflow reports first.
 */
#include "app/errorhooks.h"

#include "core/applog.h"

#include <QStringList>
#include <cstdlib>
#include <exception>
#include <execinfo.h>

namespace brelo::app {

QString currentStackText()
{
    void *frames[64];
    // A deeper stack is cut at its outermost callers: with 64 frames read and frame 0 left out,
    // the text has at most 63 lines.
    const int count = backtrace(frames, 64);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = 1; i < count; ++i) // frame 0 is this function
        lines << QString::fromLocal8Bit(symbols[i]);
    // backtrace_symbols returns the array and its strings as one allocation, so this single free
    // releases everything; the loop has already copied the texts.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

void logZoneError(const QString &error, const QString &stack)
{
    core::writeAppLog(QStringLiteral("Zone error: ") + error + QLatin1Char('\n') + stack);
}

bool isLayoutOverflowText(const QString &text)
{
    return text.contains(QLatin1String("Unable to set geometry"));
}

void logFrameworkError(const QString &exception, const QString &stack)
{
    if (isLayoutOverflowText(exception))
        return;
    core::writeAppLog(QStringLiteral("Qt error: ") + exception + QLatin1Char('\n') + stack);
}

void logFrameworkMessage(const QString &message)
{
    if (isLayoutOverflowText(message))
        return;
    core::writeAppLog(QStringLiteral("Qt error: ") + message);
}

bool logUnhandledError(const QString &error, const QString &stack)
{
    core::writeAppLog(QStringLiteral("Unhandled: ") + error + QLatin1Char('\n') + stack);
    return true;
}

namespace {

QtMessageHandler previousHandler = nullptr;
thread_local bool inHandler = false; // a log write that warns must not recurse

void frameworkMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!inHandler && (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)) {
        inHandler = true;
        if (type == QtFatalMsg)
            logUnhandledError(message, currentStackText());
        else
            logFrameworkMessage(message);
        inHandler = false;
    }
    // A message raised by the log write itself skips the block above but still gets here, so it is
    // printed although it is not logged.
    if (previousHandler)
        previousHandler(type, context, message);
}

QString describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QStringLiteral("terminate called without an active exception");
    try {
        // An exception_ptr cannot be looked into, so the exception is thrown again here just to
        // catch it by type and read its text.
        std::rethrow_exception(current);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

// To be called once: a second call would store frameworkMessageHandler as its own previous
// handler, and each message would then recurse without end.
void installFrameworkErrorHook() { previousHandler = qInstallMessageHandler(frameworkMessageHandler); }

void installUnhandledErrorHook()
{
    std::set_terminate([] {
        logUnhandledError(describeCurrentException(), currentStackText());
        std::abort();
    });
}

bool KioskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        // The stack is taken after unwinding, so it shows who delivered the event and not the
        // place of the throw.
        logFrameworkError(QString::fromUtf8(e.what()), currentStackText());
    } catch (...) {
        logFrameworkError(QStringLiteral("unknown exception"), currentStackText());
    }
    return false;
}

} // namespace brelo::app
