/*
 * Hosts the stationery manager's menu page and turns its navigations into commands. Each address
 * is recorded in ItemPageUrl, and when ClassifyManagerUrl marks it for cancelling, the browser
 * gets back a command that calls RunCommand with it. RunCommand deletes a package and its
 * thumbnail, stores the page's cells into CurrentCategoryFile, opens the item dialog, loads a
 * package into the creator's "EditorArea", switches category, adds an item or saves. The menu's
 * inner HTML is saved compressed on close and restored when menu.htm finishes loading. A save
 * needs CurrentCategoryFile, which is set only when a category is opened.
 */
#include "UMailChoice.h"
#include "ManagerCommands.h"
#include "UWebCreate.h"
#include "platform/DialogPlacement.h"
#include "uItemp.h"

#include "dom/Stationery.h"
#include "dom/WebBrowser.h"
#include "platform/MessageBox.h"
#include "store/CompressedText.h"
#include "store/Globals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>

namespace {

// The element whose inner HTML holds the menu state: FormClose writes it to MenuStatePath and
// WebBrowser1DocumentComplete puts it back.
const QString MenuElement = QStringLiteral("menu1");

} // namespace

TQuorvSave::TQuorvSave(dom::WebBrowser* creator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      creator_(creator) {
    setWindowTitle(QStringLiteral("Stelvaro SaveAs..."));
    resize(265, 451);
    WebBrowser1 = new dom::WebBrowser(this);
    // Every address is stored in ItemPageUrl, cancelled or not, so the item dialog later
    // classifies the last one seen. Only cancelled addresses get a command; it goes back to the
    // browser in decision.command instead of running inside this callback.
    WebBrowser1->OnBeforeNavigate = [this](const QString& url) {
        ItemPageUrl = url;
        dom::WebBrowser::Decision decision;
        decision.cancel = ClassifyManagerUrl(url).cancel;
        if (decision.cancel)
            decision.command = [this, url] {
                RunCommand(url);
            };
        return decision;
    };
    WebBrowser1->OnDocumentComplete = [this](const QString& url) {
        WebBrowser1DocumentComplete(url);
    };
    FormCreate();
    FormResize();
}

void TQuorvSave::FormCreate() {
    appDir_ = AppDir;
    // appDir_ is copied from AppDir once, here, and every package, thumbnail and menu-state path
    // below is built from it.
    WebBrowser1->Navigate(MenuPagePath(appDir_));
    CurrentCategoryFile.clear();
}

void TQuorvSave::FormResize() {
    // The browser is placed 2 pixels up and left of the window's client area, so its top and left
    // 2 pixels are outside the window.
    WebBrowser1->setGeometry(-2, -2, width() + 2, height() + 2);
}

void TQuorvSave::resizeEvent(QResizeEvent*) {
    FormResize();
}

// Fires on every move, including moves made by the creator's DockManager. That handler moves the
// window only when its place differs, so re-docking does not repeat itself.
void TQuorvSave::moveEvent(QMoveEvent*) {
    if (OnMoved)
        OnMoved();
}

void TQuorvSave::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TQuorvSave::FormClose() {
    const dom::Document page = WebBrowser1->Document();
    SaveCompressedText(MenuStatePath(appDir_), page.GetElementById(MenuElement).InnerHtml());
}

// Only the menu page restores the saved state; any other completed page returns here untouched.
void TQuorvSave::WebBrowser1DocumentComplete(const QString& url) {
    if (!url.contains(QLatin1String("menu/menu.htm"), Qt::CaseInsensitive))
        return;
    const dom::Document page = WebBrowser1->Document();
    if (QFile::exists(MenuStatePath(appDir_)))
        page.GetElementById(MenuElement).SetInnerHtml(LoadCompressedText(MenuStatePath(appDir_)));
    page.CallFunction(QStringLiteral("readCell"), {0});
}

// The page's readCells result replaces the whole category file, so the file always mirrors the
// page's current cells.
void TQuorvSave::StoreItems() {
    SaveCompressedText(
        CurrentCategoryFile,
        WebBrowser1->Document().CallFunction(QStringLiteral("readCells")).toString());
}

// The dialog reads and changes the page through ItemPageDocument. exec is modal, so by the time it
// returns, ItemNameResult holds whatever the dialog left in it.
void TQuorvSave::OpenItemDialog() {
    ItemPageDocument = std::make_shared<dom::Document>(WebBrowser1->Document());
    TItemProp dialog(this);
    platform::PlaceDialog(&dialog);
    dialog.exec();
}

// Delete, store, rename and open-stationery each return at once. Open-category, add and save do
// not return, so one address can switch the category and then add or save.
void TQuorvSave::RunCommand(const QString& url) {
    ItemPageUrl = url;
    const ManagerCommand command = ClassifyManagerUrl(url);
    if (command.deleteItem) {
        // Both paths are checked before either file goes.
        const QString package = PackagePath(appDir_, command.argument);
        const QString thumbnail = ThumbnailPath(appDir_, command.argument);
        QFile::remove(package);
        QFile::remove(thumbnail);
        StoreItems();
        return;
    }
    if (command.storeItems) {
        StoreItems();
        return;
    }
    if (command.rename) {
        OpenItemDialog();
        return;
    }
    if (command.openStationery) {
        const QString package = PackagePath(appDir_, KeyOfPackageName(command.argument));
        if (QFile::exists(package))
            dom::LoadPackageIntoElement(creator_->Document(), QStringLiteral("EditorArea"),
                                        package);
        return;
    }
    if (command.openCategory) {
        // The category file is derived from the whole address, and every later StoreItems writes
        // to it.
        CurrentCategoryFile = CategoryFileOf(appDir_, url);
        const dom::Document page = WebBrowser1->Document();
        if (QFile::exists(CurrentCategoryFile))
            page.CallFunction(QStringLiteral("AddItemArr"),
                              {LoadCompressedText(CurrentCategoryFile)});
        else
            page.GetElementById(QStringLiteral("contentid"))
                .SetInnerHtml(QStringLiteral("<table id=Ctable></table>"));
    }
    // Clearing ItemNameResult makes it differ from OnlyName, so "Ok" in the dialog inserts a new
    // cell with a fresh key.
    if (command.add) {
        ItemNameResult.clear();
        OpenItemDialog();
    }
    if (command.save)
        SaveSteps(command.argument);
}

// An argument containing '{' is treated as the key of an existing stationery, whose package is
// overwritten in place. Any other argument starts a new stationery that needs a name and a key.
void TQuorvSave::SaveSteps(const QString& argument) {
    if (CurrentCategoryFile.isEmpty()) {
        platform::ShowMessage(QStringLiteral("You should choice a type?"));
        return;
    }
    const bool isNew = !argument.contains(QLatin1Char('{'));
    QString name = argument;
    QString key = argument;
    if (isNew) {
        // OnlyName tells the dialog to return a name without inserting a cell. "Ok" always
        // replaces ItemNameResult with the typed text, so if it is still OnlyName afterwards, the
        // dialog was cancelled and nothing is saved.
        ItemNameResult = OnlyName;
        OpenItemDialog();
        if (ItemNameResult == OnlyName)
            return;
        name = ItemNameResult;
        key = NewStationeryKey();
    }
    const QString package = PackagePath(appDir_, key);
    // TFWebCreate::Timer1Timer reads CurrentPackageKey to find the package and the thumbnail, so
    // it must be set before the workshop opens.
    CurrentPackageKey = key;
    QDir().mkpath(appDir_ + QStringLiteral("DATA"));
    dom::SaveStationeryPackage(creator_->Document(), package);
    {
        // In MakeThumbnail use the workshop renders the package just written into its thumbnail
        // file. exec blocks until that dialog closes.
        TFWebCreate workshop(TFWebCreate::MakeThumbnail, this);
        workshop.exec();
    }
    // Only a new stationery gets a picture entry on the page. StoreItems then writes the cells, so
    // the new entry lasts past this session.
    if (isNew)
        WebBrowser1->Document().CallFunction(QStringLiteral("AddItemPic"), {name, key});
    StoreItems();
}
