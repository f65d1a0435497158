#pragma once

#include "store/FileNames.h"

#include <QString>

// Where the table database lives in the program folder, all built on AppDir.

// AppDir + "tabledata/": one folder per category.
QString TableDataDir();
// AppDir + "databasepic/": the pictures of the records of every category.
QString PictureDir();

// The picture file of a stored picture name; empty when the name would leave "databasepic".
QString PicturePath(const QString& pictureName);

// Copies `from` over `to` as a whole: a reader of `to` sees the old file or the new one,
// never a part. Returns whether the copy is in place.
bool CopyFileReplacing(const QString& from, const QString& to);
