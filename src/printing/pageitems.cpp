/*
 * Implements the items a page is built from: placing and turning them, testing them against the
 * clip, and laying out text. Containers paint their children through PlacedItem::paint, which
 * moves the painter so that each item can draw from its own origin. TextItem does its work in the
 * constructor: layOut breaks the text into lines, may call elideAfter to shorten it and then runs
 * once more, and leaves the size and line positions that paint uses. All text is measured against
 * the one shared pointDevice, so sizes do not depend on the device that is painted on.
 */
#include "printing/pageitems.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <QFontMetricsF>
#include <QTransform>
#include <cmath>

namespace brelo::printing {

// Built on first use and kept for the rest of the program, so the reference stays valid. 2835 dots
// per metre × 0.0254 = 72.009, which Qt reports as 72 dpi.
const QPaintDevice &pointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

// A place without an item paints nothing. The painter's state is saved around the child, so its
// moves, pen and clip do not reach the next one.
void PlacedItem::paint(QPainter &painter) const
{
    if (!item)
        return;
    painter.save();
    painter.translate(topLeft);
    if (rotation != 0) {
        const QPointF centre(item->size().width() / 2, item->size().height() / 2);
        // The painter applies the latest transform to points first: the centre goes to the origin,
        // the turn happens there, and the centre goes back. Without the two moves the item would
        // swing around its top-left corner.
        painter.translate(centre);
        painter.rotate(rotation);
        painter.translate(-centre);
    }
    item->paint(painter);
    painter.restore();
}

QRectF PlacedItem::bounds() const
{
    const QSizeF size = item ? item->size() : QSizeF();
    const QRectF box(topLeft, size);
    if (rotation == 0)
        return box;
    // The same turn as in paint, but about the centre in the parent's coordinates. A box 40 by 10
    // at (0, 0) turned by 90 degrees covers x from 15 to 25 and y from -15 to 25.
    QTransform turn;
    turn.translate(box.center().x(), box.center().y());
    turn.rotate(rotation);
    turn.translate(-box.center().x(), -box.center().y());
    return turn.mapRect(box);
}

bool mayShow(const QPainter &painter, const QRectF &box)
{
    if (!painter.hasClipping())
        return true;
    // A box that only touches the clip (a goods line starting where a page ends) does not show;
    // the margin absorbs the rounding of the clip's way through the painter's transforms.
    constexpr double margin = 0.05;
    // With a clip ending at 800, a line starting at 800 is tested from 800.05 and left out, even
    // if rounding moved the clip's end to 800.02.
    return painter.clipBoundingRect().intersects(box.adjusted(margin, margin, -margin, -margin));
}

BoxItem::BoxItem(QSizeF size, std::optional<QColor> fill, bool clip) : fill_(fill), clip_(clip)
{
    size_ = size;
}

void BoxItem::paint(QPainter &painter) const
{
    const QRectF box(QPointF(0, 0), size_);
    // The clip is set after the save, so the restore removes it again. Children are tested in the
    // box's own coordinates, and with clip_ set those wholly outside the box are skipped.
    painter.save();
    if (clip_)
        painter.setClipRect(box, Qt::IntersectClip);
    if (fill_)
        painter.fillRect(box, *fill_);
    for (const PlacedItem &child : children_)
        if (mayShow(painter, child.bounds()))
            child.paint(painter);
    painter.restore();
}

TextItem::TextItem(const QString &text, const std::vector<TextRun> &runs, qreal maxWidth, int maxLines,
                   Qt::LayoutDirection direction, TextLayoutOptions options)
    : text_(text), runs_(runs), direction_(direction),
      layout_(text, runs.empty() ? QFont() : runs.front().font, const_cast<QPaintDevice *>(&pointDevice()))
{
    layOut(maxWidth, maxLines, options);
}

// Can run twice for one text, so it sets text, font and formats anew each time from text_ and
// runs_, which elideAfter may have changed in between.
void TextItem::layOut(qreal maxWidth, int maxLines, TextLayoutOptions options)
{
    layout_.setText(text_);
    // Measured at 72 dpi: one point of the design is one unit.
    layout_.setFont(QFont(runs_.empty() ? QFont() : runs_.front().font, const_cast<QPaintDevice *>(&pointDevice())));
    QTextOption option;
    option.setTextDirection(direction_);
    // Lines are placed by hand below; Qt's own alignment stays at the absolute left.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    // Worked out again on each pass, as eliding changes the runs. When true, runs_ has exactly one
    // entry, which paint relies on.
    plainRun_ = runs_.size() == 1 && runs_.front().start == 0 && runs_.front().length == text_.size();
    QList<QTextLayout::FormatRange> formats;
    if (!plainRun_) {
        for (const TextRun &run : runs_) {
            QTextLayout::FormatRange range;
            range.start = run.start;
            range.length = run.length;
            range.format.setFont(run.font);
            range.format.setForeground(run.colour);
            if (run.background)
                range.format.setBackground(*run.background);
            formats.append(range);
        }
    }
    layout_.setFormats(formats);

    const qreal width = std::max<qreal>(maxWidth, 0);
    layout_.beginLayout();
    qreal widest = 0;
    bool cut = false;
    for (;;) {
        // Checked before another line is made. If the last allowed line starts at 15 and holds 15
        // characters of a text of 40, then 30 < 40 and the text is cut. With no limit the loop
        // ends when the layout has no characters left.
        if (maxLines > 0 && layout_.lineCount() >= maxLines) {
            const QTextLine last = layout_.lineAt(layout_.lineCount() - 1);
            cut = last.textStart() + last.textLength() < text_.size();
            break;
        }
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_.endLayout();
    // Clearing the flag limits this to one extra pass, whatever the shortened text measures.
    if (cut && options.elide && elideAfter(layout_.lineCount() - 1, width)) {
        options.elide = false; // the shortened text fits; lay it out once more
        layOut(maxWidth, maxLines, options);
        return;
    }
    // A line can be wider than the limit when not even one character fits; the item still reports
    // at most maxWidth.
    widest = std::min(widest, width);
    qreal y = 0;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        QTextLine line = layout_.lineAt(i);
        // In a box 80 wide a line of 50 leaves 30 free: it starts at 15 when centred, at 30 right
        // to left, and otherwise at 0.
        const qreal free = widest - line.naturalTextWidth();
        const qreal x = options.centred ? free / 2 : direction_ == Qt::RightToLeft ? free : 0;
        line.setPosition(QPointF(x, y));
        y += line.height();
    }
    size_ = QSizeF(widest, y);
}

// Changes text_ and runs_ but not the layout, so the caller must lay out again after true. False
// means there was no line to shorten.
bool TextItem::elideAfter(int lastLine, qreal width)
{
    if (lastLine < 0)
        return false;
    const int start = layout_.lineAt(lastLine).textStart();
    // The last line's style decides the width of its ellipsis.
    QFont font = runs_.empty() ? QFont() : runs_.front().font;
    for (const TextRun &run : runs_)
        if (run.start <= start && start < run.start + run.length)
            font = run.font;
    const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(&pointDevice()));
    // The whole rest of the text from the last line's start is passed in, not just that line, so
    // that it is too long and gets its ellipsis.
    const QString tail = metrics.elidedText(text_.mid(start), Qt::ElideRight, width);
    text_ = text_.left(start) + tail;
    const int length = int(text_.size());
    // Runs end with the text; the last one carries the ellipsis.
    std::vector<TextRun> runs;
    // Keeps the runs within the new text. Cutting to 20 characters turns runs of 12, 10 and 8 into
    // 12 and 8, and the third is dropped.
    for (TextRun run : runs_) {
        if (run.start >= length)
            break;
        run.length = std::min(run.length, length - run.start);
        runs.push_back(run);
    }
    if (!runs.empty())
        runs.back().length = length - runs.back().start;
    runs_ = std::move(runs);
    return true;
}

// Joins the lines without separators. Characters beyond the line limit belong to no line and are
// missing here, though text() still has them when the text was not elided.
QString TextItem::shownText() const
{
    QString shown;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        shown += text_.mid(line.textStart(), line.textLength());
    }
    return shown;
}

void TextItem::paint(QPainter &painter) const
{
    // One plain run draws fastest as the painter's pen; several runs need the layout's formats.
    if (plainRun_) {
        const TextRun &run = runs_.front();
        // A plain run has no layout format, so its background must be filled by hand, before the
        // glyphs are drawn over it.
        if (run.background) {
            for (int i = 0; i < layout_.lineCount(); ++i) {
                const QTextLine line = layout_.lineAt(i);
                painter.fillRect(QRectF(line.position(), QSizeF(line.naturalTextWidth(), line.height())), *run.background);
            }
        }
        painter.setPen(run.colour);
    }
    layout_.draw(&painter, QPointF(0, 0));
}

} // namespace brelo::printing
