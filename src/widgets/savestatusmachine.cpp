#include "widgets/savestatusmachine.h"

#include "core/language.h"

namespace brelo::widgets {

SaveStatusMachine::SaveStatusMachine(QObject *parent) : QObject(parent)
{
    clearTimer_.setSingleShot(true);
    connect(&clearTimer_, &QTimer::timeout, this, [this] {
        if (!statusPending_)
            reset();
    });
}

void SaveStatusMachine::showSaveStatus(ToolbarState state, const QString &text)
{
    status_ = state;
    if (state == ToolbarState::saved)
        statusText_ = text.isEmpty() ? core::pick(QStringLiteral("انجام شد"), QStringLiteral("Success")) : text;
    else
        statusText_ = text;
    const bool final = state == ToolbarState::saved || state == ToolbarState::alarm;
    statusPending_ = !final;
    // One timer, restarted: a later saved or alarm gets its full delay from its own call.
    if (final)
        clearTimer_.start(clearDelayMs_);
    emit changed();
}

void SaveStatusMachine::reset()
{
    status_ = ToolbarState::idle;
    statusText_.clear();
    emit changed();
}

} // namespace brelo::widgets
