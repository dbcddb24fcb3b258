#pragma once
// The readers that turn a terminal's byte stream into its reply, one per protocol. Each protocol's
// pay() runs its reader inside a TerminalExchange; tests and fuzz targets feed them bytes directly.
#include "core/clock.h"
#include "payment/samankish.h"
#include "payment/terminalexchange.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brelo::payment {

// Novin Pardakht: 4 length digits and that many characters, read as one reply text.
class NovinPardakhtReader : public ReplyReader {
public:
    QByteArray buffer;
    QString reply;

    ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send) override;
    ReadStep peerClosed() override;
    ReadStep timedOut() override;
};

// Beh Pardakht: one packet whose 4 length digits count the whole packet.
class BehPardakhtReader : public ReplyReader {
public:
    QByteArray buffer;
    QByteArray packet;

    ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send) override;
    ReadStep peerClosed() override;
    ReadStep timedOut() override;

private:
    ReadStep examine();
};

// Iran Kish: the UTF-8 text between STX and EOT.
class IranKishReader : public ReplyReader {
public:
    bool started = false;
    QByteArray message;
    QString reply;

    ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send) override;
    ReadStep peerClosed() override;
    ReadStep timedOut() override;
};

// Saman Kish: frames of a 2-byte length; every final response is acknowledged on the connection
// and a "17" ends the dialogue with the last final response.
class SamanKishReader : public ReplyReader {
public:
    SamanKishReader(const QByteArray &keyHalf, const core::Clock &clock) : keyHalf_(keyHalf), clock_(clock) {}

    QByteArray buffer;
    std::optional<SamanKishFields> finalResponse;
    SamanKishFields result;
    int acks = 0;

    ReadStep received(const QByteArray &chunk, const std::function<void(const QByteArray &)> &send) override;
    ReadStep peerClosed() override;
    ReadStep timedOut() override;

private:
    // Once a final response has come, the exchange ends with it however the wait for a "17" ends.
    ReadStep finalOr(QString error);

    QByteArray keyHalf_;
    const core::Clock &clock_;
};

} // namespace brelo::payment
