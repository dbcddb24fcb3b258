/*
 * Lays out a list of goods as square tiles, paints them with a fade at the top and bottom, and
 * turns mouse input into press, cancel, tap or scroll. Tile contents are worked out when the goods
 * or the price type are set and are then read by index while painting, so the contents vector has
 * to match the goods vector item for item. The vertical scroll bar, though hidden, holds the
 * scroll position: dragging and the intro motion write to it, painting and hit testing read it.
 * Changes to goods, columns, insets or size recompute the scroll range.
 */
#include "kiosk/ui/goodsgrid.h"

#include "core/applog.h"
#include "core/theme.h"
#include "kiosk/motion.h"
#include "kiosk/ui/kioskpaint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

namespace brelo::kiosk::ui {

namespace {

constexpr qreal tileMarginX = 2;
constexpr qreal tileMarginY = 1;
constexpr qreal tilePadding = 6;
constexpr qreal tileRadius = 9;
constexpr qreal pictureGap = 6;
constexpr int dragThreshold = 12;

core::TextStyle nameStyle() { return {core::primaryColor(), 14, 700}; }

// Decides whether paintTile() draws the value with serverTextFont() or with the style's own font.
// An attribute that is not found for the good counts as not server text.
bool valueIsServerText(const core::KioskGood &good, const QString &key)
{
    const core::AttributeDefinition *d = core::findAttribute(good, key);
    return d && (d->dataType == core::AttributeDataType::string || d->dataType == core::AttributeDataType::list);
}

// A row is as high as the taller of its value and title fonts. paintTile() stacks the attribute
// rows by this height.
qreal lineHeight(const GoodsTileContent::Line &l)
{
    qreal h = QFontMetricsF(l.line.valueStyle.font()).height();
    if (l.line.title)
        h = std::max(h, QFontMetricsF(l.line.titleStyle.font()).height());
    return h;
}

} // namespace

// Without display settings the tile has a one-line name and a picture, but no attribute lines.
// With them the line count is held to 1 to 9, so a stored 0 gives 1 and a stored 12 gives 9.
GoodsTileContent goodsTileContent(const core::KioskGood &good, const std::optional<KioskDisplaySettings> &display,
                                  std::optional<qint64> priceType, core::Language language, const QString &pictureUrl)
{
    GoodsTileContent content;
    content.name = good.goodName;
    content.nameLines = display ? int(std::clamp<qint64>(display->lineCount, 1, 9)) : 1;
    content.pictureUrl = pictureUrl;
    content.rightToLeft = language == core::Language::Persian;
    if (!display)
        return content;
    for (const core::AttributeDisplaySetting &setting : display->atbSettings) {
        // The try block sits inside the loop so that an attribute that throws loses only its own
        // line and the ones after it are still added.
        try {
            core::AttributeValueLine line = core::attributeValueLine(priceType, good, setting, language);
            if (!line.empty)
                content.lines.push_back({std::move(line), valueIsServerText(good, setting.atbId)});
        } catch (const std::exception &e) {
            core::writeAppLog(QStringLiteral("Kiosk Goods Tile Exception: ") + QString::fromUtf8(e.what()));
        }
    }
    return content;
}

int gridColumns(qint64 numberOfColumns) { return int(std::clamp<qint64>(numberOfColumns, 1, 9)); }

// Rounds up in integers: 7 goods in 3 columns give (7 + 2) / 3 = 3 rows, and no goods give 0. The
// test on columns guards the division.
int gridRows(int goods, int columns) { return columns > 0 ? (goods + columns - 1) / columns : 0; }

KioskGoodsGrid::KioskGoodsGrid(PictureCache &pictures, Handlers handlers, QWidget *parent)
    : QAbstractScrollArea(parent), pictures_(pictures), handlers_(std::move(handlers))
{
    setObjectName(QStringLiteral("kioskGoodsGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar does not switch it off: its range and value remain the scroll state of the
    // grid.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // Without tracking, move events would arrive only while a button is down, and mouseMoveEvent()
    // could not set the hover cursor.
    viewport()->setMouseTracking(true);
    intro_.setDuration(introMs);
    intro_.setEasingCurve(cubicEasing(0.42, 0.0, 0.58, 1.0));
    connect(&intro_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { verticalScrollBar()->setValue(qRound(value.toDouble())); });
    // 6 degrees every 16 ms is 60 steps a turn, just under a second. paintEvent() starts and stops
    // this timer.
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
        spinDegrees_ = std::fmod(spinDegrees_ + 6, 360);
        viewport()->update();
    });
    connect(&pictures_, &PictureCache::changed, viewport(), qOverload<>(&QWidget::update));
    connect(&pictures_, &PictureCache::cleared, viewport(), qOverload<>(&QWidget::update));
}

// The press is let go before goods_ is replaced, because its index refers to the list held until
// now. The intro motion is stopped too, as its offsets were worked out for the former extent.
// setPriceType() then rebuilds the contents and the range.
void KioskGoodsGrid::setGoods(const std::vector<core::KioskGood> *goods, const std::optional<KioskDisplaySettings> &display,
                              std::optional<qint64> priceType, std::function<QString(const core::KioskGood &)> pictureUrl)
{
    letGoOfPress();
    intro_.stop();
    goods_ = goods;
    display_ = display;
    pictureUrl_ = std::move(pictureUrl);
    setPriceType(priceType);
}

// Keeps contents_ as long as *goods_ and in the same order. Painting checks an index against
// goodsCount() and then reads contents_ with it unchecked, so a difference in length would read
// out of bounds.
void KioskGoodsGrid::setPriceType(std::optional<qint64> priceType)
{
    priceType_ = priceType;
    contents_.clear();
    if (goods_) {
        contents_.reserve(goods_->size());
        const core::Language language = core::currentLanguage();
        for (const core::KioskGood &good : *goods_)
            contents_.push_back(goodsTileContent(good, display_, priceType_, language,
                                                 pictureUrl_ ? pictureUrl_(good) : QString()));
    }
    updateRange();
    viewport()->update();
}

void KioskGoodsGrid::setColumns(int columns)
{
    // At least 1, since cellSide() divides by this number and tileRect() takes a remainder by it.
    columns_ = std::max(1, columns);
    updateRange();
    viewport()->update();
}

// Kept fractional so the columns fill the whole width: 1000 pixels in 3 columns give 333.33, where
// whole pixels would leave a strip over.
double KioskGoodsGrid::cellSide() const { return double(viewport()->width()) / columns_; }

void KioskGoodsGrid::setInsets(int top, int bottom)
{
    insetTop_ = std::max(0, top);
    insetBottom_ = std::max(0, bottom);
    updateRange();
    viewport()->update();
}

// Example: a viewport of 900 by 600 with 3 columns has a side of 300. 7 goods take 3 rows, or 900,
// and insets of 100 and 50 make 1050, so the scroll value runs from 0 to 450. Content shorter than
// the viewport gives the range 0 to 0.
void KioskGoodsGrid::updateRange()
{
    const double content = insetTop_ + rowCount() * cellSide() + insetBottom_;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(qMax(1, int(cellSide() / 4)));
    verticalScrollBar()->setRange(0, qMax(0, int(std::ceil(content)) - viewport()->height()));
}

std::optional<int> KioskGoodsGrid::tileAt(QPoint position) const
{
    const double side = cellSide();
    if (side <= 0 || position.x() < 0 || position.x() >= viewport()->width())
        return std::nullopt;
    const double y = position.y() + verticalScrollBar()->value() - insetTop_;
    // Tested before the conversion to int, which cuts towards zero: a point just above the first
    // row would otherwise count as row 0.
    if (y < 0)
        return std::nullopt;
    const int row = int(y / side);
    int column = int(position.x() / side);
    if (layoutDirection() == Qt::RightToLeft)
        column = columns_ - 1 - column;
    // The index is checked against the goods because the last row may be partly empty: with 7
    // goods in 3 columns, row 2 column 1 is index 7 and gives no tile.
    const int index = row * columns_ + column;
    if (column < 0 || column >= columns_ || index >= goodsCount())
        return std::nullopt;
    return index;
}

// The inverse of tileAt(): both mirror the column in a right-to-left layout and shift by the top
// inset and the scroll value. They have to change together, or taps would land on a different tile
// from the one drawn.
QRectF KioskGoodsGrid::tileRect(int index) const
{
    const double side = cellSide();
    const int row = index / columns_;
    int column = index % columns_;
    if (layoutDirection() == Qt::RightToLeft)
        column = columns_ - 1 - column;
    return QRectF(column * side, insetTop_ + row * side - verticalScrollBar()->value(), side, side);
}

void KioskGoodsGrid::rebuild()
{
    letGoOfPress();
    ++gridKey_;
    const int offset = verticalScrollBar()->value();
    updateRange();
    verticalScrollBar()->setValue(std::clamp(offset, verticalScrollBar()->minimum(), verticalScrollBar()->maximum()));
    viewport()->update();
}

// Uses the scroll bar's maximum, so the range must already fit the new goods. 10 goods start at
// 1230 - 360 = 870, or at the maximum if that is smaller; 2 goods would start below 0, are held at
// 0 and get no motion.
void KioskGoodsGrid::playIntroMotion()
{
    intro_.stop();
    const double max = verticalScrollBar()->maximum();
    const double from = std::clamp(goodsCount() * introStep - introEnd, 0.0, max);
    const double to = 0;
    verticalScrollBar()->setValue(qRound(from));
    if (from == to)
        return;
    intro_.setStartValue(from);
    intro_.setEndValue(to);
    intro_.start();
}

void KioskGoodsGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

// Repaints in full instead of shifting pixels: the fade belongs to the viewport and must stay in
// place while the tiles move.
void KioskGoodsGrid::scrollContentsBy(int, int) { viewport()->update(); }

void KioskGoodsGrid::paintTile(QPainter &painter, int index, const QRectF &cell, bool &loading)
{
    const GoodsTileContent &content = contents_[size_t(index)];
    const QRectF tile = cell.adjusted(tileMarginX, tileMarginY, -tileMarginX, -tileMarginY);
    if (tile.width() <= 2 * tilePadding || tile.height() <= 2 * tilePadding)
        return;
    painter.setPen(Qt::NoPen);
    QColor card = core::cardBackgroundColor();
    card.setAlphaF(0.85);
    painter.setBrush(card);
    painter.drawRoundedRect(tile, tileRadius, tileRadius);

    const QRectF inner = tile.adjusted(tilePadding, tilePadding, -tilePadding, -tilePadding);
    // The text direction follows the language of the contents, while the order of the columns
    // follows the widget's layout direction.
    const Qt::LayoutDirection direction = content.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    painter.setLayoutDirection(direction);

    // The name, centred, at most nameLines lines.
    const core::TextStyle name = nameStyle();
    const QFont nameFont = serverTextFont(name);
    const QFontMetricsF nameMetrics(nameFont);
    const QStringList nameLines = elidedLines(content.name, nameFont, inner.width(), content.nameLines);
    painter.setFont(nameFont);
    painter.setPen(name.colour);
    qreal y = inner.top();
    for (const QString &line : nameLines) {
        painter.drawText(QRectF(inner.left(), y, inner.width(), nameMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
                         line);
        y += nameMetrics.height();
    }
    const qreal pictureTop = y + pictureGap;

    // The attribute lines from the bottom up.
    qreal bottom = inner.bottom();
    for (auto it = content.lines.rbegin(); it != content.lines.rend(); ++it) {
        const core::AttributeValueLine &l = it->line;
        const qreal h = lineHeight(*it);
        const QRectF row(inner.left(), bottom - h, inner.width(), h);
        // Taken off before the fit test. When a line does not fit, bottom therefore ends above
        // pictureTop, the picture box gets no height and the tile shows no picture.
        bottom -= h;
        if (row.top() < pictureTop)
            break;
        const QFont valueFont = it->serverText ? serverTextFont(l.valueStyle) : l.valueStyle.font();
        QString value = l.value;
        qreal titleWidth = 0;
        if (l.title) {
            const QFont titleFont = serverTextFont(l.titleStyle);
            const QFontMetricsF tm(titleFont);
            // The title takes its own width, up to the fixed limit and at most half the row, so a
            // long title cannot push the value out.
            titleWidth = std::min<qreal>(tm.horizontalAdvance(*l.title), std::min<qreal>(core::AttributeValueLine::titleWidth,
                                                                                       row.width() / 2));
            painter.setFont(titleFont);
            painter.setPen(l.titleStyle.colour);
            const QRectF titleBox = content.rightToLeft ? QRectF(row.right() - titleWidth, row.top(), titleWidth, h)
                                                        : QRectF(row.left(), row.top(), titleWidth, h);
            painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                             tm.elidedText(*l.title, Qt::ElideRight, titleWidth));
            titleWidth += core::AttributeValueLine::titleGap;
        }
        qreal currencyText = 0;
        qreal currencyWidth = 0;
        QFont currencyFont;
        if (l.currency) {
            currencyFont = l.currencyStyle.font();
            currencyText = QFontMetricsF(currencyFont).horizontalAdvance(*l.currency);
            currencyWidth = currencyText + core::AttributeValueLine::currencyGap;
        }
        const QFontMetricsF vm(valueFont);
        // In a row of 180 with 60 for the title and its gap and 30 for the currency and its gap,
        // 90 remain. The value is cut to that, while the currency is never shortened.
        const qreal room = std::max<qreal>(0, row.width() - titleWidth - currencyWidth);
        value = vm.elidedText(value, Qt::ElideRight, room);
        const qreal valueWidth = std::min(vm.horizontalAdvance(value), room);
        // Value and currency at the trailing side (centred when there is no title).
        const qreal block = valueWidth + currencyWidth;
        qreal start;
        if (l.title)
            start = content.rightToLeft ? row.left() : row.right() - block;
        else
            start = row.center().x() - block / 2;
        // In reading order: the value first, then the currency word.
        QRectF valueBox, currencyBox;
        // Read from right to left, the value stands at the right end of the block and the currency
        // at its left. The currency gap lies between them in both directions.
        if (content.rightToLeft) {
            valueBox = QRectF(start + block - valueWidth, row.top(), valueWidth, h);
            currencyBox = QRectF(start, row.top(), currencyText, h);
        } else {
            valueBox = QRectF(start, row.top(), valueWidth, h);
            currencyBox = QRectF(start + valueWidth + core::AttributeValueLine::currencyGap, row.top(), currencyText, h);
        }
        painter.setFont(valueFont);
        painter.setPen(l.valueStyle.colour);
        painter.drawText(valueBox, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, value);
        if (l.currency) {
            painter.setFont(currencyFont);
            painter.setPen(l.currencyStyle.colour);
            painter.drawText(currencyBox, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, *l.currency);
        }
    }

    // The picture in what is left.
    const QRectF pictureBox(inner.left(), pictureTop, inner.width(), std::max<qreal>(0, bottom - pictureGap - pictureTop));
    // A box this low is left empty, and its picture is not even requested.
    if (pictureBox.height() < 8)
        return;
    const PictureCache::State state = pictures_.request(content.pictureUrl);
    if (state == PictureCache::State::ready) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        // Asked for in device pixels: a box of 100 by 80 at a ratio of 1.5 needs 150 by 120.
        // Setting the ratio on the image brings it back to the box's logical size.
        QImage picture = pictures_.image(content.pictureUrl, (pictureBox.size() * ratio).toSize());
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(ratio);
            paintRoundedPicture(painter, pictureBox, picture, tileRadius);
            return;
        }
    }
    // Also reached when the picture was ready but its image came back null. The state is read anew
    // here to choose between the ring and the placeholder.
    if (pictures_.state(content.pictureUrl) == PictureCache::State::loading) {
        loading = true;
        paintProgressRing(painter, pictureBox, pictures_.progress(content.pictureUrl), spinDegrees_, core::primaryColor());
        return;
    }
    paintPicturePlaceholder(painter, pictureBox);
}

