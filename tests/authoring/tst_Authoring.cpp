/*
 * Drives the letter creator, its docked manager with the menu page, and the item and workshop
 * dialogs through their web pages, command URLs and handlers. One creator is opened in
 * initTestCase and shared by every slot, so the manager's current category and page content carry
 * from slot to slot. After each slot, cleanup clears the colour and file answerers and the
 * captured messages. Platform dialogs are answered by the installed answerers and message boxes
 * land in messages. Modal Qt dialogs are handled through WhenModal, which must be armed before the
 * call that opens them.
 */
#include "AuthoringFixture.h"
#include "authoring/CreatorCommands.h"
#include "authoring/ManagerCommands.h"
#include "authoring/UMailChoice.h"
#include "authoring/UWebCreate.h"
#include "authoring/Unit2.h"
#include "authoring/uItemp.h"
#include "dom/WebBrowser.h"
#include "platform/ColourDialog.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/SaveDialog.h"
#include "store/AppError.h"
#include "store/CompressedText.h"
#include "store/PicturePage.h"
#include "store/ScratchFolder.h"
#include "store/WholeFile.h"

#include <QImage>
#include <QLineEdit>
#include <QUrl>
#include <QWebEnginePage>

class TestAuthoring : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void oneCreatorAtATime();
    void creatorCommands();
    void cancelledDialogsChangeNothing();
    void docking();
    void itemDialog_data();
    void itemDialog();
    void saveNeedsACategory();
    void categories();
    void saveNewAndExisting();
    void deleteMoveAndHostileKeys_data();
    void deleteMoveAndHostileKeys();
    void workshopSaveAs_data();
    void workshopSaveAs();
    void workshopNeverOverwrites();
    void endToEnd();
    void closingSavesTheMenu();

