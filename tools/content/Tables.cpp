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

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

namespace {

const int PictureScale = 2;

QString ReadUtf8(const QString& fileName) {
    return QString::fromUtf8(LoadWholeFile(fileName));
}

// A structure text as the program stores it: every line ended by CR LF.
QString StructureFromSource(const QString& fileName) {
    QString text;
    for (const QString& line : StructureLines(ReadUtf8(fileName)))
        text += line + QStringLiteral("\r\n");
    return text;
}

// Converts a source picture into "databasepic" under a name fixed by the category and the
// file, so a rebuild replaces its own pictures. Returns the stored name.
QString StorePicture(const QString& sourceFile, const QString& category) {
    QImage image(sourceFile);
    if (image.isNull())
        ThrowCannotOpen(sourceFile, QStringLiteral("It is not a picture."));
    image =
        image.scaled(image.size() * PictureScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QUuid id = QUuid::createUuidV5(QUuid(), category + QLatin1Char('/') +
                                                      QFileInfo(sourceFile).fileName());
    const QString name = id.toString(QUuid::Id128).toUpper() + QStringLiteral(".jpg");
    QDir().mkpath(PictureDir());
    SaveJpeg(image, PictureDir() + name);
    return name;
}

} // namespace

void ImportTableCategory(const QString& sourceDir, const QString& appDir) {
    AppDir = QDir(appDir).absolutePath() + QLatin1Char('/');
    const QString source = QDir(sourceDir).absolutePath() + QLatin1Char('/');
    const QString name = QFileInfo(QDir(sourceDir).absolutePath()).fileName();
    const QString folder = TableDataDir() + name + QLatin1Char('/');
    const QString structure = StructureFromSource(source + QStringLiteral("data_struct.txt"));
    const int captions = static_cast<int>(StructureCaptions(structure).size());
    const bool pictures = StructureHasPictures(structure);

    QDir().mkpath(folder);
    CreateRecordDatabase(folder + QStringLiteral("data.db"));
    SaveCompressedText(folder + QStringLiteral("data_struct"), structure);

    RecordDatabase database(folder + QStringLiteral("data.db"));
    const QStringList lines =
        ReadUtf8(source + QStringLiteral("records.txt")).split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString picture = pictures ? fields.value(captions) : QString();
        QString stored;
        if (!picture.isEmpty()) {
            if (!IsPlainFileName(picture))
                throw AppError(
                    QStringLiteral("\"%1\" is not a file name in pictures/").arg(picture));
            stored = StorePicture(source + QStringLiteral("pictures/") + picture, name);
        }
        // The picture is already where the record editor would put it: stored in place.
        database.WriteRecord(WriteMode::New, 0, fields.mid(0, captions),
                             stored.isEmpty() ? QString() : PictureDir() + stored, stored);
    }
}

void AssembleTables(const QString& contentDir, const QString& appDir) {
    const QString app = QDir(appDir).absolutePath() + QLatin1Char('/');
    AppDir = app;
    QFile::remove(app + QStringLiteral("data.db"));
    CreateRecordDatabase(app + QStringLiteral("data.db"));
    SaveCompressedText(app + QStringLiteral("data_struct"),
                       StructureFromSource(contentDir + QStringLiteral("/tables/data_struct.txt")));
    SaveJpeg(NoPicture(), app + QStringLiteral("nopicture.jpg"));

    QDir(TableDataDir()).removeRecursively();
    const QDir samples(contentDir + QStringLiteral("/tabledata"));
    for (const QString& category : samples.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ImportTableCategory(samples.filePath(category), appDir);
}

int RunTableImport(const QStringList& args) {
    ImportTableCategory(args[0], args[1]);
    return 0;
}