void KioskGoodsGrid::paintEvent(QPaintEvent *)
{
    const QSize size = viewport()->size();
    paintedRows_ = 0;
    if (size.isEmpty())
        return;
    const qreal ratio = viewport()->devicePixelRatioF();
    // The tiles go to a transparent layer first because the fade scales the alpha of everything
    // already painted on its target. Applied to the viewport directly, it would also wipe out the
    // background.
    QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    bool loading = false;
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double side = cellSide();
        const int offset = verticalScrollBar()->value() - insetTop_;
        if (side > 0 && goodsCount() > 0) {
            // At scroll value 0 with a top inset of 100 the offset is -100, which gives row -1 and
            // is raised to 0. With a height of 600 and a side of 300 the last row is floor(500 /
            // 300) = 1.
            const int first = std::max(0, int(std::floor(offset / side)));
            const int last = std::min(rowCount() - 1, int(std::floor((offset + size.height()) / side)));
            for (int row = first; row <= last; ++row) {
                ++paintedRows_;
                for (int column = 0; column < columns_; ++column) {
                    const int index = row * columns_ + column;
                    if (index >= goodsCount())
                        break;
                    paintTile(painter, index, tileRect(index), loading);
                }
            }
        }
        // Fully visible in the middle 56 %, fading out towards the top and bottom edges.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // DestinationIn keeps the layer's colours and multiplies their alpha by that of the
        // gradient, so only the alpha values of these stops matter.
        QLinearGradient fade(0, 0, 0, size.height());
        fade.setColorAt(0.0, QColor(0, 0, 0, 0));
        fade.setColorAt(0.22, QColor(0, 0, 0, 255));
        fade.setColorAt(0.78, QColor(0, 0, 0, 255));
        fade.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.fillRect(QRect(QPoint(0, 0), size), fade);
    }
    QPainter out(viewport());
    out.drawImage(QPoint(0, 0), layer);
    // The timer's ticks cause repaints, and the repaint decides whether it goes on. It stops once
    // no painted tile is loading, including when the loading ones are scrolled out of view.
    if (loading && !spin_.isActive())
        spin_.start();
    else if (!loading && spin_.isActive())
        spin_.stop();
}