private:
    // Both pages are read fresh from the live browsers on each call, so results follow the current
    // page state.
    dom::Document Creator() const { return creator->WebBrowser1->Document(); }
    dom::Document Menu() const { return creator->Manager->WebBrowser1->Document(); }
    dom::Element Editor() const { return Creator().GetElementById(QStringLiteral("EditorArea")); }
    // Writes a 16 x 16 picture of one colour under the fixture's program folder, making its
    // folders, and returns the path.
    QString Picture(const QString& name, Qt::GlobalColor colour) const {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = fixture.Path(name);
        QDir().mkpath(QFileInfo(path).path());
        image.save(path);
        return path;
    }
    // Answers the next save's name dialog with `name`, and closes the workshop once it has
    // made the thumbnail.
    void AnswerSave(const QString& name) {
        // A null name means no name dialog is expected, as for a save under an existing key, so
        // only the workshop watcher is armed.
        if (!name.isNull())
            WhenModal<TItemProp>([](TItemProp*) { return true; },
                                 [name](TItemProp* dialog) {
                                     dialog->Edit1->setText(name);
                                     dialog->bsSkinButton1Click();
                                 });
        // Rejecting only after ThumbnailDone lets the save finish its thumbnail before the
        // workshop closes.
        WhenModal<TFWebCreate>([](TFWebCreate* w) { return w->ThumbnailDone(); },
                               [](TFWebCreate* w) { w->reject(); });
    }
    // As a click into the letter does.
    void PutCaretInTheLetter() {
        bool done = false;
        // runJavaScript answers asynchronously. The callback flips done, and the wait fails after
        // 5 seconds.
        creator->WebBrowser1->page()->runJavaScript(
            QStringLiteral("document.getElementById('EditorArea').focus()"),
            [&done](const QVariant&) { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    }
    int Rows() const { return Menu().GetElementById(QStringLiteral("Ctable")).RowCount(); }

    AuthoringFixture fixture;
    // Set once in initTestCase and used by every later slot.
    TNForm* creator = nullptr;
    QStringList messages;
};

void TestAuthoring::initTestCase() {
    // The sink is installed before the creator opens, so every message from any slot is caught.
    platform::SetMessageSink([this](const QString& text) { messages << text; });
    creator = OpenLetterCreator();
    QVERIFY(QTest::qWaitFor([this] { return creator->PageReady; }, 60000));
    // The menu page opens its first category once loaded.
    QVERIFY(QTest::qWaitFor([this] { return !creator->Manager->CurrentCategoryFile.isEmpty(); },
                            60000));
    // The first category is a file inside MENU named by a braced identifier.
    QCOMPARE(creator->Manager->CurrentCategoryFile,
             fixture.Path(QStringLiteral("MENU/{5D1C0B0E-6A0B-4C55-9E0E-3B7D9A8F2C11}")));
}

void TestAuthoring::cleanup() {
    // Empty answerers are installed after each slot so no answer leaks into the next one.
    platform::SetColourAnswerer({});
    platform::SetOpenFileAnswerer({});
    platform::SetSaveFileAnswerer({});
    messages.clear();
}

void TestAuthoring::oneCreatorAtATime() {
    // A second open returns the creator already open instead of making another.
    QCOMPARE(OpenLetterCreator(), creator);
}

void TestAuthoring::creatorCommands() {
    Editor().SetInnerHtml(QStringLiteral("<p>x</p>"));
    platform::SetColourAnswerer([] { return QColor(Qt::red); });
    // Setting PendingCommand and calling Timer1Timer runs the command at once. The red answer
    // becomes the body's text attribute #FF0000, and the command URL becomes the window title.
    creator->PendingCommand = QStringLiteral("http://forecolor/");
    creator->Timer1Timer();
    QCOMPARE(Creator().Body().GetAttribute(QStringLiteral("text")), QStringLiteral("#FF0000"));
    QCOMPARE(creator->windowTitle(), QStringLiteral("http://forecolor/"));

    // Through the page: its button goes to the address, the creator takes it over.
    platform::SetColourAnswerer([] { return QColor(0, 128, 255); });
    // The page path is asynchronous, hence the wait, and the trailing ?more does not stop the
    // command being recognised.
    Creator().CallFunction(QStringLiteral("command"), {QStringLiteral("http://backcolor/?more")});
    QVERIFY(QTest::qWaitFor(
        [this] { return Editor().Style(QStringLiteral("backgroundColor")) == "rgb(0, 128, 255)"; },
        10000));

    // The same picture twice: two copies under two names, both shown.
    const QString chosen = Picture(QStringLiteral("chosen/flower.png"), Qt::yellow);
    platform::SetOpenFileAnswerer([chosen](const platform::OpenFileRequest&) { return chosen; });
    PutCaretInTheLetter();
    // Running the insert twice inserts the same file twice, each as its own copy.
    creator->PendingCommand = QStringLiteral("http://insertimage/");
    creator->Timer1Timer();
    creator->Timer1Timer();
    const std::vector<dom::Element> images = Creator().Images();
    QCOMPARE(images.size(), std::size_t(2));
    QStringList copies;
    for (const dom::Element& image : images)
        copies << QUrl(image.Property(QStringLiteral("src")).toString()).toLocalFile();
    QVERIFY(copies[0] != copies[1]);
    for (const QString& copy : std::as_const(copies)) {
        // Each copy goes into the scratch folder under 32 uppercase hex digits plus .png, with
        // bytes equal to the source.
        QCOMPARE(QFileInfo(copy).path() + QLatin1Char('/'), GetStaTempDir());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.png$"))
                    .match(QFileInfo(copy).fileName())
                    .hasMatch());
        QCOMPARE(LoadWholeFile(copy), LoadWholeFile(chosen));
    }

    // The background picture refers to the chosen file itself, fully URL-encoded, not to a scratch
    // copy.
    creator->PendingCommand = QStringLiteral("http://backimage/");
    creator->Timer1Timer();
    QCOMPARE(Editor().Style(QStringLiteral("backgroundImage")),
             "url(\"" + QUrl::fromLocalFile(chosen).toString(QUrl::FullyEncoded) + "\")");
}

