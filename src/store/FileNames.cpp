/*
 * Splits the file name off a path, and tests names for separators, NUL, "." and "..".
 */
#include "FileNames.h"

#include <algorithm>

QString FileNameOfPath(const QString& path) {
    // With no separator every lastIndexOf gives -1, so cut + 1 is 0 and the whole path is
    // returned.
    const qsizetype cut =
        std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                  path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1Char(':')) && !name.contains(QChar(0));
}
