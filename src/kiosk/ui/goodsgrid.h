#pragma once
// The goods of the selected group as rows of square tiles: the number of columns is the machine's
// setting, each tile shows the good's name, its picture from the server and the attribute lines of
// the kiosk display settings. Only the rows in view are drawn; the grid fades out towards its top
// and bottom edges.
#include "core/goods.h"
#include "core/language.h"
#include "kiosk/kioskdisplaysettings.h"
#include "kiosk/picturecache.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <functional>
#include <optional>
#include <vector>

namespace brelo::kiosk::ui {

// What one tile shows, worked out once per good.
struct GoodsTileContent {
    QString name;
    int nameLines = 1;  // at most this many lines, the last cut with an ellipsis
    QString pictureUrl; // empty: the placeholder, no request
    // The display settings' attribute lines this good has, in their order; a value from the server
    // (text and list attributes) keeps its digits.
    struct Line {
        core::AttributeValueLine line;
        bool serverText = false;
    };
    std::vector<Line> lines;
    bool rightToLeft = true;
};

// An attribute whose value does not suit its type gives no line (logged "Kiosk Goods Tile
// Exception: ").
GoodsTileContent goodsTileContent(const core::KioskGood &good, const std::optional<KioskDisplaySettings> &display,
                                  std::optional<qint64> priceType, core::Language language, const QString &pictureUrl);

// The machine's "numberOfColumns" as the grid lays it out: 1 to 9 (a stored 0 or less would leave
// the grid without a width per tile).
int gridColumns(qint64 numberOfColumns);
// ceil(goods / columns).
int gridRows(int goods, int columns);

class KioskGoodsGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const core::KioskGood &, QPointF globalPosition)> press;
        std::function<void(const core::KioskGood &)> cancel; // the press did not end as a tap
        std::function<void(const core::KioskGood &)> tap;
    };
    // The intro motion starts at goods × 123 and glides to 360: the offset at which the first row
    // stands at the top of the rows' clear area (the grid's scroll value 0).
    static constexpr double introStep = 123.0;
    static constexpr double introEnd = 360.0;
    static constexpr int introMs = 2000;

    KioskGoodsGrid(PictureCache &pictures, Handlers handlers, QWidget *parent = nullptr);

    // The goods (kept by the caller, which calls again whenever they change), the display settings
    // and the shop's price type; the picture address of a good is asked of `pictureUrl`.
    void setGoods(const std::vector<core::KioskGood> *goods, const std::optional<KioskDisplaySettings> &display,
                  std::optional<qint64> priceType, std::function<QString(const core::KioskGood &)> pictureUrl);
    // Tile contents again (the shop's price type changed), the goods unchanged.
    void setPriceType(std::optional<qint64> priceType);
    void setColumns(int columns);
    // Room above the first row and below the last one, where the header band and the basket
    // footer lie over the grid: every row can be scrolled into the clear area between them.
    void setInsets(int top, int bottom);

    int columns() const { return columns_; }
    int goodsCount() const { return goods_ ? int(goods_->size()) : 0; }
    int rowCount() const { return gridRows(goodsCount(), columns_); }
    double cellSide() const;
    const GoodsTileContent &tileContent(int index) const { return contents_[size_t(index)]; }
    // The tile under a point of the viewport, and a tile's box in the viewport.
    std::optional<int> tileAt(QPoint position) const;
    QRectF tileRect(int index) const;
    // The view built afresh (a window change): the press held is let go, the scroll offset kept
    // within the new extent.
    void rebuild();
    int gridKey() const { return gridKey_; }
    // The rows drawn by the last paint (only those in view are).
    int paintedRows() const { return paintedRows_; }
    // After new goods: jump to goods × 123 and glide to 360 over 2 s (in the offsets above).
    void playIntroMotion();
    bool introRunning() const { return intro_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();
    void paintTile(QPainter &painter, int index, const QRectF &cell, bool &loading);
    void letGoOfPress();

    PictureCache &pictures_;
    Handlers handlers_;
    const std::vector<core::KioskGood> *goods_ = nullptr;
    std::vector<GoodsTileContent> contents_;
    std::optional<KioskDisplaySettings> display_;
    std::optional<qint64> priceType_;
    std::function<QString(const core::KioskGood &)> pictureUrl_;
    int columns_ = 3;
    int insetTop_ = 0;
    int insetBottom_ = 0;
    int gridKey_ = 0;
    int paintedRows_ = 0;
    // The press on a tile that may still end as a tap, and a drag that scrolls.
    std::optional<int> pressed_;
    QPoint pressPoint_;
    int pressScroll_ = 0;
    bool dragging_ = false;
    QVariantAnimation intro_;
    QTimer spin_;
    double spinDegrees_ = 0;
};

} // namespace brelo::kiosk::ui
