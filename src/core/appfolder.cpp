/*
 * Holds one application folder for the whole process in a function-local static that the free
 * functions share. setAppFolder() has to succeed once before appDataFilePath() can give a path;
 * until then it throws.
 */
#include "core/appfolder.h"

#include <QDir>

namespace brelo::core {

namespace {
AppFolder &processFolder()
{
    static AppFolder folder;
    return folder;
}
} // namespace

QString AppFolder::filePath(const QString &fileName) const
{
    if (!isSet())
        throw AppFolderError("the application folder is not set");
    return QDir(path_).filePath(fileName);
}

void setAppFolder(const QString &path)
{
    if (processFolder().isSet())
        throw AppFolderError("the application folder is already set");
    // An empty path would leave isSet() false, so the folder would still count as unset.
    if (path.isEmpty())
        throw AppFolderError("the application folder cannot be empty");
    processFolder() = AppFolder(path);
}

bool appFolderIsSet()
{
    return processFolder().isSet();
}

const AppFolder &appFolder()
{
    return processFolder();
}

QString appDataFilePath(const QString &fileName)
{
    return processFolder().filePath(fileName);
}

} // namespace brelo::core
