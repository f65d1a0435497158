/*
 * Saves and loads stationery packages. Saving first runs CollectPictures, which rewrites the
 * page's image sources to path markers, then stores the editor element's markup and its inline
 * background settings with the collected picture files. Loading unpacks a package into the scratch
 * folder and writes its markup and background into one element, or into the body, in a single
 * Batch. A package that fails to unpack leaves the page untouched.
 */
#include "Stationery.h"
#include "CssColour.h"
#include "CssUrl.h"
#include "Pictures.h"

#include "store/FileNames.h"
#include "store/ScratchFolder.h"
#include "store/StationeryPackage.h"

#include <QUrl>

namespace dom {

namespace {

const QString EditorArea = QStringLiteral("EditorArea");

// Unpacks into the scratch folder; false for a damaged package.
bool Unpack(const QString& fileName, QString& folder, StationeryPackage& package) {
    folder = GetStaTempDir();
    return UnpackStationeryPackage(fileName, folder, package);
}

bool HasBackground(const StationeryPackage& package) {
    // A package with the background name "nil" has no background picture.
    return package.backgroundName != QLatin1String("nil");
}

} // namespace

void SaveStationeryPackage(const Document& document, const QString& fileName) {
    const Element editor = document.GetElementById(EditorArea);
    QStringList pictures;
    // This runs before the markup is read, so the saved markup carries the path markers rather
    // than the images' original sources.
    CollectPictures(pictures, document);

    StationeryPackage package;
    package.markup = MarkScratchFolder(editor.InnerHtml(), GetStaTempDir());
    const QString background = BackgroundFile(document, editor);
    // The background is added to the list only if it is not already there, so the same file is not
    // stored twice.
    if (!background.isEmpty()) {
        // Stored with the rest, so the background comes back on another machine.
        if (!pictures.contains(background))
            pictures << background;
        package.backgroundName = FileNameOfPath(background);
        package.backgroundPosition = editor.Style(QStringLiteral("backgroundPosition"));
        package.backgroundRepeat = editor.Style(QStringLiteral("backgroundRepeat"));
    }
    package.backgroundColor = HexColour(editor.Style(QStringLiteral("backgroundColor")));
    WriteStationeryPackage(fileName, pictures, package);
}

// The package is unpacked before the element is looked up. A missing element therefore raises
// AutomationError after the files are already in the scratch folder.
void LoadPackageIntoElement(const Document& document, const QString& id, const QString& fileName) {
    QString folder;
    StationeryPackage package;
    if (!Unpack(fileName, folder, package))
        return;
    const Element element = document.GetElementById(id);
    // Every write below travels together when Run() is called. If an exception is thrown before
    // Run(), the batch drops all of them.
    Batch batch(document);
    element.SetInnerHtml(ResolveTempMarkers(package.markup, folder));
    // A stationery without a background shows none, not the one shown before it.
    element.SetStyle(
        QStringLiteral("backgroundImage"),
        HasBackground(package)
            ? CssUrl(
                  QUrl::fromLocalFile(folder + package.backgroundName).toString(QUrl::FullyEncoded))
            : QString());
    if (HasBackground(package)) {
        element.SetStyle(QStringLiteral("backgroundPosition"), package.backgroundPosition);
        element.SetStyle(QStringLiteral("backgroundRepeat"), package.backgroundRepeat);
    }
    // The colour is set even when there is no background picture, so the package's colour always
    // replaces the previous one.
    element.SetStyle(QStringLiteral("backgroundColor"), package.backgroundColor);
    batch.Run();
}

void LoadPackageIntoBody(const Document& document, const QString& fileName) {
    QString folder;
    StationeryPackage package;
    if (!Unpack(fileName, folder, package))
        return;
    const Element body = document.Body();
    Batch batch(document);
    body.SetInnerHtml(ResolveTempMarkers(package.markup, folder));
    if (HasBackground(package)) {
        // The body takes the plain path in its background attribute, not a CSS url(...) address.
        body.SetAttribute(QStringLiteral("background"), folder + package.backgroundName);
        body.SetStyle(QStringLiteral("backgroundPosition"), package.backgroundPosition);
        body.SetStyle(QStringLiteral("backgroundRepeat"), package.backgroundRepeat);
    }
    // The colour goes into the bgcolor attribute here, not into the inline style as it does for an
    // element.
    body.SetAttribute(QStringLiteral("bgcolor"), package.backgroundColor);
    batch.Run();
}

} // namespace dom
