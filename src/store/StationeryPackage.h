#pragma once

#include <QString>
#include <QStringList>

// The stationery package: one compressed record stream (zlib's default level) holding the
// collected picture paths, "body.html" and ":", the pictures' contents in the same order, the
// editing element's markup and its background name, position and repeat (or "nil" three times)
// and its background colour.

// Stands, in a package's markup, for the scratch folder path in front of a name beginning
// with "{".
inline const QString TempMarker = QStringLiteral("@@@@@@");

// `text` with every occurrence of `marker` (in any letter case) that is directly followed by
// `stop` replaced by the temp marker. Nothing else changes: text between the marker and a later
// stop stays as it is.
QString MarkTempPrefix(const QString& text, const QString& marker, const QString& stop);

// `markup` as a package stores it: the scratch folder `folder` (ending in "/"), as a path and
// as a file address, marked in front of every "{" name.
QString MarkScratchFolder(const QString& markup, const QString& folder);

// `markup` read from a package with its markers resolved to `folder`: "@@@@@@{" (in any letter
// case) and "[@path@]" (exact case).
QString ResolveTempMarkers(const QString& markup, const QString& folder);

struct StationeryPackage {
    QString markup;
    // The background picture's file name, or "nil" with position and repeat "nil" too.
    QString backgroundName = QStringLiteral("nil");
    QString backgroundPosition = QStringLiteral("nil");
    QString backgroundRepeat = QStringLiteral("nil");
    QString backgroundColor;
    // Read back: the names of the pictures unpacked, in the package's order.
    QStringList pictures;
};

// Writes the package `fileName` (created or replaced, whole or not at all) from the picture
// paths and `package`'s texts. "Cannot open file "%s". %s" for a picture that cannot be read;
// nothing is written then.
void WriteStationeryPackage(const QString& fileName, const QStringList& picturePaths,
                            const StationeryPackage& package);

// Reads the package `fileName`, unpacking its pictures into `folder` (ending in "/") under the
// file names of their stored paths, and its texts, as stored, into `package`. A package without
// the ":" record is damaged: false, nothing unpacked. A picture name that is not a plain file
// name is refused with AppError before any picture is written, a background name that is not
// one (nor "nil") once the pictures are. "Error" for data that is not a zlib stream, "Stream
// read error" for records cut short. The package is unpacked as it is inflated, so damage
// found late leaves the pictures before it in `folder`; each picture is there whole or not at
// all.
bool UnpackStationeryPackage(const QString& fileName, const QString& folder,
                             StationeryPackage& package);
