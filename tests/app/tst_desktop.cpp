// The toolbar and its dialogs on a real desktop: an X server with openbox managing it, the
// mouse driven through XTest as a user's hand would.

#include "app/AppActions.h"
#include "app/ErrorReport.h"
#include "app/ToolbarGeometry.h"
#include "app/UAbout.h"
#include "app/UFormaddin.h"
#include "app/UMainwnd.h"
#include "app/options.h"
#include "app/ximage.h"
#include "authoring/UMailChoice.h"
#include "authoring/UWebCreate.h"
#include "authoring/Unit2.h"
#include "dom/CallGuard.h"
#include "library/Fpicture.h"
#include "platform/DialogPlacement.h"
#include "store/Globals.h"
#include "support/CopyFolder.h"
#include "support/WindowManager.h"
#include "support/XProperty.h"
#include "tables/UDatabasec.h"
#include "x11/XcbShared.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The window manager's frame around a client window: its top-level child of the root.
xcb_window_t Frame(xcb_connection_t* c, xcb_window_t w) {
    for (;;) {
        const auto tree = TakeReply(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!tree || tree->parent == tree->root || tree->parent == 0)
            return w;
        w = tree->parent;
    }
}

QRect FrameRect(xcb_connection_t* c, xcb_window_t w) {
    const auto g = TakeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, Frame(c, w)), nullptr));
    if (!g)
        return {};
    return {g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

// The shown top-level window of kind `Window`, or null.
template <typename Window> Window* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Window*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

    WindowManager wm_;
    Display* display_ = nullptr;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<QTemporaryDir> dir_;

    void MoveTo(QPoint at) {
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XFlush(display_);
        QTest::qWait(20);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
        QTest::qWait(60);
    }
    // Presses on the toolbar's background, moves in steps by `by`, releases, then moves the
    // pointer on with no button held.
    void Drag(TFormaddin& toolbar, QPoint by) {
        const QPoint grip = toolbar.pos() + QPoint(120, 15);
        MoveTo(grip);
        Button(true);
        for (int step = 1; step <= 10; ++step)
            MoveTo(grip + by * step / 10);
        Button(false);
        QTest::qWait(300);
        for (int step = 1; step <= 5; ++step)
            MoveTo(grip + by + QPoint(40 * step, 30 * step));
        QTest::qWait(300);
    }
    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    std::unique_ptr<TFormaddin> Toolbar(QPoint at, const QString& more = {}) {
        QFile settings(AppDir + QStringLiteral("Vizod.ini"));
        settings.open(QIODevice::WriteOnly | QIODevice::Truncate);
        settings.write(
            (QStringLiteral("[FormTime]\nx=%1\ny=%2\n").arg(at.x()).arg(at.y()) + more).toUtf8());
        settings.close();
        auto toolbar = std::make_unique<TFormaddin>();
        toolbar->show();
        if (!QTest::qWaitForWindowExposed(toolbar.get(), 20000))
            return nullptr;
        QTest::qWait(200);
        return toolbar;
    }
    QVector<uint32_t> Values(xcb_window_t w, const char* name) {
        return Property(c_, w, InternAtom(c_, name));
    }
    int StackIndex(xcb_window_t w) {
        return static_cast<int>(Values(root_, "_NET_CLIENT_LIST_STACKING").indexOf(w));
    }
    // A request to the window manager about `window`, as pagers and taskbars send them.
    void AskWindowManager(xcb_window_t window, const char* type, uint32_t first, uint32_t second) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = InternAtom(c_, type);
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c_);
    }

