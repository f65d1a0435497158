/*
 * Holds the picture chooser's rules as plain functions of strings and the tree, with no widgets
 * involved.
 */
#include "PictureRules.h"

#include <QFileInfo>
#include <QUrl>

QString CategoryPage(const CategoryTree& tree, const QString& root, int index) {
    if (tree.Level(index) == 0) {
        const QString page = NodePath(tree, root, index) + QStringLiteral("/index.htm");
        if (QFileInfo(page).isFile())
            return page;
    }
    return QStringLiteral("about:blank");
}

bool PageNavigationRuns(const QString& url) {
    return url == QLatin1String("about:blank") || url.contains(QLatin1String(".htm"));
}

PickedPicture PictureOfAddress(const QString& url) {
    // A file: address gives its local path, an http or https address is kept whole, and any other
    // address gives two empty strings.
    const QUrl address(url);
    if (address.isLocalFile())
        return {address.toLocalFile(), QString()};
    const QString scheme = address.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return {QString(), url};
    return {};
}
