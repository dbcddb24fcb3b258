#pragma once
// The icons of the connection diagnostics, drawn with QPainter in the colour of their row: emoji
// and platform icon themes are missing on many kiosk machines, and a missing glyph shows nothing.
#include <QColor>
#include <QPixmap>

namespace brelo::net::ui {

enum class DiagnosticIcon {
    locationPin, ethernet, router, server, globe, languageGlobe, // the steps
    localNetwork, lightBulb, verified, power, refresh, troubleshoot,
};

QPixmap diagnosticIcon(DiagnosticIcon icon, const QColor &colour, int size, qreal devicePixelRatio = 1.0);
// One frame of a spinning ring: a 270° arc starting at `angle` degrees.
QPixmap spinnerFrame(const QColor &colour, int size, qreal stroke, qreal angle, qreal devicePixelRatio = 1.0);

} // namespace brelo::net::ui
