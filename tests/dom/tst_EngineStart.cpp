// The engine's graphics wait for the first page: a program that shows no page loads no
// OpenGL driver, and the first page still renders once it comes.

#include "dom/EngineStart.h"
#include "dom/WebBrowser.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QTest>

namespace {

bool OpenGLDriverLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    maps.open(QIODevice::ReadOnly);
    const QByteArray text = maps.readAll();
    return text.contains("_dri.so") || text.contains("libLLVM");
}

} // namespace

class TestEngineStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstPageStartsTheEngine() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!OpenGLDriverLoaded());
        QVERIFY(!QOpenGLContext::globalShareContext()->isValid());

        dom::WebBrowser browser;
        browser.resize(200, 100);
        bool complete = false;
        browser.OnDocumentComplete = [&complete](const QString&) {
            complete = true;
        };
        browser.setHtml(QStringLiteral("<body style='margin:0;background:rgb(200,0,0)'></body>"));
        browser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&browser));
        QTRY_VERIFY_WITH_TIMEOUT(complete, 30000);
        QVERIFY(QOpenGLContext::globalShareContext()->isValid());
        // What the user sees is the page.
        QTRY_COMPARE_WITH_TIMEOUT(browser.grab().toImage().pixelColor(100, 50), QColor(200, 0, 0),
                                  30000);
    }
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    dom::DeferEngineStart();
    QApplication app(argc, argv);
    TestEngineStart test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_EngineStart.moc"