// Reports the cancel while pressed_ is still set, then clears it. The index is checked again in
// case the list has become shorter since the press.
void KioskGoodsGrid::letGoOfPress()
{
    if (pressed_ && goods_ && *pressed_ < goodsCount() && handlers_.cancel)
        handlers_.cancel((*goods_)[size_t(*pressed_)]);
    pressed_.reset();
    dragging_ = false;
}

void KioskGoodsGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Stopped first, or the running motion would keep moving the scroll bar against the finger.
    intro_.stop();
    letGoOfPress();
    pressPoint_ = event->position().toPoint();
    pressScroll_ = verticalScrollBar()->value();
    dragging_ = false;
    pressed_ = tileAt(pressPoint_);
    if (pressed_ && handlers_.press)
        handlers_.press((*goods_)[size_t(*pressed_)], event->globalPosition());
}

void KioskGoodsGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        viewport()->setCursor(tileAt(at) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // Movement of 7 across and 6 down adds up to 13 and starts a drag; 12 in total does not. The
    // press is cancelled once here and cleared, so the release reports nothing more.
    if (!dragging_ && (at - pressPoint_).manhattanLength() > dragThreshold) {
        dragging_ = true;
        if (pressed_ && handlers_.cancel)
            handlers_.cancel((*goods_)[size_t(*pressed_)]);
        pressed_.reset();
    }
    // Measured from the start of the press, not from the last event, so rounding cannot add up.
    // Pressed at y 300 with scroll value 200, a move to y 260 gives 240.
    if (dragging_)
        verticalScrollBar()->setValue(pressScroll_ - (at.y() - pressPoint_.y()));
}

void KioskGoodsGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Copied and cleared before a handler runs, so that a handler which ends up in letGoOfPress()
    // does not cancel the same press again.
    const std::optional<int> pressed = pressed_;
    pressed_.reset();
    dragging_ = false;
    if (!pressed)
        return;
    const core::KioskGood &good = (*goods_)[size_t(*pressed)];
    if (tileAt(event->position().toPoint()) == pressed) {
        if (handlers_.tap)
            handlers_.tap(good);
    } else if (handlers_.cancel) {
        handlers_.cancel(good);
    }
}

} // namespace brelo::kiosk::ui
