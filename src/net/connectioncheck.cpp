#include "net/connectioncheck.h"

#include "core/json.h"
#include "net/strictutf8.h"
#include "core/applog.h"
#include "core/connectionglobals.h"
#include "net/beacon.h"
#include "net/firstresult.h"
#include "net/ipv4.h"
#include "net/wirerules.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

namespace brelo::net {

namespace {

constexpr qsizetype maxHeadBytes = 16 * 1024;
// The check's reply is a few bytes; a host that streams more is not our server.
constexpr qsizetype maxBodyBytes = 256 * 1024;

using Kind = ServiceProbeOutcome::Kind;

struct ResponseHead {
    int status = 0;
    std::optional<qint64> contentLength;
    bool chunked = false;
};

std::optional<ResponseHead> parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
        return std::nullopt;
    bool ok = false;
    ResponseHead r;
    r.status = statusLine[1].toInt(&ok);
    if (!ok || statusLine[1].size() != 3)
        return std::nullopt;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qint64 n = value.toLongLong(&ok);
            if (!ok || n < 0)
                return std::nullopt;
            r.contentLength = n;
        } else if (name == "transfer-encoding") {
            r.chunked = value.toLower().contains("chunked");
        }
    }
    return r;
}

// Decodes a complete chunked body; nullopt while more bytes are needed, an empty optional
// value with *bad set when the framing is broken.
std::optional<QByteArray> dechunk(const QByteArray &raw, bool *bad)
{
    QByteArray out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype eol = raw.indexOf("\r\n", pos);
        if (eol < 0)
            return std::nullopt;
        QByteArray sizeText = raw.mid(pos, eol - pos);
        if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > maxBodyBytes) {
            *bad = true;
            return std::nullopt;
        }
        pos = eol + 2;
        if (size == 0)
            return out; // trailers, if any, do not matter here
        if (raw.size() < pos + size + 2)
            return std::nullopt;
        out += raw.mid(pos, size);
        pos += size + 2;
    }
}

} // namespace

bool isServiceReply(const QByteArray &body)
{
    const auto text = strictUtf8(body);
    if (!text)
        return false;
    if (const auto value = core::parseJson(body)) {
        if (value->is_object()) {
            const auto it = value->find("service");
            return it != value->end() && it->is_string() && it->get_ref<const std::string &>() == "brelo-api";
        }
        return value->is_string() && value->get_ref<const std::string &>() == "OK";
    }
    return text->trimmed() == QLatin1String("OK");
}

