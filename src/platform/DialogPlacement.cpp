#include "DialogPlacement.h"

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
} // namespace

QPoint CentredIn(const QRect& area, const QSize& frame) {
    return {area.left() + qMax(0, (area.width() - frame.width()) / 2),
            area.top() + qMax(0, (area.height() - frame.height()) / 2)};
}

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
    // A transient window is stacked above the window it belongs to, also in the window
    // manager's "above" layer where the toolbar lives.
    if (toolbar && dialog->isWindow() && toolbar != dialog) {
        dialog->winId();
        if (QWindow* handle = dialog->windowHandle()) {
            if (!handle->transientParent())
                handle->setTransientParent(toolbar->windowHandle());
        }
    }
}

} // namespace platform
