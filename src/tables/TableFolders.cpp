#include "TableFolders.h"

#include "store/Globals.h"

#include <QFile>
#include <QSaveFile>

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
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            break;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            break; // QSaveFile then refuses to commit
    }
    return out.commit();
}
