#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TFormaddin;

// The hidden tray window: owns the notification-area icon and its menu, and removes the
// scratch folder when the program ends.
class TFmainwnd : public QWidget {
    Q_OBJECT
public:
    TFmainwnd();
    // Tells in the icon's tool tip which mail client the toolbar follows.
    void Follow(const TFormaddin& toolbar);
    ~TFmainwnd() override;

    QSystemTrayIcon* bsTrayIcon2 = nullptr;
    QMenu* bsSkinPopupMenu2 = nullptr;
    QAction* MenuItem5 = nullptr;         // "Letter Creator", hidden
    QAction* AnimationsCenter1 = nullptr; // "Animations Center", hidden

private:
    void FormDestroy();
};
