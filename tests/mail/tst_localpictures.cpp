// Local pictures reach a mail page as data: URLs, and only from the program's own folders.

#include "mail/LocalPictures.h"
#include "store/Globals.h"
#include "store/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Bytes need not form a real picture; Data is the page address expected for every inlined file,
// the base64 of those bytes under image/gif.
const QByteArray Bytes("GIF89a-bytes");
const QString Data =
    QStringLiteral("data:image/gif;base64,") + QString::fromLatin1(Bytes.toBase64());

// Makes the parent folders first; a failed open returns from this helper only, with the failure
// recorded for the calling test.
void Write(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

} // namespace

class TestLocalPictures : public QObject {
    Q_OBJECT
private:
    // app_ becomes AppDir and elsewhere_ lies outside it; the scratch picture sits in
    // GetStaTempDir's folder, which no temporary directory owns, so cleanupTestCase removes it.
    QTemporaryDir app_;
    QTemporaryDir elsewhere_;
    QString scratchPicture_;

private Q_SLOTS:
    void initTestCase() {
        // The trailing slash matters: every path below is built by appending to AppDir.
        AppDir = app_.path() + QStringLiteral("/");
        Write(AppDir + QStringLiteral("picture/a b.gif"));
        Write(AppDir + QStringLiteral("notes.txt"));
        Write(elsewhere_.filePath(QStringLiteral("secret.gif")));
        // The link lies inside AppDir by name but leads outside, and the row using it expects the
        // address kept, so sitting in the folder by name is not enough.
        QVERIFY(QFile::link(elsewhere_.filePath(QStringLiteral("secret.gif")),
                            AppDir + QStringLiteral("link.gif")));
        scratchPicture_ = GetStaTempDir() + QStringLiteral("tst_localpictures.gif");
        Write(scratchPicture_);
    }
    void cleanupTestCase() { QFile::remove(scratchPicture_); }

    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("program folder") << AppDir + QStringLiteral("picture/a b.gif") << true;
        QTest::newRow("file URL")
            << QUrl::fromLocalFile(AppDir + QStringLiteral("picture/a b.gif")).toString() << true;
        QTest::newRow("scratch folder") << scratchPicture_ << true;
        QTest::newRow("another folder")
            << elsewhere_.filePath(QStringLiteral("secret.gif")) << false;
        QTest::newRow("link out of the program folder")
            << AppDir + QStringLiteral("link.gif") << false;
        // Both temporary folders share a parent, so ../ plus elsewhere_'s name reaches secret.gif
        // by way of AppDir; the row expects it refused.
        QTest::newRow("climbing out")
            << AppDir + QStringLiteral("../") + QFileInfo(elsewhere_.path()).fileName() +
                   QStringLiteral("/secret.gif")
            << false;
        // notes.txt holds the same bytes as the pictures, so its refusal rests on the name, not
        // the content.
        QTest::newRow("not a picture") << AppDir + QStringLiteral("notes.txt") << false;
        QTest::newRow("missing") << AppDir + QStringLiteral("none.gif") << false;
        QTest::newRow("relative") << QStringLiteral("picture/a b.gif") << false;
        QTest::newRow("web address") << QStringLiteral("https://example.com/a.gif") << false;
    }
    void addresses() {
        QFETCH(QString, address);
        QFETCH(bool, inlined);
        // A refused address comes back exactly as given.
        QCOMPARE(PictureAddressForPage(address), inlined ? Data : address);
    }

    void markup_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        const QString p = AppDir + QStringLiteral("picture/a%20b.gif");
        const QString file = QStringLiteral("file://") + p;
        const QString plain = AppDir + QStringLiteral("picture/a b.gif");
        QTest::newRow("double quotes") << "<img src=\"" + plain + "\">"
                                       << "<img src=\"" + Data + "\">";
        QTest::newRow("single quotes, upper case") << "<IMG SRC='" + plain + "'>"
                                                   << "<IMG SRC='" + Data + "'>";
        // An unquoted value comes back in double quotes, with the rest of the tag left as it was.
        QTest::newRow("bare value") << "<img src=" + file + " alt=x>"
                                    << "<img src=\"" + Data + "\" alt=x>";
        QTest::newRow("table background") << "<td background=\"" + plain + "\">"
                                          << "<td background=\"" + Data + "\">";
        QTest::newRow("style url") << "<div style=\"background:url(" + file + ")\">"
                                   << "<div style=\"background:url(" + Data + ")\">";
        QTest::newRow("quoted style url")
            << "<div style='background-image: url(\"" + plain + "\")'>"
            << "<div style='background-image: url(\"" + Data + "\")'>";
        // Links are left alone, and so is a relative picture name.
        QTest::newRow("links and other pictures stay")
            << "<a href=\"" + plain + "\"><img src=\"x.gif\"></a>"
            << "<a href=\"" + plain + "\"><img src=\"x.gif\"></a>";
    }
    void markup() {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(InlineLocalPictures(html), expected);
    }
};

QTEST_GUILESS_MAIN(TestLocalPictures)
#include "tst_localpictures.moc"
