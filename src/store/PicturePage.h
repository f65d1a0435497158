#pragma once

#include "FileNames.h"

#include <QString>
#include <QStringList>

// The picture page file: a record stream, not compressed, holding a page's markup, its body
// style and its pictures as pairs of a file name and the file's content, up to the end of the
// stream (a reader stops at the first empty name). Stored markup and styles refer to those
// pictures through the path marker.

// Stands, in stored markup and styles, for the scratch folder path (with its trailing "/").
inline const QString PathMarker = QStringLiteral("[@path@]");

// `text` with every path marker replaced by the scratch folder path.
QString ResolvePathMarker(const QString& text);

struct PicturePage {
    QString markup;
    QString style;
    // The names of the pictures unpacked, in the file's order.
    QStringList pictures;
};

// Writes `page`'s markup and style and, for each path of `picturePaths`, its file name and the
// file's content, as the picture page file `fileName` (created or replaced, whole or not at
// all). "Cannot open file "%s". %s" for a picture that cannot be read.
void WritePicturePageFile(const QString& fileName, const PicturePage& page,
                          const QStringList& picturePaths);

// Reads the picture page file `fileName`: its texts as stored into `page`, its pictures into
// `folder` (ending in "/"), a picture of the same name there being replaced. A picture name
// that is no plain file name is refused before anything is written for it. On a failure (the
// file's, the records', or such a name) `page` keeps what was read before it, texts not read
// staying empty, and the pictures unpacked so far stay.
void UnpackPicturePage(const QString& fileName, const QString& folder, PicturePage& page);

// Reads the picture page file `fileName` through, writing nothing, and raises what
// UnpackPicturePage would raise, and also for a picture named as one of `reserved`: a caller
// that must not leave half a page behind calls it first.
void CheckPicturePage(const QString& fileName, const QStringList& reserved);

// As UnpackPicturePage into the scratch folder, with the path marker resolved in the markup and
// the style (also in what was read before a failure).
void ReadPicturePageFile(const QString& fileName, PicturePage& page);
