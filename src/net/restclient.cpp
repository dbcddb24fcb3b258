#include "net/restclient.h"

#include "core/applog.h"
#include "core/connectionglobals.h"
#include "net/wirerules.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <cstring>
#include <limits>
#include <qcoronetworkreply.h>
#include <qcorotimer.h>

namespace brelo::net {

using namespace std::chrono_literals;

QString httpErrorKindName(HttpErrorKind kind)
{
    switch (kind) {
    case HttpErrorKind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case HttpErrorKind::sendTimeout: return QStringLiteral("sendTimeout");
    case HttpErrorKind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case HttpErrorKind::badResponse: return QStringLiteral("badResponse");
    case HttpErrorKind::cancel: return QStringLiteral("cancel");
    case HttpErrorKind::connectionError: return QStringLiteral("connectionError");
    case HttpErrorKind::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

qint64 requestElapsedMs(const ApiRequest &request)
{
    if (!request.started || !request.started->isValid())
        return -1;
    return request.started->nsecsElapsed() / 1000 / 1000;
}

HttpError::HttpError(HttpErrorKind kind, ApiRequest request, std::optional<HttpResponse> response, QString message,
                     QString underlying, bool formatError, bool retryable)
    : std::runtime_error(QStringLiteral("HttpError [%1]: %2 %3")
                             .arg(httpErrorKindName(kind), message, underlying)
                             .toStdString()),
      kind_(kind), request_(std::move(request)), response_(std::move(response)), message_(std::move(message)),
      underlying_(std::move(underlying)), formatError_(formatError), retryable_(retryable)
{
}

std::optional<int> HttpError::status() const
{
    if (response_ && response_->status > 0)
        return response_->status;
    return std::nullopt;
}

struct CancelToken::State {
    bool cancelled = false;
    QString reason;
    int nextId = 1;
    std::map<int, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel(const QString &reason)
{
    if (state_->cancelled)
        return;
    state_->cancelled = true;
    state_->reason = reason;
    auto callbacks = std::move(state_->callbacks);
    state_->callbacks.clear();
    for (auto &[id, callback] : callbacks)
        callback();
}

bool CancelToken::isCancelled() const { return state_->cancelled; }
QString CancelToken::reason() const { return state_->reason; }

int CancelToken::onCancel(std::function<void()> callback) const
{
    const int id = state_->nextId++;
    if (state_->cancelled)
        callback();
    else
        state_->callbacks.emplace(id, std::move(callback));
    return id;
}

void CancelToken::removeCallback(int id) const { state_->callbacks.erase(id); }

QString httpErrorLogLine(const HttpError &error)
{
    const auto status = error.status();
    return QStringLiteral("HTTP ERROR %1 %2 type=%3 status=%4 elapsed=%5ms message=%6 error=%7")
        .arg(QString::fromLatin1(error.request().method),
             error.request().url.toString(QUrl::RemoveUserInfo), httpErrorKindName(error.kind()),
             status ? QString::number(*status) : QStringLiteral("null"),
             QString::number(requestElapsedMs(error.request())), error.message(), error.underlying());
}

bool isRetryableStatus(int status)
{
    static constexpr int listed[] = {408, 429, 440, 460, 499, 500, 502, 503, 504,
                                     520, 521, 522, 523, 524, 525, 527, 598, 599};
    return std::find(std::begin(listed), std::end(listed), status) != std::end(listed);
}

bool serverGaveVerdict(const HttpError &error)
{
    // A whole reply with a status of 4xx; those worth a retry (408, 429, 440, 460, 499) say the
    // request got no answer, and a cut or unreadable reply is no answer either.
    const std::optional<int> status = error.status();
    return error.kind() == HttpErrorKind::badResponse && status && *status >= 400 && *status < 500
           && !isRetryableStatus(*status);
}

bool shouldRetryApiCall(const HttpError &error, int /*attempt*/)
{
    if (error.status() == 429 || !error.isRetryable())
        return false;
    switch (error.kind()) {
    case HttpErrorKind::cancel:
        return false;
    case HttpErrorKind::badResponse: {
        const auto status = error.status();
        return !status || isRetryableStatus(*status);
    }
    default:
        return !error.isFormatError();
    }
}

QString apiBaseUrl()
{
    const auto &globals = core::connectionGlobals();
    // An IPv6 literal goes in brackets, or its colons would be read as the port's.
    const bool ipv6 = globals.host.contains(QLatin1Char(':')) && !globals.host.startsWith(QLatin1Char('['));
    const QString host = ipv6 ? QLatin1Char('[') + globals.host + QLatin1Char(']') : globals.host;
    return QStringLiteral("http://") + host + QLatin1Char(':') + globals.port + QLatin1Char('/');
}

RestEnvironment &restEnvironment()
{
    static RestEnvironment environment;
    return environment;
}

QNetworkAccessManager &restNetwork()
{
    auto &environment = restEnvironment();
    if (!environment.network) {
        auto *network = new QNetworkAccessManager(QCoreApplication::instance());
        // The server is on the shop's LAN: a proxy from the environment would only get in the way.
        network->setProxy(QNetworkProxy::NoProxy);
        network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        environment.network = network;
    }
    return *environment.network;
}

namespace {

const core::Clock &restClock()
{
    const auto *clock = restEnvironment().clock;
    return clock ? *clock : core::Clock::system();
}

bool isAbsoluteAddress(const QString &path)
{
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &u) { return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

QByteArray encodeBody(const std::optional<Json> &body)
{
    if (!body || body->is_null())
        return {};
    if (body->is_string())
        return QByteArray::fromStdString(body->get<std::string>());
    return core::safeJsonEncodeBytes(*body);
}

bool isJsonContentType(const QByteArray &contentType)
{
    const QByteArray type = contentType.toLower();
    return type.contains("/json") || type.contains("+json");
}

// Decodes a reply body: empty is null, a JSON reply is parsed, any other reply is its text.
// Returns false (and sets *error) when a JSON reply does not parse.
bool decodeBody(const QByteArray &raw, const QByteArray &contentType, Json *out, QString *error)
{
    if (raw.isEmpty()) {
        *out = nullptr;
        return true;
    }
    if (isJsonContentType(contentType)) {
        if (auto parsed = core::parseJson(raw, error)) {
            *out = std::move(*parsed);
            return true;
        }
        return false;
    }
    *out = Json(raw.toStdString());
    return true;
}

// The error kinds QNAM reports below HTTP (connection set-up, transport).
bool isTransportError(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
        || (error >= QNetworkReply::ProxyConnectionRefusedError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError;
}

struct AttemptWatch {
    enum class Phase { connecting, sending, receiving };
    Phase phase = Phase::connecting;
    std::optional<HttpErrorKind> abortedAs;
    bool pastDeadline = false;
    QString tooLarge; // set when the reply passed the size cap: what the server announced or sent
    qint64 replyBytes = 0;
    bool headersReceived = false;
    qint64 uploaded = 0;
    bool newConnection = false; // QtNetwork opened a connection for this request
    // The time-out is an idle limit per phase. Activity only moves a mark; the one timer checks the
    // mark when it fires, so progress events cost no timer restarts.
    QElapsedTimer clock;
    qint64 activityAt = 0;
    QTimer timer;
    QTimer deadline;
};

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

QString timeoutMessage(HttpErrorKind kind, std::chrono::milliseconds limit)
{
    const char *what = kind == HttpErrorKind::connectionTimeout ? "connection"
                     : kind == HttpErrorKind::sendTimeout      ? "send"
                                                               : "receive";
    return QStringLiteral("The request %1 took longer than %2 ms").arg(QLatin1String(what)).arg(limit.count());
}

// The request body as QtNetwork reads it: once only. QtNetwork quietly sends a request again when
// its connection closes before the reply (a kept-alive connection closed by the server, or one cut
// after the server read the request); with a body it cannot rewind it fails instead, and the
// client's retry rule alone decides. Once the server's answer has come (its status is known) the
// body may rewind: a redirect asks for the request at another address, and QtNetwork also rewinds
// when a reply whose end is the connection's close ends, without sending anything again.
class ReadOnceBody : public QIODevice {
public:
    // Unbuffered: QIODevice keeps no copy of its own, so a rewind is the position alone.
    explicit ReadOnceBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void setReply(QNetworkReply *reply) { reply_ = reply; }
    bool isSequential() const override { return true; }
    bool reset() override
    {
        if (!reply_ || !reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return false;
        position_ = 0;
        return true;
    }
    qint64 bytesAvailable() const override { return data_.size() - position_ + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, data_.size() - position_);
        std::memcpy(out, data_.constData() + position_, size_t(n));
        position_ += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 position_ = 0;
    QPointer<QNetworkReply> reply_;
};

HttpError sentMark(HttpError error, const AttemptWatch &watch)
{
    error.setWholeRequestSent(watch.phase == AttemptWatch::Phase::receiving);
    return error;
}

QCoro::Task<HttpResponse> runAttempt(std::shared_ptr<const ApiClient::Config> config, ApiRequest request,
                                     CancelToken cancel, RequestOptions options)
{
    QNetworkRequest qrequest(request.url);
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        qrequest.setRawHeader(name, value.isNull() ? QByteArray("") : value); // a null value would drop the header

    // Every body, an empty one too, is one QtNetwork cannot replay (see ReadOnceBody).
    auto *body = new ReadOnceBody(request.body);
    qrequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    qrequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    // Declared so that the reply goes before its manager.
    std::unique_ptr<QNetworkAccessManager> ownNetwork;
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    QNetworkAccessManager *network = &restNetwork();
    if (config->delivery == Delivery::atMostOnce) {
        // A fresh connection of its own: never a pooled one that the server may close under it.
        ownNetwork = std::make_unique<QNetworkAccessManager>();
        ownNetwork->setProxy(QNetworkProxy::NoProxy);
        qrequest.setRawHeader("Connection", "close");
        network = ownNetwork.get();
    }
    // post() for POST: a redirect by 301 or 302 then turns it into a GET, as for any web client.
    reply.reset(request.method == "POST" ? network->post(qrequest, body)
                                         : network->sendCustomRequest(qrequest, request.method, body));
    // The body lives as long as the reply that reads it, however the reply goes.
    body->setParent(reply.get());
    body->setReply(reply.get());

    auto watch = std::make_shared<AttemptWatch>();
    QByteArray received;
    auto *r = reply.get();
    // The handlers below reach into this frame; none may run once the attempt is over.
    struct Disconnect {
        QNetworkReply *reply;
        ~Disconnect() { reply->disconnect(); }
    } disconnectGuard{r};
    const auto limitOf = [config](AttemptWatch::Phase phase) {
        return phase == AttemptWatch::Phase::connecting ? config->connectTimeout
             : phase == AttemptWatch::Phase::sending    ? config->sendTimeout
                                                        : config->receiveTimeout;
    };
    const auto kindOf = [](AttemptWatch::Phase phase) {
        return phase == AttemptWatch::Phase::connecting ? HttpErrorKind::connectionTimeout
             : phase == AttemptWatch::Phase::sending    ? HttpErrorKind::sendTimeout
                                                        : HttpErrorKind::receiveTimeout;
    };
    const auto enter = [watch, limitOf](AttemptWatch::Phase phase) {
        const bool changed = phase != watch->phase;
        watch->phase = phase;
        watch->activityAt = watch->clock.elapsed();
        const int limit = int(limitOf(phase).count());
        if (!watch->timer.isActive() || (changed && watch->timer.remainingTime() > limit))
            watch->timer.start(limit);
    };
    const qint64 bodySize = request.body.size();
    // QtNetwork tells nothing when a request without a body has connected. On a new connection a
    // probe connection to the same server tells whether a wait is still the connect or already the
    // reply; a kept-alive connection was connected from the start.
    std::unique_ptr<QTcpSocket> probe;
    watch->timer.setSingleShot(true);
    QObject::connect(&watch->timer, &QTimer::timeout, r, [w = watch.get(), r, kindOf, limitOf, bodySize] {
        // A kept-alive connection was connected from the start: a request without a body then
        // waits only for the reply.
        if (w->phase == AttemptWatch::Phase::connecting && bodySize == 0 && !w->newConnection)
            w->phase = AttemptWatch::Phase::receiving;
        const qint64 idle = w->clock.elapsed() - w->activityAt;
        const qint64 limit = limitOf(w->phase).count();
        if (idle < limit) {
            w->timer.start(int(limit - idle));
            return;
        }
        w->abortedAs = kindOf(w->phase);
        r->abort();
    });
    QObject::connect(r, &QNetworkReply::socketStartedConnecting, r, [watch, enter, bodySize, &probe, &request] {
        watch->newConnection = true;
        if (watch->phase == AttemptWatch::Phase::connecting)
            enter(AttemptWatch::Phase::connecting);
        if (bodySize == 0 && !probe) {
            probe = std::make_unique<QTcpSocket>();
            probe->setProxy(QNetworkProxy::NoProxy);
            QObject::connect(probe.get(), &QTcpSocket::connected, probe.get(), [watch, enter, p = probe.get()] {
                p->abort();
                if (watch->phase == AttemptWatch::Phase::connecting)
                    enter(AttemptWatch::Phase::receiving);
            });
            probe->connectToHost(request.url.host(), quint16(request.url.port(80)));
        }
    });
    // The body's own size, not the progress total: QtNetwork may report that as unknown.
    QObject::connect(r, &QNetworkReply::uploadProgress, r, [watch, enter, bodySize](qint64 sent, qint64) {
        if (sent <= 0 || watch->phase == AttemptWatch::Phase::receiving)
            return;
        watch->uploaded = sent;
        enter(sent >= bodySize ? AttemptWatch::Phase::receiving : AttemptWatch::Phase::sending);
    });
    QObject::connect(r, &QNetworkReply::requestSent, r, [watch, enter, bodySize] {
        if (watch->phase == AttemptWatch::Phase::receiving)
            return;
        enter(watch->uploaded >= bodySize ? AttemptWatch::Phase::receiving : AttemptWatch::Phase::sending);
    });
    const qint64 cap = config->limits.maxReplyBytes;
    const auto refuseLarger = [w = watch.get(), r](QString what) {
        if (w->abortedAs)
            return;
        w->tooLarge = std::move(what);
        w->abortedAs = HttpErrorKind::unknown;
        r->abort();
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [watch, enter, r, cap, refuseLarger, &received, &options] {
        watch->headersReceived = true;
        enter(AttemptWatch::Phase::receiving);
        bool announced = false;
        const qint64 length = r->rawHeader("Content-Length").trimmed().toLongLong(&announced);
        if (!announced)
            return;
        if (length > cap) {
            refuseLarger(QStringLiteral("it announced %1 bytes").arg(length));
        } else if (!options.sink && length > 0 && r->rawHeader("Content-Encoding").isEmpty()) {
            // Room for the whole body and the JSON reader's look-ahead: no regrowing, no copy.
            received.reserve(qsizetype(length) + 64);
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, [watch, enter, r, cap, refuseLarger, &received, &options] {
        watch->headersReceived = true;
        enter(AttemptWatch::Phase::receiving);
        const QByteArray chunk = r->readAll();
        watch->replyBytes += chunk.size();
        if (watch->replyBytes > cap) {
            refuseLarger(QStringLiteral("more than %1 bytes arrived").arg(cap));
            return;
        }
        if (options.sink)
            options.sink(chunk);
        else
            received += chunk;
    });
    if (options.onProgress)
        QObject::connect(r, &QNetworkReply::downloadProgress, r, options.onProgress);
    watch->clock.start();
    enter(AttemptWatch::Phase::connecting);
    // The idle limits above restart with every byte; the deadline does not, so a server that
    // trickles its reply cannot hold the attempt past it.
    watch->deadline.setSingleShot(true);
    QObject::connect(&watch->deadline, &QTimer::timeout, r, [w = watch.get(), r, kindOf] {
        if (w->abortedAs)
            return;
        w->pastDeadline = true;
        w->abortedAs = kindOf(w->phase);
        r->abort();
    });
    watch->deadline.start(int(std::min<qint64>(config->limits.deadline.count(), std::numeric_limits<int>::max())));
    const int cancelId = cancel.onCancel([watch, r] {
        if (!r->isFinished()) {
            watch->abortedAs = HttpErrorKind::cancel;
            r->abort();
        }
    });

    co_await qCoro(r).waitForFinished();
    cancel.removeCallback(cancelId);
    watch->timer.stop();
    watch->deadline.stop();
    if (!watch->abortedAs && r->isOpen() && r->bytesAvailable() > 0) {
        const QByteArray rest = r->readAll();
        watch->replyBytes += rest.size();
        if (watch->replyBytes > cap) {
            watch->tooLarge = QStringLiteral("more than %1 bytes arrived").arg(cap);
            watch->abortedAs = HttpErrorKind::unknown;
        } else if (options.sink) {
            options.sink(rest);
        } else {
            received += rest;
        }
    }

    std::optional<HttpResponse> response;
    const QVariant statusAttribute = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (statusAttribute.isValid()) {
        HttpResponse answer;
        answer.status = statusAttribute.toInt();
        answer.headers = r->rawHeaderPairs();
        answer.rawBody = received;
        response = std::move(answer);
    }

    if (!watch->tooLarge.isEmpty()) {
        // The same reply would come again: not worth a second attempt. Nothing of it is kept.
        if (response)
            response->rawBody.clear();
        throw sentMark(HttpError(HttpErrorKind::unknown, std::move(request), std::move(response),
                                 QStringLiteral("The reply is larger than its limit of %1 bytes").arg(cap),
                                 watch->tooLarge, false, false),
                       *watch);
    }
    if (watch->abortedAs) {
        const HttpErrorKind kind = *watch->abortedAs;
        const QString message = kind == HttpErrorKind::cancel ? QStringLiteral("The request was cancelled: %1").arg(cancel.reason())
                              : watch->pastDeadline
                                  ? QStringLiteral("The request took longer than its deadline of %1 ms")
                                        .arg(config->limits.deadline.count())
                                  : timeoutMessage(kind, limitOf(watch->phase));
        throw sentMark(HttpError(kind, std::move(request), std::move(response), message, r->errorString()), *watch);
    }

    const auto error = r->error();
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError) {
        // A redirect off the server's own origin is not followed: the token stays with the server.
        throw sentMark(HttpError(HttpErrorKind::badResponse, std::move(request), std::move(response),
                        QStringLiteral("The redirect was not followed"), r->errorString(), false, false), *watch);
    }
    if (isTransportError(error) || error == QNetworkReply::ContentReSendError || !response) {
        const bool midReply = watch->headersReceived || response.has_value();
        throw sentMark(HttpError(midReply ? HttpErrorKind::unknown : HttpErrorKind::connectionError, std::move(request),
                        std::move(response),
                        midReply ? QStringLiteral("The connection closed while receiving the reply")
                                 : QStringLiteral("The connection failed"),
                        r->errorString()), *watch);
    }

    QString decodeError;
    const QByteArray contentType = response->header("Content-Type");
    const bool decoded = options.sink ? true : decodeBody(received, contentType, &response->body, &decodeError);
    const bool success = response->status >= 200 && response->status < 300;
    if (!success) {
        if (!decoded)
            response->body = Json(received.toStdString());
        throw sentMark(HttpError(HttpErrorKind::badResponse, std::move(request), std::move(response),
                        QStringLiteral("The server answered with status %1").arg(statusAttribute.toInt()),
                        r->errorString()), *watch);
    }
    if (!decoded)
        throw sentMark(HttpError(HttpErrorKind::unknown, std::move(request), std::move(response),
                        QStringLiteral("The reply is not valid JSON"), decodeError, true), *watch);
    co_return std::move(*response);
}

// Builds one attempt: its address (a relative path after the base address), the three headers
// with the token as it is now, the body and the start stamp. Throws an HttpError (not retryable)
// for a request that must not go out at all.
ApiRequest buildAttempt(const ApiClient::Config &config, const QByteArray &method, const QString &path,
                        const QByteArray &body)
{
    ApiRequest request;
    request.method = method;
    request.body = body;
    const QUrl base(config.baseUrl);
    if (isAbsoluteAddress(path)) {
        request.url = QUrl(path);
        if (!sameOrigin(request.url, base)) {
            request.started.emplace().start();
            throw HttpError(HttpErrorKind::unknown, request, std::nullopt,
                            QStringLiteral("The address is not on the server's origin"),
                            QStringLiteral("refused before sending"), false, false);
        }
    } else {
        request.url = QUrl(config.baseUrl + path);
    }
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    request.headers.append(qMakePair(QByteArray("dbName"), config.databaseName.toUtf8()));
    const QString token = core::connectionGlobals().apiToken.trimmed();
    if (!token.isEmpty())
        request.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + token.toUtf8()));
    request.started.emplace().start();
    for (const auto &[name, value] : request.headers) {
        if (holdsLineBreakOrNul(value))
            throw HttpError(HttpErrorKind::unknown, request, std::nullopt,
                            QStringLiteral("The header %1 holds a line break or NUL").arg(QString::fromLatin1(name)),
                            QStringLiteral("refused before sending"), false, false);
    }
    return request;
}

QCoro::Task<> waitRetryDelay(CancelToken cancel)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(restClock().scaled(restEnvironment().retryDelay));
    const int id = cancel.onCancel([&timer] { timer.start(0); });
    co_await timer;
    cancel.removeCallback(id);
}

QCoro::Task<HttpResponse> runCall(std::shared_ptr<const ApiClient::Config> config, QByteArray method, QString path,
                                  QByteArray body, CancelToken cancel, RequestOptions options)
{
    for (int attempt = 1;; ++attempt) {
        std::optional<HttpError> failure;
        try {
            ApiRequest request = buildAttempt(*config, method, path, body);
            if (cancel.isCancelled())
                throw HttpError(HttpErrorKind::cancel, std::move(request), std::nullopt,
                                QStringLiteral("The request was cancelled: %1").arg(cancel.reason()),
                                QStringLiteral("cancelled before sending"));
            co_return co_await runAttempt(config, std::move(request), cancel, options);
        } catch (const HttpError &error) {
            failure = error;
        }
        if (!failure->isCancellation())
            core::writeAppLog(httpErrorLogLine(*failure));
        if (attempt > config->retries || !shouldRetryApiCall(*failure, attempt))
            throw *failure;
        co_await waitRetryDelay(cancel);
        if (cancel.isCancelled())
            throw *failure;
    }
}

} // namespace

ApiClient::ApiClient(int retries, CallLimits limits)
{
    if (retries < 0)
        throw std::invalid_argument("[retries] cannot be less than 0");
    const auto &globals = core::connectionGlobals();
    const auto bound = restEnvironment().unsetTimeoutBound;
    auto config = std::make_shared<Config>();
    config->retries = retries;
    config->limits = limits;
    config->baseUrl = apiBaseUrl();
    config->databaseName = globals.databaseName;
    config->connectTimeout = globals.connectTimeout.value_or(bound);
    config->sendTimeout = globals.sendTimeout.value_or(bound);
    config->receiveTimeout = globals.receiveTimeout.value_or(bound);
    config_ = std::move(config);
}

ApiClient ApiClient::atMostOnce(CallLimits limits)
{
    ApiClient client(0, limits);
    auto config = std::make_shared<Config>(*client.config_);
    config->delivery = Delivery::atMostOnce;
    client.config_ = std::move(config);
    return client;
}

ApiClient ApiClient::withLimits(CallLimits limits) const
{
    ApiClient client = *this;
    auto config = std::make_shared<Config>(*config_);
    config->limits = limits;
    client.config_ = std::move(config);
    return client;
}

QCoro::Task<HttpResponse> ApiClient::post(const QString &path, std::optional<Json> body, CancelToken cancel,
                                          RequestOptions options) const
{
    return send("POST", path, std::move(body), std::move(cancel), std::move(options));
}

QCoro::Task<HttpResponse> ApiClient::get(const QString &path, std::optional<Json> body, CancelToken cancel,
                                         RequestOptions options) const
{
    return send("GET", path, std::move(body), std::move(cancel), std::move(options));
}

QCoro::Task<HttpResponse> ApiClient::send(QByteArray method, QString path, std::optional<Json> body,
                                          CancelToken cancel, RequestOptions options) const
{
    return runCall(config_, std::move(method), std::move(path), encodeBody(body), std::move(cancel),
                   std::move(options));
}

ApiClient createApiClient(int retries) { return ApiClient(retries); }

} // namespace brelo::net
