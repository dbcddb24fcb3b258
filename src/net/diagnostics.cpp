/*
 * Checks a server connection in a fixed series of steps and keeps one result per step for a view
 * to show. runConnectionDiagnostics drives a run: it validates the typed texts, then hands check
 * functions to the two runDiagnosticStep variants, which turn an outcome or an exception into a
 * status and a message. The checks reach the network through the environment object, whose default
 * methods use the plain socket connect and the host lookup in this file. results_ is rebuilt at
 * the start of a run and then updated in place, and changed() tells the view to read it again.
 */
#include "net/diagnostics.h"

#include "core/language.h"
#include "net/beacon.h"
#include "net/discovery.h"
#include "net/ipv4.h"
#include "net/wirerules.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brelo::net {

namespace {

// Picks the language at the time of the call, which is why the shared texts below are functions
// and not constants. A message already stored in a step result stays in the language it was made
// in.
QString t(const char *fa, const char *en) { return core::pick(QString::fromUtf8(fa), QString::fromUtf8(en)); }

QString couldNotBeChecked() { return t("امکان بررسی وجود نداشت", "Could not be checked"); }
QString timedOutText()
{
    return t("زمان انتظار اتصال تمام شد؛ ممکن است سرور یا مسیر شبکه در دسترس نباشد",
             "The connection timed out; the server or network route may be unavailable");
}
QString portUnreachableText()
{
    return t("پورت سرور در دسترس نیست؛ آدرس، روشن بودن سرور و فایروال را بررسی کنید",
             "The server port is not reachable; check the address, server, and firewall");
}
QString serviceWrongText()
{
    return t("پورت در دسترس است اما سرویس برلو پاسخ صحیحی نداد",
             "The port is available, but the Brelo service did not respond correctly");
}

} // namespace

// timedOut is tested first because connectWithOsError leaves osError at 0 when its own time limit
// runs out, and 0 would otherwise end in the default text.
QString portFailureReason(const TcpConnectResult &r)
{
    if (r.timedOut)
        return timedOutText();
    // The same failure has several numbers here, so a case lists them together: 111, 61 and 10061
    // all give the refused text. An osError of 0, as left by an address that does not parse, gets
    // the general unreachable text.
    switch (r.osError) {
    case 10060: case 60: case 110:
        return timedOutText();
    case 10061: case 61: case 111:
        return t("اتصال توسط مقصد رد شد؛ ممکن است سرویس متوقف باشد یا پورت اشتباه باشد",
                 "The connection was refused; the service may be stopped or the port may be incorrect");
    case 10051: case 10065: case 51: case 65: case 101: case 113:
        return t("مسیر شبکه به سمت سرور در دسترس نیست", "The network route to the server is not available");
    default:
        return portUnreachableText();
    }
}

// An empty result means the service was accepted, so a caller can store the return value directly
// as the reason of an outcome.
std::optional<QString> serviceFailureReason(const ServiceProbeOutcome &o)
{
    using Kind = ServiceProbeOutcome::Kind;
    switch (o.kind) {
    case Kind::accepted:
        return std::nullopt;
    case Kind::httpStatus:
        return core::pick(QString::fromUtf8("سرویس برلو کد HTTP ") + QString::number(o.status)
                              + QString::fromUtf8(" را برگرداند"),
                          QStringLiteral("The Brelo service returned HTTP status ") + QString::number(o.status));
    case Kind::timedOut:
        return timedOutText();
    // Any other kind of answer means something replied or failed in a way that has no text of its
    // own.
    default:
        return serviceWrongText();
    }
}