void TestAuthoring::cancelledDialogsChangeNothing() {
    Editor().SetInnerHtml(QStringLiteral("<p>keep</p>"));
    Editor().SetStyle(QStringLiteral("backgroundColor"), QStringLiteral("#123456"));
    // A colour answer of nullopt and an empty file name both count as a cancelled dialog.
    platform::SetColourAnswerer([] { return std::nullopt; });
    platform::SetOpenFileAnswerer([](const platform::OpenFileRequest&) { return QString(); });
    const QStringList scratch = QDir(GetStaTempDir()).entryList(QDir::Files);
    // The unknown elsewhere command is included, and each command still becomes the window title.
    for (const char* command : {"http://forecolor/", "http://backcolor/", "http://insertimage/",
                                "http://backimage/", "http://elsewhere/"}) {
        creator->PendingCommand = QLatin1String(command);
        creator->Timer1Timer();
        QCOMPARE(creator->windowTitle(), QLatin1String(command));
    }
    QCOMPARE(Editor().InnerHtml(), QStringLiteral("<p>keep</p>"));
    // The browser reports #123456 in its computed rgb form.
    QCOMPARE(Editor().Style(QStringLiteral("backgroundColor")), QStringLiteral("rgb(18, 52, 86)"));
    // Cancelled picture commands leave no new file in the scratch folder.
    QCOMPARE(QDir(GetStaTempDir()).entryList(QDir::Files), scratch);
}

void TestAuthoring::docking() {
    creator->move(500, 120);
    creator->resize(700, 600);
    // Resizing goes through the window system, so the test waits until the new height arrives.
    QVERIFY(QTest::qWaitFor([this] { return creator->height() == 600; }, 5000));
    TQuorvSave* manager = creator->Manager;
    // The manager's frame is what DockedManager computes from the creator's frame and the
    // manager's own width, and its height matches the creator's.
    QCOMPARE(manager->frameGeometry(),
             DockedManager(creator->frameGeometry(), manager->frameGeometry().width()));
    QCOMPARE(manager->height(), creator->height());
    // The editor area is sized 150 pixels shorter than the creator's browser.
    QCOMPARE(Editor().Style(QStringLiteral("height")),
             QString::number(creator->WebBrowser1->height() - 150) + "px");
    // The manager's frame does not move it: it goes back beside the creator.
    manager->move(10, 10);
    // After being moved away, the manager is put back so that its right edge sits one pixel left
    // of the creator's frame.
    QVERIFY(QTest::qWaitFor(
        [&] { return manager->frameGeometry().right() + 1 == creator->frameGeometry().left(); },
        5000));
}

void TestAuthoring::itemDialog_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("categoriesAdded");
    QTest::addColumn<QString>("resultAfter");
    QTest::newRow("insert") << "http:/r/add"
                            << "" << true << 1 << "Summer";
    QTest::newRow("name only") << "http:/r/save??new" << OnlyName << true << 0 << "Summer";
    QTest::newRow("name only, cancelled")
        << "http:/r/save??new" << OnlyName << false << 0 << OnlyName;
    QTest::newRow("rename") << "http://r/update/"
                            << "" << true << 0 << "Summer";
}

void TestAuthoring::itemDialog() {
    QFETCH(QString, url);
    QFETCH(QString, result);
    QFETCH(bool, ok);
    QFETCH(int, categoriesAdded);
    QFETCH(QString, resultAfter);
    const dom::Document menu = Menu();
    const int before = int(menu.Tags(QStringLiteral("a")).size());
    const QString selected = menu.GetElementById(QStringLiteral("menu1")).InnerHtml();
    // The dialog takes its page, URL and name slot from these globals, so they are set before it
    // is built.
    ItemPageDocument = std::make_shared<dom::Document>(menu);
    ItemPageUrl = url;
    ItemNameResult = result;
    TItemProp dialog;
    dialog.Edit1->setText(QStringLiteral("Summer"));
    if (ok)
        dialog.bsSkinButton1Click();
    else
        dialog.reject();
    QCOMPARE(ItemNameResult, resultAfter);
    QCOMPARE(int(menu.Tags(QStringLiteral("a")).size()), before + categoriesAdded);
    // A rename must show the new name in menu1, and other runs that add nothing must leave menu1
    // as it was.
    if (url.contains(QLatin1String("update")))
        QVERIFY(menu.GetElementById(QStringLiteral("menu1"))
                    .InnerHtml()
                    .contains(QLatin1String(">Summer</a>")));
    else if (!categoriesAdded)
        QCOMPARE(menu.GetElementById(QStringLiteral("menu1")).InnerHtml(), selected);
}

