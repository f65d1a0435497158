#pragma once

#include <QString>

namespace platform {

// The desktop's start-up entry: $XDG_CONFIG_HOME/autostart/<executable name>.desktop
// (default ~/.config). Returns false when the entry could not be written or removed.
bool SetAutostart(bool enabled, const QString& executablePath);

// The path of that entry for the given executable.
QString AutostartEntryPath(const QString& executablePath);

} // namespace platform
