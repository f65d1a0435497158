/*
 * Creates, deletes and renames the category folders under TableDataDir() and the files inside
 * them, answering with a name or a flag rather than an error. Names from the chooser must pass
 * IsPlainFileName before they are joined to a path. A new category is the first free "new Folder"
 * n, filled with copies of the two templates from AppDir. Deleting removes those two templates and
 * then tries rmdir.
 */
#include "Categories.h"

#include "TableFolders.h"
#include "store/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const int MaxNewFolders = 100;
const QString DatabaseFile = QStringLiteral("data.db");
const QString StructureFile = QStringLiteral("data_struct");
} // namespace

QString FreeNewFolderName(const QString& folder) {
    for (int n = 1; n <= MaxNewFolders; ++n) {
        const QString name = QStringLiteral("new Folder") + QString::number(n);
        const QFileInfo entry(folder + QLatin1Char('/') + name);
        // QFileInfo::exists is false for a dangling symbolic link, yet the link still holds the
        // name; the isSymLink test keeps such a name from being offered.
        if (!entry.exists() && !entry.isSymLink())
            return name;
    }
    return QString();
}

QString CreateCategory() {
    // TableDataDir() ends in "/", which FreeNewFolderName must not get. For example,
    // ".../tabledata/" is passed as ".../tabledata".
    QString root = TableDataDir();
    root.chop(1);
    const QString name = FreeNewFolderName(root);
    const QString folder = TableDataDir() + name;
    if (name.isEmpty() || !QDir().mkpath(folder))
        return QString();
    // A template that cannot be copied leaves the category without it, silently.
    CopyFileReplacing(AppDir + DatabaseFile, folder + QLatin1Char('/') + DatabaseFile);
    CopyFileReplacing(AppDir + StructureFile, folder + QLatin1Char('/') + StructureFile);
    return name;
}

bool DeleteCategory(const QString& name) {
    if (!IsPlainFileName(name))
        return false;
    const QString folder = TableDataDir() + name;
    QFile::remove(folder + QLatin1Char('/') + DatabaseFile);
    QFile::remove(folder + QLatin1Char('/') + StructureFile);
    return QDir().rmdir(folder); // only an empty folder goes
}

bool DeleteCategoryFile(const QString& name, const QString& file) {
    if (!IsPlainFileName(name) || !IsPlainFileName(file))
        return false;
    const QString path = TableDataDir() + name + QLatin1Char('/') + file;
    QFile::remove(path); // a sub-folder is not removed: it stays and the result is false
    const QFileInfo info(path);
    // As in FreeNewFolderName, a link left in the file's place counts as not gone even though
    // exists() reports false for it.
    return !info.exists() && !info.isSymLink();
}

bool RenameCategoryEntry(const QString& oldPath, const QString& newPath) {
    const QFileInfo from(oldPath);
    const QFileInfo to(newPath);
    // A target in another folder than the source is refused, so a rename can never move an entry.
    if (!IsPlainFileName(to.fileName()) || from.path() != to.path())
        return false;
    if (to.exists() || to.isSymLink())
        return false; // rename(2) would replace it
    return QDir().rename(oldPath, newPath);
}