private Q_SLOTS:
    void initTestCase() {
        const QString failure = wm_.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTest::qWait(500); // its first windows (the root menu, the dock) settle
        display_ = XOpenDisplay(nullptr);
        QVERIFY(display_);
        c_ = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    void cleanupTestCase() {
        xcb_disconnect(c_);
        XCloseDisplay(display_);
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        AppDir = dir_->path() + QLatin1Char('/');
    }

    void droppedWhereTheUserLetsGo() {
        auto toolbar = Toolbar({200, 200});
        QVERIFY(toolbar);
        QCOMPARE(toolbar->pos(), QPoint(200, 200));
        // Twice: the second drag must start from where the first one ended.
        Drag(*toolbar, {300, 150});
        QTRY_COMPARE(toolbar->pos(), QPoint(500, 350));
        Drag(*toolbar, {-250, 100});
        QTRY_COMPARE(toolbar->pos(), QPoint(250, 450));
        QCOMPARE(FrameRect(c_, static_cast<xcb_window_t>(toolbar->winId())).topLeft(),
                 QPoint(250, 450));
    }

    void droppedOffTheDesktopIsPulledBack_data() {
        QTest::addColumn<QPoint>("by");
        QTest::newRow("past the right edge") << QPoint(1200, 0);
        QTest::newRow("past the bottom edge") << QPoint(0, 1000);
        QTest::newRow("past the top-left corner") << QPoint(-500, -500);
    }
    void droppedOffTheDesktopIsPulledBack() {
        QFETCH(QPoint, by);
        auto toolbar = Toolbar({400, 400});
        QVERIFY(toolbar);
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        // The pointer stops at the screen's edge, so the drop is computed from it.
        const QPoint grip(120, 15);
        const QPoint pointer(qBound(0, 400 + grip.x() + by.x(), desktop.width() - 1),
                             qBound(0, 400 + grip.y() + by.y(), desktop.height() - 1));
        Drag(*toolbar, pointer - (QPoint(400, 400) + grip));
        QTRY_COMPARE(toolbar->pos(), DragClamp(pointer - grip, toolbar->size(), desktop));
        const QRect shown(toolbar->pos(), toolbar->size());
        QVERIFY(QRect(QPoint(0, 0), desktop).contains(shown));
    }

    void onEveryWorkspaceAndOffTheTaskbar() {
        auto toolbar = Toolbar({100, 100});
        QVERIFY(toolbar);
        const auto w = static_cast<xcb_window_t>(toolbar->winId());
        QCOMPARE(Values(w, "_NET_WM_DESKTOP"), QVector<uint32_t>{0xFFFFFFFF});
        QVERIFY(Values(w, "_NET_WM_STATE").contains(InternAtom(c_, "_NET_WM_STATE_SKIP_TASKBAR")));

        // Another workspace: the toolbar is still shown there.
        AskWindowManager(root_, "_NET_CURRENT_DESKTOP", 1, 0);
        QTRY_COMPARE(Values(root_, "_NET_CURRENT_DESKTOP"), QVector<uint32_t>{1});
        const auto attributes = TakeReply(xcb_get_window_attributes_reply(
            c_, xcb_get_window_attributes(c_, Frame(c_, w)), nullptr));
        QVERIFY(attributes);
        const bool viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        AskWindowManager(root_, "_NET_CURRENT_DESKTOP", 0, 0);
        QVERIFY(viewable);
    }

    void dialogsCentredAboveTheToolbar_data() {
        QTest::addColumn<bool>("options");
        QTest::addColumn<bool>("fromTheTray");
        QTest::newRow("options from the toolbar") << true << false;
        QTest::newRow("about from the toolbar") << false << false;
        QTest::newRow("options from the tray") << true << true;
        QTest::newRow("about from the tray") << false << true;
    }
    void dialogsCentredAboveTheToolbar() {
        QFETCH(bool, options);
        QFETCH(bool, fromTheTray);
        // At (0, 0), where a dialog placed by nobody would open under it.
        auto toolbar = Toolbar({0, 0});
        QVERIFY(toolbar);
        QWidget* parent = fromTheTray ? nullptr : toolbar.get();
        std::unique_ptr<QDialog> dialog(options ? static_cast<QDialog*>(new TFoption(parent))
                                                : new TFabout(parent));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        platform::PlaceDialog(dialog.get());
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::qWait(300);

        const auto w = static_cast<xcb_window_t>(dialog->winId());
        const QRect frame = FrameRect(c_, w);
        const QPoint off = frame.center() - Available().center();
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 20,
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        QVERIFY(StackIndex(w) > StackIndex(static_cast<xcb_window_t>(toolbar->winId())));
        const QVector<uint32_t> actions = Values(w, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY(!actions.isEmpty());
        // openbox offers to minimise any window, whatever it asks for.
        for (const char* name : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                 "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN"})
            QVERIFY2(!actions.contains(InternAtom(c_, name)), name);
    }

    // Every chooser follows the one rule: a saved place on the screen and clear of the
    // toolbar is kept; nothing saved, a place under the toolbar or off the screen is
    // replaced by the dialogs' place, centred on the toolbar's screen. Either way the chooser
    // is above the toolbar, and the tracker knows the chooser's window as it is now (its
    // page makes it anew).
    void choosersPlacedByOneRule_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QRect>("kept");
        QTest::newRow("pictures, nothing saved") << 2 << QString() << QRect();
        QTest::newRow("pictures, saved under the toolbar")
            << 2 << "[Fpicture]\nx=0\ny=0\nwidth=588\nheight=460\n"
            << QRect();
        QTest::newRow("pictures, saved off the screen")
            << 2 << "[Fpicture]\nx=3000\ny=2000\nwidth=588\nheight=460\n"
            << QRect();
        QTest::newRow("pictures, saved clear of the toolbar")
            << 2 << "[Fpicture]\nx=500\ny=300\nwidth=500\nheight=400\n"
            << QRect(500, 300, 500, 400);
        QTest::newRow("tables, nothing saved") << 0 << QString() << QRect();
        QTest::newRow("tables, saved under the toolbar")
            << 0 << "[UdatabaseC]\nx=0\ny=0\nwidth=631\nheight=445\n"
            << QRect();
        QTest::newRow("tables, saved clear of the toolbar")
            << 0 << "[UdatabaseC]\nx=400\ny=350\nwidth=640\nheight=450\n"
            << QRect(400, 350, 640, 450);
    }
    void choosersPlacedByOneRule() {
        QFETCH(int, button);
        QFETCH(QString, saved);
        QFETCH(QRect, kept);
        // One picture category, so the chooser shows a page.
        const QString icons = AppDir + QStringLiteral("picture/Icons/");
        QVERIFY(QDir().mkpath(icons));
        QImage dot(16, 16, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QVERIFY(dot.save(icons + QStringLiteral("dot.png")));
        QFile page(icons + QStringLiteral("index.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<!doctype html><body><a href=\"dot.png\"><img src=\"dot.png\"></a></body>");
        page.close();

        // At (0, 0), where a chooser placed by nobody would open under it.
        auto toolbar = Toolbar({0, 0}, saved);
        QVERIFY(toolbar);
        const auto chooser = [&]() -> QDialog* {
            if (button == 2)
                return toolbar->PictureChooser();
            return toolbar->Databasec();
        };
        QRect frame;
        QRect client;
        bool above = false;
        bool followed = false;
        // Looked at once it has stood still on the screen for a while, then closed.
        QRect last;
        int still = 0;
        QTimer look;
        look.setInterval(100);
        connect(&look, &QTimer::timeout, [&] {
            QDialog* d = chooser();
            if (!d || !d->isVisible() || dom::InPageCall())
                return;
            const auto w = static_cast<xcb_window_t>(d->winId());
            const QRect now = FrameRect(c_, w);
            if (now != last) {
                last = now;
                still = 0;
                return;
            }
            if (++still < 10)
                return;
            look.stop();
            frame = now;
            client = d->geometry();
            above = StackIndex(w) > StackIndex(static_cast<xcb_window_t>(toolbar->winId()));
            followed = toolbar->Tracker->ChooserWindow == w;
            d->reject();
        });
        look.start();
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        giveUp.start(60000);
        QTest::mouseClick(toolbar->Button(button), Qt::LeftButton, {}, QPoint(5, 5));
        giveUp.stop();
        QVERIFY2(!frame.isEmpty(), "the chooser was not seen");
        const QString where = QStringLiteral("frame %1,%2 %3x%4")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        if (kept.isEmpty()) {
            const QPoint off = frame.center() - Available().center();
            QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 20, qPrintable(where));
        } else {
            QCOMPARE(client, kept);
        }
        QVERIFY2(!frame.intersects(QRect(toolbar->pos(), toolbar->size())), qPrintable(where));
        QVERIFY(above);
        QVERIFY(followed);
    }

    // The authoring tools kept out of sight in the tray's menu open their windows: the
    // background creator with its stationery manager docked beside it, and the template
    // workshop.
    void authoringToolsFromTheTray() {
        CopyFolder(qEnvironmentVariable("STELVARO_APPDIR").chopped(1), dir_->path());
        TFmainwnd tray;
        QVERIFY(!tray.MenuItem5->isVisible() && !tray.AnimationsCenter1->isVisible());

        tray.MenuItem5->trigger();
        TNForm* creator = Shown<TNForm>();
        QVERIFY(creator);
        QTRY_VERIFY_WITH_TIMEOUT(creator->PageReady, 30000);
        QVERIFY(QTest::qWaitForWindowExposed(creator->Manager));
        QCOMPARE(Shown<TQuorvSave>(), creator->Manager);

        tray.AnimationsCenter1->trigger();
        TFWebCreate* workshop = Shown<TFWebCreate>();
        QVERIFY(workshop);
        QVERIFY(QTest::qWaitForWindowExposed(workshop));
        workshop->close();
        creator->close();
        QTRY_VERIFY(!Shown<TNForm>() && !Shown<TFWebCreate>());
    }

    void closingTheToolbarEndsTheProgram() {
        auto toolbar = Toolbar({300, 300});
        QVERIFY(toolbar);
        QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
        // What a window manager's "Close" sends.
        AskWindowManager(static_cast<xcb_window_t>(toolbar->winId()), "_NET_CLOSE_WINDOW", 0, 2);
        // The program's loop ends with 0, as after "Exit".
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(toolbar->isVisible());
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TApplication app(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_desktop.moc"
