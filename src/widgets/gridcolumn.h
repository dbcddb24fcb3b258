#pragma once
// The data grid's vocabulary: rows shared with their owner, column definitions in display order, the
// link actions and the options an owning screen gives a grid.
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace brelo::widgets {

// A row is the owner's own map: the grid writes "row" and "check" into it and hands the same object
// back in the row actions, so both sides must share it.
using GridRow = std::shared_ptr<QVariantMap>;
using GridRows = QList<GridRow>;

GridRow makeGridRow(QVariantMap values = {});
GridRows makeGridRows(const QList<QVariantMap> &values);

// The reserved row keys.
inline const QString rowNumberKey = QStringLiteral("row");
inline const QString checkKey = QStringLiteral("check");

struct GridColumn {
    QString name;
    QString align;        // "c" centred, "l" physical left, anything else the text's own
    QString type;         // the cell kind: "d", "m", "n", "acc", "tbp", "tbd", "le", "ld", "l", "c" or plain
    int decimalCount = 3;
    QString filterType;   // "num", "date", "bool", "list", anything else a text filter
    std::optional<QStringList> filterItems;
    std::function<QString(int)> stateMeaning;
    std::function<QString(const QString &)> translateMethod;

    bool isActionColumn() const;
};

GridColumn gridColumn(const QString &name, const QString &filterType, const QString &type = {},
                      const QString &align = {});

// Column key to definition, in display order.
class GridColumns {
public:
    GridColumns() = default;
    GridColumns(std::initializer_list<std::pair<QString, GridColumn>> entries);

    // Appends a new key at the end; an existing key keeps its place and takes the new definition.
    void insert(const QString &key, const GridColumn &column);
    bool contains(const QString &key) const { return index_.contains(key); }
    const GridColumn *find(const QString &key) const;
    GridColumn *find(const QString &key);
    const GridColumn &at(int position) const { return columns_[position]; }
    GridColumn &at(int position) { return columns_[position]; }
    const QString &keyAt(int position) const { return keys_[position]; }
    int position(const QString &key) const { return index_.value(key, -1); }
    const QStringList &keys() const { return keys_; }
    int size() const { return int(keys_.size()); }
    bool isEmpty() const { return keys_.isEmpty(); }

private:
    QStringList keys_;
    QList<GridColumn> columns_;
    QHash<QString, int> index_;
};

struct GridLinkAction {
    QString caption;
    QIcon icon;
    QColor colour;
    double size = 60;
    std::function<void(const GridRow &)> onPressed;
};

// The keys of the tables in "data_table_configs.json".
enum class MyDataTableViewConfigName { saleDetail, paymentTerminalSettings };
QString tableConfigName(MyDataTableViewConfigName name);

struct GridOptions {
    GridRows rows;
    GridColumns columns;
    MyDataTableViewConfigName tableName = MyDataTableViewConfigName::saleDetail;
    bool showEdit = false;
    bool showDelete = false;
    bool showRowNumber = false;
    std::function<void(const GridRow &)> onEdit;
    std::function<void(const GridRow &)> onDelete;
    QList<GridLinkAction> links;
    double rowHeight = 40;
    std::optional<double> fontSize;
};

// The action and row-number columns go in front of `effective` when they are not there yet, in the
// order edit, delete, link0..., row; the rest follows in its own order.
GridColumns mergeEffectiveColumns(const GridColumns &effective, const GridOptions &options);

// The link index a column key names ("link2" -> 2), or nullopt when the rest is not a whole number.
std::optional<int> linkIndexOfKey(const QString &key);

} // namespace brelo::widgets
