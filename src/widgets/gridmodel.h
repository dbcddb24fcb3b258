#pragma once
// The shown rows and effective columns of a GridEngine as a Qt table model.
#include "widgets/gridcell.h"
#include "widgets/gridengine.h"

#include <QAbstractTableModel>

namespace brelo::widgets {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        CellKindRole = Qt::UserRole + 1, // GridCellContent::Kind as int
        LeftToRightRole,
        LinkRole,
        ColumnKeyRole,
    };
    // Selected rows, and odd and even rows.
    static QColor selectionColour() { return QColor::fromRgba(0xA158B0F6); }
    static QColor lineColour() { return QColor::fromRgba(0xFF7C7C7C); }

    explicit GridModel(GridEngine &engine, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    GridCellContent cell(const QModelIndex &index) const;
    QString columnKey(int column) const;
    GridEngine &engine() const { return engine_; }

private:
    GridEngine &engine_;
};

// Qt alignment for a column's "align" ("l" is the physical left, also under right to left).
Qt::Alignment gridAlignment(const QString &align);

} // namespace brelo::widgets
