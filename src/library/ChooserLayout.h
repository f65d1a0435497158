#pragma once

#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// The choosers' common form: the tree pane, 185 pixels wide, on the left; on the right the
// page above a white bar 41 pixels high holding the buttons. White, no caption buttons, the
// designed client area.
struct ChooserPanels {
    QString tree;    // names of the left pane,
    QString right;   // the right part
    QString buttons; // and its button bar
};
// Lays `tree` and `page` out in `form`; returns the button bar.
QWidget* LayOutChooser(QDialog* form, QWidget* tree, QWidget* page, const ChooserPanels& names);

// A 97 x 25 button at (left, 8) of `bar`.
QPushButton* ChooserButton(QWidget* bar, const QString& name, const QString& caption, int left);
