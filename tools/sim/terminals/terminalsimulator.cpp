#include "terminalsimulator.h"

#include <QTimer>

namespace brelo::termsim {

TerminalSimulator::TerminalSimulator(QObject *parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, &TerminalSimulator::onNewConnection);
}

TerminalSimulator::~TerminalSimulator() = default;

bool TerminalSimulator::listen(quint16 port)
{
    return server_.listen(QHostAddress(QHostAddress::LocalHost), port);
}

void TerminalSimulator::onNewConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        ++connections_;
        auto buffer = std::make_shared<QByteArray>();
        auto count = std::make_shared<int>(0);
        // Bytes that never make a whole message (a field longer than the format allows shifts every
        // length after it): the terminal gives up on them and closes, as a real one does.
        auto stalled = new QTimer(socket);
        stalled->setSingleShot(true);
        connect(stalled, &QTimer::timeout, this, [this, socket, buffer] {
            if (buffer->isEmpty() || socket->state() != QAbstractSocket::ConnectedState)
                return;
            ++incomplete_;
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, count, stalled] {
            buffer->append(socket->readAll());
            while (const auto length = messageLength(*buffer)) {
                const QByteArray message = buffer->left(*length);
                buffer->remove(0, *length);
                if (*count == 0) {
                    requests.append(message);
                    emit requestReceived(message);
                }
                onMessage(socket, message, (*count)++);
            }
            if (buffer->isEmpty())
                stalled->stop();
            else if (incompleteTimeoutMs > 0)
                stalled->start(incompleteTimeoutMs);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++closed_;
            emit connectionClosed();
            socket->deleteLater();
        });
    }
}

void TerminalSimulator::onMessage(QTcpSocket *socket, const QByteArray &message, int index)
{
    if (index == 0)
        answer(socket, message);
}

void TerminalSimulator::answer(QTcpSocket *socket, const QByteArray &request)
{
    switch (script.mode) {
    case ReplyScript::Silent:
        return;
    case ReplyScript::CloseWithoutReply:
        sendLater(socket, {}, script.delayMs, true);
        return;
    case ReplyScript::Raw:
        deliver(socket, script.rawReply, script);
        return;
    case ReplyScript::Approve:
        deliver(socket, replyFor(request, QStringLiteral("00"), script), script);
        return;
    case ReplyScript::Decline:
        deliver(socket, replyFor(request, script.declineCode, script), script);
        return;
    }
}

void TerminalSimulator::deliver(QTcpSocket *socket, const QByteArray &reply, const ReplyScript &s)
{
    QByteArray bytes = reply;
    bool close = s.closeAfterReply;
    if (s.truncateTo >= 0) {
        bytes = bytes.left(s.truncateTo);
        close = true;
    } else {
        bytes += s.trailingBytes;
    }
    bytes.prepend(s.leadingBytes);
    if (s.chunkSize <= 0) {
        sendLater(socket, bytes, s.delayMs, close);
        return;
    }
    int delay = s.delayMs;
    for (qsizetype at = 0; at < bytes.size(); at += s.chunkSize) {
        const bool last = at + s.chunkSize >= bytes.size();
        sendLater(socket, bytes.mid(at, s.chunkSize), delay, last && close);
        delay += s.chunkGapMs;
    }
}

void TerminalSimulator::sendLater(QTcpSocket *socket, const QByteArray &bytes, int delayMs, bool closeAfter)
{
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delayMs, this, [guard, bytes, closeAfter] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        if (!bytes.isEmpty()) {
            guard->write(bytes);
            guard->flush();
        }
        if (closeAfter)
            guard->disconnectFromHost();
    });
}

QByteArray simBcd(const QString &digits)
{
    const QString d = digits.size() % 2 ? QLatin1Char('0') + digits : digits;
    QByteArray out;
    for (qsizetype i = 0; i < d.size(); i += 2)
        out.append(char(((d.at(i).unicode() - '0') << 4) | (d.at(i + 1).unicode() - '0')));
    return out;
}

QString simUnBcd(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

quint16 simCrc16Arc(const QByteArray &bytes)
{
    quint16 crc = 0;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QString simPad(const QString &text, int width, QChar fill)
{
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

} // namespace brelo::termsim
