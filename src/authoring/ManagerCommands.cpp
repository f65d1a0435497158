/*
 * Turns a menu page address into one ManagerCommand and builds the manager's file paths, checking
 * every page-supplied key or name first. The path builders throw AppError through Refuse instead
 * of returning, so any path they return was built from a checked key or a name directly inside the
 * MENU folder.
 */
#include "ManagerCommands.h"

#include "store/AppError.h"
#include "store/FileNames.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace {

bool HasEither(const QString& u, const char* engineSpelling, const char* pageSpelling) {
    return u.contains(QLatin1String(engineSpelling)) || u.contains(QLatin1String(pageSpelling));
}

[[noreturn]] void Refuse(const QString& what, const QString& value) {
    throw AppError(QStringLiteral("The menu page asked for %1 \"%2\", which is not one of the "
                                  "program's stationery files; nothing was done.")
                       .arg(what, value));
}

} // namespace

ManagerCommand ClassifyManagerUrl(const QString& url) {
    // Tests run on the lower-cased copy; arguments are cut from the original url, keeping their
    // case.
    const QString u = url.toLower();
    ManagerCommand command;
    const QString del = QStringLiteral("http://r/del/");
    const bool save = HasEither(u, "http://r/save", "http:/r/save");
    // Order decides: delete comes first, then move, then rename, then opening a stationery; only
    // the last branch can set several flags, such as add together with save.
    if (u.contains(del)) {
        command.cancel = command.deleteItem = true;
        command.argument = url.mid(u.indexOf(del) + del.size());
    } else if (u.contains(QLatin1String("http://r/move/"))) {
        command.cancel = command.storeItems = true;
    } else if (HasEither(u, "http://r/update/", "http:/r/update/")) {
        command.cancel = command.rename = true;
    } else if (u.contains(QLatin1Char('{')) && u.contains(QLatin1String(".dat")) && !save) {
        command.cancel = command.openStationery = true;
        command.argument = FileNameOfPath(url);
    } else {
        if (u.contains(QLatin1Char('{')) && !u.contains(QLatin1String(".dat")))
            command.cancel = command.openCategory = true;
        if (HasEither(u, "http://r/add", "http:/r/add"))
            command.cancel = command.add = true;
        if (save) {
            command.cancel = command.save = true;
            const qsizetype marks = url.indexOf(QLatin1String("??"));
            const qsizetype brace = marks < 0 ? -1 : url.indexOf(QLatin1Char('}'), marks + 2);
            if (brace >= 0)
                command.argument = url.mid(marks + 2, brace - marks - 1);
        }
    }
    return command;
}

bool IsStationeryKey(const QString& key) {
    static const QRegularExpression guid(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return guid.match(key).hasMatch();
}

QString PackagePath(const QString& appDir, const QString& key) {
    if (!IsStationeryKey(key))
        Refuse(QStringLiteral("the stationery"), key);
    return appDir + QStringLiteral("DATA/") + key + QStringLiteral(".dat");
}

QString ThumbnailPath(const QString& appDir, const QString& key) {
    if (!IsStationeryKey(key))
        Refuse(QStringLiteral("the stationery"), key);
    return appDir + QStringLiteral("MENU/") + key + QStringLiteral(".jpg");
}

QString MenuStatePath(const QString& appDir) {
    return appDir + QStringLiteral("profile1.dat");
}

QString MenuPagePath(const QString& appDir) {
    return appDir + QStringLiteral("MENU/MENU.HTM");
}

QString KeyOfPackageName(const QString& fileName) {
    // Checks both the ".dat" ending and the key; "{KEY}.DAT" is refused, since endsWith here is
    // case-sensitive.
    const QString key = fileName.left(fileName.size() - 4);
    if (!fileName.endsWith(QLatin1String(".dat")) || !IsStationeryKey(key))
        Refuse(QStringLiteral("the stationery"), fileName);
    return key;
}

QString CategoryFileOf(const QString& appDir, const QString& url) {
    const QString path =
        url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(url).toLocalFile() : url;
    const QString clean = QDir::cleanPath(path);
    const QString menu = QDir::cleanPath(appDir + QStringLiteral("MENU"));
    const QString name = FileNameOfPath(clean);
    // The path must be absolute and, once cleaned, equal MENU/ plus its own name, so "..",
    // subfolders and other folders are refused; MENU.HTM itself is excluded in any case.
    if (!QDir::isAbsolutePath(path) || clean != menu + QLatin1Char('/') + name ||
        !IsPlainFileName(name) || !name.contains(QLatin1Char('{')) ||
        name.compare(QLatin1String("MENU.HTM"), Qt::CaseInsensitive) == 0)
        Refuse(QStringLiteral("the category file"), url);
    return clean;
}

QString NewStationeryKey() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}
