#include "printing/pageitems.h"

#include <QImage>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace brelo::printing {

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

void PlacedItem::paint(QPainter &painter) const
{
    if (!item)
        return;
    painter.save();
    painter.translate(topLeft);
    if (rotation != 0) {
        const QPointF centre(item->size().width() / 2, item->size().height() / 2);
        painter.translate(centre);
        painter.rotate(rotation);
        painter.translate(-centre);
    }
    item->paint(painter);
    painter.restore();
}

BoxItem::BoxItem(QSizeF size, std::optional<QColor> fill, bool clip) : fill_(fill), clip_(clip)
{
    size_ = size;
}

void BoxItem::paint(QPainter &painter) const
{
    const QRectF box(QPointF(0, 0), size_);
    painter.save();
    if (clip_)
        painter.setClipRect(box, Qt::IntersectClip);
    if (fill_)
        painter.fillRect(box, *fill_);
    for (const PlacedItem &child : children_)
        child.paint(painter);
    painter.restore();
}

TextItem::TextItem(const QString &text, const std::vector<TextRun> &runs, qreal maxWidth, int maxLines,
                   Qt::LayoutDirection direction)
    : text_(text), runs_(runs), direction_(direction),
      layout_(text, runs.empty() ? QFont() : runs.front().font, const_cast<QPaintDevice *>(&pointDevice()))
{
    QTextOption option;
    option.setTextDirection(direction);
    // Lines are placed by hand below; Qt's own alignment stays at the absolute left.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    plainRun_ = runs.size() == 1 && runs.front().start == 0 && runs.front().length == text.size();
    QList<QTextLayout::FormatRange> formats;
    if (!plainRun_) {
        for (const TextRun &run : runs) {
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
    for (;;) {
        if (maxLines > 0 && layout_.lineCount() >= maxLines)
            break;
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_.endLayout();
    widest = std::min(widest, width);
    qreal y = 0;
    for (int i = 0; i < layout_.lineCount(); ++i) {
        QTextLine line = layout_.lineAt(i);
        const qreal x = direction == Qt::RightToLeft ? widest - line.naturalTextWidth() : 0;
        line.setPosition(QPointF(x, y));
        y += line.height();
    }
    size_ = QSizeF(widest, y);
}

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
