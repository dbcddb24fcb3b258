#include "widgets/widgetstyle.h"
#include "core/language.h"
#include <QPalette>
#include <QPushButton>

namespace brelo::widgets {

Qt::LayoutDirection uiDirection()
{
    return core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight;
}

void applyTextStyle(QWidget *widget, const core::TextStyle &style)
{
    widget->setFont(style.font());
    QPalette palette = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, style.colour);
    widget->setPalette(palette);
}

QLabel *plainLabel(const QString &text, const core::TextStyle &style, QWidget *parent, bool wordWrap)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(wordWrap);
    applyTextStyle(label, style);
    return label;
}

QAbstractButton *textButton(const QString &text, const core::TextStyle &style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    applyTextStyle(button, style);
    button->setMinimumHeight(36);
    return button;
}

} // namespace brelo::widgets
