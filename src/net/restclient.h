#pragma once
// The one REST client every server call goes through: base address, the three headers, the
// connect/send/receive time-outs, a deadline and a reply-size cap per call, the JSON body rule, one
// retry after 6 s (the only way a request is ever sent again) and one log line per failed attempt.
#include "core/clock.h"
#include "core/json.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <qcorotask.h>

class QNetworkAccessManager;

namespace brelo::net {

using core::Json;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

enum class HttpErrorKind { connectionTimeout, sendTimeout, receiveTimeout, badResponse, cancel, connectionError, unknown };
QString httpErrorKindName(HttpErrorKind kind);

// A reply as the caller sees it: status, headers and the decoded body (null when there was none;
// a JSON reply decoded, any other reply as its text).
struct HttpResponse {
    int status = 0;
    HeaderList headers;
    Json body; // null when the reply had no body
    QByteArray rawBody;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasBody() const { return !body.is_null(); }
    // The usual success test of the callers: 200 with a body that is not null.
    bool isOkWithBody() const { return status == 200 && hasBody(); }
};

// One attempt as it went on the wire (what the log line and the elapsed time are made of).
struct ApiRequest {
    QByteArray method;
    QUrl url;
    HeaderList headers;
    QByteArray body;
    std::optional<QElapsedTimer> started; // set when the attempt starts; monotonic
};

// Milliseconds since the attempt started, or -1 when it carries no start.
qint64 requestElapsedMs(const ApiRequest &request);

class HttpError : public std::runtime_error {
public:
    HttpError(HttpErrorKind kind, ApiRequest request, std::optional<HttpResponse> response, QString message,
              QString underlying, bool formatError = false, bool retryable = true);

    HttpErrorKind kind() const { return kind_; }
    const ApiRequest &request() const { return request_; }
    const std::optional<HttpResponse> &response() const { return response_; }
    std::optional<int> status() const;
    const QString &message() const { return message_; }
    const QString &underlying() const { return underlying_; }
    // The reply could not be decoded: never worth a second attempt.
    bool isFormatError() const { return formatError_; }
    // False for requests refused before anything was sent (a bad header, a foreign address) and
    // for replies a second attempt would only repeat (one past the call's size cap).
    bool isRetryable() const { return retryable_; }
    bool isCancellation() const { return kind_ == HttpErrorKind::cancel; }
    // The whole request had been handed to the server when the attempt failed, so the server may
    // have acted on it although no usable answer came back.
    bool wholeRequestSent() const { return wholeRequestSent_; }
    void setWholeRequestSent(bool sent) { wholeRequestSent_ = sent; }
    // Whether the server may have acted on the request although the call failed: it had the whole
    // request and gave no status that refuses it. What an at-most-once caller must look up rather
    // than send again.
    bool outcomeUnknown() const { return wholeRequestSent_ && kind_ != HttpErrorKind::badResponse; }

private:
    HttpErrorKind kind_;
    ApiRequest request_;
    std::optional<HttpResponse> response_;
    QString message_;
    QString underlying_;
    bool formatError_;
    bool retryable_;
    bool wholeRequestSent_ = false;
};

// A handle the caller keeps to abandon a request; the request then ends with the kind "cancel",
// no log line and no retry. Copies share one state.
class CancelToken {
public:
    CancelToken();
    void cancel(const QString &reason = {});
    bool isCancelled() const;
    QString reason() const;
    // Runs `callback` once on cancellation (at once when already cancelled); returns an id.
    int onCancel(std::function<void()> callback) const;
    void removeCallback(int id) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The log line of a failed attempt, exactly as written (never headers or bodies).
QString httpErrorLogLine(const HttpError &error);

// Retry rule: never 429, never a cancellation; a bad response only for the listed statuses or no
// status; the other kinds unless the reply could not be decoded.
bool shouldRetryApiCall(const HttpError &error, int attempt);
bool isRetryableStatus(int status);
// Whether a failed call still carries the server's own verdict: a whole reply with a 4xx status
// that is not one of the retryable ones (408, 429, ...). A time-out, a dropped or refused
// connection, a cut reply or a 5xx is no verdict: the server did not say yes or no.
bool serverGaveVerdict(const HttpError &error);

// "http://" + host + ":" + port + "/" from the connection globals (an IPv6 host in brackets).
QString apiBaseUrl();

// What every client shares: the delays' clock and the network access manager. One per process;
// tests give it a scaled clock so the 6 s retry takes milliseconds.
struct RestEnvironment {
    const core::Clock *clock = nullptr; // the system clock when null
    QPointer<QNetworkAccessManager> network; // made on first use when null
    std::chrono::milliseconds retryDelay{6000};
    // Where the connection globals leave a time-out unset, this bound applies instead of none.
    std::chrono::milliseconds unsetTimeoutBound{120000};
};
RestEnvironment &restEnvironment();
QNetworkAccessManager &restNetwork();

// How far one attempt of a call may go, whatever the server's pace: the whole attempt (connect,
// send and every byte of the reply) ends by `deadline`, and a reply body longer than
// `maxReplyBytes` (counted as decoded, or announced longer by its Content-Length) ends it at once.
// The idle time-outs of the connection state still apply within the deadline.
struct CallLimits {
    std::chrono::milliseconds deadline{60000};
    qint64 maxReplyBytes = 4 * 1024 * 1024;

