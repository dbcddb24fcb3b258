/*
 * Draws the basket strip and the round buttons by hand and wires them to a BasketFooterModel.
 * Control runs in a circle: a tap launches a model task, and the model's signals refill and scroll
 * the wheel, turn the receipt button, or switch between loading ring, panel and overlay. Through
 * FooterHost the model in turn reaches the body's gate and selection queue, the footer's
 * visibility and the review dialog. Drags, animated scrolls, resizes and tile changes go through
 * setScrollOffset, which keeps the strip in range. Hooks must exist before the model, and the
 * model is destroyed while the footer is still whole.
 */
#include "kiosk/ui/footerpanel.h"

#include "core/language.h"
#include "core/theme.h"
#include "kiosk/motion.h"
#include "kiosk/quickgoods.h"
#include "kiosk/ui/checkoutscreen.h"
#include "kiosk/ui/kioskbody.h"
#include "kiosk/ui/kioskpage.h"
#include "kiosk/ui/kioskpaint.h"
#include "widgets/dialogs.h"
#include "widgets/progressring.h"
#include "widgets/widgetstyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace brelo::kiosk::ui {

namespace {

constexpr qreal tileInset = 9;
constexpr qreal tileRadius = 9;
// Compared with |dx| + |dy| since the press: 7 + 5 = 12 is still a tap, 7 + 6 = 13 is a drag.
constexpr int dragThreshold = 12;
constexpr int columnWidth = 168;
const QColor accentBlue(0xFF0255DC);

// The footer tiles' background, by the theme's base mode (the custom theme: its card colour).
QColor kioskTileColor()
{
    switch (core::activeBaseMode()) {
    case 1: return QColor(0xFF16345A);
    case 2: return QColor(0xFFEEF1FB);
    case 3: return QColor(0xFFFFE0B2);
    case 4: return core::cardBackgroundColor();
    default: return QColor(0xFF2B3053);
    }
}

// A receipt: a sheet with a torn lower edge and three lines of text.
void paintReceiptIcon(QPainter &p, const QRectF &box, const QColor &colour)
{
    const qreal w = box.width() * 0.62, h = box.height() * 0.8;
    const QRectF sheet(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    QPainterPath path;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.topRight());
    path.lineTo(sheet.right(), sheet.bottom());
    const int teeth = 4;
    // The torn edge runs from right to left, each tooth rising 8 % of the height and coming back
    // down. The last x2 is exactly the sheet's left edge, so closing the path draws a straight
    // left side.
    for (int i = 0; i < teeth; ++i) {
        const qreal x1 = sheet.right() - (i + 0.5) * w / teeth;
        const qreal x2 = sheet.right() - (i + 1) * w / teeth;
        path.lineTo(x1, sheet.bottom() - h * 0.08);
        path.lineTo(x2, sheet.bottom());
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
    p.setPen(QPen(Qt::white, std::max(1.5, h * 0.07), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal y = sheet.top() + h * (0.25 + 0.2 * i);
        // The third line stops at 45 % from the right instead of 22 %, like the short last line of
        // a paragraph.
        p.drawLine(QPointF(sheet.left() + w * 0.22, y), QPointF(sheet.right() - w * (i == 2 ? 0.45 : 0.22), y));
    }
}

// A waste bin: lid, handle and a body with three slots.
void paintRemoveIcon(QPainter &p, const QRectF &box, const QColor &colour)
{
    const qreal s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const qreal bodyW = s * 0.56, bodyH = s * 0.6;
    // The body sits a tenth of the side below the centre to leave room for lid and handle. The
    // whole icon then reaches from 0.42 s above the centre to 0.4 s below it, so it still looks
    // centred.
    const QRectF body(c.x() - bodyW / 2, c.y() - bodyH / 2 + s * 0.1, bodyW, bodyH);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath bin;
    bin.moveTo(body.topLeft());
    bin.lineTo(body.topRight());
    bin.lineTo(body.right() - bodyW * 0.08, body.bottom());
    bin.lineTo(body.left() + bodyW * 0.08, body.bottom());
    bin.closeSubpath();
    p.drawPath(bin);
    p.drawRoundedRect(QRectF(c.x() - s * 0.36, body.top() - s * 0.14, s * 0.72, s * 0.09), s * 0.03, s * 0.03);
    p.drawRoundedRect(QRectF(c.x() - s * 0.12, body.top() - s * 0.22, s * 0.24, s * 0.1), s * 0.03, s * 0.03);
    p.setPen(QPen(Qt::white, std::max(1.2, s * 0.05), Qt::SolidLine, Qt::RoundCap));
    for (int i = -1; i <= 1; ++i) {
        const qreal x = c.x() + i * bodyW * 0.24;
        p.drawLine(QPointF(x, body.top() + bodyH * 0.2), QPointF(x, body.bottom() - bodyH * 0.18));
    }
}

QWidget *ringWithText(const QString &text, bool row, int gap, QWidget *parent)
{
    auto *view = new QWidget(parent);
    // The cast gives both branches of the conditional a common type; without it QHBoxLayout and
    // QVBoxLayout pointers do not combine. The stretches at both ends keep ring and text together
    // in the middle.
    QBoxLayout *box = row ? static_cast<QBoxLayout *>(new QHBoxLayout(view)) : new QVBoxLayout(view);
    box->setSpacing(gap);
    box->addStretch(1);
    box->addWidget(new widgets::ProgressRing(view, 4.5), 0, Qt::AlignCenter);
    auto *label = widgets::plainLabel(text, core::primaryTextStyle(), view, false);
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(label, 0, Qt::AlignCenter);
    box->addStretch(1);
    return view;
}

} // namespace

// ---- the line wheel ---------------------------------------------------------------------------

FooterLineWheel::FooterLineWheel(PictureCache &pictures, const core::Clock &clock, QWidget *parent)
    : QWidget(parent), pictures_(pictures), clock_(clock)
{
    setObjectName(QStringLiteral("footerLineWheel"));
    // Without tracking, moves arrive only while a button is held, and the hand cursor over a
    // delete button would never show.
    setMouseTracking(true);
    connect(&motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setScrollOffset(v.toDouble()); });
    // Six degrees every 16 ms make one turn of the waiting ring in 60 ticks, about a second. The
    // timer is started and stopped by paintEvent, not here.
    spin_.setInterval(16);
    connect(&spin_, &QTimer::timeout, this, [this] {
        spinDegrees_ = std::fmod(spinDegrees_ + 6, 360);
        update();
    });
    connect(&pictures_, &PictureCache::changed, this, qOverload<>(&QWidget::update));
    connect(&pictures_, &PictureCache::cleared, this, qOverload<>(&QWidget::update));
}

void FooterLineWheel::setTiles(std::vector<FooterTile> tiles)
{
    tiles_ = std::move(tiles);
    // Fewer tiles can leave the old offset past the end, so it is clamped again. With a width of
    // 600, going from five tiles to four lowers the limit from 915 - 600 = 315 to 732 - 600 = 132,
    // and an offset of 315 becomes 132.
    setScrollOffset(offset_);
    update();
}

double FooterLineWheel::maxScroll() const
{
    // Zero when the tiles fit, so a short strip stays at its start and the clamp's upper bound is
    // never below its lower one.
    return std::max(0.0, double(tiles_.size()) * itemExtent - width());
}

void FooterLineWheel::setScrollOffset(double offset)
{
    offset_ = std::clamp(offset, 0.0, maxScroll());
    update();
}

void FooterLineWheel::scrollToItem(int item)
{
    // Stopped first, so that the new motion starts from the offset reached so far and the strip
    // does not jump.
    motion_.stop();
    // Puts the item in the middle of the wheel as far as the ends allow. At width 600 the item's
    // start should stand at (600 - 183) / 2 = 208.5: item 3 of 6 gives 549 - 208.5 = 340.5, while
    // item 0 gives -208.5 and is held at 0.
    const double target = std::clamp(double(item) * itemExtent - (width() - itemExtent) / 2.0, 0.0, maxScroll());
    if (std::abs(target - offset_) < 0.5)
        return;
    motion_.setStartValue(offset_);
    motion_.setEndValue(target);
    // At least 1 ms, even if the scaled duration counts as 0.
    motion_.setDuration(std::max(1, int(clock_.scaled(std::chrono::milliseconds(scrollMs)).count())));
    motion_.setEasingCurve(cubicEasing(0, 0, 0.58, 1));
    motion_.start();
}

QRectF FooterLineWheel::tileRect(int item) const
{
    // `along` is the distance from the strip's start, whichever side that is. At width 600 and
    // offset 0, item 0 has x = 0 from left to right and 600 - 0 - 183 = 417 from right to left.
    // The item is not checked against the tiles, so basketPoint can ask for tile 0 of an empty
    // basket.
    const double along = item * double(itemExtent) - offset_;
    const double x = layoutDirection() == Qt::RightToLeft ? width() - along - itemExtent : along;
    return QRectF(x, 0, itemExtent, height()).adjusted(tileInset, tileInset, -tileInset, -tileInset);
}

QRectF FooterLineWheel::deleteButtonRect(int item) const
{
    const QRectF tile = tileRect(item);
    const qreal side = 36;
    // The 0.83 is the picture's share of the tile in paintTile; the two must change together, or
    // the button leaves the picture's corner.
    const qreal pictureBottom = tile.top() + tile.height() * 0.83;
    return QRectF(tile.right() - side - 2, pictureBottom - side - 2, side, side);
}

std::optional<int> FooterLineWheel::itemAt(QPointF point) const
{
    // Neighbouring boxes lie 18 apart, twice the inset, so a point in the gap belongs to no item.
    for (int i = 0; i < int(tiles_.size()); ++i)
        if (tileRect(i).contains(point))
            return i;
    return std::nullopt;
}

void FooterLineWheel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A wider wheel has less to scroll, so the offset may have to come back.
    setScrollOffset(offset_);
}

