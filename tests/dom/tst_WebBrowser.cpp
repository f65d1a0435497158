/*
 * Tests the navigation callbacks of dom::WebBrowser on LinksPage, which init loads anew before
 * each test. OnBeforeNavigate receives the address as the engine normalised it and returns a
 * Decision: Decision{} lets the navigation go on, while a true first member cancels it and a
 * command given with it runs after the callback has returned. Inside the callback the page cannot
 * be called; afterwards the command can. Calls on a Document or Element kept past its browser's
 * deletion throw AutomationError.
 */
#include "PageFixture.h"
#include "dom/AutomationError.h"

#include <QDir>

namespace {

// (No raw string: moc reads "//" inside one as a comment.)
const char* const LinksPage =
    "<!DOCTYPE html>\n"
    "<html><head><title>Links</title></head><body>\n"
    "<a id='edit' href='http://edit12end'>Edit</a>\n"
    "<a id='save' href='http:/r/save'>Save</a>\n"
    "<a id='delete' href='http://r/del/{4C3F-AB}'>Delete</a>\n"
    "<a id='color' href='http://forecolor/'>Colour</a>\n"
    "<a id='upper' href='HTTP://Edit7END'>Upper</a>\n"
    "<a id='picture' href='pics/a b.gif'>Picture</a>\n"
    "<a id='next' href='next.htm'>Next</a>\n"
    "<script>function go(id) { document.getElementById(id).click(); }</script>\n"
    "</body></html>\n";

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

private slots:
    void init();
    void reportedAddress_data();
    void reportedAddress();
    void commandRunsAfterTheDecision();
    void navigationThatGoesOn();
    void navigateToLocalPath();
    void documentOfAClosedBrowser();

private:
    // Clicks the link and waits for the decision on its address.
    QString Decided(const QString& linkId);

    PageFixture page;
};

void TestWebBrowser::init() {
    // Cleared before loading, since a callback left by an earlier test captures that test's
    // locals, which are gone.
    page.browser.OnBeforeNavigate = nullptr;
    QVERIFY(page.LoadHtml(QString::fromUtf8(LinksPage)));
}

// Clicks through the page's go() script, keeps the first address offered and cancels, so the page
// stays for the next row; after 60 s with no call it returns "(no navigation)" so the comparison
// shows what happened.
QString TestWebBrowser::Decided(const QString& linkId) {
    QString seen;
    page.browser.OnBeforeNavigate = [&seen](const QString& url) {
        seen = url;
        return dom::WebBrowser::Decision{true, nullptr};
    };
    page.browser.Document().CallFunction(QStringLiteral("go"), {linkId});
    if (!QTest::qWaitFor([&seen] { return !seen.isEmpty(); }, 60000))
        seen = QStringLiteral("(no navigation)");
    // Cleared here because the callback refers to seen, which ends with this call.
    page.browser.OnBeforeNavigate = nullptr;
    return seen;
}

void TestWebBrowser::reportedAddress_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reported");
    // The engine normalises what the page wrote: a bare host gets "/", "http:/" gets its
    // second slash, the host is lower-cased; braces and blanks read back as written.
    QTest::newRow("command with id") << "edit"
                                     << "http://edit12end/";
    QTest::newRow("one slash") << "save"
                               << "http://r/save";
    QTest::newRow("braces") << "delete"
                            << "http://r/del/{4C3F-AB}";
    QTest::newRow("trailing slash kept") << "color"
                                         << "http://forecolor/";
    QTest::newRow("upper case") << "upper"
                                << "http://edit7end/";
    // A relative href resolves against the folder of the loaded page and is reported as a file
    // URL.
    QTest::newRow("relative file")
        << "picture"
        << QUrl::fromLocalFile(QDir(page.dir.path()).filePath(QStringLiteral("pics/a b.gif")))
               .toString();
}

void TestWebBrowser::reportedAddress() {
    QFETCH(QString, link);
    QFETCH(QString, reported);
    QCOMPARE(Decided(link), reported);
}

