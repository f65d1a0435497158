#include "WholeFile.h"

#include "AppError.h"

#include <QFile>
#include <QSaveFile>

void ThrowCannotOpen(const QString& fileName, const QString& reason) {
    throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

void ThrowCannotCreate(const QString& fileName, const QString& reason) {
    throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

QByteArray LoadWholeFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        ThrowCannotOpen(fileName, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowCannotOpen(fileName, file.errorString());
    return bytes;
}

void SaveStreamToFile(const QByteArray& bytes, const QString& fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        ThrowCannotCreate(fileName, file.errorString());
}
