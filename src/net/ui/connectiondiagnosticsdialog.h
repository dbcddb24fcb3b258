#pragma once
// Shows the connection diagnostics while they run: the address being checked, whether the server
// is local, one row per step, a hint on what to do, and Try again / Close / Exit Application.
#include "net/diagnostics.h"
#include <QColor>
#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::net::ui {

using DiagnosticStep = ConnectionDiagnosticStep;
using DiagnosticStatus = ConnectionDiagnosticStatus;

// The first of the four hints that applies.
QString diagnosticSummaryHint(bool succeeded, bool localServer, const QList<DiagnosticStepResult> &results);

struct ButtonRowLayout {
    int perLine;
    qreal buttonWidth;
};
// 3 buttons a line from 468 of width, 2 from 309, else 1; each at most 190 wide.
ButtonRowLayout diagnosticsButtonLayout(qreal availableWidth);

QString diagnosticStepTitle(DiagnosticStep step);
// The colour a step row takes for a status.
QColor diagnosticStatusColour(DiagnosticStatus status);

// One step's row. It stays for the dialog's life, so a change of status fades its colour over
// 180 ms instead of jumping.
class DiagnosticStepRow : public QFrame {
public:
    explicit DiagnosticStepRow(QWidget *parent = nullptr);
    void setResult(const DiagnosticStepResult &result);
    // The colour the row is drawn in now (mid-fade while a change animates).
    QColor colour() const { return colour_; }
    const QVariantAnimation &fade() const { return fade_; }
    // Turns while the step runs.
    const QVariantAnimation &spinner() const { return spin_; }

private:
    void paintIn(const QColor &colour);
    void paintMark();

    DiagnosticStepResult result_{};
    QLabel *mark_;
    QLabel *icon_;
    QLabel *title_;
    QLabel *message_;
    QColor colour_;
    QVariantAnimation fade_;
    QVariantAnimation spin_;
};

// The content of an app dialog that cannot be dismissed by a tap outside; it closes by Close, the
// header's close button, or by itself after a successful run.
class ConnectionDiagnosticsDialog : public QWidget {
    Q_OBJECT
public:
    // The dialog owns the diagnostics state (its `shown` is this dialog).
    ConnectionDiagnosticsDialog(DiagnosticsOptions options, std::function<void()> onExit, QWidget *parent = nullptr);

    ConnectionDiagnostics &diagnostics() { return *session_; }
    // Starts the first run (the opener calls it once the dialog is on screen).
    QCoro::Task<> startFirstRun();
    // Ignored while a run is going: the checks cannot be walked away from.
    void requestClose();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> runAgain();
    void refresh();
    void paintTryAgainIcon();
    void layoutButtons();

    ConnectionDiagnostics *session_ = nullptr;
    std::function<void()> onExit_;
    QFrame *bannerBox_ = nullptr;
    QLabel *bannerIcon_ = nullptr;
    QLabel *banner_ = nullptr;
    QLineEdit *address_ = nullptr;
    QLineEdit *port_ = nullptr;
    QLabel *addressError_ = nullptr;
    QLabel *portError_ = nullptr;
    QVBoxLayout *steps_ = nullptr;
    QHash<int, DiagnosticStepRow *> rows_; // by step
    QFrame *summary_ = nullptr;
    QLabel *summaryIcon_ = nullptr;
    QLabel *summaryText_ = nullptr;
    QPushButton *headerClose_ = nullptr;
    QPushButton *tryAgain_ = nullptr;
    QPushButton *close_ = nullptr;
    QPushButton *exit_ = nullptr;
    QWidget *buttonArea_ = nullptr;
    // The Try again button's ring while a run is going.
    QVariantAnimation tryAgainSpin_;
};

} // namespace brelo::net::ui
