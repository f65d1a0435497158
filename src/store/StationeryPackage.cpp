#include "StationeryPackage.h"

#include "AppError.h"
#include "CompressedStream.h"
#include "FileNames.h"
#include "PicturePage.h"
#include "RecordStream.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>
#include <optional>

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

// The package as the inflater hands out its bytes: the names up to ":", each picture into its
// file as its bytes come, then the markup and the background's four texts.
class PackageReader : public RecordPieces {
public:
    PackageReader(const QString& fileName, const QString& folder)
        : fileName_(fileName), folder_(folder) {}

    // The package read; nothing when the stream ends before its names do. A stream that ends
    // within a picture or a text raises "Stream read error"; one that ends between the
    // texts leaves the rest empty.
    std::optional<StationeryPackage> Finish() {
        if (phase_ == Phase::Names) {
            if (Pending() < 2)
                return std::nullopt;
            ThrowStreamReadError();
        }
        if (phase_ == Phase::Pictures || Pending() >= 2)
            ThrowStreamReadError();
        while (texts_.size() < 5)
            texts_ << QString();
        read_.markup = texts_[0];
        read_.backgroundName = texts_[1];
        if (read_.backgroundName != Nil && !IsPlainFileName(read_.backgroundName))
            RefuseName(fileName_, read_.backgroundName);
        read_.backgroundPosition = texts_[2];
        read_.backgroundRepeat = texts_[3];
        read_.backgroundColor = texts_[4];
        return read_;
    }

protected:
    void Begin(qint64) override {
        text_.clear();
        if (phase_ == Phase::Pictures)
            file_.emplace(folder_ + names_[read_.pictures.size()]);
    }
    void Data(QByteArrayView bytes) override {
        if (file_)
            file_->Write(bytes);
        else
            text_.append(bytes);
    }
    void End() override {
        switch (phase_) {
        case Phase::Names:
            if (text_ != NamesEnd.toUtf8()) {
                names_ << FileNameOfPath(QString::fromUtf8(text_));
                return;
            }
            // Every name but the last ("body.html") has its picture; all are checked before
            // any is written.
            if (!names_.isEmpty())
                names_.removeLast();
            for (const QString& name : std::as_const(names_))
                if (!IsPlainFileName(name))
                    RefuseName(fileName_, name);
            phase_ = names_.isEmpty() ? Phase::Texts : Phase::Pictures;
            return;
        case Phase::Pictures:
            file_->Commit();
            file_.reset();
            read_.pictures << names_[read_.pictures.size()];
            if (read_.pictures.size() == names_.size())
                phase_ = Phase::Texts;
            return;
        case Phase::Texts:
            texts_ << QString::fromUtf8(text_);
            if (texts_.size() == 5)
                Stop(); // what follows is no part of the package
            return;
        }
    }

private:
    enum class Phase { Names, Pictures, Texts };
    const QString fileName_;
    const QString folder_;
    Phase phase_ = Phase::Names;
    QStringList names_;
    QByteArray text_;
    std::optional<PiecewiseFile> file_;
    QStringList texts_;
    StationeryPackage read_;
};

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
    QFile file;
    OpenRegularFile(file, fileName);
    // Inflated and unpacked as it is read: the pictures go to their files as their bytes come.
    PackageReader reader(fileName, folder);
    DecompressPieces(file, [&](QByteArrayView piece) { reader.Add(piece); });
    if (file.error() != QFileDevice::NoError)
        ThrowCannotOpen(fileName, file.errorString());
    const std::optional<StationeryPackage> read = reader.Finish();
    if (!read)
        return false;
    package = *read;
    return true;
}
