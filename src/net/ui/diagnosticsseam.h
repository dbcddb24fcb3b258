#pragma once
// The step-by-step connection diagnostics as the dialog sees them: their results while they run.
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::net::ui {

enum class DiagnosticStep { address, networkAdapter, serverPort, serverApi, internet, dns };
enum class DiagnosticStatus { pending, running, success, failure, skipped };

struct DiagnosticStepResult {
    DiagnosticStep step;
    DiagnosticStatus status;
    QString message;
};

class DiagnosticsSession {
public:
    virtual ~DiagnosticsSession() = default;
    virtual QString addressText() const = 0;
    virtual QString portText() const = 0;
    virtual void setAddressText(const QString &text) = 0;
    virtual void setPortText(const QString &text) = 0;
    virtual std::vector<DiagnosticStepResult> results() const = 0;
    virtual bool running() const = 0;
    virtual bool localServer() const = 0;
    virtual bool succeeded() const = 0;
    virtual std::optional<QString> addressError() const = 0;
    virtual std::optional<QString> portError() const = 0;
    // Ignored while a run is going; completes at the run's end.
    virtual QCoro::Task<> runConnectionDiagnostics() = 0;
    // Called after every change of the state above.
    virtual void setOnChanged(std::function<void()> onChanged) = 0;
};

} // namespace brelo::net::ui
