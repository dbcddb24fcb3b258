#pragma once
// Shared by the settings tests: brelo-sim with the sample café and a token, a settings file of the
// test's own, an app shell that does what the app's root view does when told (language, direction,
// the language-change event to every window), and a kiosk page's idle timer that records its calls.
#include "core/dialogpresenter.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "settings/settingsservices.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

namespace brelo::test {

class FakeShell : public settings::AppShell {
public:
    QString code = QStringLiteral("en");
    int mode = 1;
    int notified = 0;
    QString languageCode() const override { return code; }
    void setLanguageCode(const QString &c) override { code = c; }
    int themeMode() const override { return mode; }
    // As the root view: the current language from the code, the direction, and the event that
    // tells every window the language changed (only when it did).
    void notify() override
    {
        ++notified;
        const core::Language before = core::currentLanguage();
        core::setCurrentLanguage(code == QLatin1String("fa") ? core::Language::Persian : core::Language::English);
        QApplication::setLayoutDirection(core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
        if (core::currentLanguage() == before)
            return;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(top, &change);
        }
    }
};

class RecordingIdleTimer : public settings::KioskIdleTimer {
public:
    std::vector<bool> calls; // stopOnly of each call
    void restartIdleTimer(bool stopOnly) override { calls.push_back(stopOnly); }
};

// The simulator, a token, a fresh settings folder and the bank cache emptied.
struct SettingsFixture {
    SimFixture server;
    QTemporaryDir folder;
    core::LocalSettingsStore store{core::AppFolder(folder.path())};
    FakeShell shell;
    RecordingIdleTimer idle;
    core::RecordingPresenter dialogs;

    // Every save of the settings points the REST calls at the address they hold: the simulator's.
    SettingsFixture()
    {
        server.signIn();
        net::clearBankListCache();
    }
    core::Json serverAddress() const
    {
        return {{"serverIp", "127.0.0.1"}, {"serverPort", QString::number(server.sim.port()).toStdString()},
                {"selectedDbName", core::connectionGlobals().databaseName.toStdString()}};
    }
    // The record in memory without a file yet: the defaults with the simulator's address.
    core::LocalSettings &settings()
    {
        core::LocalSettings &s = store.settings();
        s.serverIp = QStringLiteral("127.0.0.1");
        s.serverPort = QString::number(server.sim.port());
        s.selectedDbName = core::connectionGlobals().databaseName;
        return s;
    }
    ~SettingsFixture() { net::clearBankListCache(); }

    // Writes "localDB.dll" with `fields` over the defaults, before the store first reads it.
    void writeSettings(const core::Json &fields)
    {
        core::Json map = core::localSettingsToJson(core::defaultLocalSettings());
        const core::Json address = serverAddress();
        for (auto it = address.begin(); it != address.end(); ++it)
            map[it.key()] = it.value();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            map[it.key()] = it.value();
        QFile file(store.path());
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(map.dump()));
    }
    // The file as written, or null when there is none.
    core::Json readSettingsFile() const
    {
        QFile file(store.path());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        return core::parseJson(file.readAll()).value_or(core::Json());
    }
    settings::KioskSettingsServices services(QStringList printers = {QStringLiteral("Thermal 80")})
    {
        settings(); // the address before anything is saved
        settings::KioskSettingsServices s;
        s.shell = &shell;
        s.idleTimer = &idle;
        s.dialogs = &dialogs;
        s.store = &store;
        s.printers = [printers] { return printers; };
        return s;
    }
    QList<sim::RecordedRequest> saves() const
    {
        return server.sim.requestsTo(QStringLiteral("QuickGoodsSelection/saveKioskSettings"));
    }
};

} // namespace brelo::test
