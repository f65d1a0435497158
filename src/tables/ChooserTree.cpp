/*
 * Lists a category folder's tree for the chooser and builds paths to categories and their entries.
 * ListFolderEntries recurses once per subfolder, skipping links and names beginning with ".".
 * CategoryEntryPath checks each name with IsPlainFileName before joining it under TableDataDir().
 */
#include "ChooserTree.h"

#include "TableFolders.h"

#include <QDir>

std::vector<FolderEntry> ListFolderEntries(const QString& folder, bool listFiles) {
    std::vector<FolderEntry> entries;
    const QDir dir(folder);
    // No hidden or system entries: links are not followed either, so a link to a folder
    // above cannot make the tree endless.
    const QFileInfoList infos = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')) || info.isSymLink())
            continue;
        if (info.isDir()) {
            entries.push_back({name, true, ListFolderEntries(info.filePath(), listFiles)});
        } else if (listFiles && name != QLatin1String("data_struct") &&
                   name != QLatin1String("data.db")) {
            entries.push_back({name, false, {}});
        }
    }
    return entries;
}

QString CategoryEntryPath(const QString& category, const QString& name) {
    if (!IsPlainFileName(name) || (!category.isEmpty() && !IsPlainFileName(category)))
        return QString();
    // For example, category "A" with name "b" gives TableDataDir() + "A/b", while an empty
    // category with name "b" gives TableDataDir() + "b".
    return TableDataDir() + (category.isEmpty() ? name : category + QLatin1Char('/') + name);
}
