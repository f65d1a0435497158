#pragma once

#include "Document.h"

#include <QString>

namespace dom {

// Writes the stationery package `fileName` from the document's element "EditorArea": the
// document's pictures (their sources become path markers, as CollectPictures leaves them) and
// the element's own background picture, the element's markup with the scratch folder marked,
// its background settings and colour. A document without "EditorArea" raises AutomationError
// and is left unchanged; a picture that is no readable local file raises "Cannot open file
// "%s". %s" and nothing is written.
void SaveStationeryPackage(const Document& document, const QString& fileName);

// Unpacks the stationery package `fileName` into the scratch folder and the element `id`: its
// markup, background picture (or none), position, repeat and colour. A damaged package (no
// ":" record) changes nothing.
void LoadPackageIntoElement(const Document& document, const QString& id, const QString& fileName);

// As LoadPackageIntoElement, into the body: its markup, its background attribute (a plain
// path), background position and repeat, and its bgcolor attribute.
void LoadPackageIntoBody(const Document& document, const QString& fileName);

} // namespace dom
