/*
 * Reads and writes content files, turning every failure into an AppError whose message names the
 * file. Reading goes through OpenRegularFile, which opens the path as a raw descriptor, uses fstat
 * to check that it is a regular file, and only then hands the descriptor to a QFile. LoadWholeFile
 * and LoadUtf8File build on it. Writing goes through PiecewiseFile, which wraps QSaveFile: the
 * constructor removes a symbolic link standing in the target's place and opens the temporary file,
 * Write appends pieces, and Commit must come last to put the file in place. SaveStreamToFile runs
 * those three steps for one buffer.
 */
#include "WholeFile.h"

#include "AppError.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void ThrowCannotOpen(const QString& fileName, const QString& reason) {
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

void ThrowCannotCreate(const QString& fileName, const QString& reason) {
    throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

void OpenRegularFile(QFile& file, const QString& fileName) {
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        ThrowCannotOpen(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    // The check runs on the descriptor already opened, not on the path again, so the file tested
    // is the one that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        ThrowCannotOpen(fileName, QStringLiteral("It is not a regular file."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle lets the QFile close the descriptor when the QFile itself is closed or
    // destroyed.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ThrowCannotOpen(fileName, file.errorString());
    }
}

QByteArray LoadWholeFile(const QString& fileName) {
    QFile file;
    OpenRegularFile(file, fileName);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowCannotOpen(fileName, file.errorString());
    return bytes;
}

QString LoadUtf8File(const QString& fileName) {
    // The whole file is decoded in one call, so hasError covers invalid bytes anywhere in it.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(LoadWholeFile(fileName));
    if (decode.hasError())
        throw AppError(QStringLiteral("\"%1\" is not UTF-8.").arg(fileName));
    return text;
}

PiecewiseFile::PiecewiseFile(const QString& fileName) : fileName_(fileName), file_(fileName) {
    // QSaveFile would write to a link's target: the link itself goes first.
    const QByteArray native = QFile::encodeName(fileName);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::unlink(native.constData()) != 0)
        ThrowCannotCreate(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file_.open(QIODevice::WriteOnly))
        ThrowCannotCreate(fileName, file_.errorString());
}

void PiecewiseFile::Write(QByteArrayView piece) {
    if (file_.write(piece.data(), piece.size()) != piece.size())
        ThrowCannotCreate(fileName_, file_.errorString());
}

void PiecewiseFile::Commit() {
    // QSaveFile's commit puts the file in place even when its last bytes could not be written
    // (a full disk): they are flushed and synced first, so such a file never replaces the old.
    if (!file_.flush())
        ThrowCannotCreate(fileName_, file_.errorString());
    if (::fsync(file_.handle()) != 0)
        ThrowCannotCreate(fileName_, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file_.commit())
        ThrowCannotCreate(fileName_, file_.errorString());
}

void SaveStreamToFile(const QByteArray& bytes, const QString& fileName) {
    PiecewiseFile file(fileName);
    file.Write(bytes);
    file.Commit();
}