void TestAuthoring::saveNeedsACategory() {
    TQuorvSave* manager = creator->Manager;
    const QString category = manager->CurrentCategoryFile;
    // The category is cleared and put back straight away so later slots keep it. The save is
    // refused with a message, and no DATA folder is made.
    manager->CurrentCategoryFile.clear();
    manager->RunCommand(QStringLiteral("http://r/save??new"));
    manager->CurrentCategoryFile = category;
    QCOMPARE(messages, QStringList{QStringLiteral("You should choice a type?")});
    QVERIFY(!QDir(fixture.Path(QStringLiteral("DATA"))).exists());
}

void TestAuthoring::categories() {
    TQuorvSave* manager = creator->Manager;
    const QString file =
        fixture.Path(QStringLiteral("MENU/{11111111-2222-3333-4444-555555555555}"));
    // Opening a category file that does not exist selects it and shows an empty table without
    // creating the file.
    manager->RunCommand(QStringLiteral("file://") + file);
    QCOMPARE(manager->CurrentCategoryFile, file);
    QCOMPARE(Menu().GetElementById(QStringLiteral("contentid")).InnerHtml(),
             QStringLiteral("<table id=\"Ctable\"></table>"));
    QVERIFY(!QFile::exists(file));

    // Stored one-row content is listed when the file is reopened, and a move with no key keeps
    // that row in the file.
    SaveCompressedText(file,
                       QStringLiteral("<table id=\"Ctable\"><tbody><tr data-key=\"k\"><td>"
                                      "</td><td class=\"name\">Stored</td></tr></tbody></table>"));
    manager->RunCommand(QStringLiteral("file://") + file);
    QCOMPARE(Rows(), 1);
    manager->RunCommand(QStringLiteral("http://r/move/"));
    QVERIFY(LoadCompressedText(file).contains(QLatin1String("Stored")));
}

