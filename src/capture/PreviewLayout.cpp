/*
 * Computes the preview dialog's geometry from the shown picture's size and the panel's last left
 * edge.
 */
#include "PreviewLayout.h"

PreviewLayout LayoutPreview(QSize picture, int panelLeft) {
    const QSize panel = picture + QSize(4, 4);
    // For a 200x100 picture with panelLeft 16, the panel is 204x104. Since 16+204+40 = 260 is not
    // above 350, the width is 350, the height 40+104+60 = 204, the panel x (350-204)/2 = 73 and
    // the group box left (350-321)/2 = 14. A 400-wide picture with panelLeft 73 gives a 404-wide
    // panel; 73+404+40 = 517 is above 350, so the width is 73+404+50 = 527.
    const int width = panelLeft + panel.width() + 40 > 350 ? panelLeft + panel.width() + 50 : 350;
    const int height = PreviewPanelTop + panel.height() + 60;
    PreviewLayout layout;
    layout.panel = QRect(QPoint((width - panel.width()) / 2, PreviewPanelTop), panel);
    layout.picture = QPoint(2, 2);
    layout.dialog = QSize(width, height);
    layout.groupBoxLeft = (width - PreviewGroupBoxWidth) / 2;
    return layout;
}
