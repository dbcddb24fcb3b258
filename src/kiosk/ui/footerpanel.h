#pragma once
// The basket footer on screen: the lines of the sale being built as a strip of tiles, newest first
// (each with its picture, its count and a delete button), the Show Sales Invoice button that turns
// when the basket changes and opens the invoice review screen, and Delete Sales Invoice. It shows
// "Initializing Model..." until the sale has a header and "In Progress..." while taps still wait.
#include "core/lifetime.h"
#include "kiosk/basketfooter.h"
#include "kiosk/picturecache.h"
#include "kiosk/ui/salehooks.h"
#include "widgets/dialogs.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::kiosk::ui {

class CheckoutScreen;
class KioskLayout;
class KioskPage;

// The lines as a strip of tiles 183 along, item 0 (the newest line) at the strip's start: the left,
// or the right in Persian. Dragged by touch or mouse; moved to an item with a curve.
class FooterLineWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int itemExtent = 183;
    static constexpr int scrollMs = 600;

    FooterLineWheel(PictureCache &pictures, const core::Clock &clock, QWidget *parent = nullptr);

    void setTiles(std::vector<FooterTile> tiles);
    const std::vector<FooterTile> &tiles() const { return tiles_; }
    // Moves to `item` over 600 ms with Cubic(0, 0, 0.58, 1).
    void scrollToItem(int item);
    double scrollOffset() const { return offset_; }
    double maxScroll() const;
    bool scrolling() const { return motion_.state() == QAbstractAnimation::Running; }

    // A tile's box, its delete button and the wheel item under a point (all in the wheel's own
    // coordinates).
    QRectF tileRect(int item) const;
    QRectF deleteButtonRect(int item) const;
    std::optional<int> itemAt(QPointF point) const;

signals:
    void deletePressed(const core::ObjectId &lineId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setScrollOffset(double offset);
    void paintTile(QPainter &painter, const FooterTile &tile, const QRectF &box, bool &loading);

    PictureCache &pictures_;
    const core::Clock &clock_;
    std::vector<FooterTile> tiles_;
    double offset_ = 0;
    QVariantAnimation motion_;
    QTimer spin_;
    double spinDegrees_ = 0;
    std::optional<QPointF> pressPoint_;
    double pressOffset_ = 0;
    bool dragging_ = false;
};

// A round white button of 69 with a drawn icon; the receipt button turns its icon about its
// vertical axis, half a turn per 160 ms run, twice in a row when the basket changes.
class FooterRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { receipt, remove };
    static constexpr int side = 69;
    static constexpr int turnMs = 160;

    FooterRoundButton(Icon icon, const core::Clock &clock, QWidget *parent = nullptr);
    // Two turns, 20 ms apart; nothing while a turn runs.
    void turnTwice();
    bool turning() const { return turns_ > 0 || spin_.state() == QAbstractAnimation::Running; }
    int turnsRun() const { return turnsRun_; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Icon icon_;
    const core::Clock &clock_;
    QVariantAnimation spin_;
    int turns_ = 0;
    int turnsRun_ = 0;
};

class BasketFooter : public QWidget, public FooterHost {
    Q_OBJECT
public:
    // The footer of `layout` (on `page`): it shows the layout's basket and aims the page's flights
    // at its newest tile.
    BasketFooter(KioskPage &page, KioskLayout &layout, QWidget *parent = nullptr);
    // The review screen closes with it; the flights go back to the page's own target.
    ~BasketFooter() override;

    BasketFooterModel &model() { return *model_; }
    KioskSaleHooks &hooks() { return *hooks_; }
    FooterLineWheel *wheel() const { return wheel_; }
    FooterRoundButton *invoiceButton() const { return invoiceButton_; }
    FooterRoundButton *deleteButton() const { return deleteButton_; }
    bool showsLoading() const;
    bool showsInProgress() const;
    // The review screen while it is open.
    CheckoutScreen *reviewScreen() const;
    widgets::DialogHandle *reviewDialog() const { return dialog_; }
    // Where a chosen good's picture lands: the newest tile's place, in screen coordinates.
    QPointF basketPoint() const;

    // A tapped good changed the basket (from the body): turn the button and show the line.
    void basketChanged(int wheelItem);

    // FooterHost
    KioskRequestController *gate() override;
    GoodSelectionQueue *selection() override;
    bool footerOnScreen() const override;
    void hideFooter() override;
    QCoro::Task<> openReviewScreen(InvoiceReview &review) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void showState();

    core::Lifetime life_;
    KioskPage &page_;
    KioskLayout &layout_;
    std::unique_ptr<KioskSaleHooks> hooks_;
    std::unique_ptr<BasketFooterModel> model_;
    QWidget *loading_;
    QWidget *panel_;
    FooterLineWheel *wheel_;
    QWidget *column_;
    FooterRoundButton *invoiceButton_;
    FooterRoundButton *deleteButton_;
    QWidget *overlay_;
    QPointer<widgets::DialogHandle> dialog_;
    QPointer<InvoiceReview> shownReview_;
};

} // namespace brelo::kiosk::ui
