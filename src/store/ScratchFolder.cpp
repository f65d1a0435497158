#include "ScratchFolder.h"

#include "AppError.h"

#include <QDir>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes `folder` a folder of this user's alone (mode 0700) when missing. False when nothing
// is there after all (later writes report it); a link, a non-folder or another user's folder
// in its place raises AppError. `tightened` tells whether others could reach it before.
bool OwnFolder(const QString& folder, const QString& what, bool* tightened = nullptr) {
    const QByteArray native = QFile::encodeName(folder);
    ::mkdir(native.constData(), 0700); // an existing one is checked below
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw AppError(QStringLiteral("Cannot use the %1 \"%2\": it is not a folder of this user.")
                           .arg(what, folder));
    const bool loose = (st.st_mode & 077) != 0;
    if (loose)
        ::chmod(native.constData(), 0700);
    if (tightened)
        *tightened = loose;
    return true;
}

} // namespace

QString UserTempDir() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) {
        // Never a fixed name in the shared temporary folder, which another user can take first.
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        QDir().mkpath(cache);
        dir = cache + QStringLiteral("/stelvaro");
        OwnFolder(dir, QStringLiteral("temporary folder"));
    }
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString GetStaTempDir() {
    const QString folder = UserTempDir() + QStringLiteral("E2Sta");
    bool tightened = false;
    if (OwnFolder(folder, QStringLiteral("scratch folder"), &tightened) && tightened) {
        // Others could write there: whatever they planted goes before anything is unpacked.
        QDir(folder).removeRecursively();
        OwnFolder(folder, QStringLiteral("scratch folder"));
    }
    return folder + QLatin1Char('/');
}

void DeleteDir(const QString& path) {
    const QString folder = path.left(path.size() - 1);
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    QDir(folder).removeRecursively();
}
