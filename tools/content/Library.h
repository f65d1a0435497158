#pragma once

#include <QString>

// The letter and picture libraries of the program folder, built from text sources:
//   content/picture/pages.css     the stylesheet of the pages, copied into every category
//   content/picture/CATEGORY/     index.htm (and any further pages), pictures.txt naming the
//                                 pictures to draw (see Drawings.h); other files are copied
//   content/Letter/CATEGORY/NAME/ markup.html (the letter's body content), style.css (its
//                                 body style) and pictures.txt; stored as the letter file
//                                 Letter/CATEGORY/NAME
// Only these files are written: what users added to the libraries stays.
void AssembleLibraries(const QString& contentDir, const QString& appDir);
