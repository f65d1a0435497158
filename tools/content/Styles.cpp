/*
 * Turns each folder under contentDir/tablestyle into the style file tablestyle/NAME in appDir. Its
 * files are staged in a temporary folder: .xpm pictures are re-encoded as JPEG under the same stem
 * and everything else is copied as is. RunPageWrite then packs that folder.
 */
#include "Styles.h"

#include "Commands.h"
#include "Pictures.h"
#include "store/AppError.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

void AssembleStyles(const QString& contentDir, const QString& appDir) {
    const QDir sources(contentDir + QStringLiteral("/tablestyle"));
    const QString target = appDir + QStringLiteral("/tablestyle/");
    if (!QDir().mkpath(target))
        throw AppError(QStringLiteral("Cannot create the folder \"%1\".").arg(target));
    for (const QString& name : sources.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir source(sources.filePath(name));
        // Each style gets a fresh temporary folder, removed when its loop iteration ends, so no
        // style sees another's files.
        QTemporaryDir page;
        if (!page.isValid())
            throw AppError(
                QStringLiteral("Cannot create a temporary folder. %1").arg(page.errorString()));
        for (const QString& file : source.entryList(QDir::Files)) {
            const QString from = source.filePath(file);
            if (file.endsWith(QLatin1String(".xpm"))) {
                const QImage picture(from);
                if (picture.isNull())
                    ThrowCannotOpen(from, QStringLiteral("It is not a picture."));
                // chopped(4) drops ".xpm", so "images.xpm" is stored as "images.jpg".
                SaveJpeg(picture, page.filePath(file.chopped(4) + QStringLiteral(".jpg")));
            } else if (!QFile::copy(from, page.filePath(file))) {
                ThrowCannotOpen(from, QStringLiteral("It cannot be copied."));
            }
        }
        RunPageWrite({page.path(), target + name});
    }
}
