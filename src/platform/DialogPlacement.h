#pragma once

#include "PlacementRules.h"

class QWidget;

namespace platform {

// The toolbar that dialogs are placed over; set once by the toolbar, null without one.
void SetToolbarWindow(QWidget* toolbar);
QWidget* ToolbarWindow();

// Call before showing a dialog opened from the toolbar or the tray: centres it on the
// screen the toolbar is on, keeps it stacked above the toolbar, and gives a dialog whose
// size cannot change no minimise or maximise button.
void PlaceDialog(QWidget* dialog);

// The same for a dialog that remembers its place (a chooser's window section). With
// `restored`, its present geometry is that place (or where the user left it): it is kept when
// it lies on a screen and clear of the toolbar, and so is a maximised window. Otherwise, and
// without `restored`, the dialog keeps its size and is placed as PlaceDialog places it.
void PlaceRememberedDialog(QWidget* dialog, bool restored);

} // namespace platform
