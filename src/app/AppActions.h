#pragma once

class QWidget;

// The actions both menus share: the toolbar's and the tray's.

// Opens the help pages of the program folder with the desktop's handler; when none takes
// them, the user is told where the help file is.
void ShowHelp();
// A new options dialog, shown modally.
void ShowOptions(QWidget* parent);
// A new About box, shown modally and destroyed when closed.
void ShowAbout(QWidget* parent);
// Ends the message loop after the current message.
void RequestExit();
