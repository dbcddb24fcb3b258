/*
 * Checks that guarded() hands a waiting coroutine its result while the owner lives and an empty
 * one once the owner has ended, and that launch() logs a failure nobody awaits. The owner tests
 * share one pattern: start a coroutine so that it suspends at its wait, delete the owner or end
 * its lifetime, then let waitFor run the event loop until the coroutine finishes. The small tasks
 * and the awaiter before the test class answer or fail from a timer, so the wait really suspends
 * and the owner can go in between.
 */
#include "core/lifetime.h"
#include "support/testenv.h"

#include <QCoroTimer>
#include <QTimer>
#include <QTest>
#include <chrono>
#include <memory>
#include <stdexcept>

using namespace brelo::core;
using namespace std::chrono_literals;

namespace {

QCoro::Task<int> answerLater(int value)
{
    co_await QCoro::sleepFor(20ms);
    co_return value;
}

QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("terminal went away");
}

QCoro::Task<int> failLaterWithValue()
{
    co_await failLater();
    co_return 1;
}

// A plain awaiter (no task), resumed from the event loop, like a wake-up point's wait.
struct AnswerFromTheLoop {
    int value;
    bool await_ready() const noexcept { return false; }
    // The handle is resumed from a timer callback 10 ms later, so the event loop has to be running
    // for the wait to end; waitFor sees to that.
    void await_suspend(std::coroutine_handle<> h) { QTimer::singleShot(10, [h] { h.resume(); }); }
    int await_resume() const noexcept { return value; }
};

// An owner whose coroutine writes into it after the wait, the way screens do.
struct Owner {
    Lifetime life;
    int shown = 0;
};

QCoro::Task<> showWhenAnswered(Owner *owner, bool *resumedPastGuard)
{
    // An empty optional means the owner is gone, and `owner` is then a dangling pointer. The flag
    // lives in the test instead, so it can be read after the owner was deleted.
    const auto value = co_await guarded(owner->life, answerLater(7));
    if (!value)
        co_return;
    *resumedPastGuard = true;
    owner->shown = *value;
}

} // namespace

class TestLifetime : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void ownerAliveGetsTheValue()
    {
        Owner owner;
        bool resumed = false;
        QCoro::waitFor(showWhenAnswered(&owner, &resumed));
        QVERIFY(resumed);
        QCOMPARE(owner.shown, 7);
    }

    // The coroutine resumes after its owner was deleted: it must stop before touching it (ASan
    // reports the use after free without the guard).
    void ownerGoneDuringTheWait()
    {
        auto owner = std::make_unique<Owner>();
        bool resumed = false;
        // A QCoro task starts at once and runs to its first suspension, so the guard is already in
        // place when the owner is deleted on the next line.
        auto task = showWhenAnswered(owner.get(), &resumed);
        owner.reset();
        QCoro::waitFor(std::move(task));
        QVERIFY(!resumed);
    }

    void endedLifetimeCountsAsGone()
    {
        Owner owner;
        bool resumed = false;
        auto task = showWhenAnswered(&owner, &resumed);
        // The owner stays in memory here, so `shown` can be read afterwards: 0 rather than 7 shows
        // that the write was skipped.
        owner.life.end();
        QCoro::waitFor(std::move(task));
        QVERIFY(!resumed);
        QCOMPARE(owner.shown, 0);
    }

    void qobjectOwnerIsWatched()
    {
        auto *object = new QObject;
        auto run = [](QObject *o) -> QCoro::Task<std::optional<int>> { co_return co_await guarded(o, answerLater(3)); };
        QCOMPARE(QCoro::waitFor(run(object)), std::optional<int>(3));
        auto pending = run(object);
        delete object;
        QCOMPARE(QCoro::waitFor(std::move(pending)), std::optional<int>());
    }

    void voidTaskGivesWhetherTheOwnerLives()
    {
        auto owner = std::make_unique<Owner>();
        // A wait without a value leaves nothing to put in an optional, so the guard gives a bool:
        // true here, false once the owner is reset.
        QVERIFY(QCoro::waitFor(guarded(owner->life, QCoro::sleepFor(5ms))));
        auto pending = guarded(owner->life, QCoro::sleepFor(5ms));
        owner.reset();
        QVERIFY(!QCoro::waitFor(std::move(pending)));
    }

    void exceptionsPassThroughTheGuard()
    {
        // Caught inside a coroutine: QCoro 0.8's waitFor never returns when its task throws.
        Owner owner;
        auto run = [](Owner *o) -> QCoro::Task<QString> {
            try {
                co_await guarded(o->life, failLater());
            } catch (const std::runtime_error &e) {
                co_return QString::fromUtf8(e.what());
            }
            co_return QString();
        };
        QCOMPARE(QCoro::waitFor(run(&owner)), QStringLiteral("terminal went away"));
    }

    // A catch block after the wait touches the owner as the code after it does: once the owner is
    // gone, the exception is dropped with the result.
    void ownerGoneDropsTheException()
    {
        auto run = [](Owner *o, bool voidTask) -> QCoro::Task<QString> {
            try {
                if (voidTask)
                    co_return (co_await guarded(o->life, failLater())) ? QStringLiteral("alive") : QStringLiteral("gone");
                // The task still throws 5 ms in, after the reset. "gone" therefore needs both an
                // empty result and a dropped exception; "thrown" would mean that the catch block
                // ran without its owner.
                co_return (co_await guarded(o->life, failLaterWithValue())) ? QStringLiteral("alive") : QStringLiteral("gone");
            } catch (const std::runtime_error &) {
                co_return QStringLiteral("thrown");
            }
        };
        for (const bool voidTask : {true, false}) {
            auto owner = std::make_unique<Owner>();
            auto pending = run(owner.get(), voidTask);
            owner.reset();
            QCOMPARE(QCoro::waitFor(std::move(pending)), QStringLiteral("gone"));
        }
    }

    void plainAwaiterIsGuarded()
    {
        auto owner = std::make_unique<Owner>();
        QCOMPARE(QCoro::waitFor(guarded(owner->life, AnswerFromTheLoop{4})), std::optional<int>(4));
        // This awaiter is ready at once and has no value, which covers the path with no
        // suspension.
        QVERIFY(QCoro::waitFor(guarded(owner->life, std::suspend_never{})));
        auto pending = guarded(owner->life, AnswerFromTheLoop{5});
        owner.reset();
        QCOMPARE(QCoro::waitFor(std::move(pending)), std::optional<int>());
    }

    void launchedTaskLogsItsException()
    {
        brelo::test::clearAppLog();
        // launch() returns before the 5 ms are over, so the log is polled with the event loop
        // running until the line appears.
        launch(failLater(), QStringLiteral("Kiosk Tap"));
        QTRY_VERIFY(brelo::test::readAppLog().contains(QStringLiteral("Kiosk Tap Exception: terminal went away")));
    }
};

QTEST_GUILESS_MAIN(TestLifetime)
#include "tst_lifetime.moc"