// `tile` must be an element of tiles_ itself, not a copy: its index, needed for the delete
// button's place, is worked out from its address. `loading` is only ever raised here, so one
// waiting picture is enough to keep the rings turning for the whole strip.
void FooterLineWheel::paintTile(QPainter &painter, const FooterTile &tile, const QRectF &box, bool &loading)
{
    const qreal h = box.height();
    const QRectF picture(box.left(), box.top(), box.width(), h * 0.83);
    const QRectF name(box.left(), box.top() + h * 0.86, box.width(), h * 0.14);
    // The shadow: stronger on the line touched last.
    const QColor tileColour = kioskTileColor();
    QColor shadow = tileColour;
    painter.setPen(Qt::NoPen);
    // Four translucent boxes of growing size lie over one another, so the shadow is densest next
    // to the tile and fades outwards over 6 pixels, within the 9 pixel inset. With alpha 0.15 the
    // four layers add up to about 0.48 at the tile's edge, with 0.075 to about 0.27.
    for (int ring = 4; ring >= 1; --ring) {
        shadow.setAlphaF((tile.lastTouched ? 0.6 : 0.3) * 0.25);
        painter.setBrush(shadow);
        painter.drawRoundedRect(box.adjusted(-ring * 1.5, -ring * 1.5, ring * 1.5, ring * 1.5), tileRadius + ring, tileRadius + ring);
    }
    painter.setBrush(tileColour);
    painter.drawRoundedRect(box, tileRadius, tileRadius);

    if (paintCachedPicture(painter, pictures_, kioskGoodImageUrl(tile.goodId, false), picture, tileRadius, spinDegrees_))
        loading = true;

    // The count in a small disc at the bottom centre of the picture.
    const QRectF badge(picture.center().x() - 14.5, picture.bottom() - 29 - 6, 29, 29);
    QColor disc = core::toolbarBack();
    disc.setAlphaF(0.69);
    painter.setBrush(disc);
    painter.drawEllipse(badge);
    core::TextStyle countStyle{core::primaryColor(), 12, 700};
    QFont countFont = countStyle.font();
    const qreal fit = QFontMetricsF(countFont).horizontalAdvance(tile.countText);
    // A long count is shrunk to the disc's 25 usable pixels: 30 wide at size 12 becomes 12 × 25 /
    // 30 = 10. Below 7 it is not shrunk further. The division happens only for a width above 25,
    // so an empty text cannot divide by zero.
    if (fit > badge.width() - 4)
        countFont.setPixelSize(std::max(7, int(countFont.pixelSize() * (badge.width() - 4) / fit)));
    painter.setFont(countFont);
    painter.setPen(countStyle.colour);
    painter.drawText(badge, Qt::AlignCenter, tile.countText);

    // The delete button at the bottom right of the picture.
    const QRectF del = deleteButtonRect(int(&tile - tiles_.data()));
    QColor back = Qt::white;
    back.setAlphaF(0.85);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawEllipse(del.adjusted(3, 3, -3, -3));
    paintRemoveIcon(painter, del.adjusted(7, 7, -7, -7), core::failColor());

    // The name's size follows its strip, 14 % of the tile, between 11 and 15. A tile 120 high has
    // a strip of 16.8 and a size of 12.6; one 150 high would reach 15.75 and is held at 15.
    const core::TextStyle style{core::primaryColor(), std::max(11.0, std::min(15.0, name.height() * 0.75)), 400};
    const QFont font = serverTextFont(style);
    painter.setFont(font);
    painter.setPen(style.colour);
    painter.drawText(name, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(tile.name.simplified(), Qt::ElideRight, name.width()));
}

void FooterLineWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    bool loading = false;
    for (int i = 0; i < int(tiles_.size()); ++i) {
        const QRectF box = tileRect(i);
        // Tiles out of sight are not painted, so their missing pictures do not keep the ring timer
        // running.
        if (box.right() < 0 || box.left() > width())
            continue;
        paintTile(painter, tiles_[size_t(i)], box, loading);
    }
    // Each tick repaints the wheel and so comes back to this test: the first paint in which no
    // visible picture is waiting stops the timer.
    if (loading && !spin_.isActive())
        spin_.start();
    else if (!loading && spin_.isActive())
        spin_.stop();
}

void FooterLineWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = event->position();
    // A drag is measured from this offset and the press point, not from move to move, so no
    // rounding builds up.
    pressOffset_ = offset_;
    dragging_ = false;
    // A press takes the strip over from a running scroll, which would otherwise pull against the
    // finger.
    motion_.stop();
}

void FooterLineWheel::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // No press is held, so this is plain hovering: only the cursor changes.
    if (!pressPoint_) {
        bool onButton = false;
        if (const auto item = itemAt(at))
            onButton = deleteButtonRect(*item).contains(at);
        setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const double delta = at.x() - pressPoint_->x();
    if (!dragging_ && std::abs(delta) + std::abs(at.y() - pressPoint_->y()) > dragThreshold)
        dragging_ = true;
    // Once set, dragging_ stays until the release, so going back to the press point does not turn
    // a drag into a tap. The strip follows the finger: from offset 200, 50 to the left gives 250
    // from left to right and 150 from right to left.
    if (dragging_)
        setScrollOffset(pressOffset_ + (layoutDirection() == Qt::RightToLeft ? delta : -delta));
}

