#pragma once

#include <QString>

// What the user is told about the mail the toolbar follows.

// The tray icon's tool tip: the program and version, then the mail client followed, if any.
QString TrayToolTip(const QString& client);

// Said once per run when a chooser ends with something for the mail but no compose editor
// is followed; `onClipboard` when the content waits on the clipboard for the user's paste.
QString NoMailFollowedText(bool onClipboard);

// Said when no program could open the help file at `path`.
QString HelpNotOpenedText(const QString& path);
