#pragma once
// Runs a coroutine to its end on a local event loop (bounded in time) for the payment tests.
#include "core/dataprotector.h"
#include "payment/paymentoutcome.h"
#include "sim/terminals/terminalsimulator.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QTcpServer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <optional>
#include <qcorotask.h>

namespace brelo::test {

// Stands in for the platform protector: reversible, bound to its entropy, and plainly not the input.
class FakeProtector : public brelo::core::DataProtector {
public:
    bool fail = false;
    QByteArray protect(const QByteArray &data, const QByteArray &entropy) override
    {
        if (fail)
            throw brelo::core::DataProtectorError("protector unavailable");
        return QByteArrayLiteral("P1") + entropy.toHex() + ':' + mix(data);
    }
    QByteArray unprotect(const QByteArray &data, const QByteArray &entropy) override
    {
        const QByteArray head = QByteArrayLiteral("P1") + entropy.toHex() + ':';
        if (!data.startsWith(head))
            throw brelo::core::DataProtectorError("wrong entropy or user");
        return mix(data.mid(head.size()));
    }

private:
    static QByteArray mix(QByteArray bytes)
    {
        for (char &c : bytes)
            c = char(c ^ 0x5A);
        return bytes;
    }
};

template <typename T>
QCoro::Task<> storeResult(QCoro::Task<T> task, std::optional<T> *result, QEventLoop *loop)
{
    *result = co_await std::move(task);
    loop->quit();
}

// The task's result, or nullopt when it did not finish within `limitMs`.
template <typename T>
std::optional<T> runTask(QCoro::Task<T> task, int limitMs = 20000)
{
    std::optional<T> result;
    QEventLoop loop;
    auto runner = storeResult(std::move(task), &result, &loop);
    if (!result) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return result;
}

// Lets queued events run for a while (a closing socket, a late reply).
inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A loopback port on which nothing listens (taken, then given back).
inline quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Script rows shared by the loopback tables of every provider.
inline brelo::termsim::ReplyScript script(brelo::termsim::ReplyScript::Mode mode)
{
    brelo::termsim::ReplyScript s;
    s.mode = mode;
    return s;
}

// Long enough that a byte-by-byte reply on a loaded machine fits well inside it.
inline constexpr int testReplyTimeoutMs = 1500;

} // namespace brelo::test

Q_DECLARE_METATYPE(brelo::termsim::ReplyScript)
Q_DECLARE_METATYPE(brelo::payment::PaymentOutcome)

namespace brelo::test {

// Rows every provider must pass over real loopback TCP: columns "script" and "outcome".
inline void addStreamRows()
{
    using brelo::payment::PaymentOutcome;
    using brelo::termsim::ReplyScript;
    QTest::addColumn<ReplyScript>("script");
    QTest::addColumn<PaymentOutcome>("outcome");
    QTest::newRow("approve") << script(ReplyScript::Approve) << PaymentOutcome::Approved;
    QTest::newRow("decline") << script(ReplyScript::Decline) << PaymentOutcome::Declined;
    auto s = script(ReplyScript::Approve);
    s.chunkSize = 1;
    s.chunkGapMs = 2;
    QTest::newRow("approval split byte by byte") << s << PaymentOutcome::Approved;
    s = script(ReplyScript::Decline);
    s.chunkSize = 3;
    QTest::newRow("decline split in threes") << s << PaymentOutcome::Declined;
    s = script(ReplyScript::Approve);
    s.trailingBytes = QByteArray("\x30\x30\x30\x30\x02\x04\x00\x07garbage", 15);
    QTest::newRow("approval coalesced with further bytes") << s << PaymentOutcome::Approved;
    s = script(ReplyScript::Approve);
    s.delayMs = testReplyTimeoutMs / 3;
    QTest::newRow("late approval within the time-out") << s << PaymentOutcome::Approved;
    s = script(ReplyScript::Approve);
    s.closeAfterReply = true;
    QTest::newRow("approval then close at once") << s << PaymentOutcome::Approved;
    QTest::newRow("silent terminal") << script(ReplyScript::Silent) << PaymentOutcome::NoVerdict;
    QTest::newRow("closed without reply") << script(ReplyScript::CloseWithoutReply) << PaymentOutcome::NoVerdict;
    s = script(ReplyScript::Approve);
    s.delayMs = testReplyTimeoutMs * 2;
    QTest::newRow("approval after the time-out") << s << PaymentOutcome::NoVerdict;
    for (const int cut : {1, 5, 12}) {
        s = script(ReplyScript::Approve);
        s.truncateTo = cut;
        QTest::addRow("approval cut to %d bytes, then closed", cut) << s << PaymentOutcome::NoVerdict;
    }
}

} // namespace brelo::test