void FooterLineWheel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Worked out before the two fields are reset, since it depends on both.
    const bool tap = pressPoint_ && !dragging_;
    pressPoint_.reset();
    dragging_ = false;
    if (!tap)
        return;
    const QPointF at = event->position();
    if (const auto item = itemAt(at); item && deleteButtonRect(*item).contains(at))
        emit deletePressed(tiles_[size_t(*item)].lineId);
}

// ---- the round buttons -----------------------------------------------------------------------

FooterRoundButton::FooterRoundButton(Icon icon, const core::Clock &clock, QWidget *parent)
    : QAbstractButton(parent), icon_(icon), clock_(clock)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
    spin_.setStartValue(0.0);
    spin_.setEndValue(1.0);
    spin_.setEasingCurve(cubicEasing(0.42, 0, 0.58, 1));
    connect(&spin_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&spin_, &QAbstractAnimation::finished, this, [this] {
        // Runs at the end of each half turn. After turnTwice, turns_ goes from 2 to 1, which
        // starts the second run after the pause, then from 1 to 0, which ends the series and
        // repaints the icon at rest. If the button is hidden during the pause, turns_ is set to 0;
        // left at 1, it would make turning() true for good and block later turns.
        ++turnsRun_;
        if (--turns_ <= 0) {
            turns_ = 0;
            update();
            return;
        }
        const QPointer<FooterRoundButton> self(this);
        QTimer::singleShot(int(clock_.scaled(std::chrono::milliseconds(20)).count()), this, [self] {
            if (self && self->isVisible())
                self->spin_.start();
            else if (self)
                self->turns_ = 0;
        });
    });
}