void TestAuthoring::saveNewAndExisting() {
    TQuorvSave* manager = creator->Manager;
    // A new, empty category is opened so the row count starts at 0.
    manager->RunCommand(
        QStringLiteral("file://") +
        fixture.Path(QStringLiteral("MENU/{AAAAAAAA-2222-3333-4444-555555555555}")));
    Editor().SetInnerHtml(QStringLiteral("<p>Roses</p>"));
    Editor().SetStyle(QStringLiteral("backgroundImage"), QString());
    // A plain red background lets the thumbnail check below find red 20 pixels in from the
    // bottom-right corner.
    Editor().SetStyle(QStringLiteral("backgroundColor"), QStringLiteral("#FF0000"));
    AnswerSave(QStringLiteral("Roses"));
    manager->RunCommand(QStringLiteral("http://r/save??new"));
    QCOMPARE(Rows(), 1);
    const QString key = Menu()
                            .GetElementById(QStringLiteral("Ctable"))
                            .Row(0)
                            .GetAttribute(QStringLiteral("data-key"));
    // The new row's data-key is a stationery key and becomes the current package key. It names a
    // package file and a thumbnail, and it appears in the category file.
    QVERIFY(IsStationeryKey(key));
    QCOMPARE(CurrentPackageKey, key);
    QVERIFY(QFile::exists(PackagePath(AppDir, key)));
    const QImage thumbnail(ThumbnailPath(AppDir, key));
    QVERIFY(!thumbnail.isNull());
    const QColor corner = thumbnail.pixel(thumbnail.width() - 20, thumbnail.height() - 20);
    QVERIFY2(corner.red() > 230 && corner.green() < 25 && corner.blue() < 25,
             qPrintable(corner.name()));
    QVERIFY(LoadCompressedText(manager->CurrentCategoryFile).contains(key));

    // Saved again under its key: no name asked, no second entry.
    Editor().SetInnerHtml(QStringLiteral("<p>Roses, again</p>"));
    AnswerSave(QString());
    // Saving under the key plus .dat asks no name and adds no row. Reopening that key through a
    // file URL under MENU loads the saved text.
    manager->RunCommand(QStringLiteral("http://r/save??") + key + QStringLiteral(".dat"));
    QCOMPARE(Rows(), 1);
    Editor().SetInnerHtml(QStringLiteral("<p>other</p>"));
    manager->RunCommand(QStringLiteral("file://") + fixture.Path("MENU/" + key + ".dat"));
    QCOMPARE(Editor().InnerHtml(), QStringLiteral("<p>Roses, again</p>"));

    // A name dialog closed without "Ok" saves nothing.
    const QStringList packages = QDir(fixture.Path(QStringLiteral("DATA"))).entryList(QDir::Files);
    // Rejecting the name dialog leaves the DATA folder listing and the row count unchanged.
    WhenModal<TItemProp>([](TItemProp*) { return true; }, [](TItemProp* d) { d->reject(); });
    manager->RunCommand(QStringLiteral("http://r/save??new"));
    QCOMPARE(QDir(fixture.Path(QStringLiteral("DATA"))).entryList(QDir::Files), packages);
    QCOMPARE(Rows(), 1);
}

void TestAuthoring::deleteMoveAndHostileKeys_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("refused");
    // Only the braced key is taken, whatever the case of scheme, host, command or hex digits.
    // Every form that reaches outside its folder throws AppError.
    QTest::newRow("mixed-case key")
        << "HTTP://R/DEL/{a1B2c3D4-0000-1111-2222-333344445555}" << false;
    QTest::newRow("parent folder") << "http://r/del/../../victim" << true;
    QTest::newRow("absolute path") << "http://r/del//tmp/victim" << true;
    QTest::newRow("braces around a path") << "http://r/del/{../../victim}" << true;
    QTest::newRow("stationery out of the folder") << "file:///tmp/{x}/../../victim{.dat" << true;
    QTest::newRow("category elsewhere") << "file:///tmp/victim{1}" << true;
}

void TestAuthoring::deleteMoveAndHostileKeys() {
    QFETCH(QString, url);
    QFETCH(bool, refused);
    TQuorvSave* manager = creator->Manager;
    const QString category = manager->CurrentCategoryFile;
    const QString key = QStringLiteral("{a1B2c3D4-0000-1111-2222-333344445555}");
    QDir().mkpath(fixture.Path(QStringLiteral("DATA")));
    // A package and thumbnail exist for the key, plus a victim file in the program folder, so each
    // case can show what was removed.
    SaveStreamToFile("p", PackagePath(AppDir, key));
    SaveStreamToFile("t", ThumbnailPath(AppDir, key));
    const QString victim = fixture.Path(QStringLiteral("victim"));
    SaveStreamToFile("v", victim);
    // The category file is removed first, so its reappearance shows that the item list was stored
    // after the command.
    QFile::remove(category);
    bool failed = false;
    try {
        manager->RunCommand(url);
    } catch (const AppError&) {
        failed = true;
    }
    // In every case the victim survives and the current category stays. The package and thumbnail
    // go only when the command is accepted.
    QCOMPARE(failed, refused);
    QVERIFY(QFile::exists(victim));
    QCOMPARE(manager->CurrentCategoryFile, category);
    QCOMPARE(QFile::exists(PackagePath(AppDir, key)), refused);
    QCOMPARE(QFile::exists(ThumbnailPath(AppDir, key)), refused);
    // After a delete the item list is stored.
    QCOMPARE(QFile::exists(category), !refused);
}

