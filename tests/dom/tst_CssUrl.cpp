/*
 * Tests the two sides of CSS url() handling. CssUrlAddress reads the address out of a style value
 * written in several forms. CssUrl wraps an address as url("..."), and reading that back through
 * CssUrlAddress must return the address unchanged.
 */
#include "dom/CssUrl.h"

#include <QTest>

class TestCssUrl : public QObject {
    Q_OBJECT

private slots:
    void address_data();
    void address();
    void roundTrip_data();
    void roundTrip();
};

void TestCssUrl::address_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("address");
    // The first case is the quoted form the engine itself gives back, for example for
    // backgroundImage in tst_Document.
    QTest::newRow("engine's quoted form") << R"(url("/tmp/a b.gif"))"
                                          << "/tmp/a b.gif";
    QTest::newRow("unquoted") << "url(/tmp/x.gif)"
                              << "/tmp/x.gif";
    QTest::newRow("single quotes, blanks") << "url( 'x.gif' )"
                                           << "x.gif";
    QTest::newRow("escaped quote and backslash") << R"(url("a\"b\\c.gif"))"
                                                 << R"(a"b\c.gif)";
    // In CSS a hex escape ends at one following blank, which is dropped, so "\26 x" reads as "&x"
    // and "\e9" stands right before ".gif".
    QTest::newRow("hex escape") << R"(url("\26 x\e9.gif"))"
                                << "&x\u00e9.gif";
    QTest::newRow("file url") << R"(url("file:///tmp/a%20b.gif"))"
                              << "file:///tmp/a%20b.gif";
    // Only the first url() of a list is taken, and the rest of the value is ignored.
    QTest::newRow("first of several") << R"(url("a.gif"), url("b.gif"))"
                                      << "a.gif";
    QTest::newRow("upper case") << "URL(a.gif)"
                                << "a.gif";
    // A value with no url() at all, like none or an empty string, gives an empty address rather
    // than an error.
    QTest::newRow("none") << "none"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCssUrl::address() {
    QFETCH(QString, value);
    QFETCH(QString, address);
    QCOMPARE(dom::CssUrlAddress(value), address);
}

void TestCssUrl::roundTrip_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("plain path") << "/tmp/E2Sta/{1A}.gif";
    QTest::newRow("blanks and quotes") << R"(/tmp/my "pics"/a b's.gif)";
    QTest::newRow("backslashes") << R"(C:\My Pics\a.gif)";
    // The line break and the quotes and backslashes in the cases above must be escaped by CssUrl,
    // or the address would end early or lose characters on the way back.
    QTest::newRow("line break") << "a\nb.gif";
    QTest::newRow("non-ASCII") << "/tmp/bilder/grüße 漢.png";
}

void TestCssUrl::roundTrip() {
    QFETCH(QString, address);
    const QString css = dom::CssUrl(address);
    // Every address is written in the double-quoted form, whatever characters it holds.
    QVERIFY(css.startsWith(QLatin1String("url(\"")));
    QCOMPARE(dom::CssUrlAddress(css), address);
}

QTEST_GUILESS_MAIN(TestCssUrl)
#include "tst_CssUrl.moc"
