#include "LibraryPictures.h"

#include <QApplication>
#include <QStyle>

QIcon LibraryPicture(int index) {
    QStyle::StandardPixmap picture = QStyle::SP_DirIcon;
    if (index == 4)
        picture = QStyle::SP_TrashIcon;
    else if (index == 7)
        picture = QStyle::SP_FileIcon;
    return QApplication::style()->standardIcon(picture);
}