QCoro::Task<ServiceProbeOutcome> probeServiceEndpoint(QString host, int port, QString dbName,
                                                      std::chrono::milliseconds timeout)
{
    ServiceProbeOutcome outcome;
    const QByteArray dbNameBytes = dbName.toUtf8();
    if (host.isEmpty() || !isPortNumber(port) || holdsLineBreakOrNul(dbNameBytes))
        co_return outcome;
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    url.setPath(QStringLiteral("/Support/checkClientConnection"));
    if (!url.isValid() || url.host().isEmpty())
        co_return outcome;

    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    Beacon beacon;
    QObject::connect(&socket, &QTcpSocket::connected, &beacon, &Beacon::fire);
    QObject::connect(&socket, &QTcpSocket::readyRead, &beacon, &Beacon::fire);
    QObject::connect(&socket, &QTcpSocket::disconnected, &beacon, &Beacon::fire);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &beacon, &Beacon::fire);

    // Always a forced close, whatever way the check ends.
    struct Closer {
        QTcpSocket &s;
        ~Closer() { s.abort(); }
    } closer{socket};

    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return std::max<qint64>(0, timeout.count() - clock.elapsed()); };

    socket.connectToHost(host, quint16(port));
    while (socket.state() != QAbstractSocket::ConnectedState) {
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            outcome.kind = socket.error() == QAbstractSocket::SocketTimeoutError ? Kind::timedOut : Kind::failed;
            co_return outcome;
        }
        if (!co_await beacon.wait(std::chrono::milliseconds(left())) && left() == 0) {
            outcome.kind = Kind::timedOut;
            co_return outcome;
        }
    }

    const QByteArray authority = url.authority(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "GET /Support/checkClientConnection HTTP/1.1\r\nHost: " + authority
        + "\r\ndbName: " + dbNameBytes + "\r\nConnection: close\r\n\r\n";
    socket.write(request);

    // Reads until `done` holds, the peer closes, or the phase's time runs out.
    QByteArray buffer;
    bool peerClosed = false;
    auto readPhase = [&](auto done) -> QCoro::Task<bool> {
        clock.restart();
        for (;;) {
            buffer += socket.readAll();
            if (done())
                co_return true;
            if (socket.state() != QAbstractSocket::ConnectedState) {
                peerClosed = true;
                co_return done();
            }
            if (!co_await beacon.wait(std::chrono::milliseconds(left())) && left() == 0) {
                buffer += socket.readAll();
                co_return done();
            }
        }
    };

    qsizetype headEnd = -1;
    // Named before the co_await: GCC 12 destroys a lambda made inside a co_await twice.
    const auto headDone = [&] {
        headEnd = buffer.indexOf("\r\n\r\n");
        return headEnd >= 0 || buffer.size() > maxHeadBytes;
    };
    const bool gotHead = co_await readPhase(headDone);
    if (!gotHead || headEnd < 0) {
        outcome.kind = peerClosed || buffer.size() > maxHeadBytes ? Kind::failed : Kind::timedOut;
        co_return outcome;
    }
    const auto head = parseHead(buffer.left(headEnd));
    if (!head) {
        outcome.kind = Kind::notAccepted;
        co_return outcome;
    }
    if (head->status != 200) {
        outcome.kind = Kind::httpStatus;
        outcome.status = head->status;
        co_return outcome;
    }
    buffer.remove(0, headEnd + 4);

    std::optional<QByteArray> body;
    bool badFraming = false;
    const auto bodyDone = [&] {
        if (buffer.size() > maxBodyBytes + 64) {
            badFraming = true;
            return true;
        }
        if (head->chunked) {
            body = dechunk(buffer, &badFraming);
            return body.has_value() || badFraming;
        }
        if (head->contentLength) {
            if (buffer.size() >= *head->contentLength)
                body = buffer.left(*head->contentLength);
            return body.has_value();
        }
        // No length: the body ends with the connection.
        if (socket.state() != QAbstractSocket::ConnectedState)
            body = buffer;
        return body.has_value();
    };
    const bool gotBody = co_await readPhase(bodyDone);
    if (badFraming) {
        outcome.kind = Kind::notAccepted;
        co_return outcome;
    }
    if (!gotBody || !body) {
        outcome.kind = peerClosed ? Kind::notAccepted : Kind::timedOut;
        co_return outcome;
    }
    outcome.kind = isServiceReply(*body) ? Kind::accepted : Kind::notAccepted;
    outcome.status = 200;
    co_return outcome;
}

QCoro::Task<std::optional<DiscoveredServer>>
checkClientConnection(int port, QString dbName, QString host, std::optional<QString> name,
                      std::chrono::milliseconds timeout)
{
    try {
        const ServiceProbeOutcome outcome = co_await probeServiceEndpoint(host, port, dbName, timeout);
        if (outcome.ok())
            co_return DiscoveredServer{host, port, name};
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<bool> kioskServerReachable()
{
    try {
        const core::ConnectionGlobals &g = core::connectionGlobals();
        bool isNumber = false;
        const int port = g.port.toInt(&isNumber);
        if (g.host.isEmpty() || !isNumber)
            co_return false;
        auto check = checkClientConnection(port, g.databaseName, g.host, std::nullopt, kioskPageCheckTimeout);
        const auto server = co_await withDeadline(std::move(check), kioskPageCheckTimeout);
        co_return server.has_value();
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Check Connection Exception: ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

int compareDiscoveredServers(const DiscoveredServer &a, const DiscoveredServer &b)
{
    const QByteArray ka = numericAddressKey(a.host);
    const QByteArray kb = numericAddressKey(b.host);
    const qsizetype common = std::min(ka.size(), kb.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int x = quint8(ka[i]), y = quint8(kb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (ka.size() != kb.size())
        return ka.size() < kb.size() ? -1 : 1;
    return a.port == b.port ? 0 : (a.port < b.port ? -1 : 1);
}

} // namespace brelo::net
