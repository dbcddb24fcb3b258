#pragma once
// Drawing shared by the kiosk's views: the loading ring and the placeholder that stand in for a
// server picture, a picture in rounded corners, names cut to a number of lines, and the font that
// keeps a server name's digits as the server wrote them.
#include "core/theme.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <optional>

class QPainter;

namespace brelo::kiosk::ui {

// The ring (stroke 4.5) of a picture that loads: the loaded fraction when known, else an arc
// turning by `spinDegrees`.
void paintProgressRing(QPainter &painter, const QRectF &box, std::optional<double> fraction, double spinDegrees,
                       const QColor &colour, qreal diameter = 34);
// The placeholder of a picture that cannot be shown: a picture symbol of 66 in the box's centre.
void paintPicturePlaceholder(QPainter &painter, const QRectF &box, qreal size = 66);
// The picture fitted (aspect kept) and centred in the box, clipped to rounded corners.
void paintRoundedPicture(QPainter &painter, const QRectF &box, const QImage &picture, qreal radius);
// A shopping cart in `colour`, centred in the box.
void paintCartIcon(QPainter &painter, const QRectF &box, const QColor &colour);

// The style's font for a text from the server (a good's or a group's name): the face of the
// language, with the digits as written; the Persian face turns every digit Persian, which only the
// numbers the kiosk formats itself may do.
QFont serverTextFont(const core::TextStyle &style);

// `text` broken into at most `maxLines` lines of `width`, the last one cut with an ellipsis.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace brelo::kiosk::ui