void FooterRoundButton::turnTwice()
{
    // turning() also counts the pause between the two runs, so a quick second basket change
    // neither restarts nor lengthens the series.
    if (turning())
        return;
    turns_ = 2;
    spin_.setDuration(std::max(1, int(clock_.scaled(std::chrono::milliseconds(turnMs)).count())));
    spin_.start();
}

void FooterRoundButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    const qreal iconSide = 49;
    QRectF box(0, 0, iconSide, iconSide);
    box.moveCenter(QRectF(rect()).center());
    if (icon_ == Icon::receipt) {
        const double value = spin_.state() == QAbstractAnimation::Running ? spin_.currentValue().toDouble() : 0.0;
        // Turned about its vertical axis: the width follows the cosine of the angle.
        const qreal turn = std::cos(value * M_PI);
        // The scale works about the origin, so the icon's centre is moved there and back to keep
        // the icon in place.
        p.translate(box.center());
        // At a quarter of the run the cosine is 0.71 and the icon is narrower; past the half it is
        // negative and the icon is mirrored. Near zero the width is held at 0.02, because a scale
        // of 0 cannot be inverted and would make the icon vanish.
        p.scale(std::abs(turn) < 0.02 ? 0.02 : turn, 1);
        p.translate(-box.center());
        paintReceiptIcon(p, box, accentBlue);
    } else {
        paintRemoveIcon(p, box, core::failColor());
    }
}

// ---- the footer ---------------------------------------------------------------------------------

BasketFooter::BasketFooter(KioskPage &page, KioskLayout &layout, QWidget *parent)
    : QWidget(parent), page_(page), layout_(layout)
{
    setObjectName(QStringLiteral("basketFooter"));
    const KioskPageServices &services = page.services();
    // Created before the model, which is given a reference to them below.
    hooks_ = std::make_unique<KioskSaleHooks>(page);
    FooterServices footerServices;
    if (services.user)
        footerServices.signedInUser = [user = services.user]() -> std::optional<core::ObjectId> {
            const auto u = user();
            return u ? std::optional(u->id) : std::nullopt;
        };
    else
        footerServices.signedInUser = [] { return std::optional<core::ObjectId>(); };
    footerServices.cashDesk = services.cashDesk ? services.cashDesk : [] { return std::optional<BasketCashDesk>(); };
    PendingSaleJournal &journal = services.journal ? *services.journal : pendingSaleJournal();
    model_ = std::make_unique<BasketFooterModel>(layout.basket(), journal, *hooks_, *this, services.dialogs,
                                                 footerServices, services.checkout, services.reviewSources);

    loading_ = ringWithText(QStringLiteral("Initializing Model..."), false, 16, this);
    loading_->setObjectName(QStringLiteral("footerInitializingModel"));
    // The text is English in either language, so it keeps its direction under a Persian layout.
    loading_->setLayoutDirection(Qt::LeftToRight);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("footerPanel"));
    wheel_ = new FooterLineWheel(page.pictures(), page.clock(), panel_);
    column_ = new QWidget(panel_);
    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    invoiceButton_ = new FooterRoundButton(FooterRoundButton::Icon::receipt, page.clock(), column_);
    invoiceButton_->setObjectName(QStringLiteral("showSalesInvoice"));
    deleteButton_ = new FooterRoundButton(FooterRoundButton::Icon::remove, page.clock(), column_);
    deleteButton_->setObjectName(QStringLiteral("deleteSalesInvoice"));
    const core::TextStyle captionStyle{core::primaryColor(), 13, 600};
    column->addWidget(invoiceButton_, 0, Qt::AlignHCenter);
    auto *showText = widgets::plainLabel(core::pick(QStringLiteral("نمایش صورت حساب"), QStringLiteral("Show Sales Invoice")),
                                         captionStyle, column_, false);
    showText->setAlignment(Qt::AlignCenter);
    column->addWidget(showText, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(deleteButton_, 0, Qt::AlignHCenter);
    auto *deleteText = widgets::plainLabel(core::pick(QStringLiteral("حذف صورت حساب"), QStringLiteral("Delete Sales Invoice")),
                                           captionStyle, column_, false);
    deleteText->setAlignment(Qt::AlignCenter);
    column->addWidget(deleteText, 0, Qt::AlignHCenter);

    overlay_ = ringWithText(core::pick(QStringLiteral("در حال انجام..."), QStringLiteral("In Progress...")), true, 12, this);
    overlay_->setObjectName(QStringLiteral("footerInProgress"));
    // Without this the palette's Window colour set below would not be painted. Its alpha of 0.85
    // lets the footer shimmer through.
    overlay_->setAutoFillBackground(true);
    QPalette dim = overlay_->palette();
    QColor back = core::backgroundColor();
    back.setAlphaF(0.85);
    dim.setColor(QPalette::Window, back);
    overlay_->setPalette(dim);
    overlay_->hide();

    connect(model_.get(), &BasketFooterModel::tilesChanged, this, [this] { wheel_->setTiles(model_->tiles()); });
    connect(model_.get(), &BasketFooterModel::headerReadyChanged, this, &BasketFooter::showState);
    connect(model_.get(), &BasketFooterModel::inProgressChanged, this, [this](bool shown) {
        // Raised each time, so that it covers the panel and the loading ring, its siblings.
        overlay_->setVisible(shown);
        overlay_->raise();
    });
    connect(model_.get(), &BasketFooterModel::scrollToItem, wheel_, &FooterLineWheel::scrollToItem);
    connect(model_.get(), &BasketFooterModel::turnInvoiceButton, invoiceButton_, &FooterRoundButton::turnTwice);
    connect(wheel_, &FooterLineWheel::deletePressed, this, [this](const core::ObjectId &lineId) {
        core::launch(model_->removeOrDecrementLine(lineId), QStringLiteral("Kiosk Footer Remove Line"));
    });
    connect(invoiceButton_, &QAbstractButton::clicked, this,
            [this] { core::launch(model_->showSalesInvoice(), QStringLiteral("Kiosk Footer Show Receipt")); });
    connect(deleteButton_, &QAbstractButton::clicked, this,
            [this] { core::launch(model_->deleteSalesInvoice(), QStringLiteral("Kiosk Footer Delete Sales Invoice")); });
    // Each time the footer comes on screen it starts a new sale (the tapped good lands in it).
    connect(&layout.footerVisibility(), &FooterVisibility::visibleChanged, this, [this](bool visible) {
        if (visible)
            core::launch(model_->newSaleHeaderForFooter(), QStringLiteral("Kiosk Footer New Sale"));
    });

    const QPointer<BasketFooter> self(this);
    // The page keeps this function, so it holds the footer weakly and gives a null point once the
    // footer is gone.
    page.setFlyTarget([self]() -> QPointF { return self ? self->basketPoint() : QPointF(); });
    wheel_->setTiles(model_->tiles());
    showState();
    // The connection above reports only changes after this point, so the first sale is started
    // here.
    core::launch(model_->newSaleHeaderForFooter(), QStringLiteral("Kiosk Footer New Sale"));
}

