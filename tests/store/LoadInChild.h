#pragma once

// Large compressed text files and the memory their loading takes, for the compressed text's
// test and benchmark: a file of any size is made piece by piece, so making it costs little
// memory, and each load runs in a child process of its own, which reports how far its peak
// resident size (VmHWM) rose over what it held before the load.

#include "store/AppError.h"
#include "store/CompressedText.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

// Writes a compressed text file whose record holds `textBytes` bytes of table markup, at
// the zlib level given; false when the file cannot be written.
inline bool WriteMarkupTextFile(const QString& path, qint64 textBytes, int zlibLevel) {
    QFile file(path);
    z_stream z{};
    if (!file.open(QIODevice::WriteOnly) || deflateInit(&z, zlibLevel) != Z_OK)
        return false;
    QByteArray in(4, '\0');
    qToLittleEndian<qint32>(static_cast<qint32>(textBytes), in.data());
    QByteArray out(1 << 20, Qt::Uninitialized);
    qint64 left = textBytes;
    bool ok = true;
    for (int row = 0, flush = Z_NO_FLUSH; ok && flush != Z_FINISH; in.clear()) {
        while (left > 0 && in.size() < (1 << 20)) {
            const QByteArray line = "<tr><td class=\"c" + QByteArray::number(row % 41) + "\">" +
                                    QByteArray::number(row * 7919 % 100003) +
                                    "</td><td>item</td></tr>\n";
            ++row;
            in += line.left(left);
            left -= std::min<qint64>(left, line.size());
        }
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            const qint64 made = out.size() - z.avail_out;
            ok = file.write(out.constData(), made) == made;
        } while (ok && z.avail_out == 0);
    }
    deflateEnd(&z);
    return ok && file.flush();
}

inline qint64 PeakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

struct LoadOutcome {
    qint64 textSize = -1; // -1: the load failed
    qint64 riseKiB = -1;
    double seconds = 0;
};

// LoadCompressedText of the file in a child process.
inline LoadOutcome LoadInChild(const QString& fileName) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        LoadOutcome outcome;
        const qint64 before = PeakResidentKiB();
        const auto start = std::chrono::steady_clock::now();
        try {
            const QString text = LoadCompressedText(fileName);
            outcome.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            outcome.riseKiB = PeakResidentKiB() - before;
            outcome.textSize = text.size();
        } catch (const AppError&) {
        }
        const bool sent = write(fds[1], &outcome, sizeof outcome) == sizeof outcome;
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    LoadOutcome outcome;
    if (pid < 0 || read(fds[0], &outcome, sizeof outcome) != sizeof outcome)
        outcome = {};
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return outcome;
}
