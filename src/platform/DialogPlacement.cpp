#include "DialogPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {
QPointer<QWidget>& Toolbar() {
    static QPointer<QWidget> toolbar;
    return toolbar;
}

bool FixedSize(QWidget* dialog) {
    if (dialog->layout() && dialog->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return true;
    return dialog->minimumSize() == dialog->maximumSize();
}

// A transient window is stacked above the window it belongs to, also in the window
// manager's "above" layer where the toolbar lives.
void MakeTransient(QWidget* dialog) {
    QWidget* toolbar = Toolbar();
    if (!toolbar)
        return;
    if (QWindow* handle = dialog->windowHandle()) {
        if (!handle->transientParent())
            handle->setTransientParent(toolbar->windowHandle());
    }
}

// A window made anew (a page view does that for its drawing surface) is no longer
// transient: it is made so again.
class KeepTransient : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange)
            MakeTransient(static_cast<QWidget*>(watched));
        return false;
    }
};

void StackAboveToolbar(QWidget* dialog) {
    QWidget* toolbar = Toolbar();
    if (!toolbar || !dialog->isWindow() || toolbar == dialog)
        return;
    dialog->winId();
    MakeTransient(dialog);
    const char* const kept = "stelvaroKeptTransient";
    if (!dialog->property(kept).toBool()) {
        dialog->setProperty(kept, true);
        dialog->installEventFilter(new KeepTransient(dialog));
    }
}
} // namespace

void SetToolbarWindow(QWidget* toolbar) {
    Toolbar() = toolbar;
}

QWidget* ToolbarWindow() {
    return Toolbar();
}

void PlaceDialog(QWidget* dialog) {
    QWidget* toolbar = Toolbar();
    if (FixedSize(dialog)) {
        // Window managers give a dialog a minimise button whatever it asks; a utility
        // window, which is what a small fixed dialog is, gets neither minimise nor maximise.
        Qt::WindowFlags flags = dialog->windowFlags() & ~Qt::WindowType_Mask;
        flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        flags |= Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // A new kind of window means a new native window: only when it changes.
        if (flags != dialog->windowFlags())
            dialog->setWindowFlags(flags);
    }
    // A window that was given its size keeps it; any other takes the size its layout asks.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    QScreen* screen = toolbar ? toolbar->screen() : QGuiApplication::primaryScreen();
    if (toolbar) {
        const QPoint centre = toolbar->frameGeometry().center();
        if (QScreen* at = QGuiApplication::screenAt(centre))
            screen = at;
    }
    if (!screen)
        return;
    dialog->move(CentredIn(screen->availableGeometry(), dialog->size()));
    StackAboveToolbar(dialog);
}

void PlaceRememberedDialog(QWidget* dialog, bool restored) {
    if (restored) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        const QWidget* toolbar = Toolbar();
        if (dialog->isMaximized() ||
            RestoredPlaceKept(dialog->geometry(), toolbar ? toolbar->frameGeometry() : QRect(),
                              screens)) {
            StackAboveToolbar(dialog);
            return;
        }
    }
    PlaceDialog(dialog);
}

} // namespace platform
