#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class ProfileFile;

// Bounds read for a chooser, clamped to the screen: width and height at most the
// screen's, a negative x or y becomes 0, and the window is pulled back inside.
QRect ClampPlacement(const QRect& saved, const QSize& screen);

// The table chooser's placement in `section` of the settings: x, y, width, height
// (default 0 each) and windowstatus "max" for a maximised window. Returns true.
bool LoadWindowPlacement(QWidget* form, const ProfileFile& settings, const QString& section);
// A letter or picture chooser's placement in `section`: x, y, width, height (default 0 each);
// a negative x or y becomes 0 and a missing size gives the designed one. A value that is no
// integer raises before the form is changed. Returns whether a size was saved.
bool LoadChooserPlacement(QWidget* form, const ProfileFile& settings, const QString& section);

// Writes windowstatus "max" for a maximised form, otherwise each of x, y, width and height
// that is 0 or more.
void SaveWindowPlacement(QWidget* form, ProfileFile& settings, const QString& section);
