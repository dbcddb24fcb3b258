#pragma once
// brelo-sim: the Brelo server's side of the REST interface, for the tests and the demo. It answers
// from a sample shop (SimShop) and, for tests, from per-route scripts that can delay, hang, drop
// the connection or send any status and body; it records every request as it arrived.
#include "sim/server/simshop.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class QTcpSocket;

namespace brelo::sim {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QString path; // without the leading "/", e.g. "Bank/getAll"
    QString query;
    HeaderList headers;
    QByteArray body; // raw, exactly as received

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
};

// One scripted answer. Faults model what a network or a broken server does to a reply.
struct ScriptedReply {
    enum class Fault {
        none,
        hang,            // read the request, never answer
        dropBeforeReply, // close the connection without answering
        dropMidBody,     // announce the whole body, send half, close
        stallMidBody,    // send the head and half the body, then nothing
    };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    HeaderList extraHeaders;
    std::chrono::milliseconds delay{0}; // before the head
    Fault fault = Fault::none;
    bool gzip = false;
    bool noContentLength = false; // the body ends when the connection closes
    int times = -1;               // how many requests this script answers; -1 for all
    bool throughShop = false;     // the shop handles the request (and stores what it stores);
                                  // only the delay and the fault apply to its answer

    static ScriptedReply json(int status, const core::Json &body);
    static ScriptedReply text(int status, const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");
    static ScriptedReply empty(int status);
    static ScriptedReply withFault(Fault fault, std::chrono::milliseconds delay = {});
    // 200 under a JSON content type with a body that is not JSON.
    static ScriptedReply malformed();
    ScriptedReply &once() { times = 1; return *this; }
    ScriptedReply &afterTheShop() { throughShop = true; return *this; }
    ScriptedReply &after(std::chrono::milliseconds d) { delay = d; return *this; }
};

// A script from its JSON form, as POST "Sim/script" takes it (for brelo-sim run by hand or by the
// demo): {"path": route, "body": the request body it answers (optional), "fault": "none" | "hang" |
// "dropBeforeReply" | "dropMidBody" | "stallMidBody", "afterTheShop": bool, "delayMs": n,
// "times": n (default 1), "status": n, "reply": any JSON (the body sent)}. Throws
// std::invalid_argument on a wrong member.
struct ScriptControl {
    QString path;
    std::optional<QByteArray> body;
    ScriptedReply reply;
};
ScriptControl scriptControlFromJson(const core::Json &map);

struct SimOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;
    QString dataFile; // empty: the sample café that ships with the simulator
};

class SimServer : public QAbstractHttpServer {
public:
    explicit SimServer(SimShop shop, QObject *parent = nullptr);
    ~SimServer() override;

    // Binds the address and port (0 picks a free one); returns the port, 0 on failure.
    quint16 start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return port_; }
    QString host() const { return address_.toString(); }

    SimShop &shop() { return shop_; }

    // Scripts for a route ("Bank/getAll"), used in order before the shop answers.
    void script(const QString &path, ScriptedReply reply);
    // Scripts for a route and one request body (a good's id for "Good/getGoodById", compared without
    // surrounding white space), used before the route's own scripts: per-id delays and answers.
    void scriptFor(const QString &path, const QByteArray &body, ScriptedReply reply);
    void clearScripts();
    // Whether POST "Sim/script" and "Sim/clearScripts" may script the server from outside (brelo-sim
    // turns it on; tests script it in process).
    void setScriptControl(bool on) { scriptControl_ = on; }

    const QList<RecordedRequest> &requests() const { return requests_; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { requests_.clear(); }
    // Called for every request after it was recorded (for tests that react to traffic).
    std::function<void(const RecordedRequest &)> onRequest;
    // Answers routes the shop does not own (the update archive, simulator controls) before the
    // shop is asked; none lets the shop answer.
    std::function<std::optional<ScriptedReply>(const RecordedRequest &)> extraRoutes;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void reply(QTcpSocket *socket, const ScriptedReply &answer);
    // The next script of `list` (dropping one that has answered its times), or none.
    static std::optional<ScriptedReply> takeScript(QList<ScriptedReply> &list);

    SimShop shop_;
    QMap<QString, QList<ScriptedReply>> scripts_;
    QMap<QPair<QString, QByteArray>, QList<ScriptedReply>> bodyScripts_;
    QList<RecordedRequest> requests_;
    QHostAddress address_;
    quint16 port_ = 0;
    bool scriptControl_ = false;
};

// The whole HTTP reply bytes for a scripted answer (head and body; gzip applied when asked).
QByteArray replyHead(const ScriptedReply &answer, qint64 bodyLength);
QByteArray gzipCompress(const QByteArray &data);

} // namespace brelo::sim