// Starts a non-blocking connect, waits on the event loop until the socket turns writable, then
// reads how the attempt ended. The host is taken by value because the coroutine can outlive the
// caller's string.
QCoro::Task<TcpConnectResult> connectWithOsError(QString host, int port, std::chrono::milliseconds timeout)
{
    TcpConnectResult result;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    // inet_pton accepts dotted numbers only, so a name such as "localhost" returns here with
    // connected and timedOut false and osError 0. No socket has been opened yet.
    if (!isPortNumber(port) || ::inet_pton(AF_INET, host.toLatin1().constData(), &addr.sin_addr) != 1)
        co_return result;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result.osError = errno;
        co_return result;
    }
    // Closes the descriptor on every return below. It is declared before the notifier so that the
    // notifier is destroyed first, while the descriptor is still open.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A non-blocking connect may still finish at once, in which case there is nothing to wait for.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        result.connected = true;
        co_return result;
    }
    // EINPROGRESS is the normal answer for a connect that goes on in the background; another error
    // is final and is reported as it is.
    if (errno != EINPROGRESS) {
        result.osError = errno;
        co_return result;
    }
    Beacon beacon;
    QSocketNotifier notifier(fd, QSocketNotifier::Write);
    // Writable means that the attempt has ended, not that it worked: a refused connect wakes the
    // notifier too. SO_ERROR below tells the two apart.
    QObject::connect(&notifier, &QSocketNotifier::activated, &beacon, &Beacon::fire);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The limit covers the whole attempt and not a single wait. With a timeout of 4000 ms and
        // 1500 ms gone, the next wait gets 2500 ms.
        const qint64 left = timeout.count() - clock.elapsed();
        if (left <= 0 || !co_await beacon.wait(std::chrono::milliseconds(left))) {
            result.timedOut = true;
            co_return result;
        }
        int error = 0;
        socklen_t len = sizeof error;
        // Reading SO_ERROR gives the result of the background connect, with 0 for success. If the
        // read itself fails, its errno takes the place of the result, so the connect is not taken
        // for open.
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            error = errno;
        // The attempt is still under way, so wait again with the time that is left.
        if (error == EINPROGRESS || error == EALREADY)
            continue;
        result.connected = error == 0;
        result.osError = error;
        co_return result;
    }
}

QList<QHostAddress> DiagnosticsEnvironment::interfaceAddresses() const { return systemInterfaceAddresses(); }

QCoro::Task<TcpConnectResult> DiagnosticsEnvironment::connectTcp(QString host, int port,
                                                                 std::chrono::milliseconds timeout)
{
    return connectWithOsError(std::move(host), port, timeout);
}

QCoro::Task<ServiceProbeOutcome> DiagnosticsEnvironment::probeService(QString host, int port, QString dbName,
                                                                     std::chrono::milliseconds timeout)
{
    return probeServiceEndpoint(std::move(host), port, std::move(dbName), timeout);
}

// Turns the callback of QHostInfo into an awaitable answer. A lookup that fails, or that succeeds
// without an address, counts as not found.
QCoro::Task<bool> DiagnosticsEnvironment::resolve(QString name, std::chrono::milliseconds timeout)
{
    Beacon beacon;
    bool found = false;
    bool done = false;
    // The beacon is the context object, so the callback is tied to its lifetime. That matters
    // because the lambda writes to locals of this coroutine by reference.
    const int id = QHostInfo::lookupHost(name, &beacon, [&](const QHostInfo &info) {
        found = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        done = true;
        beacon.fire();
    });
    // done is checked as well, so an answer that came in by the time the wait gave up is still
    // used. Otherwise the lookup is aborted before the locals it refers to go away.
    if (!co_await beacon.wait(timeout) && !done) {
        QHostInfo::abortHostLookup(id);
        co_return false;
    }
    co_return found;
}

// Fills in the default environment when none is given, so the checks can use the pointer without a
// test. The step list is built here too, so a view has pending rows before the first run.
ConnectionDiagnostics::ConnectionDiagnostics(DiagnosticsOptions options, QObject *parent)
    : QObject(parent), options_(std::move(options))
{
    if (!options_.environment)
        options_.environment = std::make_shared<DiagnosticsEnvironment>();
    addressText = options_.host;
    portText = options_.port;
    localServer_ = isLocalNetworkAddress(options_.host);
    diagnosticStepOrder();
}

