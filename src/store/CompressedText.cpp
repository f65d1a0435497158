#include "CompressedText.h"

#include "AppError.h"
#include "CompressedStream.h"
#include "RecordStream.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int BestSpeed = 2;
// Deflate data never inflates to more than 1032 times its own size.
constexpr qint64 MostInflatedPerByte = 1032;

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
    // and is refused before it is read.
    if (QFileInfo(fileName).size() > 2 * MaxDecompressedSize)
        throw AppError(QStringLiteral("Error"));
    QFile file;
    OpenRegularFile(file, fileName);
    // Inflated and decoded as it is read: only the text is ever held whole.
    TextRecordPieces record(std::min(MaxDecompressedSize, MostInflatedPerByte * file.size()));
    DecompressPieces(file, [&](QByteArrayView piece) { record.Add(piece); });
    if (file.error() != QFileDevice::NoError)
        ThrowCannotOpen(fileName, file.errorString());
    return record.Finish();
}
