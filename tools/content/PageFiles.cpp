#include "PageFiles.h"
#include "Commands.h"
#include "store/AppError.h"
#include "store/PicturePage.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString MarkupFile = QStringLiteral("markup.html");
const QString StyleFile = QStringLiteral("style.css");

// The path of `name` in `dir` when it is a file there or a link to a file inside `dir`; a
// link that leads out of it is refused, so nothing outside DIR is packed.
QString FileInside(const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    if (!QFileInfo(path).isSymLink())
        return path;
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.startsWith(dir.canonicalPath() + QLatin1Char('/')))
        throw AppError(QStringLiteral("\"%1\" leads out of the folder \"%2\"; it is not stored.")
                           .arg(path, dir.path()));
    return path;
}

// Points the references to picture `name` (as written, or with its blanks as %20) at the path
// marker: src= and background= attribute values and url(...) in styles.
QString MarkReferences(QString text, const QString& name) {
    QString spaced = name;
    spaced.replace(QLatin1Char(' '), QLatin1String("%20"));
    QString alternatives = QRegularExpression::escape(name);
    if (spaced != name)
        alternatives += QLatin1Char('|') + QRegularExpression::escape(spaced);
    const QString n = QStringLiteral("(?:") + alternatives + QStringLiteral(")");
    const QString marked = PathMarker + name;
    const auto replace = [&text](const QString& pattern, const QString& with) {
        text.replace(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), with);
    };
    const QString attribute = QStringLiteral("(\\b(?:src|background)\\s*=\\s*)");
    replace(attribute + QStringLiteral("([\"'])") + n + QStringLiteral("\\2"),
            QStringLiteral("\\1\\2") + marked + QStringLiteral("\\2"));
    replace(attribute + n + QStringLiteral("(?=[\\s>])"), QStringLiteral("\\1") + marked);
    replace(QStringLiteral("(\\burl\\(\\s*)([\"']?)") + n + QStringLiteral("\\2(\\s*\\))"),
            QStringLiteral("\\1\\2") + marked + QStringLiteral("\\2\\3"));
    return text;
}

} // namespace

void WritePageFromFolder(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    PicturePage page;
    page.markup = LoadUtf8File(FileInside(dir, MarkupFile));
    if (dir.exists(StyleFile))
        page.style = LoadUtf8File(FileInside(dir, StyleFile));
    // The page file may lie in the folder: it is never a picture of itself.
    const QString output = QFileInfo(fileName).canonicalFilePath();
    QStringList pictures;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name == MarkupFile || name == StyleFile ||
            QFileInfo(dir.filePath(name)).canonicalFilePath() == output)
            continue;
        if (FileNameOfPath(name) != name)
            throw AppError(QStringLiteral("The picture \"%1\" cannot be stored: a picture's name "
                                          "holds no \"\\\" or \":\".")
                               .arg(name));
        pictures << FileInside(dir, name);
        page.markup = MarkReferences(page.markup, name);
        page.style = MarkReferences(page.style, name);
    }
    WritePicturePageFile(fileName, page, pictures);
}

int RunPageWrite(const QStringList& args) {
    WritePageFromFolder(args[0], args[1]);
    return 0;
}

int RunPageRead(const QStringList& args) {
    // Everything is checked before DIR is touched: a refused page leaves it as it was.
    CheckPicturePage(args[0], {MarkupFile, StyleFile});
    const QString folder = QDir(args[1]).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    PicturePage page;
    UnpackPicturePage(args[0], folder, page);
    SaveStreamToFile(page.markup.toUtf8(), folder + MarkupFile);
    SaveStreamToFile(page.style.toUtf8(), folder + StyleFile);
    return 0;
}
