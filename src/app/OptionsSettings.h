#pragma once

#include <QString>

class ProfileFile;

// What the options dialog shows and writes back.
struct OptionsValues {
    bool launchOnStartup = false; // [ini] startup is exactly "1"
    QString rowsPerPage;          // [ini] rowsperpage as text, default "20"
};

OptionsValues ReadOptions(const ProfileFile& settings);

// "Ok": writes rowsperpage back, takes it into RowsPerPage (raising "'%s' is not a valid
// integer value" before anything else is written), then writes startup and sets or removes
// the desktop's start-up entry for `executablePath`. What cannot be saved is told to the
// user (once in a run).
void ConfirmOptions(ProfileFile& settings, const OptionsValues& values,
                    const QString& executablePath);
