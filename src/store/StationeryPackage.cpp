#include "StationeryPackage.h"

#include "AppError.h"
#include "CompressedStream.h"
#include "FileNames.h"
#include "PicturePage.h"
#include "RecordStream.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QUrl>

namespace {

const QString BodyName = QStringLiteral("body.html");
const QString NamesEnd = QStringLiteral(":");
const QString Nil = QStringLiteral("nil");

// The package's zlib level: zlib's default.
constexpr int PackageLevelCode = 3;

void RefuseName(const QString& fileName, const QString& name) {
    throw AppError(QStringLiteral("The stationery package \"%1\" names a picture \"%2\" that is "
                                  "not a plain file name; it is not unpacked.")
                       .arg(fileName, name));
}

} // namespace

QString MarkTempPrefix(const QString& text, const QString& marker, const QString& stop) {
    if (marker.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(marker, at + 1, Qt::CaseInsensitive)) {
        if (at < from || !QStringView(text).mid(at + marker.size()).startsWith(stop))
            continue;
        result += QStringView(text).mid(from, at - from);
        result += TempMarker;
        from = at + marker.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

QString MarkScratchFolder(const QString& markup, const QString& folder) {
    const QString brace = QStringLiteral("{");
    const QUrl url = QUrl::fromLocalFile(folder);
    QString marked = markup;
    // The address forms first: the plain path is a part of them.
    for (const QString& form : {url.toString(QUrl::FullyEncoded), url.toString()})
        marked = MarkTempPrefix(marked, form, brace);
    return MarkTempPrefix(marked, folder, brace);
}

QString ResolveTempMarkers(const QString& markup, const QString& folder) {
    return QString(markup)
        .replace(TempMarker + QLatin1Char('{'), folder + QLatin1Char('{'))
        .replace(PathMarker, folder);
}

void WriteStationeryPackage(const QString& fileName, const QStringList& picturePaths,
                            const StationeryPackage& package) {
    QByteArray records;
    QBuffer stream(&records);
    stream.open(QIODevice::WriteOnly);
    for (const QString& path : picturePaths)
        WriteTextRecord(stream, path);
    WriteTextRecord(stream, BodyName);
    WriteTextRecord(stream, NamesEnd);
    for (const QString& path : picturePaths)
        WriteFileRecord(stream, path);
    WriteTextRecord(stream, package.markup);
    const bool background = package.backgroundName != Nil;
    WriteTextRecord(stream, package.backgroundName);
    WriteTextRecord(stream, background ? package.backgroundPosition : Nil);
    WriteTextRecord(stream, background ? package.backgroundRepeat : Nil);
    WriteTextRecord(stream, package.backgroundColor);
    stream.close();

    stream.open(QIODevice::ReadOnly);
    QByteArray packed;
    QBuffer out(&packed);
    out.open(QIODevice::WriteOnly);
    CompressStream(stream, out, PackageLevelCode);
    SaveStreamToFile(packed, fileName);
}

bool UnpackStationeryPackage(const QString& fileName, const QString& folder,
                             StationeryPackage& package) {
    QByteArray packed = LoadWholeFile(fileName);
    QBuffer source(&packed);
    source.open(QIODevice::ReadOnly);
    QByteArray records;
    QBuffer stream(&records);
    stream.open(QIODevice::WriteOnly);
    DecompressStream(source, stream);
    stream.close();
    stream.open(QIODevice::ReadOnly);

    QStringList names;
    for (;;) {
        if (stream.bytesAvailable() < 2)
            return false;
        const QString name = ReadTextRecord(stream);
        if (name == NamesEnd)
            break;
        names << FileNameOfPath(name);
    }
    // Every name but the last ("body.html") has its picture.
    if (!names.isEmpty())
        names.removeLast();
    for (const QString& name : std::as_const(names))
        if (!IsPlainFileName(name))
            RefuseName(fileName, name);

    StationeryPackage read;
    for (const QString& name : std::as_const(names)) {
        ReadFileRecord(stream, folder + name);
        read.pictures << name;
    }
    read.markup = ReadTextRecord(stream);
    read.backgroundName = ReadTextRecord(stream);
    if (read.backgroundName != Nil && !IsPlainFileName(read.backgroundName))
        RefuseName(fileName, read.backgroundName);
    read.backgroundPosition = ReadTextRecord(stream);
    read.backgroundRepeat = ReadTextRecord(stream);
    read.backgroundColor = ReadTextRecord(stream);
    package = read;
    return true;
}
