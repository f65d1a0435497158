// The hook library on a real X server, the pointer moved through XTest (a warp makes no
// motion events; XTest does, as a mouse would).

#include "platform/DesktopWindow.h"
#include "platform/HookLibrary.h"
#include "platform/HookNotices.h"
#include "x11/XcbShared.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

class TestHook : public QObject {
    Q_OBJECT

    Display* display_ = nullptr;
    QString library_;

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XFlush(display_);
    }
    // Lets a notice already on its way arrive before counting.
    static void Settle() { QTest::qWait(150); }

private Q_SLOTS:
    void initTestCase() {
        display_ = XOpenDisplay(nullptr);
        QVERIFY(display_);
        library_ = qEnvironmentVariable("STELVARO_APPDIR") + QStringLiteral("Demo.so");
    }
    void cleanupTestCase() { XCloseDisplay(display_); }

    void noticesFollowThePointer() {
        QWidget toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        const auto window = static_cast<std::uint32_t>(toolbar.winId());
        int notices = 0;
        QPoint seen;
        platform::HookNotices filter(window, [&] {
            ++notices;
            seen = QCursor::pos();
        });
        platform::HookLibrary hook;
        MoveTo(10, 10);
        QVERIFY(hook.Install(library_, window));

        // A burst of movement: coalesced, and the last position is always told.
        for (int i = 0; i < 40; ++i)
            MoveTo(100 + i, 200);
        QTRY_COMPARE_WITH_TIMEOUT(seen, QPoint(139, 200), 30000);
        QVERIFY2(notices <= 10, qPrintable(QString::number(notices)));

        // Resting pointer: the safety look finds nothing new and tells nothing.
        Settle();
        const int resting = notices;
        QTest::qWait(700);
        QCOMPARE(notices, resting);

        // A warp makes no motion event; the safety look notices it.
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, 300, 300);
        XFlush(display_);
        QTRY_COMPARE_WITH_TIMEOUT(seen, QPoint(300, 300), 30000);

        hook.Uninstall();
        Settle();
        const int after = notices;
        for (int i = 0; i < 10; ++i)
            MoveTo(400 + i, 400);
        QTest::qWait(400);
        QCOMPARE(notices, after);
    }

    // Voluntary context switches of the hook's thread: each is one wake-up.
    static qint64 HookWakeUps() {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "stelvaro-hook")
                continue;
            QFile status(tasks.filePath(task + QStringLiteral("/status")));
            status.open(QIODevice::ReadOnly);
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("voluntary_ctxt_switches:"))
                    return line.mid(24).trimmed().toLongLong();
            }
        }
        return -1;
    }

    void aRestingPointerWakesNothing() {
        QWidget toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        const auto window = static_cast<std::uint32_t>(toolbar.winId());
        int notices = 0;
        platform::HookNotices filter(window, [&] { ++notices; });
        platform::HookLibrary hook;
        QVERIFY(hook.Install(library_, window));
        MoveTo(120, 130);
        QTRY_VERIFY_WITH_TIMEOUT(notices > 0, 30000);
        // Past the looks that follow a movement, the thread sleeps until the next one.
        QTest::qWait(3500);
        const qint64 before = HookWakeUps();
        QVERIFY(before >= 0);
        QTest::qWait(1500);
        QCOMPARE(HookWakeUps(), before);
        // and still wakes for it.
        const int told = notices;
        MoveTo(150, 160);
        QTRY_VERIFY_WITH_TIMEOUT(notices > told, 30000);
    }

    void aSecondInstallReplacesTheFirst() {
        QWidget first;
        QWidget second;
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        int toFirst = 0;
        int toSecond = 0;
        platform::HookNotices a(static_cast<std::uint32_t>(first.winId()), [&] { ++toFirst; });
        platform::HookNotices b(static_cast<std::uint32_t>(second.winId()), [&] { ++toSecond; });
        platform::HookLibrary hook;
        QVERIFY(hook.Install(library_, static_cast<std::uint32_t>(first.winId())));
        platform::HookLibrary again;
        QVERIFY(again.Install(library_, static_cast<std::uint32_t>(second.winId())));
        Settle();
        toFirst = 0;
        MoveTo(50, 60);
        QTRY_VERIFY_WITH_TIMEOUT(toSecond > 0, 30000);
        Settle();
        QCOMPARE(toFirst, 0);
    }

    void aVanishedTargetEndsTheWatchQuietly() {
        const Window target =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        XFlush(display_);
        platform::HookLibrary hook;
        QVERIFY(hook.Install(library_, static_cast<std::uint32_t>(target)));
        XDestroyWindow(display_, target);
        XFlush(display_);
        for (int i = 0; i < 5; ++i) {
            MoveTo(20 + 10 * i, 20);
            QTest::qWait(50);
        }
        hook.Uninstall(); // joins the ended thread
    }

    // A notice is handed over from the event loop, never inside the X event filter; notices
    // that arrive before it runs make one tracking step.
    void noticesAreHandledFromTheLoop() {
        QWidget toolbar;
        const auto window = static_cast<std::uint32_t>(toolbar.winId());
        int notices = 0;
        platform::HookNotices filter(window, [&] { ++notices; });
        xcb_client_message_event_t notice{};
        notice.response_type = XCB_CLIENT_MESSAGE;
        notice.format = 32;
        notice.window = window;
        notice.type = InternAtom(platform::X11Connection(), HookNoticeAtom);
        notice.data.data32[0] = HookNotice;
        qintptr result = 0;
        for (int i = 0; i < 3; ++i)
            QVERIFY(filter.nativeEventFilter("xcb_generic_event_t", &notice, &result));
        QCOMPARE(notices, 0);
        QTRY_COMPARE(notices, 1);
        Settle();
        QCOMPARE(notices, 1);
    }

    void aMissingLibraryLeavesNothingToCall() {
        platform::HookLibrary hook;
        QVERIFY(!hook.Install(QStringLiteral("/nonexistent/Demo.so"), 1));
        hook.Uninstall();
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestHook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hook.moc"
