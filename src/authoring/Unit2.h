#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;
class TQuorvSave;

namespace dom {
class WebBrowser;
}

// The background creator: the creator page, whose editing area "EditorArea" receives text,
// pictures, a text colour, a background colour and a background picture, with the stationery
// manager docked to its left. The page's commands arrive as addresses, wait in
// `PendingCommand` and run from a one-shot timer, after the browser's event has returned.
class TNForm : public QWidget {
    Q_OBJECT
public:
    TNForm();
    ~TNForm() override;

    dom::WebBrowser* WebBrowser1 = nullptr;
    QTimer* Timer1 = nullptr;
    TQuorvSave* Manager = nullptr;

    // False until the page has finished loading for the first time.
    bool PageReady = false;
    QString PendingCommand;

    // Runs the command waiting in `PendingCommand`.
    void Timer1Timer();
    // Puts the manager beside the creator.
    void DockManager();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FormCreate();
    void FormResize();
    void FormClose();
};

// "Letter Creator": one creator at a time; a second request raises the open one.
TNForm* OpenLetterCreator();
