/*
 * Drives the template workshop dialog. In MakeThumbnail use, the blank page's document-complete
 * starts a 1 ms single-shot timer. Its handler goes through dom::RunWhenIdle, then loads the
 * package named by CurrentPackageKey into the body and snapshots the page to its thumbnail;
 * thumbnailStarted_ limits this to one run. Button1 navigates to a chosen template. Button2 writes
 * the "Otable" markup, the body's cssText and the page's pictures to a new picture page file and
 * refuses a name that already exists.
 */
#include "UWebCreate.h"
#include "ManagerCommands.h"

#include "dom/CallGuard.h"
#include "dom/PageSnapshot.h"
#include "dom/Pictures.h"
#include "dom/Stationery.h"
#include "dom/WebBrowser.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/SaveDialog.h"
#include "store/Globals.h"
#include "store/PicturePage.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

TFWebCreate::TFWebCreate(Use use, QWidget* parent) : QDialog(parent), use_(use) {
    setWindowTitle(QStringLiteral("FWebCreate"));
    WebBrowser1 = new dom::WebBrowser(this);
    Button1 = new QPushButton(QStringLiteral("Open a Template"), this);
    Button2 = new QPushButton(QStringLiteral("Save As"), this);
    Timer1 = new QTimer(this);
    // A 1 ms single-shot delay lets the browser's document-complete callback return before the
    // thumbnail work begins.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1, 1);
    layout->addLayout(buttons);
    resize(800, 600);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(Button1, &QPushButton::clicked, this, &TFWebCreate::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFWebCreate::Button2Click);
    connect(Timer1, &QTimer::timeout, this,
            [this] { dom::RunWhenIdle(this, [this] { Timer1Timer(); }); });
    WebBrowser1->OnDocumentComplete = [this](const QString&) {
        WebBrowser1DocumentComplete();
    };
    FormCreate();
}

void TFWebCreate::FormCreate() {
    // A blank page whose address is the program folder, so that the local pictures of a
    // stationery shown in it load.
    WebBrowser1->setHtml(QStringLiteral("<html><body></body></html>"), QUrl::fromLocalFile(AppDir));
}

void TFWebCreate::WebBrowser1DocumentComplete() {
    // The thumbnail of the stationery just saved, once, on the blank page.
    if (use_ == MakeThumbnail && !thumbnailStarted_ && !Timer1->isActive())
        Timer1->start();
}

// thumbnailStarted_ is set before the package is loaded into the page, so any later
// document-complete does not start the timer again.
void TFWebCreate::Timer1Timer() {
    Timer1->stop();
    thumbnailStarted_ = true;
    dom::LoadPackageIntoBody(WebBrowser1->Document(), PackagePath(AppDir, CurrentPackageKey));
    dom::SavePageSnapshot(*WebBrowser1, ThumbnailPath(AppDir, CurrentPackageKey));
    thumbnailDone_ = true;
}

void TFWebCreate::Button1Click() {
    const QString file = platform::ChooseFileToOpen(
        this,
        {QString(), QStringLiteral("*.htm|*.htm|*.html|*.html|*.png|*.png|*.*|*.*"), QString()});
    if (!file.isEmpty())
        WebBrowser1->Navigate(file);
}

// An existing file is refused with a message rather than overwritten. An empty choice, from a
// cancelled save dialog, does nothing.
void TFWebCreate::Button2Click() {
    const QString file = platform::ChooseFileToSave(this, AppDir);
    if (file.isEmpty())
        return;
    if (QFile::exists(file)) {
        platform::ShowMessage(QStringLiteral("File is already existing"));
        return;
    }
    const dom::Document document = WebBrowser1->Document();
    const dom::Element table = document.GetElementById(QStringLiteral("Otable"));
    QStringList pictures;
    dom::CollectPictures(pictures, document);
    // The body style is read as its whole cssText string, so every inline style on the body
    // travels with the table markup.
    const PicturePage page{table.InnerHtml(), document.Body().Style(QStringLiteral("cssText")), {}};
    for (const QString& path : std::as_const(pictures))
        platform::ShowMessage(path);
    WritePicturePageFile(file, page, pictures);
}
