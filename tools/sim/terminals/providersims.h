#pragma once
#include "terminalsimulator.h"

#include <QStringList>

namespace brelo::termsim {

// Novin Pardakht: request "nnnn" + n characters; reply "nnnnRS" + length + "RC002" + code + "AM" item,
// which puts the code at characters 14 and 15.
class NovinPardakhtSimulator : public TerminalSimulator {
    Q_OBJECT
public:
    using TerminalSimulator::TerminalSimulator;
    QString providerName() const override { return QStringLiteral("Novin Pardakht"); }
    // The "AM" item of a request, or "" when it has none.
    static QString requestAmount(const QByteArray &request);

protected:
    std::optional<qsizetype> messageLength(const QByteArray &buffer) const override;
    QByteArray replyFor(const QByteArray &request, const QString &code, const ReplyScript &script) override;
};

// Beh Pardakht: 4 length digits, tag-length-value items, CRC-16/ARC of the items low byte first.
class BehPardakhtSimulator : public TerminalSimulator {
    Q_OBJECT
public:
    using TerminalSimulator::TerminalSimulator;
    QString providerName() const override { return QStringLiteral("Beh Pardakht"); }
    // Packet of the given body with its length digits and CRC.
    static QByteArray packet(const QByteArray &body);
    // The BCD amount of a request's B0 item, or "" when the request is malformed (bad CRC too).
    static QString requestAmount(const QByteArray &request);
    QByteArray statusItem = QByteArray::fromHex("a20101"); // A2 = 1 before the code

protected:
    std::optional<qsizetype> messageLength(const QByteArray &buffer) const override;
    QByteArray replyFor(const QByteArray &request, const QString &code, const ReplyScript &script) override;
};

// Iran Kish: STX, "|"-separated text, EOT both ways; the reply echoes amount and terminal number.
class IranKishSimulator : public TerminalSimulator {
    Q_OBJECT
public:
    using TerminalSimulator::TerminalSimulator;
    QString providerName() const override { return QStringLiteral("Iran Kish"); }
    // The request's fields (without STX and EOT).
    static QStringList requestFields(const QByteArray &request);
    QString cardNumber = QStringLiteral("6037991234567890");

protected:
    std::optional<qsizetype> messageLength(const QByteArray &buffer) const override;
    QByteArray replyFor(const QByteArray &request, const QString &code, const ReplyScript &script) override;
};

// Saman Kish: raw ISO 8583-style messages in (their length known only from the bitmap), frames of a
// 2-byte length and a 0x60 header out; interim "15" frames, a final response, then after the
// client's acknowledgement a "17", a close or nothing.
class SamanKishSimulator : public TerminalSimulator {
    Q_OBJECT
public:
    enum AfterAck { SendSeventeen, Close, StaySilent };
    explicit SamanKishSimulator(QByteArray keyHalf, QObject *parent = nullptr)
        : TerminalSimulator(parent), keyHalf_(std::move(keyHalf)) {}
    QString providerName() const override { return QStringLiteral("Saman Kish"); }

    int interimFrames = 0;
    AfterAck afterAck = Close;
    QString terminalNumber = QStringLiteral("1234567");
    bool withHeader = true; // the 0x60 header in front of each frame

    // Messages after the request: the client's acknowledgements.
    QList<QByteArray> acks;
    // Whether each message (request, then acks) carried a valid MAC. One that did not is not
    // answered: the connection is closed, as the terminal does.
    QList<bool> macValid;
    int refusedMessages = 0;

    // Fields of a client message by number (numbers as digits, texts as they are, 64 as hex).
    static std::map<int, QString> decode(const QByteArray &message);
    QByteArray frame(const std::map<int, QString> &fields) const;
    QByteArray macOf(const QByteArray &input) const;

protected:
    std::optional<qsizetype> messageLength(const QByteArray &buffer) const override;
    QByteArray replyFor(const QByteArray &request, const QString &code, const ReplyScript &script) override;
    void onMessage(QTcpSocket *socket, const QByteArray &message, int index) override;

private:
    QByteArray keyHalf_;
};

} // namespace brelo::termsim
