// The toolbar's window as the window manager sees it on a real X server.

#include "app/ErrorReport.h"
#include "app/UFormaddin.h"
#include "store/Globals.h"
#include "x11/XcbShared.h"

#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

namespace {

QVector<uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    QVector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values = QVector<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

} // namespace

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
