#pragma once

#include "Document.h"

#include <QStringList>

namespace dom {

// Fills `list` with the document's pictures: per picture element, in document order, its local
// path (for a "file:///" address, fully URL-decoded) or else its resolved address; then the
// body's background picture when its file exists. Every picture element's source becomes the
// path marker followed by the file name of that entry, and stays so.
void CollectPictures(QStringList& list, const Document& document);

// The file of `element`'s style background picture; empty when there is none or it is no
// existing local file. A relative address counts from the page's own address.
QString BackgroundFile(const Document& document, const Element& element);

// Reads the picture page file `fileName`: its pictures go into the scratch folder, its markup
// (the path marker resolved) into `content`'s inner HTML and its style into `body`'s style
// text. A damaged file changes neither element.
void LoadPicturePage(const QString& fileName, const Element& content, const Element& body);

} // namespace dom