void TestWebBrowser::commandRunsAfterTheDecision() {
    QStringList events;
    bool completed = false;
    page.browser.OnDocumentComplete = [&completed](const QString&) {
        completed = true;
    };
    page.browser.OnBeforeNavigate = [&](const QString& url) {
        // Decided from the address alone: the page cannot be reached from here.
        try {
            // Calling the page from inside the decision must throw; reaching the next line would
            // record "page call ran".
            page.browser.Document().Title();
            events << QStringLiteral("page call ran");
        } catch (const dom::AutomationError&) {
            events << QStringLiteral("decided ") + url;
        }
        // The command runs only after this callback returns, when the title "Links" can be read.
        return dom::WebBrowser::Decision{true, [&] {
                                             events << QStringLiteral("command on ") +
                                                           page.browser.Document().Title();
                                         }};
    };
    page.browser.Document().CallFunction(QStringLiteral("go"), {QStringLiteral("edit")});
    QVERIFY(QTest::qWaitFor([&events] { return events.size() == 2; }, 60000));
    QCOMPARE(events, QStringList({QStringLiteral("decided http://edit12end/"),
                                  QStringLiteral("command on Links")}));
    // Cancelled: the page stays and no document completes.
    QTest::qWait(200);
    // After the 200 ms wait no document may have completed, and the page's URL must still end in
    // page.html.
    QVERIFY(!completed);
    QVERIFY(page.browser.Document().Url().endsWith(QLatin1String("/page.html")));
    page.browser.OnDocumentComplete = nullptr;
}

void TestWebBrowser::navigationThatGoesOn() {
    page.Write(QStringLiteral("next.htm"), QStringLiteral("<title>Next</title>"));
    QStringList decided;
    QString completed;
    page.browser.OnBeforeNavigate = [&decided](const QString& url) {
        decided << url;
        return dom::WebBrowser::Decision{};
    };
    page.browser.OnDocumentComplete = [&completed](const QString& url) {
        completed = url;
    };
    page.browser.Document().CallFunction(QStringLiteral("go"), {QStringLiteral("next")});
    QVERIFY(QTest::qWaitFor([&completed] { return !completed.isEmpty(); }, 60000));
    QVERIFY(completed.endsWith(QLatin1String("/next.htm")));
    // The one address decided is the one that then completed.
    QCOMPARE(decided, QStringList{completed});
    QCOMPARE(page.browser.Document().Title(), QStringLiteral("Next"));
    page.browser.OnDocumentComplete = nullptr;
}

void TestWebBrowser::navigateToLocalPath() {
    QVERIFY(QDir(page.dir.path()).mkdir(QStringLiteral("Mein Ordner")));
    const QString path = page.Write(QStringLiteral("Mein Ordner/grüße #1.htm"),
                                    QStringLiteral("<title>Grüße</title>"));
    QStringList decided;
    page.browser.OnBeforeNavigate = [&decided](const QString& url) {
        decided << url;
        return dom::WebBrowser::Decision{};
    };
    // The fixture's own load goes through OnBeforeNavigate too, reported as the path's file URL
    // with its blank, umlauts and '#'.
    QVERIFY(page.Load(path));
    // The program's own navigations are reported too.
    QCOMPARE(decided, QStringList{QUrl::fromLocalFile(path).toString()});
    QCOMPARE(page.browser.Document().Title(), QStringLiteral("Grüße"));
    // about:blank still loads while the callback returns Decision{}.
    QVERIFY(page.Load(QStringLiteral("about:blank")));
    QCOMPARE(page.browser.Document().Url(), QStringLiteral("about:blank"));
}

void TestWebBrowser::documentOfAClosedBrowser() {
    auto* browser = new dom::WebBrowser;
    const dom::Document doc = browser->Document();
    const dom::Element body = doc.Body();
    // The Document and Element outlive the browser; calls on them must throw AutomationError.
    delete browser;
    QVERIFY_THROWS_EXCEPTION(dom::AutomationError, doc.Title());
    QVERIFY_THROWS_EXCEPTION(dom::AutomationError, body.InnerHtml());
}

QTEST_MAIN(TestWebBrowser)
#include "tst_WebBrowser.moc"
