/*
 * Opens one creator window at a time and keeps the stationery manager docked to its left.
 * OpenLetterCreator reuses the window held in a QPointer, which becomes null once WA_DeleteOnClose
 * deletes it. Navigations that IsCreatorCommandUrl recognises are cancelled, kept in
 * PendingCommand and run by Timer1Timer. That handler opens colour and picture dialogs and changes
 * the body or "EditorArea". PageReady holds back docking and the sizing of "EditorArea" until the
 * page has completed.
 */
#include "Unit2.h"
#include "CreatorCommands.h"
#include "UMailChoice.h"
#include "platform/DialogPlacement.h"

#include "dom/CallGuard.h"
#include "dom/CssUrl.h"
#include "dom/WebBrowser.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialog.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"

#include <QCloseEvent>
#include <QFile>
#include <QTimer>
#include <QUrl>

namespace {

const QString EditorArea = QStringLiteral("EditorArea");

// A function-local static QPointer. It turns null when the creator is deleted, so the next request
// builds a fresh window.
QPointer<TNForm>& OpenCreator() {
    static QPointer<TNForm> creator;
    return creator;
}

// The picture the user chose, or "".
QString ChoosePicture(QWidget* parent) {
    return platform::ChooseFileToOpen(parent, {});
}

// Returns nullopt when the colour dialog is cancelled, and callers then leave the page unchanged.
// The colour is converted to RGB first so that red, green and blue are meaningful before
// ColourText formats them.
std::optional<QString> ChooseColourText(QWidget* parent) {
    const std::optional<QColor> colour = platform::ChooseColour(parent);
    if (!colour)
        return std::nullopt;
    const QColor rgb = colour->toRgb();
    return ColourText(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace

TNForm* OpenLetterCreator() {
    if (TNForm* open = OpenCreator()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // The creator deletes itself on close. The manager is shown after the creator, and DockManager
    // runs once both windows are visible, since it reads both frame geometries.
    auto* creator = new TNForm;
    creator->setAttribute(Qt::WA_DeleteOnClose);
    OpenCreator() = creator;
    platform::PlaceDialog(creator);
    creator->show();
    creator->Manager->show();
    creator->DockManager();
    return creator;
}

TNForm::TNForm() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("NForm"));
    resize(720, 560);
    WebBrowser1 = new dom::WebBrowser(this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    // The command waits for any page call in progress, then runs on its own.
    connect(Timer1, &QTimer::timeout, this,
            [this] { dom::RunWhenIdle(this, [this] { Timer1Timer(); }); });
    WebBrowser1->OnBeforeNavigate = [this](const QString& url) {
        dom::WebBrowser::Decision decision;
        if (IsCreatorCommandUrl(url)) {
            // Only the latest address is kept: a second command before the timer fires replaces
            // the first, and start() restarts the countdown.
            PendingCommand = url;
            Timer1->start();
            decision.cancel = true;
        }
        return decision;
    };
    WebBrowser1->OnDocumentComplete = [this](const QString&) {
        // Set on every completed load, and each load resizes "EditorArea" to the current window
        // through FormResize.
        PageReady = true;
        FormResize();
    };
    FormCreate();
}

// FormClose normally has already scheduled the manager's deletion and set Manager to null, in
// which case this delete does nothing.
TNForm::~TNForm() {
    delete Manager;
}

void TNForm::FormCreate() {
    PageReady = false;
    WebBrowser1->Navigate(AppDir + QStringLiteral("Mcreate/create.htm"));
    // The manager has no parent, so it is a separate top-level window that the creator owns
    // through Manager.
    Manager = new TQuorvSave(WebBrowser1);
    // Moving the manager by hand snaps it back beside the creator, but only once the page is
    // ready.
    Manager->OnMoved = [this] {
        if (PageReady)
            DockManager();
    };
    FormResize();
}

void TNForm::DockManager() {
    // The manager's place is derived from the creator's frame and the manager's current frame
    // width. Moving only when the top-left differs stops the manager's own move event from
    // re-docking in a loop.
    const QRect place = DockedManager(frameGeometry(), Manager->frameGeometry().width());
    // Its height follows the creator's; the frame cannot size it.
    Manager->setFixedSize(Manager->width(), height());
    if (Manager->frameGeometry().topLeft() != place.topLeft())
        Manager->move(place.topLeft());
}

// EditorArea's pixel height comes from EditorAreaHeight applied to the browser's height, so it
// tracks every resize after the page is ready.
void TNForm::FormResize() {
    if (PageReady)
        DockManager();
    WebBrowser1->setGeometry(-2, -2, width() + 2, height() + 2);
    if (PageReady)
        WebBrowser1->Document()
            .GetElementById(EditorArea)
            .SetStyle(QStringLiteral("height"),
                      QString::number(EditorAreaHeight(WebBrowser1->height())) +
                          QStringLiteral("px"));
}

void TNForm::resizeEvent(QResizeEvent*) {
    FormResize();
}

void TNForm::moveEvent(QMoveEvent*) {
    if (PageReady)
        DockManager();
}

void TNForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// OnMoved is cleared first so that moves during teardown do not call back into a closing creator.
void TNForm::FormClose() {
    if (Manager) {
        Manager->OnMoved = nullptr;
        Manager->close();
        Manager->deleteLater();
        Manager = nullptr;
    }
}

void TNForm::Timer1Timer() {
    Timer1->stop();
    setWindowTitle(PendingCommand);
    // Several flags may be set by one address; each is handled in the order below, each with its
    // own dialog.
    const CreatorCommand command = ClassifyCreatorUrl(PendingCommand);
    const dom::Document page = WebBrowser1->Document();
    if (command.foreColour)
        if (const auto colour = ChooseColourText(this))
            page.Body().SetAttribute(QStringLiteral("text"), *colour);
    if (command.backColour)
        if (const auto colour = ChooseColourText(this))
            page.GetElementById(EditorArea).SetStyle(QStringLiteral("backgroundColor"), *colour);
    if (command.insertImage) {
        const QString chosen = ChoosePicture(this);
        if (!chosen.isEmpty()) {
            // The picture is copied into the scratch folder and inserted from there. QFile::copy
            // does not overwrite, so if a file of that name already exists, nothing is inserted.
            const QString copy = GetStaTempDir() + InsertedPictureName(chosen);
            if (QFile::copy(chosen, copy) && QFile::exists(copy))
                page.ExecCommand(QStringLiteral("Insertimage"), false, copy);
        }
    }
    // The background picture is not copied: the element refers to the chosen file in place,
    // through a fully encoded file URL wrapped by CssUrl.
    if (command.backImage) {
        const QString chosen = ChoosePicture(this);
        if (!chosen.isEmpty())
            page.GetElementById(EditorArea)
                .SetStyle(QStringLiteral("backgroundImage"),
                          dom::CssUrl(QUrl::fromLocalFile(chosen).toString(QUrl::FullyEncoded)));
    }
}
