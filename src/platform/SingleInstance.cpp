/*
 * Keeps one instance per user and display with an exclusive, non-blocking flock on a lock file;
 * fd_ stays open for the guard's life, and -1 means not acquired.
 */
#include "SingleInstance.h"

#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The display without its screen number (":0.0" and ":0" are one session), as a file name.
QString DisplayKey() {
    QString display = qEnvironmentVariable("DISPLAY");
    // A trailing screen number is dropped, so ":0.0" becomes ":0"; then any character other than
    // letters, digits, '_', ':' and '-' becomes '_'.
    display.remove(QRegularExpression(QStringLiteral("\\.\\d+$")));
    display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_:-]")), QStringLiteral("_"));
    return display.isEmpty() ? QStringLiteral("none") : display;
}

} // namespace

QString SingleInstanceGuard::LockFile(const QString& folder, const QString& name) {
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + name + QLatin1Char('.') + DisplayKey() + QStringLiteral(".lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString& folder, const QString& name) {
    const QByteArray path = QFile::encodeName(LockFile(folder, name));
    // O_NOFOLLOW refuses a symbolic link at the path; O_CREAT makes a missing file with mode 0600.
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    struct stat st {};
    // A file that is not regular or not owned by the effective user is given up, just like one
    // already locked elsewhere.
    const bool ours = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (!ours || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
