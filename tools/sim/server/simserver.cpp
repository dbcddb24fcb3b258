/*
 * Runs an HTTP server that records every request and then looks for its answer in a fixed order:
 * the script control routes, scripted replies, extraRoutes, and last the shop. Replies are written
 * to the socket by hand in reply(), because a broken answer, such as half a body, must be
 * possible. Scripts wait in lists by path, or by path and body, and are used up as requests come
 * in. Tests can set them in code or over HTTP through scriptControlFromJson().
 */
#include "sim/server/simserver.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <zlib.h>

namespace brelo::sim {

// Names are compared without regard to case and the first match wins. A missing header and an
// empty one both give an empty value; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ScriptedReply ScriptedReply::json(int status, const core::Json &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    return r;
}

ScriptedReply ScriptedReply::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

ScriptedReply ScriptedReply::empty(int status)
{
    ScriptedReply r;
    r.status = status;
    return r;
}

// The body matters only for the two mid-body faults, which send its first half; hang and
// dropBeforeReply send nothing.
ScriptedReply ScriptedReply::withFault(Fault fault, std::chrono::milliseconds delay)
{
    ScriptedReply r;
    r.fault = fault;
    r.delay = delay;
    r.body = R"({"partial":"this body is cut short by the fault"})";
    return r;
}

// The HTTP side is whole, with status 200 and a right length; only the JSON breaks off, so the
// failure shows in the client's parser.
ScriptedReply ScriptedReply::malformed() { return text(200, R"({"goods": [1, 2,)", "application/json; charset=utf-8"); }

// Throws std::invalid_argument on the first bad field, and handleRequest() turns that into a 400
// with the message. Nothing is stored before the whole map has passed.
ScriptControl scriptControlFromJson(const core::Json &map)
{
    if (!map.is_object())
        throw std::invalid_argument("a script is a map");
    ScriptControl control;
    // A null counts as not given, here and in number(); a value of the wrong type is refused.
    const auto text = [&](const char *key) -> std::optional<QString> {
        if (!map.contains(key) || map[key].is_null())
            return std::nullopt;
        if (!map[key].is_string())
            throw std::invalid_argument(std::string(key) + " must be a text");
        return QString::fromStdString(map[key].get<std::string>());
    };
    const auto number = [&](const char *key, qint64 fallback) -> qint64 {
        if (!map.contains(key) || map[key].is_null())
            return fallback;
        if (!map[key].is_number_integer())
            throw std::invalid_argument(std::string(key) + " must be a whole number");
        return map[key].get<qint64>();
    };
    // Requests are looked up without their leading slash, so the path must read "Sale/save" and
    // not "/Sale/save".
    const auto path = text("path");
    if (!path || path->isEmpty())
        throw std::invalid_argument("path is required");
    control.path = *path;
    if (const auto body = text("body"))
        control.body = body->toUtf8();
    using Fault = ScriptedReply::Fault;
    static const std::pair<const char *, Fault> faults[] = {{"none", Fault::none},
                                                           {"hang", Fault::hang},
                                                           {"dropBeforeReply", Fault::dropBeforeReply},
                                                           {"dropMidBody", Fault::dropMidBody},
                                                           {"stallMidBody", Fault::stallMidBody}};
    const QString fault = text("fault").value_or(QStringLiteral("none"));
    bool known = false;
    for (const auto &[name, value] : faults)
        if (fault == QLatin1String(name)) {
            control.reply.fault = value;
            known = true;
        }
    // An unknown name is refused, as a misspelt fault would otherwise act as a normal reply.
    if (!known)
        throw std::invalid_argument("unknown fault " + fault.toStdString());
    // Unlike the fields read through text() and number(), a null here is an error.
    if (map.contains("afterTheShop")) {
        if (!map["afterTheShop"].is_boolean())
            throw std::invalid_argument("afterTheShop must be true or false");
        control.reply.throughShop = map["afterTheShop"].get<bool>();
    }
    const qint64 delay = number("delayMs", 0);
    const qint64 times = number("times", 1);
    const qint64 status = number("status", 200);
    // The delay may be up to one hour. times is a count from 1 up, or -1 for a script that is
    // never used up; 0 is refused.
    if (delay < 0 || delay > 3'600'000 || times < -1 || times == 0 || status < 100 || status > 599)
        throw std::invalid_argument("delayMs, times or status out of range");
    control.reply.delay = std::chrono::milliseconds(delay);
    control.reply.times = int(times);
    control.reply.status = int(status);
    // The value is sent as JSON whatever its type, so the text hi goes out with its quotes.
    if (map.contains("reply"))
        control.reply.body = QByteArray::fromStdString(map["reply"].dump());
    return control;
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status without a phrase of its own still needs a word here; clients go by the number.
    default: return "Status";
    }
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}

} // namespace

