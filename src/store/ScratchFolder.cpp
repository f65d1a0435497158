#include "ScratchFolder.h"

#include "AppError.h"

#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

QString UserTempDir() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString GetStaTempDir() {
    const QString folder = UserTempDir() + QStringLiteral("E2Sta");
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700); // an existing folder is checked below

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return folder + QLatin1Char('/'); // not created: later writes report it
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw AppError(QStringLiteral("Cannot use the scratch folder \"%1\": it is not a "
                                      "folder of this user.")
                           .arg(folder));
    if ((st.st_mode & 077) != 0)
        ::chmod(native.constData(), 0700);
    return folder + QLatin1Char('/');
}

void DeleteDir(const QString& path) {
    const QString folder = path.left(path.size() - 1);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    QDir(folder).removeRecursively();
}
