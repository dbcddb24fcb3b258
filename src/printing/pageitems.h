#pragma once
// The page as a small tree of items that know their size in points and paint themselves with
// QPainter. Pages are never shown on a screen, so items react to nothing; they are laid out once,
// when made, and expose their geometry for tests.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace brelo::printing {

class PageItem {
public:
    virtual ~PageItem() = default;
    QSizeF size() const { return size_; }
    // Paints with the item's top-left corner at the painter's origin.
    virtual void paint(QPainter &painter) const = 0;

protected:
    QSizeF size_{0, 0};
};
using PageItemPtr = std::unique_ptr<PageItem>;

// An item at its place on its parent, turned about its own centre.
struct PlacedItem {
    PageItemPtr item;
    QPointF topLeft;
    double rotation = 0; // degrees, clockwise
    void paint(QPainter &painter) const;
    // The box the item covers on its parent, turned with it.
    QRectF bounds() const;
};

// Whether a box on the painter's current coordinates can show: outside the clip it cannot. PDF
// pages paint the whole page clipped to their slice, so what lies outside is left out, not hidden.
bool mayShow(const QPainter &painter, const QRectF &box);

// A box of a fixed size holding placed items, later ones on top, clipped to the box when `clip`.
class BoxItem : public PageItem {
public:
    explicit BoxItem(QSizeF size, std::optional<QColor> fill = std::nullopt, bool clip = true);
    void add(PlacedItem child) { children_.push_back(std::move(child)); }
    const std::vector<PlacedItem> &children() const { return children_; }
    void paint(QPainter &painter) const override;

private:
    std::optional<QColor> fill_;
    bool clip_;
    std::vector<PlacedItem> children_;
};

// Nothing, of a given size (0 × 0 for hidden bar codes).
class EmptyItem : public PageItem {
public:
    explicit EmptyItem(QSizeF size = QSizeF(0, 0)) { size_ = size; }
    void paint(QPainter &) const override {}
};

// One run of a text's characters in one style.
struct TextRun {
    int start = 0;
    int length = 0;
    QFont font;
    QColor colour;
    std::optional<QColor> background; // behind the glyphs
};

// How a text's lines sit in its box and end.
struct TextLayoutOptions {
    bool centred = false; // each line centred; otherwise at the start edge
    bool elide = false;   // a text longer than maxLines ends its last line with "…"
};

// Plain text (never markup) shaped and wrapped by Qt's text engine: as wide as its longest line,
// at most maxWidth; lines beyond maxLines (0: no limit) are left out. Right to left, the lines sit
// at the right edge of the box.
class TextItem : public PageItem {
public:
    TextItem(const QString &text, const std::vector<TextRun> &runs, qreal maxWidth, int maxLines,
             Qt::LayoutDirection direction, TextLayoutOptions options = {});
    const QString &text() const { return text_; }
    int lineCount() const { return layout_.lineCount(); }
    // The laid-out text: the characters the lines hold.
    QString shownText() const;
    Qt::LayoutDirection direction() const { return direction_; }
    const std::vector<TextRun> &runs() const { return runs_; }
    void paint(QPainter &painter) const override;

private:
    void layOut(qreal maxWidth, int maxLines, TextLayoutOptions options);
    // Cuts the text after the last line that fits and ends it with an ellipsis.
    bool elideAfter(int lastLine, qreal width);

    QString text_;
    std::vector<TextRun> runs_;
    Qt::LayoutDirection direction_;
    bool plainRun_ = false;
    QTextLayout layout_;
};

// The device text is laid out against: 72 dpi, so one point of the design is one unit.
const QPaintDevice &pointDevice();

} // namespace brelo::printing
