/*
 * Checks the stationery package code in three parts. The first is marking scratch-folder paths in
 * markup with six @ signs and resolving them into another folder. The second is the exact record
 * layout that WriteStationeryPackage compresses into a file. The third is UnpackStationeryPackage
 * reading that file back into a StationeryPackage and a folder of pictures. A damaged stream must
 * leave the caller's package, the target folder and the folder above it untouched, and a write
 * that cannot read a picture must leave the old file as it was. Every test works inside one
 * temporary folder through the In, Picture and Folder helpers.
 */
#include "StoreTestSupport.h"
#include "store/RecordStream.h"
#include "store/StationeryPackage.h"
#include "store/WholeFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestStationeryPackage : public QObject {
    Q_OBJECT

private slots:
    void markTempPrefix_data();
    void markTempPrefix();
    void scratchFolderForms();
    void layout_data();
    void layout();
    void roundTrip();
    void damaged_data();
    void damaged();
    void textsAtTheEnd_data();
    void textsAtTheEnd();
    void unreadablePictureKeepsTheOldPackage();

private:
    // Full path of name inside the temporary folder; nothing is created.
    QString In(const QString& name) const { return dir.filePath(name); }
    // Writes content to name in the temporary folder and returns the full path, ready to be listed
    // as a picture to pack.
    QString Picture(const QString& name, const QByteArray& content) const {
        SaveStreamToFile(content, In(name));
        return In(name);
    }
    // Creates the subfolder when it is missing and returns its path with a trailing slash, so file
    // names can be appended directly.
    QString Folder(const QString& name) const {
        QDir(dir.path()).mkpath(name);
        return In(name) + QLatin1Char('/');
    }

    // Lives as long as the test object, so the rows of a data-driven test share it and overwrite
    // files such as p.dat in turn.
    QTemporaryDir dir;
};

void TestStationeryPackage::markTempPrefix_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Worked case: "/tmp/E2Sta/" followed at once by "{A}" becomes "@@@@@@{A}", and the rest of
    // the attribute is unchanged.
    QTest::newRow("one name") << "<img src=\"/tmp/E2Sta/{A}.gif\">"
                              << "<img src=\"@@@@@@{A}.gif\">";
    // Matching ignores case, and each occurrence in the text is replaced.
    QTest::newRow("every occurrence, any case") << "url(/TMP/e2sta/{A}.gif) x /tmp/E2Sta/{B}.jpg"
                                                << "url(@@@@@@{A}.gif) x @@@@@@{B}.jpg";
    // The folder without "{" right after it is left alone, even when a "{" appears earlier in the
    // text.
    QTest::newRow("no stop after the folder") << "/tmp/E2Sta/a.gif"
                                              << "/tmp/E2Sta/a.gif";
    QTest::newRow("stop before the folder") << "{x} /tmp/E2Sta/a.gif"
                                            << "{x} /tmp/E2Sta/a.gif";
    QTest::newRow("stop before and after") << "{x} /tmp/E2Sta/{A}.gif"
                                           << "{x} @@@@@@{A}.gif";
    // Text between the folder and a later "{" is never swallowed.
    QTest::newRow("text between") << "/tmp/E2Sta/a.gif and more {A}"
                                  << "/tmp/E2Sta/a.gif and more {A}";
    // Each occurrence is judged on its own: the first lacks the stop and stays, the second has it
    // and is marked.
    QTest::newRow("mixed") << "/tmp/E2Sta/a.gif /tmp/E2Sta/{B}.gif"
                           << "/tmp/E2Sta/a.gif @@@@@@{B}.gif";
    QTest::newRow("no folder") << "{A}.gif"
                               << "{A}.gif";
    QTest::newRow("empty") << ""
                           << "";
}

void TestStationeryPackage::markTempPrefix() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MarkTempPrefix(text, QStringLiteral("/tmp/E2Sta/"), QStringLiteral("{")), expected);
}

