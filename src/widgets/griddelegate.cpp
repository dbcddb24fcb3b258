/*
 * Paints the grid's cells and supplies their in-place number editors, along with the vector icons
 * used for cells and buttons. Painting, measuring and editing all ask the model for the same cell
 * content and branch on its kind, so the width reserved for a cell must follow the same padding
 * and sizes that painting uses. Editors write to the model as the user types, not on closing,
 * which is why committing does nothing and why refreshing must not disturb a focused editor.
 */
#include "widgets/griddelegate.h"

#include "core/helpers.h"
#include "core/theme.h"
#include "widgets/gridfilter.h"
#include "widgets/textbox.h"
#include "widgets/inputformat.h"
#include "widgets/kiticons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QtMath>

namespace brelo::widgets {

using Kind = GridCellContent::Kind;

namespace {
// Shapes are given as fractions of the target rectangle, so one drawing serves every size. The
// painter state is saved and restored because cell painting shares this painter and goes on using
// it.
void drawIcon(QPainter &p, GridIcon icon, const QRectF &r, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a twelfth of the width but at least 1.5: a 36 wide icon gets 3, a 12 wide one
    // 1.5 instead of 1.
    QPen pen(colour, std::max(1.5, r.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal w = r.width(), h = r.height(), x = r.x(), y = r.y();
    auto at = [&](qreal fx, qreal fy) { return QPointF(x + fx * w, y + fy * h); };
    switch (icon) {
    case GridIcon::Edit: {
        QPainterPath path;
        path.moveTo(at(0.2, 0.8));
        path.lineTo(at(0.25, 0.6));
        path.lineTo(at(0.7, 0.15));
        path.lineTo(at(0.85, 0.3));
        path.lineTo(at(0.4, 0.75));
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(at(0.2, 0.9), at(0.85, 0.9));
        break;
    }
    case GridIcon::Delete:
        p.drawLine(at(0.2, 0.25), at(0.8, 0.25));
        p.drawLine(at(0.4, 0.15), at(0.6, 0.15));
        p.drawRoundedRect(QRectF(at(0.28, 0.3), at(0.72, 0.88)), w * 0.05, h * 0.05);
        p.drawLine(at(0.42, 0.42), at(0.42, 0.76));
        p.drawLine(at(0.58, 0.42), at(0.58, 0.76));
        break;
    case GridIcon::CheckMark: {
        QPainterPath path;
        path.moveTo(at(0.18, 0.52));
        path.lineTo(at(0.4, 0.74));
        path.lineTo(at(0.82, 0.28));
        p.drawPath(path);
        break;
    }
    case GridIcon::Link:
        p.drawEllipse(QRectF(at(0.15, 0.15), at(0.85, 0.85)));
        p.drawLine(at(0.4, 0.32), at(0.6, 0.5));
        p.drawLine(at(0.6, 0.5), at(0.4, 0.68));
        break;
    case GridIcon::Save:
        p.drawRoundedRect(QRectF(at(0.15, 0.15), at(0.85, 0.85)), w * 0.06, h * 0.06);
        p.drawRect(QRectF(at(0.3, 0.15), at(0.7, 0.38)));
        p.drawRect(QRectF(at(0.3, 0.55), at(0.7, 0.85)));
        break;
    case GridIcon::Refresh:
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // The arc starts at 60 degrees and spans 280, leaving an 80 degree gap; the two lines
        // below form the arrowhead at its starting end.
        p.drawArc(QRectF(at(0.18, 0.18), at(0.82, 0.82)), 60 * 16, 280 * 16);
        p.drawLine(at(0.66, 0.2), at(0.7, 0.4));
        p.drawLine(at(0.66, 0.2), at(0.86, 0.18));
        break;
    case GridIcon::Close:
        p.drawLine(at(0.25, 0.25), at(0.75, 0.75));
        p.drawLine(at(0.75, 0.25), at(0.25, 0.75));
        break;
    case GridIcon::Settings:
        p.drawEllipse(QRectF(at(0.36, 0.36), at(0.64, 0.64)));
        // Eight spokes, 45 degrees apart, run from 0.24 to 0.38 of the size from the centre, clear
        // of the hub circle.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(at(0.5 + 0.24 * std::cos(a), 0.5 + 0.24 * std::sin(a)),
                       at(0.5 + 0.38 * std::cos(a), 0.5 + 0.38 * std::sin(a)));
        }
        break;
    case GridIcon::Upload:
    case GridIcon::Download: {
        // Both arrows share the shaft and the base line; only the head moves. Its tip is at 0.18
        // for upload and 0.68 for download, with the barbs 0.2 behind it.
        const bool up = icon == GridIcon::Upload;
        p.drawLine(at(0.5, 0.18), at(0.5, 0.68));
        p.drawLine(at(0.3, up ? 0.38 : 0.48), at(0.5, up ? 0.18 : 0.68));
        p.drawLine(at(0.7, up ? 0.38 : 0.48), at(0.5, up ? 0.18 : 0.68));
        p.drawLine(at(0.2, 0.85), at(0.8, 0.85));
        break;
    }
    }
    p.restore();
}
} // namespace

QIcon gridIcon(GridIcon icon, const QColor &colour, int size)
{
    // The ratio goes to the canvas while the drawing below stays in units of the requested size,
    // so the icon keeps its size on dense screens. Without an application object the ratio is 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm = iconCanvas(size, dpr);
    QPainter p(&pm);
    drawIcon(p, icon, QRectF(0, 0, size, size), colour);
    return QIcon(pm);
}

// The model is used by every size, paint and editor call, so it must outlive the delegate. The
// font is taken once here and serves both measuring and painting, which keeps the two in
// agreement.
GridDelegate::GridDelegate(GridModel &model, QObject *parent)
    : QStyledItemDelegate(parent), model_(model), font_(core::primaryTextStyle().font())
{
}

int GridDelegate::naturalWidth(const QModelIndex &index) const
{
    const GridCellContent c = model_.cell(index);
    int content = 0;
    switch (c.kind) {
    case Kind::Text:
        // The exact advance, rounded up: the integer one can fall short of what eliding measures.
        content = qCeil(QFontMetricsF(font_).horizontalAdvance(c.text)) + 1;
        break;
    case Kind::Editor:
        content = editorWidth;
        break;
    case Kind::Link: {
        const auto &links = model_.engine().options().links;
        // An index outside the link list falls back to 60, the default size of a link action.
        content = c.link >= 0 && c.link < links.size() ? int(links[c.link].size) : 60;
        break;
    }
    case Kind::Check:
        // The padding subtracted here is added back below, so a check column comes out at exactly
        // 56 before any last-column extra.
        content = 20 + 2 * 18 - 2 * cellPadding;
        break;
    default:
        // Blank cells land here too, so a boolean column asks for the same width whether a row is
        // true or false.
        content = iconSize;
    }
    int w = content + 2 * cellPadding;
    // The last column has extra room on both sides. Painting insets its content by the same
    // amount, so changing one without the other would cut text short or leave a gap.
    if (index.column() == model_.columnCount() - 1)
        w += 2 * lastColumnExtra;
    return w;
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return QSize(naturalWidth(index), int(model_.engine().options().rowHeight));
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
    p->setPen(QPen(GridModel::lineColour(), 1));
    // The line on the cell's left side (physical left, also under right to left).
    p->drawLine(r.topLeft(), r.bottomLeft());
    // Only the last row draws a line along its bottom edge.
    if (index.row() == model_.rowCount() - 1) {
        p->setPen(QPen(GridModel::lineColour(), 0.5));
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }
    const bool last = index.column() == model_.columnCount() - 1;
    const int side = cellPadding + (last ? lastColumnExtra : 0);
    const QRect content = r.adjusted(side, 0, -side, 0);
    const GridCellContent c = model_.cell(index);
    const QColor ink = core::primaryColor();
    // Icons are centred in the padded area. Only an alignment that is both absolute and left moves
    // them to the physical left edge, and the vertical centring stays.
    auto iconRect = [&](int size) {
        const Qt::Alignment a = gridAlignment(model_.engine().effectiveColumns().at(index.column()).align);
        QRect box(0, 0, size, size);
        box.moveCenter(content.center());
        if (a & Qt::AlignAbsolute && a & Qt::AlignLeft)
            box.moveLeft(content.left());
        return box;
    };
    switch (c.kind) {
    case Kind::Text: {
        p->setFont(font_);
        p->setPen(ink);
        const Qt::Alignment a = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        // Eliding comes before the direction marks are added, so it cannot cut off the closing
        // mark. Dates already arrive wrapped, hence the test for an existing opening mark.
        QString text = QFontMetrics(font_).elidedText(c.text, Qt::ElideRight, content.width());
        // Numbers and amounts read left to right also in a right-to-left grid.
        if (c.leftToRight && option.direction == Qt::RightToLeft && !text.startsWith(QChar(0x202A)))
            text = QChar(0x202A) + text + QChar(0x202C);
        p->drawText(content, int(a), text);
        break;
    }
    case Kind::CheckMark:
        drawIcon(*p, GridIcon::CheckMark, iconRect(iconSize), ink);
        break;
    case Kind::Edit:
        drawIcon(*p, GridIcon::Edit, iconRect(iconSize), ink);
        break;
    case Kind::Delete:
        drawIcon(*p, GridIcon::Delete, iconRect(iconSize), core::failColor());
        break;
    case Kind::Link: {
        // This lookup has no fallback, unlike the one for measuring: it relies on the model
        // marking a cell as a link only when its index is within the list.
        const auto &link = model_.engine().options().links.at(c.link);
        // The icon is limited by both column and row: a link of size 60 in a 50 wide area and a 40
        // high row is drawn at 40.
        const int size = std::min(int(link.size), std::min(content.width(), r.height()));
        const QRect box = iconRect(size);
        if (!link.icon.isNull() && link.colour.isValid()) {
            // The icon is a one-colour glyph drawn in the link's colour, as icon fonts are.
            QPixmap glyph = link.icon.pixmap(box.size(), p->device()->devicePixelRatioF());
            QPainter tint(&glyph);
            // Source-in keeps the glyph's transparency and replaces its colour, so only the shape
            // is tinted and not the square around it.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            // The painter works in logical units on a high-density pixmap, so the fill uses the
            // device-independent size.
            tint.fillRect(QRectF(QPointF(0, 0), glyph.deviceIndependentSize()), link.colour);
            // The painter has to let go of the pixmap before it is drawn into the cell.
            tint.end();
            p->drawPixmap(box, glyph);
        } else if (!link.icon.isNull()) {
            // An icon without a valid link colour keeps its own colours.
            link.icon.paint(p, box);
        } else {
            drawIcon(*p, GridIcon::Link, box, link.colour.isValid() ? link.colour : ink);
        }
        break;
    }
    case Kind::Check: {
        QStyleOptionButton box;
        // The tick comes from the model's check state, because the cell content says only that a
        // box belongs here.
        box.state = QStyle::State_Enabled
            | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        // The view's own style is preferred so the box matches it; the application style covers
        // painting without a widget.
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int s = style->pixelMetric(QStyle::PM_IndicatorWidth);
        box.rect = QRect(0, 0, s, s);
        box.rect.moveCenter(r.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, option.widget);
        break;
    }
    // The background and lines are already drawn. An editor cell's number is left out because the
    // text box over it shows the number.
    case Kind::Blank:
    case Kind::Editor:
        break;
    }
    p->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Of the two editable types, "tbp" takes price input and the other decimal input.
    const bool price = model_.engine().effectiveColumns().at(index.column()).type == QLatin1String("tbp");
    TextBoxOptions options;
    options.isPrice = price;
    options.isDecimal = !price;
    options.maxLength = 33;
    options.maxLines = 1;
    options.initialText = model_.cell(index).text;
    // The editor can outlive changes to the rows, which would leave a plain index stale. The
    // persistent one follows its cell and turns invalid once the cell is gone, and the callback
    // then drops the change.
    const QPersistentModelIndex where(index);
    // Each change selects the row and writes the committed number into it.
    options.onValueChanged = [this, where](const QVariant &value) {
        if (where.isValid())
            model_.setData(where, value, Qt::EditRole);
    };
    auto *box = new TextBox(std::move(options), parent);
    box->setFixedWidth(editorWidth);
    return box;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = qobject_cast<TextBox *>(editor);
    // The row redraws after each keystroke; the text being typed stays as it is.
    if (!box || box->isFocused())
        return;
    const QString text = model_.cell(index).text;
    // Setting the text only when it differs spares the box a needless reset on each refresh.
    if (box->text() != text)
        box->setText(text);
}

// The empty override is needed: the base class would copy the editor's property into the model
// again when the editor commits.
void GridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // Each change is written as it is typed.
}

// Returning false without calling the base class turns off its built-in toggling of check boxes,
// so a click or key press is not handled here.
bool GridDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    return false;
}

// The editor keeps the fixed width that measuring reserved and sits in the middle of the cell. Its
// height is its own preferred one, capped at the row's, so it does not spill into neighbouring
// rows.
void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QRect r(0, 0, editorWidth, std::min(option.rect.height(), editor->sizeHint().height()));
    r.moveCenter(option.rect.center());
    editor->setGeometry(r);
}

} // namespace brelo::widgets
