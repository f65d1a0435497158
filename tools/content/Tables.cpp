#include "Tables.h"

#include "Commands.h"
#include "Pictures.h"
#include "store/AppError.h"
#include "store/CompressedText.h"
#include "store/Globals.h"
#include "store/WholeFile.h"
#include "tables/RecordDatabase.h"
#include "tables/StructureText.h"
#include "tables/TableFolders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const int JpegQuality = 90;
const int PictureScale = 2;
// The values a record holds: 40 slots, the last one taken by the picture when there is one.
const int SlotCount = 40;
const QString DatabaseFile = QStringLiteral("data.db");
const QString StructureFile = QStringLiteral("data_struct");
// Beside the categories, what this tool built: each category database with its checksum, so
// that a rebuild refreshes only what nobody has changed since.
const QString BuiltList = QStringLiteral(".built");

// A structure text as the program stores it: every line ended by CR LF.
QString StructureFromSource(const QString& fileName) {
    QString text;
    for (const QString& line : StructureLines(LoadUtf8File(fileName)))
        text += line + QStringLiteral("\r\n");
    return text;
}

void SaveJpeg(const QImage& image, const QString& fileName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", JpegQuality))
        ThrowCannotCreate(fileName, QStringLiteral("No JPEG writer is available."));
    SaveStreamToFile(bytes, fileName);
}

// Converts a source picture into "databasepic" under a name fixed by the category and the
// file, so a rebuild replaces its own pictures. Returns the stored name; `created` gets the
// file when it is new.
QString StorePicture(const QString& sourceFile, const QString& category, QStringList& created) {
    QImage image(sourceFile);
    if (image.isNull())
        ThrowCannotOpen(sourceFile, QStringLiteral("It is not a picture."));
    image =
        image.scaled(image.size() * PictureScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QUuid id = QUuid::createUuidV5(QUuid(), category + QLatin1Char('/') +
                                                      QFileInfo(sourceFile).fileName());
    const QString name = id.toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    QDir().mkpath(PictureDir());
    if (!QFileInfo::exists(PictureDir() + name))
        created << PictureDir() + name;
    SaveJpeg(image, PictureDir() + name);
    return name;
}

// "tabledata" as a folder of its own: a link in its place is refused, never followed.
void CheckTableData() {
    const QString folder = TableDataDir().chopped(1);
    if (QFileInfo(folder).isSymLink())
        throw AppError(
            QStringLiteral("\"%1\" is a link; categories are built only in a folder.").arg(folder));
    QDir().mkpath(folder);
}

// Builds the category `source` describes into the new folder `folder`: its database (every
// record in one transaction), its structure, its pictures. On a failure nothing of it stays.
void BuildCategory(const QString& source, const QString& name, const QString& folder) {
    const QString structure = StructureFromSource(source + QStringLiteral("data_struct.txt"));
    const int captions = static_cast<int>(StructureCaptions(structure).size());
    const bool pictures = StructureHasPictures(structure);
    const int room = pictures ? SlotCount - 1 : SlotCount;
    if (captions > room)
        throw AppError(QStringLiteral("\"%1\" has %2 columns; a record holds at most %3.")
                           .arg(source + QStringLiteral("data_struct.txt"))
                           .arg(captions)
                           .arg(room));
    const QString records = source + QStringLiteral("records.txt");
    const QStringList lines = LoadUtf8File(records).split(QLatin1Char('\n'));

    QStringList created;
    try {
        QDir().mkpath(folder);
        CreateRecordDatabase(folder + DatabaseFile);
        SaveCompressedText(folder + StructureFile, structure);
        RecordDatabase database(folder + DatabaseFile);
        database.InOneTransaction([&] {
            for (int at = 0; at < lines.size(); ++at) {
                QString line = lines[at];
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                    continue;
                const QStringList fields = line.split(QLatin1Char('\t'));
                if (fields.size() > captions + (pictures ? 1 : 0))
                    throw AppError(QStringLiteral("\"%1\", line %2: %3 values for %4 columns.")
                                       .arg(records)
                                       .arg(at + 1)
                                       .arg(fields.size())
                                       .arg(captions));
                const QString picture = pictures ? fields.value(captions) : QString();
                QString stored;
                if (!picture.isEmpty()) {
                    if (!IsPlainFileName(picture))
                        throw AppError(
                            QStringLiteral("\"%1\" is not a file name in pictures/").arg(picture));
                    stored =
                        StorePicture(source + QStringLiteral("pictures/") + picture, name, created);
                }
                // The picture is already where the record editor would put it: stored in place.
                database.WriteRecord(WriteMode::New, 0, fields.mid(0, captions),
                                     stored.isEmpty() ? QString() : PictureDir() + stored, stored);
            }
        });
    } catch (...) {
        QDir(folder).removeRecursively();
        for (const QString& file : created)
            QFile::remove(file);
        throw;
    }
}

// Builds the category beside its place and moves its files in when complete, so a failure
// leaves nothing behind and an existing category is replaced at once.
void PutCategory(const QString& sourceDir, const QString& name) {
    const QString source = QDir(sourceDir).absolutePath() + QLatin1Char('/');
    const QString partial = TableDataDir() + QLatin1Char('.') + name + QStringLiteral(".partial/");
    QDir(partial).removeRecursively(); // what a killed run left
    BuildCategory(source, name, partial);
    const QString folder = TableDataDir() + name + QLatin1Char('/');
    QDir().mkpath(folder);
    for (const QString& file : {StructureFile, DatabaseFile})
        if (::rename(QFile::encodeName(partial + file).constData(),
                     QFile::encodeName(folder + file).constData()) != 0)
            ThrowCannotCreate(folder + file, QString::fromLocal8Bit(std::strerror(errno)));
    QDir(partial).removeRecursively();
}

QByteArray Checksum(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Category name -> checksum of the database this tool built for it.
QMap<QString, QByteArray> ReadBuiltList() {
    QMap<QString, QByteArray> built;
    QFile file(TableDataDir() + BuiltList);
    if (!file.open(QIODevice::ReadOnly))
        return built;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype tab = line.lastIndexOf('\t');
        if (tab > 0)
            built.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
    }
    return built;
}

void WriteBuiltList(const QMap<QString, QByteArray>& built) {
    QByteArray text;
    for (auto it = built.cbegin(); it != built.cend(); ++it)
        text += it.key().toUtf8() + '\t' + it.value() + '\n';
    SaveStreamToFile(text, TableDataDir() + BuiltList);
}

} // namespace