// Returns an empty array if zlib cannot start.
QByteArray gzipCompress(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    // deflateBound() gives the largest size the output can take, so the single Z_FINISH call below
    // can finish without a loop. The array is then cut to the bytes really written.
    out.resize(int(deflateBound(&stream, uLong(data.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// bodyLength is the length as sent, after gzip.
QByteArray replyHead(const ScriptedReply &answer, qint64 bodyLength)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty() && bodyLength > 0)
        head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.gzip)
        head += "Content-Encoding: gzip\r\n";
    // Without a length the client can find the end of the body only by the connection closing,
    // which reply() does after writing it.
    if (answer.noContentLength)
        head += "Connection: close\r\n";
    else
        head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    for (const auto &[name, value] : answer.extraHeaders)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    return head;
}

SimServer::SimServer(SimShop shop, QObject *parent) : QAbstractHttpServer(parent), shop_(std::move(shop)) {}

SimServer::~SimServer() = default;

// Returns 0 if the address and port cannot be bound.
quint16 SimServer::start(const QHostAddress &address, quint16 port)
{
    address_ = address;
    port_ = listen(address, port);
    return port_;
}

// Replies for one path queue up and are used in the order they were added.
void SimServer::script(const QString &path, ScriptedReply reply) { scripts_[path].append(std::move(reply)); }

void SimServer::scriptFor(const QString &path, const QByteArray &body, ScriptedReply reply)
{
    // The body is trimmed here and again at lookup, so a trailing newline does not spoil the
    // match; spacing inside the JSON still counts.
    bodyScripts_[qMakePair(path, body.trimmed())].append(std::move(reply));
}

void SimServer::clearScripts()
{
    scripts_.clear();
    bodyScripts_.clear();
}

// With times 2 the first call leaves 1 and the second removes the entry, so the next reply in the
// list has its turn. An entry with a negative count is never removed and keeps those behind it
// waiting until clearScripts().
std::optional<ScriptedReply> SimServer::takeScript(QList<ScriptedReply> &list)
{
    if (list.isEmpty())
        return std::nullopt;
    ScriptedReply answer = list.front();
    if (list.front().times > 0 && --list.front().times == 0)
        list.removeFirst();
    return answer;
}

// Returns copies in order of arrival.
QList<RecordedRequest> SimServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const auto &r : requests_)
        if (r.path == path)
            found.append(r);
    return found;
}

