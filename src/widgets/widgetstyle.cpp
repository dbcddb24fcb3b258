/*
 * Applies the theme's text styles to widgets and draws labels as plain text in the layout's
 * direction. A wrapping label measures and paints through the same document set-up, so the height
 * it reports to a layout matches what it draws; changing one path without the other would cut
 * lines off. The remaining helpers build style-sheet rules for interaction states and for the
 * digit font.
 */
#include "widgets/widgetstyle.h"
#include "core/language.h"
#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>
#include <cmath>

namespace brelo::widgets {

Qt::LayoutDirection uiDirection()
{
    return core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight;
}

void applyTextStyle(QWidget *widget, const core::TextStyle &style)
{
    widget->setFont(style.font());
    // Starting from the widget's own palette keeps its other roles; setting a role without a group
    // colours the active, inactive and disabled states alike.
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, style.colour);
    widget->setPalette(palette);
}

namespace {

// The label's text as one document, laid out `width` wide in the label's direction and font.
void layOut(QTextDocument &document, const QLabel &label, Qt::Alignment horizontal, int width)
{
    // The default document margin would shift the text and add to the measured height.
    document.setDocumentMargin(0);
    document.setDefaultFont(label.font());
    QTextOption option;
    option.setTextDirection(label.layoutDirection());
    // The alignment has already been turned into left or right; without the absolute flag Qt would
    // mirror it a second time in right-to-left text.
    option.setAlignment(horizontal | Qt::AlignAbsolute);
    // A single word wider than the label is broken inside rather than running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(label.text());
    document.setTextWidth(width);
}

} // namespace

PlainTextLabel::PlainTextLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // The default format would render text that looks like markup as rich text.
    setTextFormat(Qt::PlainText);
    setText(text);
}

Qt::Alignment PlainTextLabel::visualAlignment() const
{
    return QStyle::visualAlignment(layoutDirection(), alignment());
}

int PlainTextLabel::wrappedHeight(int textWidth) const
{
    QTextDocument document;
    // Margins can use up the whole width, and a negative text width would make the document stop
    // wrapping.
    layOut(document, *this, visualAlignment() & Qt::AlignHorizontal_Mask, std::max(1, textWidth));
    return int(std::ceil(document.size().height()));
}

bool PlainTextLabel::hasHeightForWidth() const
{
    return wordWrap() || QLabel::hasHeightForWidth();
}

int PlainTextLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int edge = 2 * margin();
    // Mirrors the area paintEvent() uses: with a margin of 4 and no contents margins, a width of
    // 200 lays the text out in 192 and adds 8 to its height.
    return wrappedHeight(width - m.left() - m.right() - edge) + m.top() + m.bottom() + edge;
}

QSize PlainTextLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    if (!wordWrap())
        return hint;
    // QLabel's own estimate may be lower than the document needs at that same width, so the larger
    // height wins.
    return {hint.width(), std::max(hint.height(), heightForWidth(hint.width()))};
}

QSize PlainTextLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    if (!wordWrap())
        return hint;
    return {hint.width(), std::max(hint.height(), heightForWidth(hint.width()))};
}

void PlainTextLabel::paintEvent(QPaintEvent *event)
{
    if (text().isEmpty() || (!pixmap().isNull()) || movie()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = visualAlignment();
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole());
    if (!wordWrap()) {
        painter.setPen(colour);
        painter.drawText(area, int(align | Qt::AlignAbsolute), text());
        return;
    }
    QTextDocument document;
    layOut(document, *this, align & Qt::AlignHorizontal_Mask, area.width());
    const int height = int(std::ceil(document.size().height()));
    int top = area.top();
    // Text 30 high in an area of 40 starts 5 down; text taller than the area gets a negative
    // offset and sticks out evenly at both ends.
    if (align & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top += area.height() - height;
    // The layout draws from its own origin, so the painter is moved and the clip below is in
    // document coordinates.
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document layout takes its colour from the Text role, while the label may use another
    // foreground role or be disabled.
    context.palette.setColor(QPalette::Text, colour);
    context.clip = QRectF(0, 0, area.width(), std::max(height, area.height()));
    document.documentLayout()->draw(&painter, context);
}

void PlainTextLabel::changeEvent(QEvent *event)
{
    // Leading and trailing turn over with the direction.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QLabel::changeEvent(event);
}

QLabel *plainLabel(const QString &text, const core::TextStyle &style, QWidget *parent, bool wordWrap)
{
    auto *label = new PlainTextLabel(text, parent);
    label->setWordWrap(wordWrap);
    applyTextStyle(label, style);
    return label;
}

QString sameInAllStates(const QString &selector, const QString &declarations)
{
    QString rules;
    // The empty entry yields the rule for the normal state.
    for (const char *state : {"", ":hover", ":pressed", ":focus", ":disabled", ":checked"})
        rules += selector + QLatin1String(state) + QLatin1Char('{') + declarations + QLatin1Char('}');
    return rules;
}

void keepOwnDigits(QWidget *widget)
{
    static const QString rule = QStringLiteral("*{font-family:\"%1\";}").arg(core::ownDigitsFontFamily());
    QString sheet = widget->styleSheet().trimmed();
    // Repeated calls find the rule already there and leave the sheet alone, instead of growing it
    // and restyling the widget.
    if (!sheet.contains(rule)) {
        // Bare declarations (a text style's sheet) cannot stand beside a rule: they become one.
        if (!sheet.isEmpty() && !sheet.contains(QLatin1Char('{')))
            sheet = QStringLiteral("*{") + sheet + QLatin1Char('}');
        // Placed last, the rule wins over earlier ones of equal weight, but a more specific
        // selector that names a font family still beats it.
        widget->setStyleSheet(sheet + rule);
    }
    QFont font = widget->font();
    font.setFamily(core::ownDigitsFontFamily());
    widget->setFont(font);
}

} // namespace brelo::widgets
