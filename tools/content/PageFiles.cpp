#include "PageFiles.h"
#include "Commands.h"
#include "store/AppError.h"
#include "store/PicturePage.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QString MarkupFile = QStringLiteral("markup.html");
const QString StyleFile = QStringLiteral("style.css");

QString ReadUtf8(const QString& fileName) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(LoadWholeFile(fileName));
    if (decode.hasError())
        throw AppError(QStringLiteral("\"%1\" is not UTF-8.").arg(fileName));
    return text;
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
    page.markup = ReadUtf8(dir.filePath(MarkupFile));
    if (dir.exists(StyleFile))
        page.style = ReadUtf8(dir.filePath(StyleFile));
    QStringList pictures;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name == MarkupFile || name == StyleFile)
            continue;
        if (FileNameOfPath(name) != name)
            throw AppError(QStringLiteral("The picture \"%1\" cannot be stored: a picture's name "
                                          "holds no \"\\\" or \":\".")
                               .arg(name));
        page.markup = MarkReferences(page.markup, name);
        page.style = MarkReferences(page.style, name);
        pictures << dir.filePath(name);
    }
    WritePicturePageFile(fileName, page, pictures);
}

int RunPageWrite(const QStringList& args) {
    WritePageFromFolder(args[0], args[1]);
    return 0;
}

int RunPageRead(const QStringList& args) {
    const QString folder = QDir(args[1]).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
    PicturePage page;
    UnpackPicturePage(args[0], folder, page);
    for (const QString& text : {MarkupFile, StyleFile})
        if (page.pictures.contains(text))
            throw AppError(QStringLiteral("\"%1\" holds a picture named \"%2\", which would take "
                                          "the place of the page's own text.")
                               .arg(args[0], text));
    SaveStreamToFile(page.markup.toUtf8(), folder + MarkupFile);
    SaveStreamToFile(page.style.toUtf8(), folder + StyleFile);
    return 0;
}