void ImportTableCategory(const QString& sourceDir, const QString& appDir) {
    AppDir = QDir(appDir).absolutePath() + QLatin1Char('/');
    CheckTableData();
    const QString name = QFileInfo(QDir(sourceDir).absolutePath()).fileName();
    const QString database = TableDataDir() + name + QLatin1Char('/') + DatabaseFile;
    if (QFileInfo::exists(database))
        throw AppError(
            QStringLiteral("\"%1\" exists already; the category is left alone.").arg(database));
    PutCategory(sourceDir, name);
}

void AssembleTables(const QString& contentDir, const QString& appDir) {
    const QString app = QDir(appDir).absolutePath() + QLatin1Char('/');
    AppDir = app;
    QFile::remove(app + DatabaseFile);
    CreateRecordDatabase(app + DatabaseFile);
    SaveCompressedText(app + StructureFile,
                       StructureFromSource(contentDir + QStringLiteral("/tables/data_struct.txt")));
    SaveJpeg(NoPicture(), app + QStringLiteral("nopicture.jpg"));

    // The bundled categories are refreshed where nobody changed them since the last build;
    // whatever else is in "tabledata" (the user's categories, records, pictures) stays.
    CheckTableData();
    QMap<QString, QByteArray> built = ReadBuiltList();
    const QDir samples(contentDir + QStringLiteral("/tabledata"));
    for (const QString& category : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString database = TableDataDir() + category + QLatin1Char('/') + DatabaseFile;
        if (QFileInfo::exists(database) && Checksum(database) != built.value(category))
            continue;
        PutCategory(samples.filePath(category), category);
        built.insert(category, Checksum(database));
    }
    WriteBuiltList(built);
}
int RunTableImport(const QStringList& args) {
    ImportTableCategory(args[0], args[1]);
    return 0;
}
