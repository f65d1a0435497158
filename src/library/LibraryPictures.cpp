#include "LibraryPictures.h"

#include <QApplication>
#include <QStyle>

QIcon LibraryPicture(int index) {
    // Looked up once: a tree of thousands of nodes asks for picture 0 for each.
    static const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    static const QIcon trash = QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    static const QIcon page = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return index == 4 ? trash : index == 7 ? page : folder;
}
