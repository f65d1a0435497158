#pragma once

#include <QString>

// A mail page that is not a local file cannot show local pictures, so a picture of the
// program's own (in the program folder or the scratch folder) goes into the page as a data:
// URL of the same bytes. Nothing outside those two folders is read.

// `address` (a path or a file: URL) as the page should get it: a data: URL for a picture
// file inside the program or scratch folder, otherwise unchanged.
QString PictureAddressForPage(const QString& address);

// `html` with every src, background and CSS url(...) address passed through
// PictureAddressForPage.
QString InlineLocalPictures(const QString& html);
