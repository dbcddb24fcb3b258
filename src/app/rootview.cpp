#include "app/rootview.h"

#include "app/appstate.h"
#include "app/toolkittheme.h"
#include "core/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace brelo::app {

RootView::RootView(SignInGate::ConnectionScreenFactory connectionScreen,
                   SignInGate::KioskFrameFactory kioskFrame, QWidget *parent)
    : QWidget(parent)
{
    buildRootApp(); // the language is set before the first screen is made
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gate_ = new SignInGate(std::move(connectionScreen), std::move(kioskFrame), this);
    layout->addWidget(gate_);
    connect(&appState(), &AppState::changed, this, &RootView::buildRootApp);
}

void RootView::buildRootApp()
{
    const core::Language before = core::currentLanguage();
    setCurrentLanguage(appState().languageCode());
    // Direction only: the Persian QLocale would turn every number into Persian digits.
    QGuiApplication::setLayoutDirection(core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    if (!core::currentTheme())
        core::ensureThemeLoaded(1);
    applyToolkitTheme(buildToolkitTheme(themeBrightness()));
    if (QWidget *top = window())
        top->setWindowTitle(appTitle());
    // The screens kept across the rebuild (the connection screen) redo their texts; Qt hands the
    // event on to every child.
    if (core::currentLanguage() != before) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window(), &change);
    }
}

} // namespace brelo::app
