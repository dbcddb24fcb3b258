#pragma once
// Small helpers every widget of the kit uses to take the theme's text styles and the language's
// direction.
#include "core/theme.h"
#include <QLabel>
#include <QString>

class QAbstractButton;

namespace brelo::widgets {

// Right to left while Persian is the current language.
Qt::LayoutDirection uiDirection();
// The style's font and colour on the widget (text, window text and button text roles).
void applyTextStyle(QWidget *widget, const core::TextStyle &style);
// A label that never interprets its text (server texts are shown as plain text).
QLabel *plainLabel(const QString &text, const core::TextStyle &style, QWidget *parent = nullptr,
                   bool wordWrap = true);
// A flat text button in the given style.
QAbstractButton *textButton(const QString &text, const core::TextStyle &style, QWidget *parent = nullptr);

} // namespace brelo::widgets