// Returns true on every path, as each request gets an answer here, even if that answer is a
// scripted silence.
bool SimServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    if (recorded.path.startsWith(QLatin1Char('/')))
        recorded.path.remove(0, 1);
    recorded.query = request.url().query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recording comes before routing, so control requests and those met with a fault are in the
    // list too.
    requests_.append(recorded);
    // The hook runs before scripts are looked up, so a script it adds can still answer this very
    // request.
    if (onRequest)
        onRequest(recorded);

    // These routes come ahead of the scripts, so a script on the same path cannot block
    // Sim/clearScripts.
    if (scriptControl_ && recorded.method == "POST"
        && (recorded.path == QLatin1String("Sim/script") || recorded.path == QLatin1String("Sim/clearScripts"))) {
        if (recorded.path == QLatin1String("Sim/clearScripts")) {
            clearScripts();
            reply(socket, ScriptedReply::json(200, core::Json{{"cleared", true}}));
            return true;
        }
        // Bad input ends as a 400 and leaves the scripts already set untouched.
        try {
            const std::optional<core::Json> map = core::parseJson(recorded.body);
            if (!map)
                throw std::invalid_argument("the body is not JSON");
            ScriptControl control = scriptControlFromJson(*map);
            if (control.body)
                scriptFor(control.path, *control.body, control.reply);
            else
                script(control.path, control.reply);
            reply(socket, ScriptedReply::json(200, core::Json{{"scripted", control.path.toStdString()}}));
        } catch (const std::exception &e) {
            reply(socket, ScriptedReply::json(400, core::Json{{"error", e.what()}}));
        }
        return true;
    }
    std::optional<ScriptedReply> scripted;
    // A script for this exact body goes before one for the path alone. A used-up list stays in the
    // map but gives nothing, so the path's own script is tried next.
    if (auto byBody = bodyScripts_.find(qMakePair(recorded.path, recorded.body.trimmed())); byBody != bodyScripts_.end())
        scripted = takeScript(*byBody);
    if (!scripted)
        if (auto found = scripts_.find(recorded.path); found != scripts_.end())
            scripted = takeScript(*found);
    if (scripted) {
        ScriptedReply answer = *scripted;
        // The shop handles the request for real and keeps its effects; only the fault and the
        // delay come from the script, whose status and body are dropped. For Sale/save with
        // dropBeforeReply the shop processes the sale, yet the client sees just a closed
        // connection. extraRoutes is not asked on this way.
        if (answer.throughShop) {
            ScriptedReply fromShop = shop_.answer(recorded.method, recorded.path, recorded.headers, recorded.body);
            fromShop.fault = answer.fault;
            fromShop.delay = answer.delay;
            answer = fromShop;
        }
        reply(socket, answer);
        return true;
    }
    if (extraRoutes)
        if (const auto answer = extraRoutes(recorded)) {
            reply(socket, *answer);
            return true;
        }
    reply(socket, shop_.answer(recorded.method, recorded.path, recorded.headers, recorded.body));
    return true;
}

void SimServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    reply(socket, ScriptedReply::empty(404));
}

// The answer may be written after a delay, so the action holds its own copy of it, and a QPointer
// that turns null if the socket is deleted in between.
void SimServer::reply(QTcpSocket *socket, const ScriptedReply &answer)
{
    QPointer<QTcpSocket> target(socket);
    auto act = [target, answer] {
        // The client may have gone during the delay; then there is nobody to write to.
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        using Fault = ScriptedReply::Fault;
        // The connection stays open and silent, so it is up to the client's time-out to end it.
        if (answer.fault == Fault::hang)
            return;
        if (answer.fault == Fault::dropBeforeReply) {
            // abort() closes at once, without a byte of HTTP.
            target->abort();
            return;
        }
        // Compressed before the head is written, since Content-Length must count the bytes that go
        // out.
        const QByteArray body = answer.gzip ? gzipCompress(answer.body) : answer.body;
        if (answer.fault == Fault::dropMidBody || answer.fault == Fault::stallMidBody) {
            // The head promises the whole body but half of it follows: for 51 bytes it says 51 and
            // 25 are sent.
            target->write(replyHead(answer, body.size()));
            target->write(body.left(body.size() / 2));
            target->flush();
            // disconnectFromHost() first sends what is still waiting, so the half body goes out
            // before the close. For stallMidBody the connection is left open and the rest never
            // comes.
            if (answer.fault == Fault::dropMidBody)
                target->disconnectFromHost();
            return;
        }
        target->write(replyHead(answer, body.size()));
        target->write(body);
        if (answer.noContentLength)
            target->disconnectFromHost();
    };
    // The timer is tied to the server, so a reply still waiting is dropped if the server is
    // destroyed. Without a delay the answer is written before reply() returns.
    if (answer.delay.count() > 0)
        QTimer::singleShot(answer.delay, this, act);
    else
        act();
}

} // namespace brelo::sim
