#include "OptionsSettings.h"

#include "ProfileFile.h"
#include "SettingsSaving.h"
#include "platform/Autostart.h"
#include "store/AppError.h"
#include "store/Globals.h"

namespace {
const QString Ini = QStringLiteral("ini");
const QString IniWritten = QStringLiteral("Ini");
} // namespace

OptionsValues ReadOptions(const ProfileFile& settings) {
    OptionsValues values;
    values.launchOnStartup = settings.ReadString(Ini, QStringLiteral("startup"),
                                                 QStringLiteral("0")) == QLatin1String("1");
    values.rowsPerPage =
        settings.ReadString(Ini, QStringLiteral("rowsperpage"), QStringLiteral("20"));
    return values;
}

void ConfirmOptions(ProfileFile& settings, const OptionsValues& values,
                    const QString& executablePath) {
    SaveSetting(settings, IniWritten, QStringLiteral("rowsperpage"), values.rowsPerPage);
    RowsPerPage = StrToInt(values.rowsPerPage);
    SaveSetting(settings, IniWritten, QStringLiteral("startup"),
                values.launchOnStartup ? QStringLiteral("1") : QStringLiteral("0"));
    if (!platform::SetAutostart(values.launchOnStartup, executablePath))
        ReportUnsaved(QStringLiteral("\"Launch on Startup\" in \"%1\"")
                          .arg(platform::AutostartEntryPath(executablePath)),
                      QStringLiteral("The desktop's start-up entry cannot be written there."));
}
