/*
 * Rewrites local picture references in mail HTML as data: URLs, reading only picture files whose
 * resolved path lies in the program folder or the scratch folder. InlineLocalPictures finds each
 * src, background or url() address and hands it to PictureAddressForPage. That function checks
 * type, place and size before embedding the bytes, and any address it declines stays unchanged.
 */
#include "LocalPictures.h"

#include "store/AppError.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// Larger files stay as they are rather than swell the mail.
constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;

// Only the suffix decides: "photo.JPG" gives image/jpeg, "a.png" gives image/png, and any other
// suffix gives empty, which leaves the address as it was.
QString PictureType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("png") ||
        suffix == QLatin1String("bmp") || suffix == QLatin1String("webp"))
        return QStringLiteral("image/") + suffix;
    return QString();
}

bool Inside(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The trailing slash keeps a sibling such as "/app-old/x.png" from passing as inside "/app";
    // an empty root, when the folder does not resolve, admits nothing.
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

QString ScratchFolder() {
    try {
        return GetStaTempDir();
    } catch (const AppError&) {
        return QString(); // an unsafe scratch folder gives no pictures
    }
}

} // namespace

QString PictureAddressForPage(const QString& address) {
    QString path = address;
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(address).toLocalFile();
    // Relative paths and other schemes, such as http: or data:, come back untouched.
    if (!path.startsWith(QLatin1Char('/')))
        return address;
    const QString type = PictureType(path);
    // The real place of the file, after links and "..", decides whether it may be read.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (type.isEmpty() || real.isEmpty() ||
        (!Inside(real, AppDir) && !Inside(real, ScratchFolder())))
        return address;
    QFile file(real);
    if (file.size() > MaxPictureBytes || !file.open(QIODevice::ReadOnly))
        return address;
    return QStringLiteral("data:") + type + QStringLiteral(";base64,") +
           QString::fromLatin1(file.readAll().toBase64());
}

QString InlineLocalPictures(const QString& html) {
    // src=, background= (quoted or bare) and url(...) in styles.
    static const QRegularExpression reference(
        QStringLiteral(
            R"RE(((?:\bsrc|\bbackground)\s*=\s*)(?:"([^"]*)"|'([^']*)'|([^\s>"']+))|(url\(\s*)(?:"([^"]*)"|'([^']*)'|([^)"'\s]*))(\s*\)))RE"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    auto it = reference.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        int group = 0;
        // The address is whichever quoted, single-quoted or bare capture matched, for an attribute
        // or for url().
        for (int g : {2, 3, 4, 6, 7, 8})
            if (m.capturedStart(g) >= 0)
                group = g;
        if (!group)
            continue;
        const QString address = m.captured(group);
        const QString replaced = PictureAddressForPage(address);
        if (replaced == address)
            continue;
        // Text since the previous replacement is copied as is, so declined matches keep their
        // original spelling.
        out += html.mid(done, m.capturedStart(group) - done);
        // A bare attribute value gets quotes; a bare url() needs none.
        const bool bare = group == 4;
        out += bare ? QLatin1Char('"') + replaced + QLatin1Char('"') : replaced;
        done = m.capturedEnd(group);
    }
    return out + html.mid(done);
}
