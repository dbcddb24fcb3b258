/*
 * Builds the rows and the ordered column set a grid works on, and adds the action and row-number
 * columns its options ask for. The column set keeps keys and definitions in two parallel lists,
 * with a hash from key to position, and all three change together on insertion. Merging relies on
 * that insertion order to place the added columns in front. Link columns are tied to their actions
 * only by the number in their key, which is written while merging and parsed back later.
 */
#include "widgets/gridcolumn.h"

#include "core/language.h"

namespace brelo::widgets {

GridRow makeGridRow(QVariantMap values)
{
    return std::make_shared<QVariantMap>(std::move(values));
}

// Each row gets its own copy of the map, so later edits to the list passed in do not reach the
// grid rows.
GridRows makeGridRows(const QList<QVariantMap> &values)
{
    GridRows rows;
    rows.reserve(values.size());
    for (const QVariantMap &v : values)
        rows.append(makeGridRow(v));
    return rows;
}

bool GridColumn::isActionColumn() const
{
    return type == QLatin1String("le") || type == QLatin1String("ld") || type == QLatin1String("l");
}

// The filter type comes before the cell type here, the reverse of the struct's field order, and
// both are strings, so swapped arguments compile without complaint.
GridColumn gridColumn(const QString &name, const QString &filterType, const QString &type,
                      const QString &align)
{
    GridColumn c;
    c.name = name;
    c.align = align;
    c.type = type;
    c.decimalCount = 3;
    c.filterType = filterType;
    return c;
}

GridColumns::GridColumns(std::initializer_list<std::pair<QString, GridColumn>> entries)
{
    // A key listed twice keeps its first position and takes its last definition.
    for (const auto &[key, column] : entries)
        insert(key, column);
}

void GridColumns::insert(const QString &key, const GridColumn &column)
{
    const int at = index_.value(key, -1);
    if (at >= 0) {
        columns_[at] = column;
        return;
    }
    // The position is the list size before appending, so this must come ahead of the two appends:
    // the third key gets 2.
    index_.insert(key, int(keys_.size()));
    keys_.append(key);
    columns_.append(column);
}

// The pointer refers into the column list, so inserting a new key may invalidate it. An unknown
// key gives null.
const GridColumn *GridColumns::find(const QString &key) const
{
    const int at = index_.value(key, -1);
    return at < 0 ? nullptr : &columns_[at];
}

GridColumn *GridColumns::find(const QString &key)
{
    const int at = index_.value(key, -1);
    return at < 0 ? nullptr : &columns_[at];
}

QString tableConfigName(MyDataTableViewConfigName name)
{
    switch (name) {
    case MyDataTableViewConfigName::saleDetail:
        return QStringLiteral("saleDetail");
    case MyDataTableViewConfigName::paymentTerminalSettings:
        return QStringLiteral("paymentTerminalSettings");
    }
    return {};
}

GridColumns mergeEffectiveColumns(const GridColumns &effective, const GridOptions &options)
{
    using core::pick;
    GridColumns merged;
    // The column is built only when its key is absent, so a definition already in the effective
    // set wins. Captions are picked at this moment and stay in that language until the next merge.
    auto front = [&](const QString &key, auto make) {
        if (!effective.contains(key))
            merged.insert(key, make());
    };
    if (options.showEdit)
        front(QStringLiteral("edit"), [] {
            return gridColumn(pick(QStringLiteral("ویرایش"), QStringLiteral("Edit")), {}, QStringLiteral("le"),
                              QStringLiteral("c"));
        });
    if (options.showDelete)
        front(QStringLiteral("delete"), [] {
            return gridColumn(pick(QStringLiteral("حذف"), QStringLiteral("Delete")), {}, QStringLiteral("ld"),
                              QStringLiteral("c"));
        });
    for (int i = 0; i < options.links.size(); ++i)
        front(QStringLiteral("link%1").arg(i),
              [] { return gridColumn(QString(), QString(), QStringLiteral("l"), QStringLiteral("c")); });
    if (options.showRowNumber)
        front(rowNumberKey, [] {
            return gridColumn(pick(QStringLiteral("ردیف"), QStringLiteral("Row")), QStringLiteral("num"), {},
                              QStringLiteral("c"));
        });
    // With "link0" and "name" present, and edit, row number and two links requested, the result is
    // edit, link1, row, link0, name: a column already present is not moved to the front.
    for (int i = 0; i < effective.size(); ++i)
        merged.insert(effective.keyAt(i), effective.at(i));
    return merged;
}

std::optional<int> linkIndexOfKey(const QString &key)
{
    if (!key.startsWith(QLatin1String("link")))
        return std::nullopt;
    bool ok = false;
    // The bare key "link" leaves an empty rest, which fails to parse. A negative number does
    // parse, so the caller has to check the range.
    const int j = key.mid(4).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return j;
}

} // namespace brelo::widgets
