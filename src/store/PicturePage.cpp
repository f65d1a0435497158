/*
 * Writes and reads picture page files as record streams held whole in memory. WalkPicturePage is
 * the one reader: it resets the page, reads markup and style, then name and content pairs, and
 * hands each content record to a callback, so unpacking writes files while checking only reads
 * past the bytes. ReadPicturePageFile unpacks into the scratch folder and resolves the path marker
 * afterwards, even when unpacking fails.
 */
#include "PicturePage.h"

#include "AppError.h"
#include "RecordStream.h"
#include "ScratchFolder.h"
#include "WholeFile.h"

#include <QBuffer>

QString ResolvePathMarker(const QString& text) {
    // Copies first, since replace works in place; GetStaTempDir raises AppError when the scratch
    // folder cannot be used.
    return QString(text).replace(PathMarker, GetStaTempDir());
}

void WritePicturePageFile(const QString& fileName, const PicturePage& page,
                          const QStringList& picturePaths) {
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    WriteTextRecord(stream, page.markup);
    WriteTextRecord(stream, page.style);
    for (const QString& path : picturePaths) {
        WriteTextRecord(stream, FileNameOfPath(path));
        WriteFileRecord(stream, path);
    }
    SaveStreamToFile(bytes, fileName);
}

namespace {

// Walks the file's records: the texts into `page`, each picture's name (checked) to
// `picture`, which reads its file record.
template <typename OnPicture>
void WalkPicturePage(const QString& fileName, PicturePage& page, OnPicture picture) {
    page = PicturePage();
    QByteArray bytes = LoadWholeFile(fileName);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    page.markup = ReadTextRecord(stream);
    page.style = ReadTextRecord(stream);
    // ReadTextRecord returns the empty text when fewer than two bytes are left, which ends the
    // loop; an empty name record written mid-stream ends it too.
    for (QString name = ReadTextRecord(stream); !name.isEmpty(); name = ReadTextRecord(stream)) {
        if (!IsPlainFileName(name))
            throw AppError(QStringLiteral("The picture page file \"%1\" names a picture \"%2\" "
                                          "that is not a plain file name; it is not unpacked.")
                               .arg(fileName, name));
        // The callback must read the content record, or the next name would be read from the
        // picture's bytes.
        picture(stream, name);
        page.pictures << name;
    }
}

} // namespace

void UnpackPicturePage(const QString& fileName, const QString& folder, PicturePage& page) {
    WalkPicturePage(fileName, page, [&folder](QIODevice& stream, const QString& name) {
        ReadFileRecord(stream, folder + name);
    });
}

void CheckPicturePage(const QString& fileName, const QStringList& reserved) {
    PicturePage page;
    WalkPicturePage(fileName, page, [&](QIODevice& stream, const QString& name) {
        if (reserved.contains(name))
            throw AppError(QStringLiteral("\"%1\" holds a picture named \"%2\", which would "
                                          "take the place of the page's own text.")
                               .arg(fileName, name));
        ReadBytesRecord(stream);
    });
}

void ReadPicturePageFile(const QString& fileName, PicturePage& page) {
    const auto resolve = [&page] {
        page.markup = ResolvePathMarker(page.markup);
        page.style = ResolvePathMarker(page.style);
    };
    try {
        UnpackPicturePage(fileName, GetStaTempDir(), page);
    } catch (...) {
        // Resolves whatever was read before the failure, then rethrows the same exception.
        resolve();
        throw;
    }
    resolve();
}
