#include "CompressedText.h"

#include "AppError.h"
#include "CompressedStream.h"
#include "RecordStream.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

constexpr int BestSpeed = 2;

} // namespace

void SaveCompressedText(const QString& fileName, const QString& text) {
    QBuffer record;
    record.open(QIODevice::WriteOnly);
    WriteTextRecord(record, text);
    QBuffer packed;
    packed.open(QIODevice::WriteOnly);
    CompressStream(record, packed, BestSpeed);
    SaveStreamToFile(packed.data(), fileName);
}

QString LoadCompressedText(const QString& fileName) {
    // A valid file is barely larger than what it inflates to: a far larger one is damaged,
    // and is refused before it is read into memory.
    if (QFileInfo(fileName).size() > 2 * MaxDecompressedSize)
        throw AppError(QStringLiteral("Error"));
    QByteArray bytes = LoadWholeFile(fileName);
    QBuffer packed(&bytes);
    packed.open(QIODevice::ReadOnly);
    QBuffer record;
    record.open(QIODevice::ReadWrite);
    DecompressStream(packed, record);
    record.seek(0);
    return ReadTextRecord(record);
}
