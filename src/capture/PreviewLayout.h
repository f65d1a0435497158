#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the capture preview puts its controls around a picture of a given size.
struct PreviewLayout {
    QRect panel;      // the navy frame, 2 pixels around the picture
    QPoint picture;   // the picture's place inside the panel
    QSize dialog;     // the dialog's size
    int groupBoxLeft; // the button group's left edge
};

constexpr int PreviewPanelTop = 40;
constexpr int PreviewGroupBoxWidth = 321;

// The layout for `picture`, with the panel's left edge where the previous showing left it
// (16 at the first showing): the dialog is at least 350 wide, the panel and the button
// group are centred in it.
PreviewLayout LayoutPreview(QSize picture, int panelLeft);
