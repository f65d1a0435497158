#pragma once

#include "CategoryTree.h"

// What the picture chooser's page shows and which of its clicks pick a picture.

// The page of a node: its category's "index.htm" when the node is a category holding one,
// otherwise "about:blank".
QString CategoryPage(const CategoryTree& tree, const QString& root, int index);

// A navigation of the page goes ahead for the blank page and for any address holding ".htm"
// (letter case counts: ".HTM" does not); every other address is a picture the user picked.
bool PageNavigationRuns(const QString& url);

// The picture a picked address stands for: a local file's path, a web address as it is, or
// "" for an address that is no picture source (mailto:, javascript:...).
struct PickedPicture {
    QString localPath;
    QString webAddress;
};
PickedPicture PictureOfAddress(const QString& url);
