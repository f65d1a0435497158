/*
 * Fills a program folder from the content sources. The listed folders are copied whole,
 * tablepage's files land in the folder's root, and four generated pictures go into skin/. Tables,
 * styles and libraries are then assembled in turn. Each step raises AppError on failure, so a
 * missing folder stops the run after the earlier steps have already written their files.
 */
#include "Commands.h"
#include "Library.h"
#include "Pictures.h"
#include "Styles.h"
#include "Tables.h"
#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

namespace {

// Folders of content/ that go into the program folder as they stand.
const char* const CopiedFolders[] = {"help", "MENU", "Mcreate"};
// Folders of content/ whose files go into the program folder itself.
const char* const RootFolders[] = {"tablepage"};

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    SaveStreamToFile(bytes, path);
}

// A file keeps its path relative to from, leading slash included: /c/help/a/x.htm under from
// /c/help becomes to + /a/x.htm, and WriteFile creates the subfolders.
void CopyTree(const QString& from, const QString& to) {
    if (!QFileInfo(from).isDir())
        throw AppError(QStringLiteral("content folder \"%1\" is missing").arg(from));
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        WriteFile(to + source.mid(from.size()), LoadWholeFile(source));
    }
}

void WritePicture(const QString& path, const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    WriteFile(path, png);
}

} // namespace

// args[0] is the content folder and args[1] the program folder; both are made absolute before any
// path is built from them.
int RunAssemble(const QStringList& args) {
    const QString content = QDir(args[0]).absolutePath();
    const QString appDir = QDir(args[1]).absolutePath();
    for (const char* folder : CopiedFolders)
        CopyTree(content + QLatin1Char('/') + QLatin1String(folder),
                 appDir + QLatin1Char('/') + QLatin1String(folder));

    for (const char* folder : RootFolders)
        CopyTree(content + QLatin1Char('/') + QLatin1String(folder), appDir);

    const QString skin = appDir + QStringLiteral("/skin/");
    WritePicture(skin + QStringLiteral("imagec.png"), ToolbarBackground());
    WritePicture(skin + QStringLiteral("imagelist1.png"), ButtonPictureList());
    WritePicture(skin + QStringLiteral("tray.png"), ProgramIcon(32));
    WritePicture(skin + QStringLiteral("about.png"), ProgramIcon(64));

    AssembleTables(content, appDir);
    AssembleStyles(content, appDir);
    AssembleLibraries(content, appDir);
    return 0;
}