void TestStationeryPackage::scratchFolderForms() {
    const QString folder = QStringLiteral("/home/a b/E2Sta/");
    const QString markup =
        QStringLiteral("<img src=\"file:///home/a%20b/E2Sta/{A}.gif\">"
                       "<td background=\"/home/a b/E2Sta/{B}.gif\">"
                       "<td style=\"background: url(&quot;file:///home/a b/E2Sta/{C}.gif&quot;)\">"
                       "<img src=\"[@path@]d.gif\"> /home/a b/E2Sta/e.gif");
    // Marking covers the plain path, the file URL with %20 and the file URL inside &quot; quotes,
    // while e.gif, which has no "{" after the folder, keeps the full path.
    const QString marked = MarkScratchFolder(markup, folder);
    // [@path@] passes through marking unchanged. Resolving afterwards replaces both it and the six
    // @ signs with the given folder, while the unmarked e.gif path still names the first folder.
    QCOMPARE(marked, QStringLiteral("<img src=\"@@@@@@{A}.gif\"><td background=\"@@@@@@{B}.gif\">"
                                    "<td style=\"background: url(&quot;@@@@@@{C}.gif&quot;)\">"
                                    "<img src=\"[@path@]d.gif\"> /home/a b/E2Sta/e.gif"));
    // Another machine's scratch folder takes the markers' place.
    QCOMPARE(ResolveTempMarkers(marked, QStringLiteral("/run/x/E2Sta/")),
             QStringLiteral("<img src=\"/run/x/E2Sta/{A}.gif\">"
                            "<td background=\"/run/x/E2Sta/{B}.gif\">"
                            "<td style=\"background: url(&quot;/run/x/E2Sta/{C}.gif&quot;)\">"
                            "<img src=\"/run/x/E2Sta/d.gif\"> /home/a b/E2Sta/e.gif"));
}

// Pictures and a background change the stream separately, so every mix of the two gets a row.
void TestStationeryPackage::layout_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("background");
    QTest::newRow("markup only") << false << false;
    QTest::newRow("pictures") << true << false;
    QTest::newRow("pictures and background") << true << true;
    QTest::newRow("background only") << false << true;
}

void TestStationeryPackage::layout() {
    QFETCH(bool, pictures);
    QFETCH(bool, background);
    // The picture files in the order they are passed, which is the order of both their name
    // records and their content records.
    QStringList paths;
    if (pictures)
        paths << Picture(QStringLiteral("a.gif"), "GIF-a")
              << Picture(QStringLiteral("b c.png"), "");
    StationeryPackage package;
    package.markup = QStringLiteral("<p>Grüße [@path@]a.gif</p>");
    if (background) {
        // The background picture joins the same list after any other pictures, so it is packed
        // like them.
        paths << Picture(QStringLiteral("back.jpg"), "JPEG");
        package.backgroundName = QStringLiteral("back.jpg");
        package.backgroundPosition = QStringLiteral("left top");
        package.backgroundRepeat = QStringLiteral("repeat-x");
    }
    package.backgroundColor = QStringLiteral("#FF8000");
    const QString file = In(QStringLiteral("p.dat"));
    WriteStationeryPackage(file, paths, package);

    // The uncompressed stream is built record by record. It holds each picture's full path as
    // text, then "body.html" and ":", then each picture's bytes as a file record in the same
    // order, then the markup, the three background texts and the colour.
    RecordBytes expected;
    for (const QString& path : std::as_const(paths))
        expected.Text(path);
    expected.Text(QStringLiteral("body.html")).Text(QStringLiteral(":"));
    for (const QString& path : std::as_const(paths))
        expected.File(FileContent(path));
    expected.Text(package.markup);
    // Without a background, the name, position and repeat are each written as the text "nil"
    // rather than left out, so the colour still follows three texts.
    if (background)
        expected.Text(QStringLiteral("back.jpg"))
            .Text(QStringLiteral("left top"))
            .Text(QStringLiteral("repeat-x"));
    else
        expected.Text(QStringLiteral("nil"))
            .Text(QStringLiteral("nil"))
            .Text(QStringLiteral("nil"));
    expected.Text(QStringLiteral("#FF8000"));

    const QByteArray packed = FileContent(file);
    QCOMPARE(packed.left(2).toHex(), QByteArray("789c")); // zlib's default level
    // The inflated file must equal the expected records byte for byte, so any added, missing or
    // reordered record fails.
    QCOMPARE(Decompress(packed), expected.Bytes());
}