    // Every call that names no other: settings, desks, banks, years, tokens, version gates,
    // customers, price attributes and the sale; their honest replies are a few kilobytes.
    static CallLimits standard() { return {}; }
    // Records that carry pictures as Base64 text: the store information (logo, QR image) and the
    // print designs (image elements).
    static CallLimits withPictures() { return {std::chrono::milliseconds(60000), 16 * 1024 * 1024}; }
    // Goods lists, the largest honest replies: about 0.9 KB a good, so room for some 35,000 goods.
    static CallLimits goodsList() { return {std::chrono::milliseconds(120000), 32 * 1024 * 1024}; }
    // The updater's package, streamed to a file and never held in memory: the cap guards the disk
    // and the deadline a package trickled in; 1 GiB in 30 minutes asks only 0.6 MB/s of the LAN.
    static CallLimits updatePackage() { return {std::chrono::milliseconds(30 * 60 * 1000), qint64(1) << 30}; }
};

// Optional streaming of the reply body (downloads): the body goes to the sink, not into memory.
struct RequestOptions {
    std::function<void(const QByteArray &chunk)> sink;
    std::function<void(qint64 received, qint64 total)> onProgress;
};

// Whether a request may be sent again. No request is ever sent again by the HTTP layer (a body
// it cannot replay): only the client's retry rule repeats a request, and only a retryable one.
enum class Delivery {
    retryable,  // the retry rule may send it once more after 6 s
    atMostOnce, // reaches the server at most once: a connection of its own, never retried
};

class ApiClient {
public:
    // Captures the base address, database name and time-outs now; the token is read per attempt.
    explicit ApiClient(int retries = 1, CallLimits limits = CallLimits::standard());
    // For a request that must reach the server at most once (the admin password, a sale): it goes
    // on a fresh connection of its own and is never retried; when it fails,
    // HttpError::outcomeUnknown() tells whether the server may have acted on it.
    static ApiClient atMostOnce(CallLimits limits = CallLimits::standard());
    // The same client with a call's own deadline and size cap.
    ApiClient withLimits(CallLimits limits) const;

    int retries() const { return config_->retries; }
    Delivery delivery() const { return config_->delivery; }
    const CallLimits &limits() const { return config_->limits; }
    const QString &baseUrl() const { return config_->baseUrl; }

    // A body that is a JSON text is sent raw and unquoted; any other body as JSON text.
    QCoro::Task<HttpResponse> post(const QString &path, std::optional<Json> body = std::nullopt,
                                   CancelToken cancel = {}, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> get(const QString &path, std::optional<Json> body = std::nullopt,
                                  CancelToken cancel = {}, RequestOptions options = {}) const;
    QCoro::Task<HttpResponse> send(QByteArray method, QString path, std::optional<Json> body,
                                   CancelToken cancel, RequestOptions options) const;

    struct Config {
        int retries = 1;
        Delivery delivery = Delivery::retryable;
        CallLimits limits;
        QString baseUrl;
        QString databaseName;
        std::chrono::milliseconds connectTimeout{8000};
        std::chrono::milliseconds sendTimeout{15000};
        std::chrono::milliseconds receiveTimeout{20000};
    };

private:
    std::shared_ptr<const Config> config_;
};

// Refuses a negative retry count with std::invalid_argument("[retries] cannot be less than 0").
ApiClient createApiClient(int retries = 1);

} // namespace brelo::net