BasketFooter::~BasketFooter()
{
    // The lifetime ends before the dialog closes: openReviewScreen waits for that dialog under
    // life_, and must not find it still running when the close comes.
    life_.end();
    if (dialog_)
        dialog_->close();
    // The flights aim at the page's own point again.
    page_.setFlyTarget({});
    // The model was given this object as its host and its signals reach the child widgets, so it
    // goes now, before the base class deletes the children.
    model_.reset();
}

void BasketFooter::showState()
{
    // Ring and panel exclude each other; the In Progress overlay is switched separately and may
    // lie over either.
    const bool ready = model_->headerReady();
    loading_->setVisible(!ready);
    panel_->setVisible(ready);
    place();
}

// isVisible also depends on the parents, so this is false while the footer itself is hidden, even
// without a header. The same holds for showsInProgress.
bool BasketFooter::showsLoading() const { return loading_->isVisible(); }

bool BasketFooter::showsInProgress() const { return overlay_->isVisible(); }

CheckoutScreen *BasketFooter::reviewScreen() const
{
    // The handle may still exist after closing, so a non-null pointer alone does not mean that the
    // screen is open.
    if (!dialog_ || dialog_->isClosed() || !dialog_->panel())
        return nullptr;
    return qobject_cast<CheckoutScreen *>(dialog_->panel()->content());
}

