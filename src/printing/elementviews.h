#pragma once
// The views of placed design elements and where they go on the page: texts with their line
// limits, data fields (caption and value), bar codes, images, lines and rectangle frames. The goods
// table's view is handed in (GoodsTableViewBuilder), so the page can be composed around it.
#include "core/printdesign.h"
#include "printing/barcodes.h"
#include "printing/designlayout.h"
#include "printing/invoicetablerow.h"
#include "printing/pageitems.h"
#include <QImage>
#include <functional>

namespace brelo::printing {

// Builds the goods table's view for a placed element of kind table with the job's goods rows
// (none: sample rows). An empty builder means no goods table view is available.
using GoodsTableViewBuilder =
    std::function<PageItemPtr(const DesignPlacedElement &table, const std::optional<std::vector<InvoiceTableRow>> &rows,
                              Qt::LayoutDirection direction)>;

struct ElementViewOptions {
    bool hideBarcodes = false;
    const std::optional<std::vector<InvoiceTableRow>> *tableRows = nullptr;
    GoodsTableViewBuilder tableView;
    Qt::LayoutDirection direction = Qt::RightToLeft;
};

// Right to left when the application's language code is "fa".
Qt::LayoutDirection pageDirection();

// Levels 1..9 give weights 100..900, any other level 200, none the ambient 400.
int fontWeightFromLevel(std::optional<qint64> level);
// The design's fonts print in the fonts the client ships: "IRANSansEN…" in the English cut, any
// other name (or none) in the family of the current language ("IRANSans" for Persian).
QString printFontFamily(const std::optional<QString> &designFontName);
// A size of 0 or less (a design without default sizes) prints at 12 points rather than vanishing.
QFont printFont(const std::optional<QString> &designFontName, double size, int weight);
QColor argbColour(qint64 argb);

// (x, y) and rotation by kind: lines and the goods table keep only their one coordinate, and only
// images and the text layer rotate.
QPointF getElementPosition(const DesignPlacedElement &element);
void setElementPosition(DesignPlacedElement &element, double x, double y);
double elementRotation(const DesignPlacedElement &element);

bool isTextLayer(core::WidgetType kind); // field, text, atb, differencePricePercentage
bool isLineElement(core::WidgetType kind);
bool isImageElement(core::WidgetType kind);
bool isRectangleElement(core::WidgetType kind);
bool isTableElement(core::WidgetType kind);

// Throws std::runtime_error for a goods table when no table view is available and
// std::invalid_argument for a barcode type that names no symbology.
PageItemPtr buildDesignElementView(const DesignPlacedElement &element, const ElementViewOptions &options);
// The view turned about its centre by the element's rotation, at x and y + verticalOffset.
PlacedItem placeDesignElement(const DesignPlacedElement &element, const ElementViewOptions &options,
                              double verticalOffset = 0);

// The renderer's placements: the offset and whether barcodes follow the job's hide flag.
enum class Placement {
    plainJob,    // 0, job flag
    lineRaised,  // -2 for horizontal lines, job flag
    raised,      // -2, job flag
    plain,       // 0, shown
    lineLowered, // +2 for horizontal lines, shown
    lowered,     // +2, shown
};
PlacedItem placeVariant(const DesignPlacedElement &element, Placement placement, const ElementViewOptions &job);

// The dark modules as filled boxes over `box`: a linear code's bars across its whole height, a 2D
// code's modules in its rows.
void paintBarcodeModules(QPainter &painter, const BarcodeModules &modules, bool twoDimensional, const QRectF &box);

// A bar code of width × height points (square for QR codes), black modules on white, with the
// cleaned value under it for linear codes when asked. A value the encoder refuses leaves the box
// empty and is logged ("Print Barcode Exception: "), so the rest of the page still prints.
class BarcodeItem : public PageItem {
public:
    BarcodeItem(core::MyBarcodeType type, const QString &encodedData, const QString &shownValue, double width,
                double height, bool showText, double textSize, Qt::LayoutDirection direction);
    core::MyBarcodeType type() const { return type_; }
    const QString &encodedData() const { return data_; }
    bool encoded() const { return modules_.has_value(); }
    QSizeF codeSize() const { return codeSize_; }
    const TextItem *textUnder() const { return text_.get(); }
    QPointF codeOffset() const { return codeOffset_; }
    void paint(QPainter &painter) const override;

private:
    core::MyBarcodeType type_;
    QString data_;
    std::optional<BarcodeModules> modules_;
    QSizeF codeSize_;
    QPointF codeOffset_;
    std::unique_ptr<TextItem> text_;
    QPointF textOffset_;
};

// The decoded picture stretched to width × height; without one (or when it cannot be decoded) a
// white box with a picture mark 60 points high in its centre.
class ImageItem : public PageItem {
public:
    ImageItem(const std::optional<QByteArray> &source, double width, double height);
    bool hasImage() const { return !image_.isNull(); }
    void paint(QPainter &painter) const override;

private:
    QImage image_;
};

// A bar of the line's colour across the whole page (or down it), centred in a strip thickness + 9.
class LineItem : public PageItem {
public:
    LineItem(const core::DesignLineElement &line, QSizeF pageSize);
    QRectF bar() const { return bar_; }
    void paint(QPainter &painter) const override;

private:
    QRectF bar_;
    QColor colour_;
};

// The frame of a rectangle element: (width + 18) × (height + 18), the stroke centred on the
// outline of width × height at (9, 9), rounded when the radius is above 0.
class DesignRectangleBox : public PageItem {
public:
    static constexpr double margin = 9.0;
    explicit DesignRectangleBox(const core::DesignRectangleElement &rectangle);
    QRectF outline() const { return QRectF(margin, margin, width_, height_); }
    double strokeWidth() const { return strokeWidth_; }
    double borderRadius() const { return borderRadius_; }
    void paint(QPainter &painter) const override;

private:
    double width_;
    double height_;
    double strokeWidth_;
    double borderRadius_;
    QColor colour_;
};

// A fixed text, attribute value or difference: "..." for an empty text, as wide as the page at
// most, two lines at most for attributes.
std::unique_ptr<TextItem> textElementView(const core::DesignTextElement &element, const core::PrintDesign &design,
                                          QSizeF pageSize, int maxLines, Qt::LayoutDirection direction);

// The sample a field without value shows in a test print.
QString fieldSampleValue(const QString &languageCode, const core::DesignFieldElement &element);
// The value text of a field: the balance sign rule for the customer's balances, the sample in
// sample mode, "" without a value.
QString fieldValueText(const QString &languageCode, bool sampleMode, const core::DesignFieldElement &element);

// A data field: its caption ("title: ", unless removeTitle) and value as one plain text, each in
// its own style, wrapped within the page width.
class DesignFieldView : public TextItem {
public:
    DesignFieldView(const QString &languageCode, bool sampleMode, const core::DesignFieldElement &element,
                    const core::PrintDesign &design, QSizeF pageSize, Qt::LayoutDirection direction);
    const QString &caption() const { return caption_; }
    const QString &value() const { return value_; }
    struct Parts; // caption, value and their styles

private:
    DesignFieldView(Parts parts, QSizeF pageSize, Qt::LayoutDirection direction);
    QString caption_;
    QString value_;
};

} // namespace brelo::printing