// Writes a package with a tiny picture and a large background, unpacks it into a folder that
// already holds an a.gif, and checks every text field and each picture's bytes.
void TestStationeryPackage::roundTrip() {
    StationeryPackage package;
    package.markup = QStringLiteral("<img src=\"[@path@]a.gif\">");
    package.backgroundName = QStringLiteral("back.jpg");
    package.backgroundPosition = QStringLiteral("center center");
    package.backgroundRepeat = QStringLiteral("no-repeat");
    package.backgroundColor = QStringLiteral("#000000");
    const QString file = In(QStringLiteral("r.dat"));
    // Larger than the pieces the package is inflated in, so it comes in several.
    QByteArray big(300 * 1024, Qt::Uninitialized);
    // The fixed seed keeps runs repeatable. size / 4 quint32 values fill every byte: 307200 / 4 =
    // 76800 values.
    QRandomGenerator(16).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    WriteStationeryPackage(
        file, {Picture(QStringLiteral("a.gif"), "A"), Picture(QStringLiteral("back.jpg"), big)},
        package);

    const QString folder = Folder(QStringLiteral("unpacked"));
    // A stale a.gif is placed first, so the later check for "A" shows that unpacking overwrites an
    // existing picture.
    SaveStreamToFile("old", folder + QStringLiteral("a.gif"));
    StationeryPackage read;
    QVERIFY(UnpackStationeryPackage(file, folder, read));
    QCOMPARE(read.markup, package.markup);
    QCOMPARE(read.backgroundName, package.backgroundName);
    QCOMPARE(read.backgroundPosition, package.backgroundPosition);
    QCOMPARE(read.backgroundRepeat, package.backgroundRepeat);
    QCOMPARE(read.backgroundColor, package.backgroundColor);
    // pictures holds bare file names in stream order, without the source folders the writer was
    // given.
    QCOMPARE(read.pictures, QStringList({QStringLiteral("a.gif"), QStringLiteral("back.jpg")}));
    QCOMPARE(FileContent(folder + QStringLiteral("a.gif")), QByteArray("A"));
    QCOMPARE(FileContent(folder + QStringLiteral("back.jpg")), big);
}

// Each row is a raw record stream that the test compresses itself, so records can be malformed in
// ways the writer never produces. An empty error means the call must return false without
// throwing.
void TestStationeryPackage::damaged_data() {
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("error");
    // Without the ":" record the stream is not taken as a package: the result is false, with no
    // message.
    QTest::newRow("no \":\"") << RecordBytes().Text("C:\\a.gif").Text("body.html").Bytes() << false
                              << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    // A file record that asks for more bytes than follow ends in a read error rather than a short
    // picture.
    QTest::newRow("cut short") << RecordBytes()
                                      .Text("C:\\a.gif")
                                      .Text("body.html")
                                      .Text(":")
                                      .Bytes()
                                      .append("\x05\0\0\0ab", 7)
                               << false << "Stream read error";
    // A length read as negative gets the same read error instead of being used as a size.
    QTest::newRow("negative length")
        << RecordBytes().Text("body.html").Text(":").Bytes().append("\xfe\xff\xff\xff<p>", 7)
        << false << "Stream read error";
    // A picture named ".." is refused with a message; the test puts the package path in place of
    // %1.
    QTest::newRow("parent folder")
        << RecordBytes().Text("..").Text("body.html").Text(":").File("x").Bytes() << false
        << "The stationery package \"%1\" names a picture \"..\" that is not a plain file name; "
           "it is not unpacked.";
    // The background name is checked like a picture name, so a relative path climbing out of the
    // folder is refused even when there are no picture records.
    QTest::newRow("background path")
        << RecordBytes()
               .Text("body.html")
               .Text(":")
               .Text("<p>")
               .Text("../../x.gif")
               .Text("0")
               .Text("repeat")
               .Text("")
               .Bytes()
        << false
        << "The stationery package \"%1\" names a picture \"../../x.gif\" that is not a plain "
           "file name; it is not unpacked.";
}

