#include "widgets/scrollpane.h"

#include "core/theme.h"

#include <QScrollBar>
#include <QScroller>

namespace brelo::widgets {

ScrollPane::ScrollPane(Qt::Orientation axis, QWidget *child, QScrollBar *controller, QWidget *parent)
    : QScrollArea(parent), axis_(axis), controller_(controller)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    const bool vertical = axis == Qt::Vertical;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    if (child)
        setWidget(child);
    const QString handle = core::fluentBack4().name(QColor::HexArgb);
    bar()->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; %1: %2px; }"
                                        "QScrollBar::handle { background: %3; border-radius: 4px; min-%4: 24px; }"
                                        "QScrollBar::add-line, QScrollBar::sub-line { %1: 0px; %4: 0px; }"
                                        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                             .arg(vertical ? QStringLiteral("width") : QStringLiteral("height"))
                             .arg(barThickness)
                             .arg(handle, vertical ? QStringLiteral("height") : QStringLiteral("width")));
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    if (controller_) {
        // Two bars on one position: each follows the other.
        QScrollBar *own = bar();
        connect(own, &QScrollBar::rangeChanged, controller_, [this](int min, int max) {
            if (controller_)
                controller_->setRange(min, max);
        });
        connect(own, &QScrollBar::valueChanged, controller_, [this](int v) {
            if (controller_ && controller_->value() != v)
                controller_->setValue(v);
        });
        connect(controller_, &QScrollBar::valueChanged, own, [own](int v) {
            if (own->value() != v)
                own->setValue(v);
        });
    }
}

QScrollBar *ScrollPane::bar() const
{
    return axis_ == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

} // namespace brelo::widgets
