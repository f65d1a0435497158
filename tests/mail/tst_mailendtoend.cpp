// The whole road on a real X server: the hook library's notices while the pointer moves over a
// browser window with a compose page, the client identified, a fragment pasted at the caret.

#include "app/UFormaddin.h"
#include "app/ximage.h"
#include "mail/TrackingState.h"
#include "platform/WindowSystem.h"
#include "store/Globals.h"
#include "support/BrowserProcess.h"
#include "support/ComposeFolder.h"
#include "support/ShownTab.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <memory>
#include <xcb/xcb.h>
// After every Qt header: the X headers define names Qt uses.
#include "support/PointerOverPage.h"

namespace {

const char* ComposePage = R"(<!doctype html><title>Gmail - Compose Mail</title>
<body><div id="msg" contenteditable="true"><p id="para">Dear friend</p></div>
<script>getSelection().collapse(document.getElementById('para').firstChild, 4);</script>
</body>)";

// The root's children from bottom to top.
QList<xcb_window_t> Stacking(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    QList<xcb_window_t> children;
    if (tree) {
        const xcb_window_t* w = xcb_query_tree_children(tree);
        children = QList<xcb_window_t>(w, w + xcb_query_tree_children_length(tree));
    }
    free(tree);
    return children;
}

} // namespace

class TestMailEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheComposePageAndPastesIntoIt() {
        const ComposeFolder app(ComposePage);
        QVERIFY(app.Ready());

        TFormaddin toolbar;
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        QSignalSpy named(&toolbar, &TFormaddin::ClientIdentified);
        auto browser = std::make_unique<BrowserProcess>(app.PageUrl(), true);
        QVERIFY2(browser->Started(), "chromium did not start");

        // Move the pointer over the page as a mouse would, until the toolbar knows the client.
        QVERIFY(MovePointerOverPageUntil([&] { return toolbar.Tracker->ClientKnown; }));
        QCOMPARE(toolbar.Button(5)->Hint, QStringLiteral("Gmail"));
        QCOMPARE(toolbar.Tracker->TopClassName, QStringLiteral("Chromium"));
        QCOMPARE(platform::DesktopWindows()->Role(EditorWindow), QStringLiteral("browser"));

        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        const auto own = static_cast<xcb_window_t>(toolbar.winId());
        QVERIFY(Stacking(c).indexOf(own) < Stacking(c).indexOf(EditorWindow));

        PendingHtml = QStringLiteral("<b>pasted</b>");
        toolbar.PasteIntoMail();
        QVERIFY(PendingHtml.isEmpty());
        // The toolbar is back above the mail window.
        QTRY_VERIFY_WITH_TIMEOUT(Stacking(c).indexOf(own) > Stacking(c).indexOf(EditorWindow),
                                 30000);
        xcb_disconnect(c);

        ShownTab shown;
        QVERIFY(shown.Attach(browser->Endpoint()));
        // The engine keeps the blank after the fragment as a non-breaking space.
        const QString html = shown.Run(QStringLiteral("document.getElementById('para').innerHTML"));
        QVERIFY2(html.startsWith(QLatin1String("Dear<b>pasted</b>")), qPrintable(html));

        // The browser closes: at the next notice the toolbar no longer claims to follow it.
        QCOMPARE(named.last().value(0).toString(), QStringLiteral("Gmail"));
        browser.reset();
        toolbar.ue_active();
        QCOMPARE(named.last().value(0).toString(), QString());
    }
};

QTEST_MAIN(TestMailEndToEnd)
#include "tst_mailendtoend.moc"
