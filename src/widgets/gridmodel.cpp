#include "widgets/gridmodel.h"

#include "core/theme.h"

namespace brelo::widgets {

using Kind = GridCellContent::Kind;

Qt::Alignment gridAlignment(const QString &align)
{
    if (align == QLatin1String("c"))
        return Qt::AlignCenter;
    if (align == QLatin1String("l"))
        return Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
    return Qt::AlignLeading | Qt::AlignVCenter;
}

GridModel::GridModel(GridEngine &engine, QObject *parent) : QAbstractTableModel(parent), engine_(engine)
{
    connect(&engine_, &GridEngine::aboutToReset, this, [this] { beginResetModel(); });
    connect(&engine_, &GridEngine::reset, this, [this] { endResetModel(); });
    connect(&engine_, &GridEngine::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !engine_.ready() ? 0 : int(engine_.shownRows().size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !engine_.ready() ? 0 : engine_.effectiveColumns().size();
}

QString GridModel::columnKey(int column) const
{
    const auto &cols = engine_.effectiveColumns();
    return column >= 0 && column < cols.size() ? cols.keyAt(column) : QString();
}

GridCellContent GridModel::cell(const QModelIndex &index) const
{
    const GridRow row = engine_.shownRow(index.row());
    if (!row || index.column() >= engine_.effectiveColumns().size())
        return {};
    const QString key = engine_.effectiveColumns().keyAt(index.column());
    return gridCellContent(key, engine_.effectiveColumns().at(index.column()), *row,
                           int(engine_.options().links.size()));
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const GridCellContent c = cell(index);
        return c.kind == Kind::Text ? QVariant(c.text) : QVariant();
    }
    case Qt::EditRole:
        return cell(index).text;
    case CellKindRole:
        return int(cell(index).kind);
    case LeftToRightRole:
        return cell(index).leftToRight;
    case LinkRole:
        return cell(index).link;
    case ColumnKeyRole:
        return columnKey(index.column());
    case Qt::TextAlignmentRole:
        return int(gridAlignment(engine_.effectiveColumns().at(index.column()).align));
    case Qt::BackgroundRole:
        if (engine_.selection().index == index.row())
            return selectionColour();
        return index.row() % 2 == 1 ? core::fluentBack2() : core::fluentBack3();
    case Qt::ForegroundRole:
        return core::primaryColor();
    case Qt::CheckStateRole: {
        if (engine_.effectiveColumns().at(index.column()).type != QLatin1String("c"))
            return {};
        const GridRow row = engine_.shownRow(index.row());
        return row && row->value(checkKey).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const QString key = columnKey(index.column());
    if (role == Qt::CheckStateRole) {
        engine_.setRowCheck(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role == Qt::EditRole) {
        engine_.editCell(index.row(), key, value);
        return true;
    }
    return false;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= engine_.effectiveColumns().size())
        return {};
    return engine_.effectiveColumns().at(section).name;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    const QString &type = engine_.effectiveColumns().at(index.column()).type;
    if (type == QLatin1String("c"))
        f |= Qt::ItemIsUserCheckable;
    if (type == QLatin1String("tbp") || type == QLatin1String("tbd"))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace brelo::widgets
