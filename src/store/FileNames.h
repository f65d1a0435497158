#pragma once

#include <QString>

// The part of a path or address after its last "/", "\" or ":"; a path without any is its
// own file name.
QString FileNameOfPath(const QString& path);

// True for a name that stays inside the folder it is joined to: not empty, not "." or "..",
// without "/", "\", ":" or NUL. Names read from files and command addresses are refused
// otherwise.
bool IsPlainFileName(const QString& name);
