/*
 * Reads a JSON file of saved column layouts and merges a table's entry into the columns that the
 * program configures. loadTableColumnConfig() drives it: readTableConfigs() loads the whole file,
 * then orderColumnsBySavedEntry() does the merge without touching the disk. Nothing is cached, so
 * each load reads the file again, and failures on the way fall back to the configured columns.
 */
#include "widgets/columnconfigstore.h"

#include "core/applog.h"
#include "core/localfile.h"

#include <QFileInfo>
#include <algorithm>

namespace brelo::widgets {

DataGridColumnConfigStore &DataGridColumnConfigStore::shared()
{
    // Made once the app folder is known; before that a store without a folder (every read fails
    // and the grids keep their own columns).
    static std::optional<DataGridColumnConfigStore> store;
    // The store is built at the first call that finds the folder set and keeps that folder for the
    // rest of the process.
    static DataGridColumnConfigStore noFolder{core::AppFolder()};
    if (!store && core::appFolderIsSet())
        store.emplace(core::appFolder());
    return store ? *store : noFolder;
}

std::optional<core::Json> DataGridColumnConfigStore::readTableConfigs(QString *error) const
{
    const QString path = folder_.filePath(fileName);
    if (!QFileInfo::exists(path))
        return core::Json::object();
    QString why;
    const auto bytes = core::readWholeFile(path, &why);
    if (!bytes) {
        if (error)
            *error = why.isEmpty() ? QStringLiteral("cannot read ") + path : why;
        return std::nullopt;
    }
    auto json = core::parseJson(*bytes, &why);
    if (!json) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (!json->is_object()) {
        if (error)
            *error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return json;
}

GridColumns orderColumnsBySavedEntry(const GridColumns &columns, const core::Json &saved)
{
    if (!saved.is_object())
        return columns;
    struct Kept {
        QString key;
        qint64 index;
    };
    QList<Kept> kept;
    QStringList added;
    for (const QString &key : columns.keys()) {
        const auto it = saved.find(key.toStdString());
        // A null entry counts as a new column. Any other entry that is not an object, such as a
        // bare number, is a saved column, visible and with index 999.
        if (it == saved.end() || it->is_null()) {
            added.append(key);
            continue;
        }
        bool visible = true;
        qint64 index = 999;
        if (it->is_object()) {
            if (const auto v = it->find("visible"); v != it->end() && v->is_boolean())
                visible = v->get<bool>();
            if (const auto i = it->find("index"); i != it->end() && i->is_number_integer())
                index = i->get<qint64>();
        }
        if (visible)
            kept.append({key, index});
    }
    // With columns a, b, c, d and saved a at index 2, b hidden and c at index 1, kept sorts to c,
    // a and added holds d, so the result is c, a, d. Saved keys without a configured column never
    // enter, because the loop walks the configured ones.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.index < b.index; });
    GridColumns ordered;
    for (const Kept &k : kept)
        ordered.insert(k.key, *columns.find(k.key));
    for (const QString &key : added)
        ordered.insert(key, *columns.find(key));
    return ordered;
}

GridColumns DataGridColumnConfigStore::loadTableColumnConfig(MyDataTableViewConfigName tableName,
                                                             const GridColumns &columns) const
{
    QString error;
    std::optional<core::Json> configs;
    // A thrown exception leaves configs empty and so joins the path of an ordinary read failure
    // below.
    try {
        configs = readTableConfigs(&error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!configs) {
        core::writeAppLog(QStringLiteral("Load Table Column Config Exception: ") + error);
        return columns;
    }
    const auto it = configs->find(tableConfigName(tableName).toStdString());
    // A missing file arrives here as an empty object, so it ends in the configured order without a
    // log line.
    if (it == configs->end())
        return columns;
    return orderColumnsBySavedEntry(columns, *it);
}

} // namespace brelo::widgets
