/*
 * Gathers a page's pictures for saving and puts a saved picture page back. CollectPictures reads
 * every image's resolved source first, then rewrites all sources to the path marker plus a file
 * name in one Batch, and adds the body's background file last. BackgroundFile turns an inline
 * style's url(...) into an existing local file path, resolved against the page's address.
 * LoadPicturePage writes the read markup and style into two elements.
 */
#include "Pictures.h"
#include "CssUrl.h"

#include "store/PicturePage.h"

#include <QFileInfo>
#include <QUrl>

namespace dom {

namespace {

// A "file:///" address as a local path, with every escape decoded; any other address as it is.
QString LocalPath(const QString& address) {
    if (!address.startsWith(QLatin1String("file:///")))
        return address;
    return QUrl(address, QUrl::StrictMode).toLocalFile();
}

} // namespace

QString BackgroundFile(const Document& document, const Element& element) {
    const QString address = CssUrlAddress(element.Style(QStringLiteral("backgroundImage")));
    if (address.isEmpty())
        return QString();
    const QUrl url = QUrl(document.Url()).resolved(QUrl(address));
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    return QFileInfo(path).isFile() ? path : QString();
}

void CollectPictures(QStringList& list, const Document& document) {
    const std::vector<Element> images = document.Images();
    // The sources must all be read before the batch below rewrites them; otherwise "src" would
    // read back the marker.
    QStringList paths;
    for (const Element& image : images)
        paths << LocalPath(image.Property(QStringLiteral("src")).toString());
    {
        // Every rewrite goes to the page in one round trip when Run() is called.
        Batch batch(document);
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i].SetAttribute(QStringLiteral("src"),
                                   PathMarker + FileNameOfPath(paths[qsizetype(i)]));
        batch.Run();
    }
    list << paths;
    const QString background = BackgroundFile(document, document.Body());
    if (!background.isEmpty())
        list << background;
}

void LoadPicturePage(const QString& fileName, const Element& content, const Element& body) {
    PicturePage page;
    // Both elements are written only after the file has been read.
    ReadPicturePageFile(fileName, page);
    content.SetInnerHtml(page.markup);
    body.SetStyle(QStringLiteral("cssText"), page.style);
}

} // namespace dom
