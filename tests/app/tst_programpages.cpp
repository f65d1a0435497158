// The program as users start it, on an X server with openbox: at rest it has loaded no
// OpenGL driver, and its choosers still open with their pages shown, the second time too.

#include "support/CopyFolder.h"
#include "support/WindowManager.h"
#include "support/XProperty.h"
#include "x11/XcbShared.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <csignal>
#include <memory>
#include <xcb/xcb.h>

namespace {
// Where the settings written in initTestCase put the toolbar; the start-up wait looks for the main
// window at this point, and the chooser buttons are clicked at offsets from it.
const QPoint ToolbarAt(200, 200);
} // namespace

class TestProgramPages : public QObject {
    Q_OBJECT

    WindowManager wm_;
    // An Xlib connection, used only to send synthetic input through XTest.
    Display* display_ = nullptr;
    // A separate XCB connection for all window queries and screen grabs.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    QTemporaryDir dir_;
    QProcess program_;

    // Reads _NET_WM_NAME as UTF-8, at most 256 32-bit units, that is 1024 bytes; a window without
    // that property gives an empty name, which no non-empty title matches.
    QString Name(xcb_window_t w) {
        const auto reply = TakeReply(
            xcb_get_property_reply(c_,
                                   xcb_get_property(c_, 0, w, InternAtom(c_, "_NET_WM_NAME"),
                                                    InternAtom(c_, "UTF8_STRING"), 0, 256),
                                   nullptr));
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }
    // The managed window whose title starts with `title` (and that sits at `at`, if given),
    // or 0.
    xcb_window_t Client(const QString& title, QPoint at = {-1, -1}) {
        // _NET_CLIENT_LIST on the root is the window manager's list of managed windows, and the
        // first match in its order is returned.
        for (const uint32_t w : Property(c_, root_, InternAtom(c_, "_NET_CLIENT_LIST")))
            if (Name(w).startsWith(title) && (at.x() < 0 || Geometry(w).topLeft() == at))
                return w;
        return 0;
    }
    QRect Geometry(xcb_window_t w) {
        // Only the size is used from get_geometry, because its position is relative to the parent,
        // which a reparenting window manager makes its frame; the root position comes from
        // translating the window's origin.
        const auto g = TakeReply(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        const auto at = TakeReply(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!g || !at)
            return {};
        return {at->dst_x, at->dst_y, g->width, g->height};
    }
    bool Running() const { return program_.state() == QProcess::Running; }
    bool DriverLoaded() {
        // A mapped file whose name contains _dri.so or libLLVM counts as a loaded driver; if the
        // maps file cannot be opened, the answer is false.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program_.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = maps.readAll();
        return text.contains("_dri.so") || text.contains("libLLVM");
    }
    // Whether the page part of `w` (right of its lists, between its top row and its buttons)
    // shows a page: some dark text on a light ground, not one flat colour.
    bool ShowsPage(xcb_window_t w) {
        const QRect all = Geometry(w);
        // For an 800 by 600 window at the origin, the page area is x 320, y 40, 460 wide and 500
        // high.
        const QRect page(all.x() + all.width() * 2 / 5, all.y() + 40, all.width() * 3 / 5 - 20,
                         all.height() - 100);
        // Taken from the root window, so the image holds what is on screen at that spot, whichever
        // window draws it.
        const auto image = TakeReply(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(page.x()),
                          static_cast<int16_t>(page.y()), static_cast<uint16_t>(page.width()),
                          static_cast<uint16_t>(page.height()), ~0u),
            nullptr));
        // Only depth 24 is handled, each pixel read as 32 bits with red, green and blue in its
        // three low bytes.
        if (!image || image->depth != 24)
            return false;
        const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
        const int count = xcb_get_image_data_length(image.get()) / 4;
        int dark = 0;
        int light = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t p = pixels[i];
            const int grey = (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
            dark += grey < 128;
            light += grey > 224;
        }
        // More than 50 dark pixels, and over half of them light: with the 460 by 500 area above,
        // that is more than 115000 light pixels.
        return dark > 50 && light > count / 2;
    }
    void Click(QPoint at) {
        // Screen -1 means the current screen, so the press and release happen at the pointer's new
        // place; XFlush sends them before the test starts waiting.
        XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    void Escape() {
        const KeyCode key = XKeysymToKeycode(display_, XK_Escape);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XFlush(display_);
    }

private Q_SLOTS:
    void initTestCase() {
        const QString failure = wm_.Start();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        display_ = XOpenDisplay(nullptr);
        QVERIFY(display_);
        c_ = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;

        // A program folder of its own with the bundled content, the toolbar placed.
        const QString app = dir_.path() + QStringLiteral("/app");
        CopyFolder(qEnvironmentVariable("STELVARO_APPDIR"), app);
        QFile::remove(app + QStringLiteral("/Vizod.ini"));
        QFile settings(app + QStringLiteral("/Vizod.ini"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // CRLF lines under [FormTime] with x and y give the toolbar's starting position.
        settings.write(QStringLiteral("[FormTime]\r\nx=%1\r\ny=%2\r\n")
                           .arg(ToolbarAt.x())
                           .arg(ToolbarAt.y())
                           .toUtf8());
        settings.close();
        QFile::setPermissions(app + QStringLiteral("/stelvaro"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // As run.sh starts it: the engine's own settings, no test flags.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        // Runtime and config folders inside the temporary folder keep the program's guard, scratch
        // files and start-up entry apart from the user's own.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path() + QStringLiteral("/config"));
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(app + QStringLiteral("/stelvaro"), {});
        QVERIFY(program_.waitForStarted(30000));
        QTRY_VERIFY_WITH_TIMEOUT(Client(QStringLiteral("Stelvaro"), ToolbarAt) != 0, 60000);
    }
    void cleanupTestCase() {
        // SIGTERM is sent first for an orderly end, and SIGKILL follows if the program has not
        // ended within 30 seconds.
        if (program_.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(program_.processId()), SIGTERM);
            if (!program_.waitForFinished(30000))
                program_.kill();
        }
        if (c_)
            xcb_disconnect(c_);
        if (display_)
            XCloseDisplay(display_);
    }

    // Qt runs the cases in the order declared, so this checks the state before any chooser has
    // been opened.
    void atRestNoDriverIsLoaded() { QVERIFY(!DriverLoaded()); }

    void chooserShowsItsPage_data() {
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<QString>("title");
        // The offset from the toolbar's top-left corner to a button, and the start of the title of
        // the chooser it opens.
        QTest::newRow("Email tables") << QPoint(22, 16) << QStringLiteral("Choose a table");
        QTest::newRow("Email animations") << QPoint(47, 16) << QStringLiteral("Animations");
    }
    void chooserShowsItsPage() {
        QFETCH(QPoint, button);
        QFETCH(QString, title);
        // A second round repeats every step in the same running process.
        for (int time = 1; time <= 2; ++time) {
            QCOMPARE(program_.state(), QProcess::Running);
            Click(ToolbarAt + button);
            // The wait also ends when the process has gone, so a crash fails at once instead of
            // after the full minute.
            QTRY_VERIFY_WITH_TIMEOUT(Client(title) != 0 || !Running(), 60000);
            QVERIFY2(Running(), "the program ended when the chooser opened");
            const xcb_window_t chooser = Client(title);
            QTRY_VERIFY_WITH_TIMEOUT(ShowsPage(chooser) || !Running(), 60000);
            QVERIFY2(Running(), "the program ended when the page loaded");
            Escape();
            QTRY_VERIFY_WITH_TIMEOUT(Client(title) == 0, 30000);
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramPages)
#include "tst_programpages.moc"
