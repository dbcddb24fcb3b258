#pragma once
// A CUPS scheduler of the test's own, inside the suite's loopback-only namespace: its own folders
// under a temporary one, no browsing, no sharing, listening only on a local socket. Queues are
// added through IPP, as an administrator would; nothing of the machine's printing is touched.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cups/cups.h>
#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brelo::test {

class CupsScheduler {
public:
    static QString daemonPath() { return QStringLiteral("/usr/sbin/cupsd"); }

    // Why the scheduler cannot run here, "" when it can.
    static QString unavailableReason()
    {
        if (!QFile::exists(daemonPath()))
            return QStringLiteral("cupsd is not installed (scripts/setup installs cups-daemon)");
        if (::geteuid() != 0)
            return QStringLiteral("cupsd needs root to run its backends as another user");
        return {};
    }

    static bool writeText(const QString &path, const QString &text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
    }

    CupsScheduler() { root_.setAutoRemove(true); }
    ~CupsScheduler() { stop(); }

    const QString &socket() const { return socket_; }
    QString root() const { return root_.path(); }

    // Starts the scheduler; childSetup runs in its process before it starts (after fork).
    bool start(std::function<void()> childSetup = {})
    {
        const QString r = root_.path();
        // The backends run as "lp" and must reach the spool through the temporary folder.
        ::chmod(r.toLocal8Bit().constData(), 0755);
        for (const char *sub : {"conf", "spool", "cache", "state", "tmp", "log", "ssl"})
            if (!QDir(r).mkpath(QString::fromLatin1(sub)))
                return false;
        // The filters (run as "lp") keep their working copies here.
        ::chmod((r + QStringLiteral("/tmp")).toLocal8Bit().constData(), 01777);
        socket_ = r + QStringLiteral("/cups.sock");
        if (!writeText(r + QStringLiteral("/conf/cupsd.conf"), QStringLiteral(
                "Listen %1\n"
                "Browsing No\n"
                "BrowseLocalProtocols none\n"
                "DefaultShared No\n"
                "WebInterface No\n"
                "LogLevel warn\n"
                "DefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n"
                "DefaultPolicy default\n").arg(socket_)))
            return false;
        if (!writeText(r + QStringLiteral("/conf/cups-files.conf"), QStringLiteral(
                "ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                "ServerKeychain %1/ssl\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\nFileDevice No\n").arg(r)))
            return false;
        // The backends' SNMP look-ups stay off: no community name.
        if (!writeText(r + QStringLiteral("/conf/snmp.conf"), QStringLiteral("Address @LOCAL\n")))
            return false;

        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // The scheduler ends with the test, also when the test itself dies.
        daemon_.setChildProcessModifier([childSetup] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (childSetup)
                childSetup();
        });
        daemon_.start(daemonPath(), {QStringLiteral("-f"), QStringLiteral("-c"), r + QStringLiteral("/conf/cupsd.conf"),
                                     QStringLiteral("-s"), r + QStringLiteral("/conf/cups-files.conf")});
        if (!daemon_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 400 && !QFile::exists(socket_) && daemon_.state() == QProcess::Running; ++i)
            QTest::qWait(50);
        return QFile::exists(socket_) && daemon_.state() == QProcess::Running;
    }

    QString output() { return QString::fromLocal8Bit(daemon_.readAll()); }

    // A queue on `deviceUri`, with a PPD file (none: a raw queue).
    bool addQueue(const QString &queue, const QString &deviceUri, const QString &ppdPath = QString())
    {
        http_t *http = httpConnect2(socket_.toLocal8Bit().constData(), ippPort(), nullptr, AF_UNSPEC,
                                    HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
        if (!http)
            return false;
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queue.toUtf8().constData());
        const QByteArray device = deviceUri.toUtf8();
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "root");
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.constData());
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        if (ppdPath.isEmpty())
            ippDelete(cupsDoRequest(http, request, "/admin/"));
        else
            ippDelete(cupsDoFileRequest(http, request, "/admin/", ppdPath.toLocal8Bit().constData()));
        const ipp_status_t status = cupsLastError();
        httpClose(http);
        lastError_ = QString::fromUtf8(cupsLastErrorString());
        return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
    }
    const QString &lastError() const { return lastError_; }

    QString errorLog() const
    {
        QFile f(root_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void stop()
    {
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(10000))
                daemon_.kill();
        }
    }

private:
    QTemporaryDir root_;
    QString socket_;
    QProcess daemon_;
    QString lastError_;
};

} // namespace brelo::test
