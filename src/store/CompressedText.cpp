#include "CompressedText.h"

#include "CompressedStream.h"
#include "RecordStream.h"
#include "WholeFile.h"

#include <QBuffer>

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
    QByteArray bytes = LoadWholeFile(fileName);
    QBuffer packed(&bytes);
    packed.open(QIODevice::ReadOnly);
    QBuffer record;
    record.open(QIODevice::ReadWrite);
    DecompressStream(packed, record);
    record.seek(0);
    return ReadTextRecord(record);
}
