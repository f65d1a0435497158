#pragma once

#include <QString>

// The user's temporary folder with a trailing "/": $XDG_RUNTIME_DIR when set, else the folder
// "stelvaro" of the user's own (mode 0700) in the user's cache folder.
QString UserTempDir();

// The scratch folder "E2Sta/" in the user's temporary folder, created (mode 0700) when
// missing. A symbolic link, a non-folder or another user's folder in its place raises
// AppError: nothing is ever unpacked through it. A folder that others could reach is closed
// to them and emptied first.
QString GetStaTempDir();

// Removes the folder named by `path` (given with its trailing "/") with everything in it.
// Links inside are removed, never followed; a link in the folder's place is left alone.
// Failures are ignored.
void DeleteDir(const QString& path);
