/*
 * Builds the table database's folder and picture paths on AppDir, and copies a file by loading it
 * whole and saving it again.
 */
#include "TableFolders.h"

#include "store/AppError.h"
#include "store/Globals.h"
#include "store/WholeFile.h"

QString TableDataDir() {
    return AppDir + QStringLiteral("tabledata/");
}

QString PictureDir() {
    return AppDir + QStringLiteral("databasepic/");
}

QString PicturePath(const QString& pictureName) {
    // A name that is not a plain file name gives an empty path instead of one outside the picture
    // folder.
    return IsPlainFileName(pictureName) ? PictureDir() + pictureName : QString();
}

bool CopyFileReplacing(const QString& from, const QString& to) {
    try {
        // An AppError from either reading or writing comes back as false.
        SaveStreamToFile(LoadWholeFile(from), to);
        return true;
    } catch (const AppError&) {
        return false;
    }
}
