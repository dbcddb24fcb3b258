#pragma once
// Shared by the whole-client tests: the folder of a kiosk that signed in to the simulator before
// (its settings with the server, the database and a stored token, the assets beside it), and the
// check that the test runs where the client's discovery reaches no real network.
#include "core/filekeyprotector.h"
#include "core/localsettings.h"
#include "net/apitokenstore.h"
#include "sim/server/eventportserver.h"
#include "sim/server/simserver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace brelo::test {

// Discovery broadcasts and probes this machine's addresses: never on a real network.
inline bool onlyLoopback()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        if (!(i.flags() & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return false;
    return true;
}

// The sample café on 127.0.0.1 with its event port, as the demo serves it.
struct SimulatedShop {
    sim::SimServer sim{sim::SimShop::sample()};
    sim::EventPortServer events;
    bool start()
    {
        if (sim.start() == 0 || !events.listen(QHostAddress::LocalHost, 0))
            return false;
        sim.shop().setEventPort(events.port());
        return true;
    }
};

// What a run of the kiosk copy left: whether it ended in time, its exit code (-1 when it crashed or
// was killed) and the lines it printed.
struct KioskRun {
    bool ended = false;
    int exitCode = -1;
    QStringList said;
};

struct KioskHome {
    QTemporaryDir dir;
    QString program; // the copy of the executable that runs as the kiosk

    // `executable` copied in as `name`, the assets linked beside it, and the settings and token
    // of an earlier sign-in on `sim`. False when any of it failed.
    bool prepare(const QString &executable, const QString &name, sim::SimServer &sim)
    {
        program = dir.filePath(name);
        if (!QFile::copy(executable, program) || !QFile::link(BRELO_SOURCE_DIR "/assets", dir.filePath("assets")))
            return false;
        const QString host = "127.0.0.1", port = QString::number(sim.port());
        core::LocalSettingsStore store{core::AppFolder(dir.path())};
        core::LocalSettings &s = store.settings();
        s.serverIp = host;
        s.serverPort = port;
        s.firstLogin = false;
        s.selectedDbName = "brelo_1405";
        s.successfulServers.insert(core::hostEntryKey(host, port), core::HostEntry{host, port, "Sample café"});
        core::FileKeyProtector protector(dir.filePath("data/brelo-kiosk/protector.key"));
        net::ApiTokenStore tokens(store, protector);
        return tokens.storeApiToken(host, port, sim.shop().issueToken());
    }
    // Offscreen, with its own data folder for the key file.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        // What the kiosk keeps for the whole run is never freed; a sanitized build must not count
        // it as leaked when the kiosk ends by its own exit.
        const QString asan = env.value("ASAN_OPTIONS");
        if (!asan.contains("detect_leaks"))
            env.insert("ASAN_OPTIONS", asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
        return env;
    }
    // Runs the kiosk copy with `arguments` until it ends or `ms` have passed; this process's event
    // loop runs meanwhile, because the simulators answer from it. A copy still running then is killed.
    KioskRun run(const QStringList &arguments, int ms, const QProcessEnvironment &env) const
    {
        QProcess kiosk;
        kiosk.setProcessEnvironment(env);
        kiosk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kiosk.start(program, arguments);
        KioskRun r;
        if (!kiosk.waitForStarted(10000))
            return r;
        QElapsedTimer t;
        t.start();
        while (kiosk.state() != QProcess::NotRunning && t.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        r.ended = kiosk.state() == QProcess::NotRunning;
        if (!r.ended)
            kiosk.kill();
        kiosk.waitForFinished(5000);
        r.said = QString::fromUtf8(kiosk.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        r.exitCode = r.ended && kiosk.exitStatus() == QProcess::NormalExit ? kiosk.exitCode() : -1;
        return r;
    }
    KioskRun run(const QStringList &arguments, int ms) const { return run(arguments, ms, environment()); }

    QString log() const
    {
        QFile f(dir.filePath("app.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace brelo::test
