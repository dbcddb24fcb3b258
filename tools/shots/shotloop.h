#pragma once
// How the picture programs that drive live screens wait: a few turns of the event loop so that
// what was asked has been drawn, and a bounded wait for a condition (a reply from the simulator).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace brelo::shots {

// `rounds` turns of 40 ms each.
inline void settle(int rounds = 8)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Waits (at most `ms`) until the condition holds, running the event loop meanwhile.
template <typename Condition>
bool waitUntil(Condition condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        settle(1);
    return condition();
}

// Saves pictures of one language as `<folder>/<prefix><name>-<lang>.png`.
struct Shots {
    QString folder;
    QString lang;
    QString prefix;
    void save(QWidget *window, const QString &name) const
    {
        settle();
        window->grab().save(folder + QStringLiteral("/%1%2-%3.png").arg(prefix, name, lang));
    }
};

} // namespace brelo::shots
