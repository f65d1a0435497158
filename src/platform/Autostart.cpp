#include "Autostart.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

// One argument of an Exec line: quoted, with the characters the desktop entry format
// reserves escaped (backslashes twice: once for the string, once for the quoting).
QString QuoteExecArgument(const QString& arg) {
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            out += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('%'))
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

QString AutostartEntryPath(const QString& executablePath) {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + QFileInfo(executablePath).fileName() +
           QStringLiteral(".desktop");
}

bool SetAutostart(bool enabled, const QString& executablePath) {
    const QString entry = AutostartEntryPath(executablePath);
    if (!enabled)
        return !QFileInfo::exists(entry) || QFile::remove(entry);

    if (!QDir().mkpath(QFileInfo(entry).path()))
        return false;
    QSaveFile file(entry);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Stelvaro\n"
                                        "Comment=Floating toolbar for writing HTML e-mail\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(QuoteExecArgument(executablePath));
    // Flushed before the commit, which would put a file cut short in place.
    file.write(text.toUtf8());
    return file.flush() && file.commit();
}

} // namespace platform
