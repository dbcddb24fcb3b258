#pragma once
#include <QString>
#include <stdexcept>

namespace brelo::core {

// The folder that holds every local file of the client. Stores take one at construction, so each
// test case can give them a fresh temporary folder.
class AppFolder {
public:
    AppFolder() = default;
    explicit AppFolder(QString path) : path_(std::move(path)) {}
    const QString &path() const { return path_; }
    bool isSet() const { return !path_.isEmpty(); }
    // The path of a file in the folder; throws AppFolderError when no folder is set.
    QString filePath(const QString &fileName) const;

private:
    QString path_;
};

struct AppFolderError : std::logic_error {
    using std::logic_error::logic_error;
};

// The process-wide folder, set once at start-up (a second set throws AppFolderError).
void setAppFolder(const QString &path);
bool appFolderIsSet();
const AppFolder &appFolder();
// appFolder().filePath(fileName); throws AppFolderError before the folder is set.
QString appDataFilePath(const QString &fileName);

} // namespace brelo::core