void TestAuthoring::workshopSaveAs_data() {
    QTest::addColumn<int>("pictures");
    QTest::newRow("two pictures") << 2;
    QTest::newRow("none") << 0;
}

void TestAuthoring::workshopSaveAs() {
    QFETCH(int, pictures);
    const QString a = Picture(QStringLiteral("tpl/a.png"), Qt::red);
    // The space in b b.png checks that a picture name with a space survives packing.
    const QString b = Picture(QStringLiteral("tpl/b b.png"), Qt::blue);
    const QString images =
        pictures ? QStringLiteral("<img src=\"a.png\"><img src=\"b b.png\">") : QString();
    const QString page = fixture.Path(QStringLiteral("tpl/page.htm"));
    SaveStreamToFile(QStringLiteral("<body style=\"color: green\"><table id=Otable><tr><td>%1"
                                    "</td></tr></table></body>")
                         .arg(images)
                         .toUtf8(),
                     page);
    TFWebCreate workshop(TFWebCreate::TemplatesOnly);
    workshop.show();
    bool loaded = false;
    // Only a completed load of page.htm sets loaded, so earlier loads do not end the wait.
    workshop.WebBrowser1->OnDocumentComplete = [&](const QString& url) {
        loaded = url.endsWith(QLatin1String("page.htm"));
    };
    // The file dialog is answered with the page only for the exact filter string the workshop's
    // open button passes.
    platform::SetOpenFileAnswerer([page](const platform::OpenFileRequest& request) {
        return request.filter == "*.htm|*.htm|*.html|*.html|*.png|*.png|*.*|*.*" ? page : QString();
    });
    workshop.Button1Click();
    QVERIFY(QTest::qWaitFor([&] { return loaded; }, 30000));

    const QString target = fixture.Path(QStringLiteral("style.dat"));
    QFile::remove(target);
    QString folder;
    platform::SetSaveFileAnswerer([&](const QString& start) {
        folder = start;
        return target;
    });
    // The save dialog starts in the program folder, and each packed picture's path is reported
    // through the message sink.
    workshop.Button2Click();
    QCOMPARE(folder, AppDir);
    const QStringList paths = pictures ? QStringList{a, b} : QStringList{};
    QCOMPARE(messages, paths);

    const QString out = fixture.Path(QStringLiteral("unpacked/"));
    QDir().mkpath(out);
    PicturePage read;
    // Unpacking gives back the Otable markup with picture sources prefixed by [@path@]. It also
    // gives the body style with a trailing semicolon, and the picture files with their own names
    // and bytes.
    UnpackPicturePage(target, out, read);
    QCOMPARE(read.markup,
             workshop.WebBrowser1->Document().GetElementById(QStringLiteral("Otable")).InnerHtml());
    QCOMPARE(read.markup.contains(QLatin1String("src=\"[@path@]b b.png\"")), pictures > 0);
    QCOMPARE(read.style, QStringLiteral("color: green;"));
    QCOMPARE(read.pictures.size(), pictures);
    for (const QString& path : paths)
        QCOMPARE(LoadWholeFile(out + QFileInfo(path).fileName()), LoadWholeFile(path));
}

void TestAuthoring::workshopNeverOverwrites() {
    const QString target = fixture.Path(QStringLiteral("taken.dat"));
    // An existing target is refused with a message and keeps its bytes.
    SaveStreamToFile("mine", target);
    TFWebCreate workshop(TFWebCreate::TemplatesOnly);
    platform::SetSaveFileAnswerer([&](const QString&) { return target; });
    workshop.Button2Click();
    QCOMPARE(messages, QStringList{QStringLiteral("File is already existing")});
    QCOMPARE(LoadWholeFile(target), QByteArray("mine"));
}

