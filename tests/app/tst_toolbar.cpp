/*
 * Qt Test cases for the floating toolbar (TFormaddin) and its tray window (TFmainwnd), each run
 * against a fresh temporary folder whose path becomes AppDir. init() creates that folder, points
 * XDG_RUNTIME_DIR into it and routes every user message into messages_, so a test can assert
 * exactly what the user was told; cleanup() detaches the sink again. Tests seed Vizod.ini with
 * WriteSettings before constructing a toolbar, since construction reads place, size and rows per
 * page from it, and read values back through Setting once the toolbar is destroyed. The remaining
 * tests drive the mouse handlers directly or through real events and check frame geometry, hints,
 * menus, messages and the help opener.
 */
#include "app/AppActions.h"
#include "app/ErrorReport.h"
#include "app/GraphicHintWindow.h"
#include "app/ProfileFile.h"
#include "app/UFormaddin.h"
#include "app/UMainwnd.h"
#include "app/ximage.h"
#include "capture/fchoiceu.h"
#include "mail/MailInsert.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <map>

class TestToolbar : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Every text passed to the message sink during one test, in arrival order; init clears it so
    // each test counts from zero.
    QStringList messages_;

    // Truncate drops any earlier content, so the file holds exactly the given sections and nothing
    // left from a previous write.
    void WriteSettings(const QByteArray& content) {
        QFile file(AppDir + QStringLiteral("Vizod.ini"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    // Returns "none" when the section or key is absent, so a missing key shows up in a comparison
    // as "none" rather than as an empty string.
    QString Setting(const char* section, const char* key) {
        return ProfileFile(SettingsFilePath())
            .ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("none"));
    }
    // Primary screen size, used to predict where a toolbar placed past the right edge ends up.
    static QSize Screen() { return QGuiApplication::primaryScreen()->size(); }

private Q_SLOTS:
    void init() {
        // Reassigning destroys the previous test's QTemporaryDir, which removes its files, so no
        // settings or copies carry over between tests.
        dir_ = std::make_unique<QTemporaryDir>();
        // The trailing slash matters: file names are appended straight onto AppDir, as in AppDir +
        // "Vizod.ini".
        AppDir = dir_->path() + QLatin1Char('/');
        // The tray window removes the scratch folder: keep it inside the test's folder.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()));
        messages_.clear();
        platform::SetMessageSink([this](const QString& text) { messages_ << text; });
    }
    void cleanup() { platform::SetMessageSink({}); }

    // The hook's first notice may come the moment it is installed: every button is there by
    // then.
    void buttonsExistWhenTheHookIsInstalled() {
        const QString hook = AppDir + QStringLiteral("Demo.so");
        QVERIFY(QFile::copy(QStringLiteral(PROBE_HOOK), hook));
        // Loading the copy here gives the test access to SetInstallProbe; a later dlopen of the
        // same path in this process returns this same loaded library, so it shares the probe set
        // below.
        void* library = dlopen(QFile::encodeName(hook).constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(library, dlerror());
        const auto setProbe =
            reinterpret_cast<void (*)(void (*)(std::uint32_t))>(dlsym(library, "SetInstallProbe"));
        QVERIFY(setProbe);
        // Static because the probe is a plain function pointer: a lambda without captures can only
        // reach statics, and both are reset here so each run starts empty.
        static QStringList buttons;
        static bool installed;
        buttons.clear();
        installed = false;
        setProbe([](std::uint32_t window) {
            installed = true;
            // Maps the native window id back to a Qt widget; an id that is not one of this
            // process's widgets adds no buttons.
            if (QWidget* toolbar = QWidget::find(window))
                for (const tximage* button : toolbar->findChildren<tximage*>())
                    buttons << button->objectName();
        });
        { TFormaddin toolbar; }
        // Cleared before dlclose so the library keeps no pointer into this test.
        setProbe(nullptr);
        dlclose(library);
        QVERIFY(installed);
        QStringList all;
        for (int i = 0; i < ToolbarButtonCount; ++i)
            all << QStringLiteral("image%1").arg(i);
        buttons.sort();
        QCOMPARE(buttons, all);
    }

    void createdAtTheSavedPlaceAndSize() {
        // x=5000 lies past the right edge and y=-20 above the top; the expected position (screen
        // width - 130, 0) shows both are pulled back onto the screen.
        WriteSettings("[FormTime]\nx=5000\ny=-20\n[ini]\nrowsperpage=33\n");
        TFormaddin toolbar;
        QCOMPARE(toolbar.size(), QSize(130, 30));
        QCOMPARE(toolbar.pos(), QPoint(Screen().width() - 130, 0));
        QCOMPARE(RowsPerPage, 33);
        QStringList shown;
        // Buttons 0, 2, 3 and 4 are shown at x 10, 35, 60 and 85: a 25-pixel step from 10, and
        // hidden button 1 takes no slot, so button 2 sits at 35 rather than 60.
        for (int i = 0; i < 7; ++i) {
            if (!toolbar.Button(i)->isHidden())
                shown << QStringLiteral("%1@%2")
                             .arg(toolbar.Button(i)->objectName())
                             .arg(toolbar.Button(i)->x());
        }
        QCOMPARE(shown, (QStringList{QStringLiteral("image0@10"), QStringLiteral("image2@35"),
                                     QStringLiteral("image3@60"), QStringLiteral("image4@85")}));
        QVERIFY(toolbar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(toolbar.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(toolbar.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void damagedPositionIsReportedAndTheToolbarStillWorks() {
        WriteSettings("[FormTime]\nx=left\n");
        TFormaddin toolbar;
        // The exact text reported for a non-integer x; the toolbar then sits at (0, 0) and still
        // lays out button 0 at (10, 3).
        QCOMPARE(messages_, QStringList{QStringLiteral("'left' is not a valid integer value")});
        QCOMPARE(toolbar.pos(), QPoint(0, 0));
        QCOMPARE(toolbar.Button(0)->geometry(), QRect(10, 3, 24, 24));
    }

    void positionWrittenAtDestruction_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("both written") << QPoint(12, 34) << "12"
                                      << "34";
        // (0, 0) counts as nothing to save, so the file keeps its x=7 and y=8.
        QTest::newRow("(0, 0) writes nothing") << QPoint(0, 0) << "7"
                                               << "8";
        // A zero x is still written once y is nonzero.
        QTest::newRow("x at 0 is written when y is not") << QPoint(0, 40) << "0"
                                                         << "40";
        // A negative x is not written, while y=40 still is.
        QTest::newRow("negative left keeps the old x") << QPoint(-30, 40) << "7"
                                                       << "40";
    }
    void positionWrittenAtDestruction() {
        QFETCH(QPoint, at);
        QFETCH(QString, x);
        QFETCH(QString, y);
        WriteSettings("[FormTime]\nx=7\ny=8\n");
        {
            TFormaddin toolbar;
            // Moved without ever being shown; the position is written when the toolbar is
            // destroyed at the end of this scope.
            toolbar.move(at);
        }
        // Read only after the scope closes, since the write happens in the destructor.
        QCOMPARE(Setting("FormTime", "x"), x);
        QCOMPARE(Setting("FormTime", "y"), y);
    }

    void framesFollowTheMouse() {
        TFormaddin toolbar;
        tximage* capture = toolbar.Button(3);
        auto frame = [&] {
            return std::make_pair(toolbar.Label1->geometry(), toolbar.Label2->geometry());
        };
        // For button 3 at x 60: at rest both labels are 20x20 at (61, 4); hovering makes them
        // 25x25 with Label2 one pixel up-left of Label1, and pressing reverses those offsets.
        const auto rest = std::make_pair(QRect(61, 4, 20, 20), QRect(61, 4, 20, 20));
        const auto hover = std::make_pair(QRect(60, 3, 25, 25), QRect(59, 2, 25, 25));
        const auto pressed = std::make_pair(QRect(59, 2, 25, 25), QRect(61, 4, 25, 25));

        // The handlers are called directly on an unshown toolbar, so no real mouse events are
        // involved.
        toolbar.Image3MouseIn(capture);
        QCOMPARE(frame(), hover);
        QVERIFY(toolbar.HintWindow()->isVisible());
        QCOMPARE(toolbar.HintWindow()->windowTitle(), QStringLiteral("Capture screen to email"));
        toolbar.Image3MouseDown(capture);
        QCOMPARE(frame(), pressed);
        toolbar.Image3MouseUp(capture);
        QCOMPARE(frame(), hover);
        toolbar.Image3MouseOut(capture);
        QCOMPARE(frame(), rest);
        QVERIFY(!toolbar.HintWindow()->isVisible());

        // Pressed, moved off, released: the release finds no pressed frame and changes nothing.
        toolbar.Image3MouseIn(capture);
        toolbar.Image3MouseDown(capture);
        toolbar.Image3MouseOut(capture);
        toolbar.Image3MouseUp(capture);
        QCOMPARE(frame(), rest);

        // The 20-pixel status button shows its hint but no frame.
        toolbar.Image3MouseIn(toolbar.Button(5));
        QCOMPARE(frame(), rest);
        // Button 5's hint text, checked exactly as the toolbar shows it.
        QCOMPARE(toolbar.HintWindow()->windowTitle(), QStringLiteral("No email client activate"));
    }

    void realMouseEventsDriveTheFrames() {
        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        tximage* tables = toolbar.Button(0);
        // Pressing inside button 0, which sits at x 10, puts Label1 at (9, 2), one pixel up-left
        // of the button, as the pressed frame.
        QTest::mousePress(tables, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(toolbar.Label1->geometry(), QRect(9, 2, 25, 25));
        // Released off the button, so the chooser does not open.
        QTest::mouseRelease(tables, Qt::LeftButton, {}, QPoint(5, 40));
        // After a release outside the button, Label1 returns to the button's own corner (10, 3),
        // the hover frame.
        QCOMPARE(toolbar.Label1->geometry(), QRect(10, 3, 25, 25));
    }

    void hintUnderTheButton() {
        WriteSettings("[FormTime]\nx=200\ny=100\n");
        TFormaddin toolbar;
        toolbar.Image3MouseIn(toolbar.Button(0));
        // With the toolbar at (200, 100), the hint starts at button 0's left edge (200 + 10) and
        // just below the 30-pixel-high toolbar (100 + 30).
        QCOMPARE(toolbar.HintWindow()->geometry(), QRect(210, 130, 96, 24));
        QVERIFY(toolbar.HintWindow()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    }

    void draggingIsClampedOnTheDesktop() {
        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        // Grab the background at (120, 15) and drop the toolbar half outside the right edge.
        QTest::mousePress(&toolbar, Qt::LeftButton, {}, QPoint(120, 15));
        // The local position is a one-pixel move from the press; the global position carries the
        // toolbar far past the right edge.
        QMouseEvent move(QEvent::MouseMove, QPointF(121, 15), QPointF(desktop.width() + 40, 300),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&toolbar, &move);
        QMouseEvent moveAgain(QEvent::MouseMove, QPointF(122, 15),
                              QPointF(desktop.width() + 50, 300), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&toolbar, &moveAgain);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(122, 15),
                            QPointF(desktop.width() + 50, 300), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&toolbar, &release);
        // x is clamped to desktop width - 130 - 2; y is 300 minus the 15-pixel grab offset, so the
        // toolbar keeps the point it was grabbed at under the pointer.
        QCOMPARE(toolbar.pos(), QPoint(desktop.width() - 130 - 2, 285));
    }

    void menus() {
        TFormaddin toolbar;
        QStringList captions;
        for (QAction* a : toolbar.PopupMenu1->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("Help"), QStringLiteral("Options"),
                                        QStringLiteral("-"), QStringLiteral("About"),
                                        QStringLiteral("-"), QStringLiteral("Exit")}));

        TFmainwnd tray;
        QStringList items;
        for (QAction* a : tray.bsSkinPopupMenu2->actions())
            items << QStringLiteral("%1:%2").arg(
                a->objectName(), a->isVisible() ? a->text() : QStringLiteral("hidden"));
        QCOMPARE(items,
                 (QStringList{QStringLiteral("MenuItem2:Help"), QStringLiteral("MenuItem4:Options"),
                              QStringLiteral("N1:"), QStringLiteral("MenuItem5:hidden"),
                              QStringLiteral("AnimationsCenter1:hidden"),
                              QStringLiteral("MenuItem8:About"), QStringLiteral("MenuItem9:"),
                              QStringLiteral("MenuItem10:Exit")}));
        // Constructing the tray window does not show it.
        QVERIFY(!tray.isVisible());
        QCOMPARE(tray.windowTitle(), QStringLiteral("Stelvaro_1032"));
    }

    void pressedFrameForEveryButton_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void pressedFrameForEveryButton() {
        QFETCH(Qt::MouseButton, button);
        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        tximage* capture = toolbar.Button(3);
        QTest::mousePress(capture, button, {}, QPoint(5, 5));
        // Pressing button 3 with any mouse button gives the same pressed frame at (59, 2).
        QCOMPARE(toolbar.Label1->geometry(), QRect(59, 2, 25, 25));
        // Let go beside the button: no click, so no capture starts.
        QTest::mouseRelease(capture, button, {}, QPoint(30, 5));
        // A release off the button leaves the hover frame at (60, 3), since the pointer never left
        // the button's handlers.
        QCOMPARE(toolbar.Label1->geometry(), QRect(60, 3, 25, 25));
    }

    // Whatever a chooser or the capture preview has for the mail, with no mail followed the
    // user is told how to let the toolbar follow one: once in the run, whichever comes first.
    void withNoMailFollowedEachChooserSaysHowOnce_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("onClipboard");
        QTest::newRow("table") << "table" << true;
        QTest::newRow("picture") << "picture" << false;
        QTest::newRow("web picture") << "web picture" << false;
        QTest::newRow("capture") << "capture" << false;
    }
    void withNoMailFollowedEachChooserSaysHowOnce() {
        QFETCH(QString, first);
        QFETCH(bool, onClipboard);
        const QString picture = dir_->filePath(QStringLiteral("cat.png"));
        QImage(8, 8, QImage::Format_RGB32).save(picture);
        TFormaddin toolbar;
        TFimage* preview = CapturePreview();
        // Replaced so the preview gets a fixed 40x30 image instead of grabbing the screen.
        preview->Capture = [] {
            return std::optional<QImage>(QImage(40, 30, QImage::Format_RGB32));
        };
        const QString table = QStringLiteral("<table><tr><td>1</td></tr></table>");
        // Each attempt tries to hand something to the mail while no mail is followed.
        const std::map<QString, std::function<void()>> tries{
            {QStringLiteral("table"),
             [&] {
                 PendingHtml = table;
                 toolbar.PasteIntoMail();
                 // Nothing is lost: the table waits for the next try.
                 QCOMPARE(PendingHtml, table);
             }},
            {QStringLiteral("picture"),
             [&] {
                 QVERIFY(!InsertPictureIntoMail(picture));
             }},
            {QStringLiteral("web picture"),
             [&] {
                 QVERIFY(!InsertHtmlIntoMail(QStringLiteral("<img src=\"http://x.test/a.png\">")));
             }},
            {QStringLiteral("capture"),
             [&] {
                 preview->ShowFromToolbar();
                 preview->bsSkinButton1->click();
                 // The capture stays for another try once the mail is followed.
                 QVERIFY(preview->isVisible());
                 preview->close();
             }},
        };
        // The row's kind goes first, so its message is the one that must be sent.
        tries.at(first)();
        QCOMPARE(messages_.size(), 1);
        // Only the table's message mentions the clipboard.
        QCOMPARE(messages_[0].contains(QLatin1String("on the clipboard")), onClipboard);
        QVERIFY(messages_[0].contains(QLatin1String("--remote-debugging-port=0")));
        // Every kind is then tried once more, the first included; the count staying at one shows
        // the message is not repeated.
        for (const auto& [kind, attempt] : tries)
            attempt();
        QCOMPARE(messages_.size(), 1);
    }

    // Nothing to paste (the chooser was cancelled): nothing to say.
    void aCancelledChooserSaysNothing() {
        TFormaddin toolbar;
        // PendingHtml is shared state, and the table row leaves its table in it, so it is cleared
        // here to make this an empty paste.
        PendingHtml.clear();
        toolbar.PasteIntoMail();
        QVERIFY(messages_.isEmpty());
    }

    void trayToolTipNamesTheFollowedClient() {
        TFormaddin toolbar;
        TFmainwnd tray;
        // Before a client is identified the tooltip carries only the name and version; the signal
        // adds the client's name.
        tray.Follow(toolbar);
        QCOMPARE(tray.bsTrayIcon2->toolTip(), QStringLiteral("Stelvaro 2.01"));
        Q_EMIT toolbar.ClientIdentified(QStringLiteral("Gmail"));
        QCOMPARE(tray.bsTrayIcon2->toolTip(),
                 QStringLiteral("Stelvaro 2.01 \u2014 following Gmail"));
    }

    // The desktop's opener is replaced by a script that ends as the real one would.
    void helpThatNoProgramOpensIsExplained_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("told");
        QTest::newRow("opened") << 0 << false;
        QTest::newRow("no program for the page") << 3 << true;
        QTest::newRow("the program failed") << 4 << true;
    }
    void helpThatNoProgramOpensIsExplained() {
        QFETCH(int, exitCode);
        QFETCH(bool, told);
        const QString bin = dir_->filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile opener(bin + QStringLiteral("/xdg-open"));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script records its first argument in a file named opened, then exits with the row's
        // code, standing for the outcome of the desktop's opener.
        opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"%1/opened\"\nexit %2\n")
                         .arg(dir_->path())
                         .arg(exitCode)
                         .toUtf8());
        opener.close();
        opener.setPermissions(opener.permissions() | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Prepended so a PATH lookup finds this script before any installed opener; PATH is
        // restored right after ShowHelp returns.
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        ShowHelp();
        qputenv("PATH", path);
        // Polled, because the file can appear after ShowHelp has returned.
        QTRY_VERIFY(QFile::exists(dir_->filePath(QStringLiteral("opened"))));
        if (!told) {
            // Gives a late message half a second to arrive before asserting that none came.
            QTest::qWait(500);
            QVERIFY(messages_.isEmpty());
            return;
        }
        QTRY_COMPARE(messages_.size(), 1);
        // The message names the help page's full path under AppDir.
        QVERIFY(messages_[0].contains(AppDir + QStringLiteral("help/Stelvaro.html")));
    }
};

int main(int argc, char** argv) {
    // The test runs under the application's own TApplication instead of QTEST_MAIN's default
    // application object.
    TApplication app(argc, argv);
    TestToolbar test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_toolbar.moc"