QPointF BasketFooter::basketPoint() const
{
    const QRectF tile = wheel_->tileRect(0);
    const QPoint local = wheel_->mapTo(this, tile.center().toPoint());
    // Before the footer has its place on the layout: the bottom of the window.
    if (width() <= 0 || height() <= 0) {
        const QWidget *w = window();
        return QPointF(w->mapToGlobal(QPoint(w->width() / 2, w->height() - 70)));
    }
    return QPointF(mapToGlobal(local));
}

void BasketFooter::basketChanged(int wheelItem)
{
    invoiceButton_->turnTwice();
    // The tiles come before the scroll, whose target is clamped to the current strip. At width
    // 600, three tiles allow no scrolling and four allow 132; with the old tiles the wheel would
    // stay at 0.
    wheel_->setTiles(model_->tiles());
    wheel_->scrollToItem(wheelItem);
}

KioskRequestController *BasketFooter::gate()
{
    // The layout may have no body, so callers must be ready for null, here and in selection().
    KioskBody *body = layout_.body();
    return body ? &body->gate() : nullptr;
}

GoodSelectionQueue *BasketFooter::selection()
{
    KioskBody *body = layout_.body();
    return body ? &body->selection() : nullptr;
}

bool BasketFooter::footerOnScreen() const { return layout_.footerVisibility().visible(); }

void BasketFooter::hideFooter() { layout_.footerVisibility().setVisible(false); }

QCoro::Task<> BasketFooter::openReviewScreen(InvoiceReview &review)
{
    // One review at a time: a second call ends at once and leaves the open screen alone.
    if (dialog_ && !dialog_->isClosed())
        co_return;
    QWidget *window = this->window();
    auto *screen = new CheckoutScreen(review);
    widgets::AppDialogOptions options;
    // Equal minimum and maximum fix the dialog at 96 % of the window as it is now.
    options.minWidth = options.maxWidth = int(window->width() * 0.96);
    options.minHeight = options.maxHeight = int(window->height() * 0.96);
    options.fixed = true;
    // A tap outside is the screen's Exit, refused while a payment holds the basket.
    options.barrierDismissible = false;
    options.padding = 0;
    options.boxColor = core::backgroundColor();
    dialog_ = widgets::showAppDialog(window, screen, options);
    if (!dialog_)
        co_return;
    shownReview_ = &review;
    // With barrierDismissible off, taps beside the panel are caught by eventFilter instead.
    dialog_->layer()->installEventFilter(this);
    const QPointer<widgets::DialogHandle> dialog = dialog_;
    // The dialog is the connection's context, so the connection ends with it and a review shown
    // again does not close an old dialog.
    connect(&review, &InvoiceReview::closeRequested, dialog, [dialog] {
        if (dialog)
            dialog->close();
    });
    // The task stays suspended here until the dialog has closed, so awaiting it means waiting for
    // the whole review.
    co_await core::guarded(life_, widgets::awaitDialog(dialog));
}

bool BasketFooter::eventFilter(QObject *watched, QEvent *event)
{
    if (dialog_ && watched == dialog_->layer() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool outside = dialog_->panel() && !dialog_->panel()->geometry().contains(mouse->position().toPoint());
        // Only asks the review to exit. The dialog closes when the review answers with
        // closeRequested, and stays open if it does not. The event itself is passed on, not
        // swallowed.
        if (outside && shownReview_)
            shownReview_->exit();
    }
    return QWidget::eventFilter(watched, event);
}

void BasketFooter::place()
{
    loading_->setGeometry(rect());
    overlay_->setGeometry(rect());
    // The panel fills the footer, so positions computed from the footer's size also hold inside
    // the panel for wheel and column.
    panel_->setGeometry(rect());
    const int margin = 16;
    const int columnHeight = std::min(height() - 2 * margin, column_->sizeHint().height());
    // In a footer of 1000 × 300 the column starts at 1000 - 16 - 168 = 816 and is at most 268
    // high, centred. The wheel gets 1000 - 168 - 32 = 800, which leaves 16 between them. The
    // column stays on the right in both languages.
    column_->setGeometry(width() - margin - columnWidth, (height() - columnHeight) / 2, columnWidth, columnHeight);
    wheel_->setGeometry(0, 0, std::max(0, width() - columnWidth - 2 * margin), height());
}

void BasketFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void BasketFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    core::curvedTopPanelPainter(painter, QRectF(rect()));
}

} // namespace brelo::kiosk::ui
