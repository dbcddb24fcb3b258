#pragma once
// Small display widgets: a text that offers "Copy", the image and line elements of a print design
// as the renderer draws them, and an image from the assets.
#include "core/theme.h"
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <optional>

class QMenu;

namespace brelo::widgets {

class CopyableText : public QLabel {
    Q_OBJECT
public:
    CopyableText(const QString &text, Qt::Alignment alignment = Qt::AlignLeading,
                 std::optional<Qt::LayoutDirection> direction = std::nullopt,
                 std::optional<core::TextStyle> style = std::nullopt, QWidget *parent = nullptr);
    // Opens the one-entry menu at a point of this widget; the menu stays open (not modal).
    QMenu *openCopyMenu(const QPoint &at);
    void copyToClipboard() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool event(QEvent *event) override;
};

class ImageTile : public QWidget {
    Q_OBJECT
public:
    ImageTile(int width, int height, std::optional<QImage> image, QWidget *parent = nullptr);
    bool hasImage() const { return image_.has_value(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QImage> image_;
};

struct LineGeometry {
    QRectF band;
    QRectF line;
};

class DesignLineTile : public QWidget {
    Q_OBJECT
public:
    // `length` is the element's box along the line.
    DesignLineTile(double thickness, quint32 argb, bool horizontal, double length, QWidget *parent = nullptr);
    // The band is 9 thicker than the line; the line sits centred in it.
    static LineGeometry geometryFor(double thickness, bool horizontal, double length);
    QColor colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double thickness_;
    QColor colour_;
    bool horizontal_;
    double length_;
};

// An image from the shipped assets (":/assets/..." or a file path) at a given size.
class AssetImage : public QLabel {
    Q_OBJECT
public:
    AssetImage(const QString &path, QSize size, QWidget *parent = nullptr);
};

} // namespace brelo::widgets
