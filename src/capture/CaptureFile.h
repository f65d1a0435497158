#pragma once

#include <QImage>
#include <QString>

// The file of the last capture: "1.jpg" in the scratch folder (created when missing).
QString CaptureFilePath();

// Saves `picture` as a baseline JPEG, 24-bit colour, quality 90, replacing the file whole
// or not at all. Raises "Cannot create file "%s". %s" when it cannot be made or written.
void SaveCaptureJpeg(const QImage& picture, const QString& path);
