#include "SingleInstance.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

SingleInstanceGuard::SingleInstanceGuard(const QString& name) {
    const QByteArray id = (name + QLatin1Char('.') + QString::number(::getuid())).toUtf8();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Abstract namespace: a leading NUL, no file, gone with the last descriptor.
    const size_t len = qMin(static_cast<size_t>(id.size()), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, id.constData(), len);
    const auto addrLen = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);

    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), addrLen) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
