#pragma once

#include <QString>

namespace dom {

class WebBrowser;

// The largest snapshot either way; a larger page is cut to this size.
constexpr int MaxSnapshotSide = 16384;

// Renders the whole scrolled page shown in `browser` (which must be shown) into one picture,
// tile by tile as the user would see it while scrolling, and saves it as a baseline JPEG at
// quality 90 (created or replaced, whole or not at all). Never reports a failure: false when no
// file was written (a page of zero size, a browser that is not shown, a page that does not
// draw). The page is left scrolled to its top left.
bool SavePageSnapshot(WebBrowser& browser, const QString& fileName);

} // namespace dom
