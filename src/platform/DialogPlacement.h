#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The frame's top-left that centres it in `area`; a frame larger than the area starts at
// the area's top-left, so its caption stays reachable.
QPoint CentredIn(const QRect& area, const QSize& frame);

// The toolbar that dialogs are placed over; set once by the toolbar, null without one.
void SetToolbarWindow(QWidget* toolbar);
QWidget* ToolbarWindow();

// Call before showing a dialog opened from the toolbar or the tray: centres it on the
// screen the toolbar is on, keeps it stacked above the toolbar, and gives a dialog whose
// size cannot change no minimise or maximise button. A dialog already placed by the user
// (a restored window placement) is left where it is: call this only for the others.
void PlaceDialog(QWidget* dialog);

} // namespace platform
