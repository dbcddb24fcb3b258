#pragma once
// Step-by-step connection diagnostics: the typed address and port, this machine's network adapter,
// the server's TCP port, the server's service answer, the route to the internet and name
// resolution, each with its result text in the current language. The dialog shows the results;
// this is the logic behind it.
//
// Everything that reaches the network (interfaces, TCP connects, the HTTP check, the outside
// internet target, DNS) goes through DiagnosticsEnvironment, so tests point it at loopback.
#include "core/clock.h"
#include "net/connectioncheck.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::net {

enum class ConnectionDiagnosticStep { address, networkAdapter, serverPort, serverApi, internet, dns };
enum class ConnectionDiagnosticStatus { pending, running, success, failure, skipped };

struct DiagnosticStepResult {
    ConnectionDiagnosticStep step;
    ConnectionDiagnosticStatus status;
    QString message;
    bool operator==(const DiagnosticStepResult &) const = default;
};

struct DiagnosticCheckOutcome {
    bool ok = false;
    std::optional<QString> reason;
};

// A TCP connect's end: open, out of time, or the system's error code (0 when none is known).
struct TcpConnectResult {
    bool connected = false;
    bool timedOut = false;
    int osError = 0;
};

// The reason shown for a failed port check.
QString portFailureReason(const TcpConnectResult &result);
// The reason shown for a failed service check (none when it passed).
std::optional<QString> serviceFailureReason(const ServiceProbeOutcome &outcome);

// A non-blocking connect to a numeric IPv4 address, keeping the system's error code, which Qt's
// sockets do not report.
QCoro::Task<TcpConnectResult> connectWithOsError(QString host, int port, std::chrono::milliseconds timeout);

class DiagnosticsEnvironment {
public:
    virtual ~DiagnosticsEnvironment() = default;
    virtual QList<QHostAddress> interfaceAddresses() const;
    virtual QString internetHost() const { return QStringLiteral("1.1.1.1"); }
    virtual int internetPort() const { return 443; }
    virtual QString dnsTestName() const { return QStringLiteral("example.com"); }
    virtual QCoro::Task<TcpConnectResult> connectTcp(QString host, int port, std::chrono::milliseconds timeout);
    virtual QCoro::Task<ServiceProbeOutcome> probeService(QString host, int port, QString dbName,
                                                         std::chrono::milliseconds timeout);
    virtual QCoro::Task<bool> resolve(QString name, std::chrono::milliseconds timeout);
    virtual const core::Clock &clock() const { return core::Clock::system(); }
};

struct DiagnosticsOptions {
    QString host;
    QString port;
    QString dbName;
    std::chrono::milliseconds stepTimeout{4000};
    // Given the checked host and port text once the service answered; a throw counts as failed.
    std::function<QCoro::Task<>(const QString &host, const QString &port)> onApply;
    std::function<bool()> shown; // the dialog is still on screen
    std::shared_ptr<DiagnosticsEnvironment> environment;
};

class ConnectionDiagnostics : public QObject {
    Q_OBJECT
public:
    explicit ConnectionDiagnostics(DiagnosticsOptions options, QObject *parent = nullptr);

    QString addressText;
    QString portText;

    const QList<DiagnosticStepResult> &results() const { return results_; }
    DiagnosticStepResult stepResultFor(ConnectionDiagnosticStep step) const;
    bool running() const { return running_; }
    bool localServer() const { return localServer_; }
    bool succeeded() const { return succeeded_; }
    const std::optional<QString> &addressError() const { return addressError_; }
    const std::optional<QString> &portError() const { return portError_; }

    // One run over every step; ignored while one is running.
    QCoro::Task<> runConnectionDiagnostics();
    void diagnosticStepOrder();

signals:
    void changed();        // redraw
    void closeRequested(); // after a successful run
    void focusReleased();

private:
    void setStepResult(ConnectionDiagnosticStep step, ConnectionDiagnosticStatus status, const QString &message);
    void skipStep(ConnectionDiagnosticStep step);
    QCoro::Task<bool> runDiagnosticStep(ConnectionDiagnosticStep step, std::function<QCoro::Task<bool>()> check,
                                        QString successText, QString failureText);
    QCoro::Task<bool> runDiagnosticStepWithReason(ConnectionDiagnosticStep step,
                                                  std::function<QCoro::Task<DiagnosticCheckOutcome>()> check,
                                                  QString successText, QString failureText);
    QCoro::Task<> internetSteps();
    QCoro::Task<bool> checkNetworkAdapter(bool hostOk, QString host);
    QCoro::Task<DiagnosticCheckOutcome> checkServerPort(QString host, int port);
    QCoro::Task<DiagnosticCheckOutcome> checkServerApi(QString host, int port);
    QCoro::Task<bool> checkInternetRoute();
    QCoro::Task<bool> checkDnsLookup();
    bool isShown() const { return !options_.shown || options_.shown(); }

    DiagnosticsOptions options_;
    QList<DiagnosticStepResult> results_;
    bool running_ = false;
    bool localServer_ = true;
    bool succeeded_ = false;
    std::optional<QString> addressError_;
    std::optional<QString> portError_;
};

} // namespace brelo::net
