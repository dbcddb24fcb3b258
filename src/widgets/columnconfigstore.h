#pragma once
// The saved order and visibility of each data grid's columns, "data_table_configs.json" in the app
// folder. The client only reads it; an administrator places it.
#include "core/appfolder.h"
#include "core/json.h"
#include "widgets/gridcolumn.h"

namespace brelo::widgets {

class DataGridColumnConfigStore {
public:
    static inline const QString fileName = QStringLiteral("data_table_configs.json");

    explicit DataGridColumnConfigStore(core::AppFolder folder) : folder_(std::move(folder)) {}
    // The store of the process's app folder.
    static DataGridColumnConfigStore &shared();

    // {} when the file does not exist; nullopt (and *error) when it cannot be read, is not JSON or is
    // not one object.
    std::optional<core::Json> readTableConfigs(QString *error = nullptr) const;

    // The configured columns ordered by the table's saved entry: saved columns by "index" (999 when
    // absent or not a whole number; equal indices keep the configured order), hidden ones dropped, new
    // ones appended in configured order. A file that cannot be read counts as absent (one log line).
    GridColumns loadTableColumnConfig(MyDataTableViewConfigName tableName, const GridColumns &columns) const;

private:
    core::AppFolder folder_;
};

// The merge on its own, for a table's saved entry.
GridColumns orderColumnsBySavedEntry(const GridColumns &columns, const core::Json &saved);

} // namespace brelo::widgets
