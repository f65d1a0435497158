/*
 * Checks dom::SavePageSnapshot on a PageFixture browser: Snapshot writes a JPEG into the fixture's
 * folder and reads it back, and each test checks its size and sampled colours, through Near since
 * JPEG shifts them slightly. Tests that resize the 500 × 400 view set it back before their checks,
 * so a failing check still leaves the next test the usual view.
 */
#include "PageFixture.h"
#include "dom/PageSnapshot.h"

#include <QImage>
#include <QImageReader>

class TestPageSnapshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeScrolledPage();
    void boundedSize();
    void nothingToDraw();

private:
    // The old file is removed first so a leftover from an earlier test cannot pass for a new shot;
    // when nothing is written, the QImage comes back null.
    QImage Snapshot(bool& written) {
        const QString file = page.Path(QStringLiteral("shot.jpg"));
        QFile::remove(file);
        written = dom::SavePageSnapshot(page.browser, file);
        return QImage(file);
    }

    PageFixture page;
};

namespace {

// Near enough after JPEG encoding.
bool Near(QRgb pixel, QColor wanted) {
    // Each channel must differ by less than 24: a red block read back as (235, 12, 8) passes
    // against #ff0000, with differences 20, 12 and 8.
    return qAbs(qRed(pixel) - wanted.red()) < 24 && qAbs(qGreen(pixel) - wanted.green()) < 24 &&
           qAbs(qBlue(pixel) - wanted.blue()) < 24;
}

} // namespace

void TestPageSnapshot::initTestCase() {
    page.browser.resize(500, 400);
}

void TestPageSnapshot::wholeScrolledPage() {
    // A 1,500 × 2,400 page of six coloured blocks, three rows of two, larger than the view.
    const char* colours[3][2] = {
        {"#ff0000", "#00ff00"}, {"#0000ff", "#ffff00"}, {"#ff00ff", "#00ffff"}};
    // Block (row, column) sits at left column × 750, top row × 700, so block (2, 1) covers x
    // 750–1499 and y 1400–2099, and the rows from 2100 down stay grey.
    QString blocks;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            blocks += QStringLiteral("<div style=\"position:absolute; left:%1px; top:%2px; "
                                     "width:750px; height:700px; background:%3\"></div>")
                          .arg(column * 750)
                          .arg(row * 700)
                          .arg(QLatin1String(colours[row][column]));
    QVERIFY(page.LoadHtml(QStringLiteral("<!DOCTYPE html><html><body style=\"margin:0; "
                                         "width:1500px; height:2400px; background:#808080\">") +
                          blocks + QStringLiteral("</body></html>")));
    bool written = false;
    const QImage shot = Snapshot(written);
    QVERIFY(written);
    // The shot must have the page's 1500 × 2400, not the 500 × 400 view, so it covers what lies
    // outside the view.
    QCOMPARE(shot.size(), QSize(1500, 2400));
    QCOMPARE(QImageReader(page.Path(QStringLiteral("shot.jpg"))).format(), QByteArray("jpeg"));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            for (const QPoint& inside : {QPoint(20, 20), QPoint(375, 350), QPoint(730, 680)}) {
                const QPoint at(column * 750 + inside.x(), row * 700 + inside.y());
                QVERIFY2(Near(shot.pixel(at), QColor(QLatin1String(colours[row][column]))),
                         qPrintable(QStringLiteral("block %1,%2 at %3,%4 is %5")
                                        .arg(row)
                                        .arg(column)
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(QColor(shot.pixel(at)).name())));
            }
    // Below the blocks: the page's own background, not the view's white.
    QVERIFY(Near(shot.pixel(700, 2300), QColor(0x80, 0x80, 0x80)));
}

void TestPageSnapshot::boundedSize() {
    // A 20,000 px tall page in a 1200 × 1000 view: the shot's height must stop at
    // dom::MaxSnapshotSide, and the pixel 10 px above that edge must still be the page's blue.
    page.browser.resize(1200, 1000);
    QVERIFY(page.LoadHtml(QStringLiteral("<!DOCTYPE html><body style=\"margin:0; width:300px; "
                                         "height:20000px; background:#0000ff\"></body>")));
    bool written = false;
    const QImage shot = Snapshot(written);
    page.browser.resize(500, 400);
    QVERIFY(written);
    QCOMPARE(shot.height(), dom::MaxSnapshotSide);
    QVERIFY(Near(shot.pixel(100, dom::MaxSnapshotSide - 10), Qt::blue));
}

void TestPageSnapshot::nothingToDraw() {
    QVERIFY(page.LoadHtml(QStringLiteral("<body>x</body>")));
    page.browser.resize(0, 0);
    // written starts true, so the check below proves SavePageSnapshot returned false for a
    // zero-size view; the file Snapshot removed must still be absent.
    bool written = true;
    Snapshot(written);
    page.browser.resize(500, 400);
    QVERIFY(!written);
    QVERIFY(!QFile::exists(page.Path(QStringLiteral("shot.jpg"))));
}

QTEST_MAIN(TestPageSnapshot)
#include "tst_PageSnapshot.moc"
