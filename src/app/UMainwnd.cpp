/*
 * Builds the hidden tray window: a zero-sized dialog moved off screen, a context menu whose
 * actions carry object names, and a tray icon that opens that menu on a left click as well as
 * through the usual context menu. Follow ties the icon's tool tip to the toolbar's
 * ClientIdentified signal, and destruction removes the scratch folder.
 */
#include "UMainwnd.h"

#include "AppActions.h"
#include "FollowNotes.h"
#include "UFormaddin.h"
#include "authoring/UWebCreate.h"
#include "authoring/Unit2.h"
#include "platform/DialogPlacement.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TFmainwnd::TFmainwnd() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Stelvaro_1032"));
    // Zero size and a position above and left of the screen keep the window out of sight while it
    // still exists to own the icon and the menu.
    resize(0, 0);
    move(-100, -100);

    bsSkinPopupMenu2 = new QMenu(this);
    auto add = [this](const char* name, const QString& caption) {
        QAction* action = bsSkinPopupMenu2->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    auto separator = [this](const char* name) {
        bsSkinPopupMenu2->addSeparator()->setObjectName(QLatin1String(name));
    };
    connect(add("MenuItem2", QStringLiteral("Help")), &QAction::triggered, this, &ShowHelp);
    connect(add("MenuItem4", QStringLiteral("Options")), &QAction::triggered, this,
            [] { ShowOptions(nullptr); });
    separator("N1");
    // The authoring tools, for content authors: built and hidden.
    MenuItem5 = add("MenuItem5", QStringLiteral("Letter Creator"));
    MenuItem5->setVisible(false);
    connect(MenuItem5, &QAction::triggered, this, [] { OpenLetterCreator(); });
    AnimationsCenter1 = add("AnimationsCenter1", QStringLiteral("Animations Center"));
    AnimationsCenter1->setVisible(false);
    connect(AnimationsCenter1, &QAction::triggered, this, [] {
        // Each trigger makes a new workshop, deleted when it is closed, so several may be open at
        // once.
        auto* workshop = new TFWebCreate(TFWebCreate::TemplatesOnly);
        workshop->setAttribute(Qt::WA_DeleteOnClose);
        platform::PlaceDialog(workshop);
        workshop->show();
    });
    connect(add("MenuItem8", QStringLiteral("About")), &QAction::triggered, this,
            [] { ShowAbout(nullptr); });
    separator("MenuItem9");
    connect(add("MenuItem10", QStringLiteral("Exit")), &QAction::triggered, this, &RequestExit);

    bsTrayIcon2 = new QSystemTrayIcon(QIcon(AppDir + QStringLiteral("skin/tray.png")), this);
    bsTrayIcon2->setToolTip(TrayToolTip({}));
    bsTrayIcon2->setContextMenu(bsSkinPopupMenu2);
    connect(bsTrayIcon2, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a left click (Trigger) opens the menu here; the right click is served by
                // setContextMenu.
                if (reason == QSystemTrayIcon::Trigger)
                    bsSkinPopupMenu2->popup(QCursor::pos());
            });
    bsTrayIcon2->show();
}

void TFmainwnd::Follow(const TFormaddin& toolbar) {
    connect(&toolbar, &TFormaddin::ClientIdentified, this,
            [this](const QString& client) { bsTrayIcon2->setToolTip(TrayToolTip(client)); });
}

TFmainwnd::~TFmainwnd() {
    FormDestroy();
}

void TFmainwnd::FormDestroy() {
    try {
        DeleteDir(GetStaTempDir());
    } catch (const AppError&) {
        // A scratch folder we may not use is one we must not delete.
    }
}
