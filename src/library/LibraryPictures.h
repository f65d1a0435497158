#pragma once

#include <QIcon>

// The tree's image list: picture 0 (nodes, "New Cartory"), 4 ("Delete ") and 7 ("Rename",
// the letters of an expanded letter folder), from the desktop style's own icons.
QIcon LibraryPicture(int index);
