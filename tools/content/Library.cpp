/*
 * Builds the picture and letter libraries from the content sources. Each picture category folder
 * is copied file by file except its pictures.txt, the pictures that list names are drawn beside
 * them, and the shared pages.css is copied in. Each letter's markup.html, style.css and drawn
 * pictures are gathered in a temporary folder. WritePageFromFolder then packs them into one letter
 * file, and nothing already in the target is removed.
 */
#include "Library.h"

#include "Drawings.h"
#include "PageFiles.h"
#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString PictureList = QStringLiteral("pictures.txt");
// The stylesheet of every category's pages, kept once in the sources.
const QString PageStyle = QStringLiteral("pages.css");

// Subfolder names sorted by name; a missing folder gives an empty list, so an absent library
// source writes nothing.
QStringList Folders(const QString& path) {
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void MakeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw AppError(QStringLiteral("Cannot create the folder \"%1\".").arg(path));
}

// Draws the pictures `source`'s list names into `target`.
void DrawPictures(const QString& source, const QString& target) {
    // A folder without a picture list is skipped.
    const QString list = source + QLatin1Char('/') + PictureList;
    if (!QFile::exists(list))
        return;
    for (const DrawingLine& line : ReadDrawingList(list))
        SaveStreamToFile(DrawPicture(line), target + QLatin1Char('/') + line.name);
}

void AssemblePictures(const QString& source, const QString& target) {
    for (const QString& category : Folders(source)) {
        const QString from = source + QLatin1Char('/') + category;
        const QString to = target + QLatin1Char('/') + category;
        MakeFolder(to);
        // pictures.txt stays out of the program folder; because the copy runs before DrawPictures,
        // a drawn picture overwrites a copied file of the same name.
        for (const QString& file : QDir(from).entryList(QDir::Files, QDir::Name))
            if (file != PictureList)
                SaveStreamToFile(LoadWholeFile(from + QLatin1Char('/') + file),
                                 to + QLatin1Char('/') + file);
        DrawPictures(from, to);
        // This is copied last, so the shared pages.css replaces any file of that name in the
        // category.
        if (QFile::exists(source + QLatin1Char('/') + PageStyle))
            SaveStreamToFile(LoadWholeFile(source + QLatin1Char('/') + PageStyle),
                             to + QLatin1Char('/') + PageStyle);
    }
}

void AssembleLetters(const QString& source, const QString& target) {
    for (const QString& category : Folders(source)) {
        const QString from = source + QLatin1Char('/') + category;
        MakeFolder(target + QLatin1Char('/') + category);
        for (const QString& letter : Folders(from)) {
            const QString letterSource = from + QLatin1Char('/') + letter;
            // Each letter gets a fresh working folder, removed when it goes out of scope at the
            // end of the pass, so one letter's pictures never end up in another letter's file.
            QTemporaryDir work;
            if (!work.isValid())
                throw AppError(QStringLiteral("Cannot create a working folder."));
            for (const QString& text : {QStringLiteral("markup.html"), QStringLiteral("style.css")})
                if (QFile::exists(letterSource + QLatin1Char('/') + text))
                    SaveStreamToFile(LoadWholeFile(letterSource + QLatin1Char('/') + text),
                                     work.filePath(text));
            DrawPictures(letterSource, work.path());
            // The working folder holds markup.html, style.css and the drawn pictures;
            // WritePageFromFolder stores every other file in it as a picture of the letter.
            WritePageFromFolder(work.path(),
                                target + QLatin1Char('/') + category + QLatin1Char('/') + letter);
        }
    }
}

} // namespace

void AssembleLibraries(const QString& contentDir, const QString& appDir) {
    AssemblePictures(contentDir + QStringLiteral("/picture"), appDir + QStringLiteral("/picture"));
    AssembleLetters(contentDir + QStringLiteral("/Letter"), appDir + QStringLiteral("/Letter"));
}