// Rebuilds the list with all steps pending. For a local server the port and service come before
// internet and DNS, for a remote one after them. runConnectionDiagnostics must run the steps in
// this same order, and localServer_ must be set before the call. No signal is sent from here.
void ConnectionDiagnostics::diagnosticStepOrder()
{
    using S = ConnectionDiagnosticStep;
    const QList<S> order = localServer_
        ? QList<S>{S::address, S::networkAdapter, S::serverPort, S::serverApi, S::internet, S::dns}
        : QList<S>{S::address, S::networkAdapter, S::internet, S::dns, S::serverPort, S::serverApi};
    results_.clear();
    for (S s : order)
        results_ << DiagnosticStepResult{s, ConnectionDiagnosticStatus::pending, t("در انتظار بررسی", "Waiting to be checked")};
}

DiagnosticStepResult ConnectionDiagnostics::stepResultFor(ConnectionDiagnosticStep step) const
{
    for (const auto &r : results_)
        if (r.step == step)
            return r;
    // For a step that is not in the list, a pending result with an empty message is returned.
    return {step, ConnectionDiagnosticStatus::pending, QString()};
}

// Replaces the entry where it stands, so the row order never changes during a run. While the view
// is hidden the result is still stored, but changed() is held back.
void ConnectionDiagnostics::setStepResult(ConnectionDiagnosticStep step, ConnectionDiagnosticStatus status,
                                          const QString &message)
{
    for (auto &r : results_)
        if (r.step == step)
            r = DiagnosticStepResult{step, status, message};
    if (isShown())
        emit changed();
}

void ConnectionDiagnostics::skipStep(ConnectionDiagnosticStep step)
{
    setStepResult(step, ConnectionDiagnosticStatus::skipped, couldNotBeChecked());
}

// Shows the step as running, awaits the check and stores the end status. The function and texts
// are taken by value so that they stay alive in the coroutine frame across the wait.
QCoro::Task<bool> ConnectionDiagnostics::runDiagnosticStep(ConnectionDiagnosticStep step,
                                                           std::function<QCoro::Task<bool>()> check,
                                                           QString successText, QString failureText)
{
    setStepResult(step, ConnectionDiagnosticStatus::running, t("در حال بررسی...", "Checking..."));
    bool ok = false;
    // An exception leaves ok at false and so becomes an ordinary failed step; it does not end the
    // run.
    try {
        ok = co_await check();
    } catch (...) {
    }
    setStepResult(step, ok ? ConnectionDiagnosticStatus::success : ConnectionDiagnosticStatus::failure,
                  ok ? successText : failureText);
    co_return ok;
}

// Works like runDiagnosticStep, but the check may bring its own reason. failureText is the
// fallback for a check that throws or gives no reason.
QCoro::Task<bool> ConnectionDiagnostics::runDiagnosticStepWithReason(
    ConnectionDiagnosticStep step, std::function<QCoro::Task<DiagnosticCheckOutcome>()> check, QString successText,
    QString failureText)
{
    setStepResult(step, ConnectionDiagnosticStatus::running, t("در حال بررسی...", "Checking..."));
    DiagnosticCheckOutcome outcome;
    try {
        outcome = co_await check();
    } catch (...) {
    }
    setStepResult(step, outcome.ok ? ConnectionDiagnosticStatus::success : ConnectionDiagnosticStatus::failure,
                  outcome.ok ? successText : outcome.reason.value_or(failureText));
    co_return outcome.ok;
}

