#pragma once
// The three ways an uncaught error reaches the application log: the start-up guard ("Zone error"),
// Qt itself (exceptions escaping event handlers and Qt's warnings, "Qt error") and the last resort
// of the process ("Unhandled", std::terminate and fatal Qt messages).
#include <QApplication>
#include <QString>

namespace brelo::app {

// The call stack of the caller as text, one frame a line (empty when it cannot be read).
QString currentStackText();

void logZoneError(const QString &error, const QString &stack);
// Writes nothing for Qt's report of a layout that does not fit its space (see isLayoutOverflowText).
void logFrameworkError(const QString &exception, const QString &stack);
// A warning or critical message of Qt's: one line, "Qt error: " + message, no call stack (the
// offscreen platform alone warns at every start; a stack each time would bury the log).
void logFrameworkMessage(const QString &message);
// Returns true: the error counts as handled.
bool logUnhandledError(const QString &error, const QString &stack);

// Qt's report that a window's layout overflowed the space it was given: noise on small screens.
bool isLayoutOverflowText(const QString &text);

// Qt's message handler: warnings and critical messages go to logFrameworkMessage, a fatal message
// to logUnhandledError with its stack (Qt aborts after it). The messages still reach the previous handler (stderr).
void installFrameworkErrorHook();
// std::terminate: logs the exception in flight, then aborts (C++ cannot resume from here).
void installUnhandledErrorHook();

// QApplication whose event delivery catches what an event handler throws (timers, queued calls and
// network signals all pass through notify), so one bad handler does not end the kiosk.
class KioskApplication : public QApplication {
public:
    KioskApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace brelo::app
