// The toolbar's window as the window manager sees it on a real X server.

#include "app/ErrorReport.h"
#include "app/UFormaddin.h"
#include "store/Globals.h"
#include "support/XProperty.h"
#include "x11/XcbShared.h"

#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

class TestToolbarX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void staysOffTheTaskbarAndNeverTakesTheFocus() {
        QTemporaryDir dir;
        AppDir = dir.path() + QLatin1Char('/');
        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        const auto w = static_cast<xcb_window_t>(toolbar.winId());
        const QVector<uint32_t> states = Property(c, w, InternAtom(c, "_NET_WM_STATE"));
        QVERIFY(states.contains(InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR")));
        QVERIFY(states.contains(InternAtom(c, "_NET_WM_STATE_ABOVE")));
        // WM_HINTS: flags, input. The input hint set and false: the window takes no focus.
        const QVector<uint32_t> hints = Property(c, w, XCB_ATOM_WM_HINTS);
        QVERIFY(hints.size() >= 2);
        QVERIFY(hints[0] & 1u);
        QCOMPARE(hints[1], 0u);
        xcb_disconnect(c);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    TApplication app(argc, argv);
    TestToolbarX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_toolbarx11.moc"
