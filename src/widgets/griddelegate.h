#pragma once
// Paints and sizes the data grid's body cells: texts, check marks, the action buttons and check boxes,
// and gives the editable number cells their text box.
#include "widgets/gridmodel.h"

#include <QStyledItemDelegate>

namespace brelo::widgets {

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int cellPadding = 9;
    static constexpr int lastColumnExtra = 19;
    static constexpr int iconSize = 23;
    static constexpr int editorWidth = 160;

    GridDelegate(GridModel &model, QObject *parent = nullptr);

    void setFont(const QFont &font) { font_ = font; }
    const QFont &font() const { return font_; }
    // The width a cell needs for its content and padding.
    int naturalWidth(const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Taps are the grid's own (a check cell turns over on its click); the base class would turn a
    // check over a second time when the tap lands where its own indicator would sit.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    GridModel &model_;
    QFont font_;
};

// Small line icons of the grid and toolbar, drawn in `colour`.
enum class GridIcon { Edit, Delete, CheckMark, Link, Save, Refresh, Close, Settings, Upload, Download };
QIcon gridIcon(GridIcon icon, const QColor &colour, int size);

} // namespace brelo::widgets
