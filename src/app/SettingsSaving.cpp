#include "SettingsSaving.h"

#include "ProfileFile.h"
#include "platform/MessageBox.h"
#include "platform/TerminationSignals.h"
#include "store/AppError.h"

#include <QSet>
#include <cstdio>

void ReportUnsaved(const QString& what, const QString& why) {
    static QSet<QString> told;
    const QString text =
        QStringLiteral("Stelvaro cannot save %1, so it will be lost when Stelvaro ends.\n\n%2")
            .arg(what, why);
    // Also where no box can be seen any more, as when the program is ending.
    std::fprintf(stderr, "stelvaro: %s\n", text.simplified().toLocal8Bit().constData());
    // Ended by the session (a logout): no box may hold up its end.
    if (told.contains(what) || platform::TerminationRequested())
        return;
    told.insert(what);
    platform::ShowMessage(text);
}

bool SaveSetting(ProfileFile& settings, const QString& section, const QString& key,
                 const QString& value) {
    try {
        settings.WriteString(section, key, value);
        return true;
    } catch (const AppError& error) {
        ReportUnsaved(QStringLiteral("its settings in \"%1\"").arg(settings.FileName()),
                      error.Message());
        return false;
    }
}
