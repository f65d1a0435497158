/*
 * Names the capture file in the scratch folder and encodes a picture to JPEG in memory before
 * handing the bytes to SaveStreamToFile.
 */
#include "CaptureFile.h"

#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QImageWriter>

QString CaptureFilePath() {
    return GetStaTempDir() + QStringLiteral("1.jpg");
}

// A null picture raises before anything is written. Encoding into a memory buffer first means a
// failed encode also leaves any existing file as it was.
void SaveCaptureJpeg(const QImage& picture, const QString& path) {
    if (picture.isNull())
        ThrowCannotCreate(path, QStringLiteral("The picture is empty."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // 32-bit RGB goes to the encoder as three 8-bit colour components.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        ThrowCannotCreate(path, writer.errorString());
    SaveStreamToFile(bytes, path);
}