void TestAuthoring::endToEnd() {
    // A new category, made on the menu page.
    WhenModal<TItemProp>([](TItemProp*) { return true; },
                         [](TItemProp* d) {
                             d->Edit1->setText(QStringLiteral("Seasons"));
                             d->bsSkinButton1Click();
                         });
    // The page's addCategory opens the name dialog answered above, then selects the new braced
    // category file with no rows.
    Menu().CallFunction(QStringLiteral("addCategory"));
    QVERIFY(QTest::qWaitFor(
        [this] {
            return creator->Manager->CurrentCategoryFile.contains(QLatin1Char('{')) && Rows() == 0;
        },
        20000));
    const QString category = creator->Manager->CurrentCategoryFile;

    // A letter with a picture and a background picture, saved from the page's button.
    const QString flower = Picture(QStringLiteral("user/flower.png"), Qt::magenta);
    const QString back = Picture(QStringLiteral("user/back.png"), Qt::cyan);
    Editor().SetInnerHtml(QStringLiteral("<p>Snow</p>"));
    PutCaretInTheLetter();
    platform::SetOpenFileAnswerer([flower](const platform::OpenFileRequest&) { return flower; });
    creator->PendingCommand = QStringLiteral("http://insertimage/");
    creator->Timer1Timer();
    platform::SetOpenFileAnswerer([back](const platform::OpenFileRequest&) { return back; });
    creator->PendingCommand = QStringLiteral("http://backimage/");
    creator->Timer1Timer();
    const QString letter = Editor().InnerHtml();
    AnswerSave(QStringLiteral("Winter"));
    // The page's saveNew runs the whole save: the name dialog, the workshop thumbnail and the new
    // row.
    Menu().CallFunction(QStringLiteral("saveNew"));
    QVERIFY(QTest::qWaitFor([this] { return Rows() == 1; }, 60000));

    const dom::Element row = Menu().GetElementById(QStringLiteral("Ctable")).Row(0);
    const QString key = row.GetAttribute(QStringLiteral("data-key"));
    QVERIFY(row.InnerText().contains(QLatin1String("Winter")));
    QVERIFY(!QImage(ThumbnailPath(AppDir, key)).isNull());
    QVERIFY(LoadCompressedText(category).contains(key));

    // The user's own files go; the stationery still opens from its package.
    QVERIFY(QFile::remove(flower) && QFile::remove(back));
    DeleteDir(GetStaTempDir());
    Editor().SetInnerHtml(QStringLiteral("<p>blank</p>"));
    Editor().SetStyle(QStringLiteral("backgroundImage"), QString());
    creator->Manager->WebBrowser1->page()->runJavaScript(
        QStringLiteral("document.querySelector('#Ctable a').click()"));
    QVERIFY(QTest::qWaitFor([&] { return Editor().InnerHtml().contains(QLatin1String("Snow")); },
                            20000));
    // The restored markup equals the saved markup, and the background now points at back.png
    // unpacked into the scratch folder.
    QCOMPARE(Editor().InnerHtml(), letter);
    QCOMPARE(Editor().Style(QStringLiteral("backgroundImage")),
             "url(\"" +
                 QUrl::fromLocalFile(GetStaTempDir() + "back.png").toString(QUrl::FullyEncoded) +
                 "\")");
    QVERIFY(QFile::exists(GetStaTempDir() + QStringLiteral("back.png")));
}

void TestAuthoring::closingSavesTheMenu() {
    const QString menu = Menu().GetElementById(QStringLiteral("menu1")).InnerHtml();
    // A QPointer shows when closing the creator has destroyed the manager, after which the menu
    // state file holds menu1's markup.
    QPointer<TQuorvSave> manager = creator->Manager;
    creator->close();
    QVERIFY(QTest::qWaitFor([&] { return manager.isNull(); }, 5000));
    QCOMPARE(LoadCompressedText(MenuStatePath(AppDir)), menu);
}

QTEST_MAIN(TestAuthoring)
#include "tst_Authoring.moc"
