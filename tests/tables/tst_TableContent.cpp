// The table database's part of the assembled program folder, and the content tool's
// table-import that builds it.

#include "store/CompressedText.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"
#include "tables/StructureText.h"
#include "tables/TableFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Reads the bundled program folder named by STELVARO_APPDIR and starts the tool named by
// STELVARO_TOOL as a child process for the import and assemble tests.
class TestTableContent : public QObject {
    Q_OBJECT

    QString bundled_;

    // Parent folders are made first so a path deep inside a fresh temporary folder can be written.
    // A failing QVERIFY here only returns from this helper, but the test is still marked as
    // failed.
    static void Write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Every entry below `folder`, as paths relative to it.
    static QStringList Tree(const QString& folder) {
        // Hidden and system entries are included so that nothing a run leaves behind escapes the
        // check.
        QStringList entries;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(folder).relativeFilePath(it.next());
        // Sorting makes the list comparable whatever order the file system returns.
        entries.sort();
        return entries;
    }
    // QT_TESTCASE_SOURCEDIR is this test's source folder, so the path points two levels up to the
    // content that "assemble" builds from.
    static QString ContentDir() { return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../content"); }

    int RunTool(const QStringList& args, QByteArray* errors = nullptr) {
        QProcess tool;
        tool.start(qEnvironmentVariable("STELVARO_TOOL"), args);
        // A tool that cannot be started, or runs longer than 120 s, gives -1, which no test
        // expects.
        if (!tool.waitForFinished(120000))
            return -1;
        // Standard error is read only after the process has finished, so the whole message is
        // there.
        if (errors)
            *errors = tool.readAllStandardError();
        return tool.exitCode();
    }

private slots:
    void initTestCase() {
        // The other tests join AppDir and file names with no separator, so this folder is expected
        // to end with one.
        bundled_ = qEnvironmentVariable("STELVARO_APPDIR");
        QVERIFY2(!bundled_.isEmpty(), "STELVARO_APPDIR is not set");
    }

    void templates() {
        AppDir = bundled_;
        RecordDatabase db(AppDir + QStringLiteral("data.db"));
        // The bundled template database holds no records: an empty search, which lists every
        // record in sampleCategories, finds nothing.
        QCOMPARE(db.NextRecordId(), 0);
        QVERIFY(db.SearchRecordIds(QString()).isEmpty());
        const QString structure = LoadCompressedText(AppDir + QStringLiteral("data_struct"));
        QVERIFY(!StructureCaptions(structure).isEmpty());
        // Structure texts are stored with CRLF line ends, also after the last caption.
        QVERIFY(structure.endsWith(QStringLiteral("\r\n")));
        const QImage noPicture(AppDir + QStringLiteral("nopicture.jpg"), "JPG");
        QVERIFY(!noPicture.isNull());
    }

    void sampleCategories() {
        AppDir = bundled_;
        const QStringList categories =
            QDir(TableDataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The bundled content ships at least two sample categories.
        QVERIFY(categories.size() >= 2);
        int withPictures = 0;
        for (const QString& category : categories) {
            const QString folder = TableDataDir() + category + QLatin1Char('/');
            const QString structure = LoadCompressedText(folder + QStringLiteral("data_struct"));
            const int captions = static_cast<int>(StructureCaptions(structure).size());
            QVERIFY(captions > 0);
            RecordDatabase db(folder + QStringLiteral("data.db"));
            const QList<int> ids = db.SearchRecordIds(QString());
            QVERIFY2(ids.size() >= 3, qPrintable(category));
            for (int id : ids) {
                const RecordGroups record = db.ReadRecordGroups(id);
                QVERIFY(!record.values.value(0).trimmed().isEmpty());
                // A record has 40 value slots, and a picture takes one of them, so a record with a
                // picture holds 39 values.
                QCOMPARE(record.values.size(), record.pictureName.isEmpty() ? 40 : 39);
                if (record.pictureName.isEmpty())
                    continue;
                // A record can only carry a picture if its category's structure ends with the "-|"
                // marker.
                QVERIFY(StructureHasPictures(structure));
                ++withPictures;
                QVERIFY2(!QImage(PicturePath(record.pictureName), "JPG").isNull(),
                         qPrintable(record.pictureName));
            }
        }
        QVERIFY(withPictures > 0);
    }

    void tableImport() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.path() + QStringLiteral("/src/Tools");
        QDir().mkpath(source + QStringLiteral("/pictures"));
        QFile structure(source + QStringLiteral("/data_struct.txt"));
        QVERIFY(structure.open(QIODevice::WriteOnly));
        // The source structure uses LF only; the import stores it with CRLF, as checked below.
        structure.write("Tool\nUse\n-|\n");
        structure.close();
        QFile records(source + QStringLiteral("/records.txt"));
        QVERIFY(records.open(QIODevice::WriteOnly));
        // Lines starting with "#" and empty lines are skipped. Values are separated by tabs, and
        // the last column names a picture in "pictures/". "Saw" ends in an empty picture column.
        records.write("# comment\nHammer\tnails\tdot.xpm\n\nSaw\twood\t\n");
        records.close();
        QFile picture(source + QStringLiteral("/pictures/dot.xpm"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // A 2 × 2 XPM image, which Qt reads without extra plug-ins. Reading it back as JPG below
        // shows the import converts pictures.
        picture.write("/* XPM */\nstatic char *dot[]={\n\"2 2 1 1\",\n\"a c #ff0000\",\n"
                      "\"aa\",\n\"aa\"};\n");
        picture.close();

        const QString app = dir.path() + QStringLiteral("/app");
        QCOMPARE(RunTool({QStringLiteral("table-import"), source, app}), 0);
        AppDir = app + QLatin1Char('/');
        const QString folder = TableDataDir() + QStringLiteral("Tools/");
        QCOMPARE(LoadCompressedText(folder + QStringLiteral("data_struct")),
                 QStringLiteral("Tool\r\nUse\r\n-|\r\n"));
        {
            RecordDatabase db(folder + QStringLiteral("data.db"));
            // Both "Hammer" and "Saw" contain an "a", so the search finds both records.
            const QList<int> ids = db.SearchRecordIds(QStringLiteral("a"));
            QCOMPARE(ids.size(), 2);
            // The two imported records are read at ids 0 and 40, so ids of consecutive records
            // differ by 40 here.
            const RecordGroups hammer = db.ReadRecordGroups(0);
            QCOMPARE(hammer.values.mid(0, 2), (QStringList{"Hammer", "nails"}));
            QVERIFY(!QImage(PicturePath(hammer.pictureName), "JPG").isNull());
            // The empty picture column leaves "Saw" without a picture.
            QVERIFY(db.ReadRecordGroups(40).pictureName.isEmpty());
        }

        // An existing category is never overwritten.
        QByteArray errors;
        // The second import exits with 1 and names the existing data.db, and the two records from
        // the first run remain.
        QCOMPARE(RunTool({QStringLiteral("table-import"), source, app}, &errors), 1);
        QVERIFY2(errors.contains("data.db"), errors.constData());
        QCOMPARE(RecordDatabase(folder + QStringLiteral("data.db")).SearchRecordIds({}).size(), 2);
    }

    void refusedImportLeavesNothing_data();
    void refusedImportLeavesNothing();
    void rebuildKeepsWhatTheUserMade();
    void linkedTableDataIsRefused();
};

// A source the import refuses leaves nothing behind, in "tabledata" or "databasepic", and the
// same import runs again once the source is mended.
void TestTableContent::refusedImportLeavesNothing_data() {
    QTest::addColumn<QByteArray>("structure");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("error");
    // Forty captions and the "-|" marker ask for 40 values plus a picture, one more than a record
    // can hold.
    QByteArray forty;
    for (int n = 1; n <= 40; ++n)
        forty += "Column " + QByteArray::number(n) + '\n';
    // The first line's picture is good, but the second line's is missing; nothing from the first
    // line may stay behind.
    QTest::newRow("missing picture after a good one")
        << QByteArray("Tool\n-|\n") << QByteArray("Hammer\tdot.xpm\nSaw\tmissing.png\n")
        << "missing.png";
    QTest::newRow("40 columns and a picture") << forty + "-|\n"
                                              << QByteArray("a\n") << "at most 39";
    // Three values for two captions. The error names the offending line of records.txt.
    QTest::newRow("more values than columns")
        << QByteArray("Tool\nUse\n") << QByteArray("Hammer\tnails\textra\n") << "line 1";
    // The 0xF6 byte alone is not valid UTF-8, in either file.
    QTest::newRow("records not UTF-8")
        << QByteArray("Tool\n") << QByteArray("Sch\xf6n\n") << "not UTF-8";
    QTest::newRow("structure not UTF-8")
        << QByteArray("T\xf6\n") << QByteArray("a\n") << "not UTF-8";
}
void TestTableContent::refusedImportLeavesNothing() {
    QFETCH(QByteArray, structure);
    QFETCH(QByteArray, records);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString source = dir.path() + QStringLiteral("/src/Tools/");
    Write(source + QStringLiteral("data_struct.txt"), structure);
    Write(source + QStringLiteral("records.txt"), records);
    Write(source + QStringLiteral("pictures/dot.xpm"),
          "/* XPM */\nstatic char *dot[]={\n\"1 1 1 1\",\n\"a c #ff0000\",\n\"a\"};\n");
    const QString app = dir.path() + QStringLiteral("/app/");
    QByteArray errors;
    // Each refused source exits with 1 and puts the row's expected fragment in standard error.
    QCOMPARE(RunTool({QStringLiteral("table-import"), source, app}, &errors), 1);
    QVERIFY2(errors.contains(error.toUtf8()), errors.constData());
    // Only folders may remain after a refusal, so no database, structure or picture file was
    // written anywhere under the program folder.
    for (const QString& entry : Tree(app))
        QVERIFY2(QFileInfo(app + entry).isDir(), qPrintable(entry));
    QVERIFY(QDir(app + QStringLiteral("tabledata"))
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The mended source is imported into the same program folder, which shows a refused run leaves
    // nothing that blocks the next one.
    Write(source + QStringLiteral("data_struct.txt"), "Tool\n-|\n");
    Write(source + QStringLiteral("records.txt"), "Hammer\tdot.xpm\n");
    QCOMPARE(RunTool({QStringLiteral("table-import"), source, app}), 0);
    AppDir = app;
    // The single record of the mended import gets id 0.
    QCOMPARE(RecordDatabase(TableDataDir() + QStringLiteral("Tools/data.db")).SearchRecordIds({}),
             QList<int>{0});
}

// Built twice into one program folder: what the user made in between stays, in a category
// of the user's own and in a bundled one.
void TestTableContent::rebuildKeepsWhatTheUserMade() {
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app/");
    // "assemble" builds the whole program folder from the content folder, including the bundled
    // categories.
    QCOMPARE(RunTool({QStringLiteral("assemble"), ContentDir(), app}), 0);
    AppDir = app;
    const QStringList bundled = QDir(TableDataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(bundled.size() >= 2);

    // The picture is 4 bytes long, which is how its copy is recognised after the rebuild.
    Write(dir.path() + QStringLiteral("/mine.jpg"), "MINE");
    QDir().mkpath(TableDataDir() + QStringLiteral("Mine"));
    // A category of the user's own, which the content folder does not have.
    CreateRecordDatabase(TableDataDir() + QStringLiteral("Mine/data.db"));
    int mine = 0;
    QString picture;
    {
        RecordDatabase db(TableDataDir() + QStringLiteral("Mine/data.db"));
        // The picture is copied into the picture folder under a name the database chooses, so that
        // name is read back for the check after the rebuild.
        mine = db.WriteRecord(WriteMode::New, 0, {QStringLiteral("my own")},
                              dir.path() + QStringLiteral("/mine.jpg"), {});
        picture = db.ReadRecordGroups(mine).pictureName;
    }
    // A record is also added to a bundled category, to show a rebuild does not replace its
    // database with the shipped one.
    const QString changed = TableDataDir() + bundled.first() + QStringLiteral("/data.db");
    int added = 0;
    {
        RecordDatabase db(changed);
        added = db.WriteRecord(WriteMode::New, 0, {QStringLiteral("added by the user")}, {}, {});
    }

    // The second build runs into the folder the user has changed.
    QCOMPARE(RunTool({QStringLiteral("assemble"), ContentDir(), app}), 0);
    AppDir = app;
    QCOMPARE(RecordDatabase(TableDataDir() + QStringLiteral("Mine/data.db"))
                 .ReadRecordGroups(mine)
                 .values.value(0),
             QStringLiteral("my own"));
    // The 4-byte size shows the user's picture is the file kept in the picture folder, not a
    // replaced one.
    QCOMPARE(QFile(PicturePath(picture)).size(), 4);
    QCOMPARE(RecordDatabase(changed).ReadRecordGroups(added).values.value(0),
             QStringLiteral("added by the user"));
    // Bundled categories still hold their records after the rebuild.
    for (const QString& category : bundled)
        QVERIFY(!RecordDatabase(TableDataDir() + category + QStringLiteral("/data.db"))
                     .SearchRecordIds({})
                     .isEmpty());
}

// A "tabledata" that is a link is refused; what it points at is not emptied.
void TestTableContent::linkedTableDataIsRefused() {
    QTemporaryDir dir;
    const QString app = dir.path() + QStringLiteral("/app/");
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere/");
    Write(elsewhere + QStringLiteral("keep.txt"), "keep");
    QDir().mkpath(app);
    // On Unix, QFile::link makes a symbolic link, so "tabledata" points at the other folder.
    QVERIFY(QFile::link(elsewhere, app + QStringLiteral("tabledata")));
    QByteArray errors;
    // "assemble" exits with 1 and names "tabledata" instead of working through the link.
    QCOMPARE(RunTool({QStringLiteral("assemble"), ContentDir(), app}, &errors), 1);
    QVERIFY2(errors.contains("tabledata"), errors.constData());
    // The linked folder still holds exactly its one file.
    QCOMPARE(Tree(elsewhere), QStringList{QStringLiteral("keep.txt")});
}

QTEST_MAIN(TestTableContent)
#include "tst_TableContent.moc"
