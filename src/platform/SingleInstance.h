#pragma once

#include <QString>

namespace platform {

// A per-user guard that exists exactly while the process that took it lives: an
// abstract-namespace local socket named after the guard and the user id. The kernel
// releases it when the process ends, crashed or not.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another process of this user holds the guard.
    bool Acquired() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