QCoro::Task<bool> ConnectionDiagnostics::checkNetworkAdapter(bool hostOk, QString host)
{
    // A server on this machine needs no adapter.
    if (hostOk && host.startsWith(QLatin1String("127.")))
        co_return true;
    // One IPv4 address outside loopback is enough. Private range is not required, so even a
    // link-local address counts as a usable adapter.
    for (const QHostAddress &a : options_.environment->interfaceAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            co_return true;
    co_return false;
}

QCoro::Task<DiagnosticCheckOutcome> ConnectionDiagnostics::checkServerPort(QString host, int port)
{
    const TcpConnectResult r = co_await options_.environment->connectTcp(host, port, options_.stepTimeout);
    if (r.connected)
        co_return DiagnosticCheckOutcome{true, std::nullopt};
    // A failed connect always carries a reason, so the step's general failure text is left for a
    // check that throws.
    co_return DiagnosticCheckOutcome{false, portFailureReason(r)};
}

QCoro::Task<DiagnosticCheckOutcome> ConnectionDiagnostics::checkServerApi(QString host, int port)
{
    const ServiceProbeOutcome o =
        co_await options_.environment->probeService(host, port, options_.dbName, options_.stepTimeout);
    co_return DiagnosticCheckOutcome{o.ok(), serviceFailureReason(o)};
}

// Connects to a numeric address, so this step does not depend on name resolution and can succeed
// while the DNS step fails.
QCoro::Task<bool> ConnectionDiagnostics::checkInternetRoute()
{
    const auto &env = options_.environment;
    const QString host = env->internetHost();
    const TcpConnectResult r = co_await env->connectTcp(host, env->internetPort(), options_.stepTimeout);
    co_return r.connected;
}

QCoro::Task<bool> ConnectionDiagnostics::checkDnsLookup()
{
    const QString name = options_.environment->dnsTestName();
    co_return co_await options_.environment->resolve(name, options_.stepTimeout);
}

// Neither result is returned or stored apart from the step list: a missing internet route or
// failed DNS lookup does not stop the server checks or change the outcome of the run.
QCoro::Task<> ConnectionDiagnostics::internetSteps()
{
    // The checks are named before the co_await: a capturing lambda made inside a co_await
    // expression is destroyed twice by GCC 12.
    const std::function<QCoro::Task<bool>()> internet = [this] { return checkInternetRoute(); };
    const std::function<QCoro::Task<bool>()> dns = [this] { return checkDnsLookup(); };
    co_await runDiagnosticStep(
        ConnectionDiagnosticStep::internet, internet,
        t("مسیر اینترنت دستگاه برقرار است", "The device has a working internet route"),
        t("مسیر اینترنت شناسایی نشد؛ این مورد مانع استفاده از سرور داخلی نیست",
          "No internet route was detected; this does not prevent using a local server"));
    co_await runDiagnosticStep(
        ConnectionDiagnosticStep::dns, dns,
        t("DNS دامنه آزمایشی را با موفقیت پیدا کرد", "DNS resolved the test domain successfully"),
        t("DNS دامنه آزمایشی را پیدا نکرد؛ تنظیمات DNS یا VPN را بررسی کنید",
          "DNS could not resolve the test domain; check DNS or VPN settings"));
}

// Runs the steps one after another and calls onApply once the service check has passed. The guard
// and running_ are handled before the first wait, so a second call made during the run returns at
// once.
QCoro::Task<> ConnectionDiagnostics::runConnectionDiagnostics()
{
    if (running_)
        co_return;
    // Sent before the two texts are read, so a directly connected receiver can still update
    // addressText or portText for this run.
    emit focusReleased();
    using S = ConnectionDiagnosticStep;
    const QString host = addressText.trimmed();
    bool portIsNumber = false;
    // Text that is not a number gives 0 and clears the flag. " 8080 " is trimmed and accepted,
    // while "70000" is a number but fails the range test.
    const int port = portText.trimmed().toInt(&portIsNumber);
    const bool hostOk = isValidIPv4(host);
    const bool portOk = portIsNumber && isPortNumber(port);

    running_ = true;
    succeeded_ = false;
    // Both errors are set anew, which clears those of an earlier run. Address and port are judged
    // apart, so both can be shown together.
    addressError_ = hostOk ? std::nullopt : std::optional<QString>(t("آدرس معتبر نیست", "The IP is not valid"));
    portError_ = portOk ? std::nullopt
                        : std::optional<QString>(t("پورت باید عددی بین ۱ تا ۶۵۵۳۵ باشد",
                                                   "The port must be a number between 1 and 65535"));
    // An invalid address counts as not local, so its steps follow the remote order. This must be
    // set before the list is rebuilt on the next line.
    localServer_ = hostOk && isLocalNetworkAddress(host);
    diagnosticStepOrder();
    emit changed();

    setStepResult(S::address, ConnectionDiagnosticStatus::running, t("در حال بررسی...", "Checking..."));
    // The answer is already known here; the pause keeps the running state visible for 120 ms on
    // the environment's clock.
    co_await core::sleepFor(options_.environment->clock(), std::chrono::milliseconds(120));
    if (hostOk && portOk)
        setStepResult(S::address, ConnectionDiagnosticStatus::success,
                      t("آدرس و پورت سرور معتبر است", "The server address and port are valid"));
    else
        setStepResult(S::address, ConnectionDiagnosticStatus::failure, couldNotBeChecked());

    // Captures copies of the checked values, so edits to addressText during the run do not reach
    // the checks.
    const std::function<QCoro::Task<bool>()> adapter = [this, hostOk, host] { return checkNetworkAdapter(hostOk, host); };
    co_await runDiagnosticStep(
        S::networkAdapter, adapter,
        t("یک کارت شبکه قابلاستفاده در دسترس است", "A usable network adapter is available"),
        t("کارت شبکه قابلاستفادهای پیدا نشد", "No usable network adapter was found"));

    // Must agree with the list made by diagnosticStepOrder, or rows would finish out of order. The
    // matching call for a local server comes after the service check.
    if (!localServer_)
        co_await internetSteps();

    bool apiPassed = false;
    if (hostOk && portOk) {
        const std::function<QCoro::Task<DiagnosticCheckOutcome>()> portCheck = [this, host, port] {
            return checkServerPort(host, port);
        };
        const bool portPassed = co_await runDiagnosticStepWithReason(
            S::serverPort, portCheck,
            t("پورت سرور در دسترس است", "The server port is reachable"), portUnreachableText());
        // The service is asked only after the port has accepted a connection; otherwise its step
        // is marked skipped, not failed.
        if (portPassed) {
            const std::function<QCoro::Task<DiagnosticCheckOutcome>()> apiCheck = [this, host, port] {
                return checkServerApi(host, port);
            };
            apiPassed = co_await runDiagnosticStepWithReason(
                S::serverApi, apiCheck,
                t("سرویس برلو بهدرستی پاسخ داد", "The Brelo service responded correctly"), serviceWrongText());
        } else {
            skipStep(S::serverApi);
        }
    } else {
        // Without a valid address and port there is nothing to connect to, so both server steps
        // are skipped.
        skipStep(S::serverPort);
        skipStep(S::serverApi);
    }

    if (localServer_)
        co_await internetSteps();

    if (apiPassed) {
        try {
            if (options_.onApply)
                {
                // Built from the parsed number, so typed "0080" is passed on as "80". It hides the
                // member of the same name, which keeps the typed text, and it lives across the
                // wait because onApply takes references.
                const QString portText = QString::number(port);
                co_await options_.onApply(host, portText);
            }
            // Set before closeRequested() so that a receiver can already read succeeded() as true.
            succeeded_ = true;
            if (isShown())
                emit closeRequested();
            co_return;
        } catch (...) {
            // A throw from onApply makes the run unsuccessful, although the step results keep
            // showing what the checks found.
            succeeded_ = false;
        }
    }
    // Cleared before the signal, so a receiver that reads running() sees that the run has ended.
    running_ = false;
    if (isShown())
        emit changed();
}

} // namespace brelo::net
