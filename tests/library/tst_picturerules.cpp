// Which clicks in a category's page pick a picture, and what a picked address inserts.

#include "library/PictureRules.h"

#include <QTest>

class TestPictureRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives an address, whether the page may follow it itself, and, when it may not, the
    // local path or web address the pick should yield; an empty string means that kind of address
    // is not produced.
    void navigation_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("webAddress");
        QTest::newRow("blank page") << "about:blank" << true << ""
                                    << "";
        QTest::newRow(".htm page") << "file:///app/picture/Icons/more.htm" << true << ""
                                   << "";
        QTest::newRow(".html page") << "file:///app/picture/Icons/more.html" << true << ""
                                    << "";
        // Its path ends in .gif, yet navigation runs: the .htm in the query alone decides it.
        QTest::newRow(".htm in the query") << "http://example.com/x.gif?from=a.htm" << true << ""
                                           << "";
        // Capital letters are not taken as a page: the address is picked as a local file, with its
        // path kept as written.
        QTest::newRow(".HTM in capitals")
            << "file:///app/picture/Icons/MORE.HTM" << false << "/app/picture/Icons/MORE.HTM"
            << "";
        QTest::newRow(".gif") << "file:///app/picture/Icons/star.gif" << false
                              << "/app/picture/Icons/star.gif"
                              << "";
        QTest::newRow("blanks decoded") << "file:///app/picture/My%20Icons/a%20b.png" << false
                                        << "/app/picture/My Icons/a b.png"
                                        << "";
        QTest::newRow("web picture") << "https://example.com/pics/cat.jpg" << false << ""
                                     << "https://example.com/pics/cat.jpg";
        // Neither a mail address nor a script runs or yields a picture, so both fields stay empty.
        QTest::newRow("mail address") << "mailto:someone@example.com" << false << ""
                                      << "";
        QTest::newRow("script") << "javascript:alert(1)" << false << ""
                                << "";
    }
    void navigation() {
        QFETCH(QString, url);
        QFETCH(bool, runs);
        QFETCH(QString, localPath);
        QFETCH(QString, webAddress);
        QCOMPARE(PageNavigationRuns(url), runs);
        // Rows that run stop here, so their expected path and address are never checked.
        if (runs)
            return;
        const PickedPicture picked = PictureOfAddress(url);
        QCOMPARE(picked.localPath, localPath);
        QCOMPARE(picked.webAddress, webAddress);
    }
};

QTEST_GUILESS_MAIN(TestPictureRules)
#include "tst_picturerules.moc"
