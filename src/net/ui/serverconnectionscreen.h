#pragma once
// The first screen of every run: find or type the server, pick the cash desk and the fiscal year,
// sign in. The logic is ServerConnectionController's; this is its face.
#include "core/dialogpresenter.h"
#include "core/lifetime.h"
#include "net/ui/connectionseams.h"
#include "net/diagnostics.h"
#include "net/updater.h"
#include "net/ui/serverconnectioncontroller.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QToolButton;

namespace brelo::widgets {
class LabelledSwitch;
class TextBox;
} // namespace brelo::widgets

namespace brelo::net::ui {

struct ConnectionScreenServices {
    ServerFinder *finder = nullptr;
    SignInApi *api = nullptr;
    ConnectionSettings *settings = nullptr;
    // Filled by a successful sign-in.
    SignInSession *session = nullptr;
    core::DialogPresenter *dialogs = nullptr;
    // Where the diagnostics reach the network (none: the system's network).
    std::shared_ptr<DiagnosticsEnvironment> diagnosticsEnvironment;
    std::function<QCoro::Task<>()> openKioskSettings;
    std::function<QCoro::Task<>()> runKioskUpdater;
    // The update download's progress, shown over the form (none: no overlay).
    UpdateProgress *updateProgress = nullptr;
    std::function<void(int)> exitProcess;
    // Dialog answers for unattended runs (tests); unset: the real dialogs ask the operator.
    std::function<QCoro::Task<QString>()> askPassword;
};

class ServerConnectionScreen : public QWidget, public ConnectionScreenUi {
    Q_OBJECT
public:
    ServerConnectionScreen(ConnectionScreenServices services, std::function<void()> onConnected,
                           QWidget *parent = nullptr);
    ~ServerConnectionScreen() override;

    ServerConnectionController &controller() { return *controller_; }
    // Whether the start (discovery) runs by itself after the first frame; on by default.
    void setAutoStart(bool on) { autoStart_ = on; }

    // ConnectionScreenUi
    bool isShown() const override { return !closing_; }
    QString addressText() const override;
    QString portText() const override;
    void setAddressFields(const QString &host, const QString &port) override;
    void setConnectState(ButtonState state, const QString &text = {}) override;
    ButtonState connectState() const override;
    void setOkState(ButtonState state, const QString &text = {}) override;
    void focusPort() override;
    void choicesChanged() override;
    void lockCashDeskChoice(bool locked) override;
    QCoro::Task<> showWarning(QString title, QString text, std::optional<QString> closeLabel = std::nullopt) override;
    QCoro::Task<std::optional<bool>> askYesNo(QString title, QString question) override;
    QCoro::Task<QString> askPassword() override;
    QCoro::Task<std::optional<QString>> askServerName(QString label, QString current) override;
    QCoro::Task<std::optional<DiscoveredServer>> chooseServer(QList<DiscoveredServer> servers) override;
    QCoro::Task<> openDiagnostics(QString host, QString port, QString dbName) override;
    QCoro::Task<> openKioskSettings() override;
    QCoro::Task<> runKioskUpdater() override;
    void exitProcess(int code) override;

protected:
    void showEvent(QShowEvent *event) override;
    // The language changed while the screen is shown: its texts and direction follow.
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QSize screenSize() const;
    QString settingsIp() const;

    ConnectionScreenServices services_;
    std::unique_ptr<ServerConnectionController> controller_;
    bool closing_ = false;
    bool started_ = false;
    bool autoStart_ = true;
    QLabel *logo_ = nullptr;
    QLabel *deskHeader_ = nullptr;
    QLabel *yearHeader_ = nullptr;
    QLabel *version_ = nullptr;
    QComboBox *remembered_ = nullptr;
    QToolButton *rename_ = nullptr;
    widgets::TextBox *address_ = nullptr;
    widgets::TextBox *port_ = nullptr;
    widgets::ProgressButton *connect_ = nullptr;
    widgets::ProgressButton *exit_ = nullptr;
    QComboBox *cashDesks_ = nullptr;
    QComboBox *fiscalYears_ = nullptr;
    widgets::ProgressButton *ok_ = nullptr;
    widgets::ProgressButton *refresh_ = nullptr;
    widgets::LabelledSwitch *keyboard_ = nullptr;
    core::Lifetime life_; // last: it ends first
};

} // namespace brelo::net::ui
