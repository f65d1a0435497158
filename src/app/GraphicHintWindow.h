#pragma once

#include <QWidget>

// The toolbar's hint: a thin-bordered pop-up that never takes the focus, a silver box at
// its left and the text in bold black Arial.
class TGraphicHintWindow : public QWidget {
    Q_OBJECT
public:
    TGraphicHintWindow();

    // Shows `text` in `rect` (screen coordinates), pulled onto the desktop.
    void ActivateHint(const QRect& rect, const QString& text);
    // Hides the hint; the next ActivateHint shows it again.
    void ReleaseHandle();

protected:
    void paintEvent(QPaintEvent* event) override;
};
