#pragma once

#include <QImage>

// The toolbar's own pictures, drawn here rather than stored.

// The 130 x 30 background of the toolbar.
QImage ToolbarBackground();
// The 19 pictures of the button list side by side, 24 x 24 each: for button i its normal
// picture at 2i and its disabled picture at 2i + 1; the rest are empty.
QImage ButtonPictureList();
// The notification-area icon and the About box's picture, `size` pixels square.
QImage ProgramIcon(int size);
// The record editor's picture for a record without one: a greyed landscape, struck through.
QImage NoPicture();

// Writes `image` as a baseline JPEG of quality 90, as the program's own pictures are.
void SaveJpeg(const QImage& image, const QString& fileName);
