/*
 * Carries out the category tree's menu commands on disk first, and changes the tree only after the
 * disk step worked, so the tree keeps matching the library folder.
 */
#include "CategoryCommands.h"

#include "tables/Categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int NewCartory(CategoryTree& tree, const QString& root) {
    const QString name = FreeNewFolderName(root);
    if (name.isEmpty() || !QDir(root).mkdir(name))
        return -1;
    return tree.Add(name, -1);
}

bool RenameNode(CategoryTree& tree, const QString& root, int index, const QString& proposed) {
    if (proposed.trimmed().isEmpty() || tree.Level(index) > 1)
        return false;
    const QString oldPath = NodePath(tree, root, index);
    // The folder part keeps its trailing slash, so root/A/old becomes root/A/ followed by the
    // proposed name.
    const QString folder = oldPath.left(oldPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString newPath = folder + proposed;
    if (oldPath != newPath && !RenameCategoryEntry(oldPath, newPath))
        return false;
    tree.SetText(index, proposed);
    return true;
}

bool DeleteNode(CategoryTree& tree, const QString& root, int index) {
    const QString path = NodePath(tree, root, index);
    switch (tree.Level(index)) {
    case 0:
        if (!QDir().rmdir(path)) // only an empty folder goes
            return false;
        break;
    case 1:
        // The second check tells a removed file from one that stayed; a folder is not a file, so
        // it passes and the node just leaves the tree.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        if (QFileInfo(path).isFile())
            return false;
        break;
    default:
        return false;
    }
    tree.Remove(index);
    return true;
}
