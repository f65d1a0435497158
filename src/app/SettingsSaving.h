#pragma once

#include <QString>

class ProfileFile;

// Writes one setting. When it cannot be saved (a read-only program folder, a settings file
// that cannot be read), the user is told once in this run, in plain words, where and why;
// the result is then false.
bool SaveSetting(ProfileFile& settings, const QString& section, const QString& key,
                 const QString& value);

// Tells the user that `what` could not be saved, and why: once in this run for each `what`.
void ReportUnsaved(const QString& what, const QString& why);
