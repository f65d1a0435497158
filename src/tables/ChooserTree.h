#pragma once

#include <QString>
#include <vector>

// What the chooser's trees show of a folder: its folders, each followed by what it holds,
// and (when asked) its files; never entries beginning with "." nor a category's own
// "data_struct" and "data.db".
struct FolderEntry {
    QString name;
    bool isFolder = false;
    std::vector<FolderEntry> children;
};

// The entries of `folder` in name order (letter case ignored). A folder that cannot be read
// gives what was read before.
std::vector<FolderEntry> ListFolderEntries(const QString& folder, bool listFiles);

// The path of a category (`category` empty: `name` is the category) or of a category's
// entry `name`, under "tabledata"; empty when a name is not a plain file name.
QString CategoryEntryPath(const QString& category, const QString& name);
