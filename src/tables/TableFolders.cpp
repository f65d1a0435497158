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

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':'));
}

QString PicturePath(const QString& pictureName) {
    return IsPlainFileName(pictureName) ? PictureDir() + pictureName : QString();
}

bool CopyFileReplacing(const QString& from, const QString& to) {
    try {
        SaveStreamToFile(LoadWholeFile(from), to);
        return true;
    } catch (const AppError&) {
        return false;
    }
}
