#pragma once

#include <QString>

namespace platform {

// A guard per user and X display that exists exactly while the process that took it lives:
// a lock on the file "<name>.<display>.lock" in `folder`, a folder only the user can write
// (the user's runtime folder). The kernel releases the lock when the process ends, crashed
// or not; another user cannot create or lock the file, so cannot keep the program out.
class SingleInstanceGuard {
public:
    SingleInstanceGuard(const QString& folder, const QString& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another process holds the guard, or the lock file cannot be made ours.
    bool Acquired() const { return fd_ >= 0; }

    // The lock file of the guard `name` in `folder` for the X display of $DISPLAY.
    static QString LockFile(const QString& folder, const QString& name);

private:
    int fd_ = -1;
};

} // namespace platform
