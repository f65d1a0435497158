#pragma once

#include <QString>

// The table chooser's content, built from text sources:
//   content/tablepage/table.htm         the chooser's page, copied into the program folder
//   content/tablestyle/NAME/            a table style, written as the style file
//                                       "tablestyle/NAME" by page-write:
//       markup.html                     the table markup with the template table "o_table"
//       style.css                       the body style (optional)
//       *.xpm                           pictures, stored as JPEG under the same stem
//                                       ("images.xpm" becomes the placeholder "images.jpg")

// Writes "table.htm" and every table style of `contentDir` into `appDir`, replacing those
// files only.
void AssembleStyles(const QString& contentDir, const QString& appDir);
