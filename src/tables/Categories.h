#pragma once

#include <QString>

// The category folders under AppDir + "tabledata/". Names are folder and file names as the
// chooser's tree shows them; a name that would leave its folder is refused.

// "new Folder" + n for the lowest n of 1 to 100 that names nothing in `folder` (a path
// without trailing "/"); "" when all 100 are taken.
QString FreeNewFolderName(const QString& folder);

// Creates "new Folder" + n for the lowest free n of 1 to 100 with copies of the templates
// "data.db" and "data_struct"; returns its name, or "" when all 100 exist or creating fails.
QString CreateCategory();

// Deletes the category's "data.db" and "data_struct" and then its folder, which stays when
// other files are left in it. Returns whether the folder was removed.
bool DeleteCategory(const QString& name);

// Deletes an extra file of a category. Returns whether the file is gone.
bool DeleteCategoryFile(const QString& name, const QString& file);

// Renames a category or a category's file within its folder; never replaces what is there.
bool RenameCategoryEntry(const QString& oldPath, const QString& newPath);
