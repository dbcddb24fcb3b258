#pragma once
// Shared by the drivers that run inside a whole kiosk (a copy of a test binary started with its
// drive flag): what they tell the test on stdout, how they give up, and how they wait on the
// kiosk's own event loop (never a nested one: the kiosk's start-up runs on the same loop).
#include "core/clock.h"
#include "kiosk/ui/goodsgrid.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskpage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <qcorotask.h>

namespace brelo::test {

// One line for the test on stdout; also on stderr, where a run that hangs still shows how far it came.
inline void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    std::fputs(qPrintable(QStringLiteral("kiosk: ") + line + QLatin1Char('\n')), stderr);
}

// "fail: why (on screen: ...)" and the end of the kiosk with 3.
[[noreturn]] inline void giveUp(const QString &why)
{
    QStringList shown;
    for (QWidget *w : QApplication::allWidgets())
        if (w->isVisible() && !w->objectName().isEmpty())
            shown << w->objectName();
    say(QStringLiteral("fail: ") + why + QStringLiteral(" (on screen: ") + shown.join(QLatin1Char(' ')) + QLatin1Char(')'));
    std::_Exit(3);
}

// Waits until `condition` holds, at most `ms`, looking every `everyMs`.
inline QCoro::Task<> waitFor(const char *what, std::function<bool()> condition, int ms = 60000, int everyMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            giveUp(QString::fromLatin1(what));
        co_await core::sleepFor(core::Clock::system(), std::chrono::milliseconds(everyMs));
    }
}

inline kiosk::ui::KioskPage *findPage()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *page = qobject_cast<kiosk::ui::KioskPage *>(w); page && page->isVisible())
            return page;
    return nullptr;
}

// The body shows goods and their tiles stand still.
inline bool goodsStill(kiosk::ui::KioskPage *page)
{
    kiosk::ui::KioskBody *body = page->body();
    return body && !body->showsLoading() && !body->goods().empty() && !body->grid()->introRunning();
}

} // namespace brelo::test