void TestStationeryPackage::damaged() {
    QFETCH(QByteArray, records);
    QFETCH(QString, error);
    const QString file = In(QStringLiteral("d.dat"));
    // Only the records are damaged; the compression around them is made by the test and inflates
    // normally.
    SaveStreamToFile(Compress(records, 3), file);
    const QString folder = Folder(QStringLiteral("damaged"));
    StationeryPackage read;
    // A marker value that must survive shows that a failed unpack leaves the caller's package as
    // it was.
    read.markup = QStringLiteral("kept");
    // Starts true so that a call which throws, and never assigns, is not mistaken for one that
    // returned false.
    bool opened = true;
    QCOMPARE(ErrorOf([&] { opened = UnpackStationeryPackage(file, folder, read); }),
             error.isEmpty() ? error : error.arg(file));
    // Only rows without a message must report failure through the return value.
    if (error.isEmpty())
        QVERIFY(!opened);
    QCOMPARE(read.markup, QStringLiteral("kept"));
    // No picture may be left in the target folder, not even one from records read before the
    // failure.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
    // Nor may the climbing background name have placed a file in the temporary folder above the
    // target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.gif"))));
}

// A stream that ends between the texts leaves the rest empty; bytes after the package are no
// part of it.
void TestStationeryPackage::textsAtTheEnd_data() {
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("colour");
    // The stream stops after one background text: unpacking still succeeds, and the colour, never
    // read, stays empty.
    QTest::newRow("ends after the background's name")
        << RecordBytes().Text("body.html").Text(":").Text("<p>").Text("nil").Bytes() << "<p>"
        << "";
    // A complete package followed by four extra bytes still opens, with the colour as the last
    // field read.
    QTest::newRow("bytes after the package") << RecordBytes()
                                                        .Text("body.html")
                                                        .Text(":")
                                                        .Text("<p>")
                                                        .Text("nil")
                                                        .Text("nil")
                                                        .Text("nil")
                                                        .Text("#FFFFFF")
                                                        .Bytes() +
                                                    QByteArray::fromHex("feffffff")
                                             << "<p>"
                                             << "#FFFFFF";
}

void TestStationeryPackage::textsAtTheEnd() {
    QFETCH(QByteArray, records);
    QFETCH(QString, markup);
    QFETCH(QString, colour);
    const QString file = In(QStringLiteral("t.dat"));
    SaveStreamToFile(Compress(records, 3), file);
    StationeryPackage read;
    // Both rows must open. The target folder is created, but with no picture records nothing is
    // written into it.
    QVERIFY(UnpackStationeryPackage(file, Folder(QStringLiteral("texts")), read));
    QCOMPARE(read.markup, markup);
    QCOMPARE(read.backgroundColor, colour);
    QCOMPARE(read.pictures, QStringList());
}

// The picture path does not exist, so the write fails while reading it, and the package file must
// still hold its old bytes afterwards.
void TestStationeryPackage::unreadablePictureKeepsTheOldPackage() {
    const QString file = In(QStringLiteral("keep.dat"));
    SaveStreamToFile("old package", file);
    StationeryPackage package;
    const QString missing = In(QStringLiteral("gone.gif"));
    // Only the start of the message is compared, so anything after the quoted path is free to
    // vary.
    QCOMPARE(ErrorOf([&] {
                 WriteStationeryPackage(file, {missing}, package);
             }).startsWith(QStringLiteral("Cannot open file \"%1\".").arg(missing)),
             true);
    QCOMPARE(FileContent(file), QByteArray("old package"));
}

QTEST_GUILESS_MAIN(TestStationeryPackage)
#include "tst_StationeryPackage.moc"
