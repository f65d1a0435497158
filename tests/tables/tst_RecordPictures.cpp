// Record pictures in "databasepic": names, copies, replacement, and names from the database
// that must never be taken as paths.

#include "TableRows.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The three values written for each record; checks compare only these first three.
const QStringList Values{"Name", "Colour", "Price"};

} // namespace

class TestRecordPictures : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString dbFile_;

    // Record pictures live in databasepic under AppDir, and a path is built by appending a stored
    // name.
    QString Pictures() const { return AppDir + QStringLiteral("databasepic/"); }

    // Writes `content` to a file under sources, creating any folder named in `name`, such as "x.y"
    // for "x.y/b", and returns its path for use as a picture source.
    QString Source(const QString& name, const QByteArray& content) {
        const QString path = dir_.path() + QStringLiteral("/sources/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // dir_ lives as long as the test object, so folders left by an earlier test are removed
        // and a new category is made before each test.
        AppDir = dir_.path() + QLatin1Char('/');
        for (const char* folder : {"tabledata", "databasepic", "sources"})
            QDir(AppDir + QLatin1String(folder)).removeRecursively();
        dbFile_ = MakeCategory(AppDir, QStringLiteral("Cat"));
    }

    void copyGetsAPictureOfItsOwn() {
        RecordDatabase db(dbFile_);
        const int id =
            db.WriteRecord(WriteMode::New, 0, Values, Source(QStringLiteral("a.jpg"), "A"), {});
        const QString name = db.ReadRecordGroups(id).pictureName;
        QVERIFY(IsGuidName(name, QStringLiteral(".jpg")));

        // The editor copies with the record's own picture as the source.
        const int copy = db.WriteRecord(WriteMode::Copy, id, Values, Pictures() + name, name);
        QVERIFY(copy != id);
        const QString copyName = db.ReadRecordGroups(copy).pictureName;
        QVERIFY(IsGuidName(copyName, QStringLiteral(".jpg")));
        QVERIFY(copyName != name);
        QCOMPARE(FileContent(Pictures() + copyName), QByteArray("A"));
        QCOMPARE(db.ReadRecordGroups(id).pictureName, name);

        db.DeleteRecord(id);
        // Deleting a record removes its own picture file but not the copy's.
        QVERIFY(!QFileInfo::exists(Pictures() + name));
        QCOMPARE(FileContent(Pictures() + copyName), QByteArray("A"));
        db.DeleteRecord(copy);
        QVERIFY(!QFileInfo::exists(Pictures() + copyName));
    }

    void editReplacesThePicture_data() {
        QTest::addColumn<QString>("newFile"); // "" keeps the record's own picture as source
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("content");
        // The stored name keeps the old name's first 32 characters and takes the new source's
        // extension: "b.png" gives stem + ".png", "b" gives the bare stem.
        QTest::newRow("other extension") << "b.png"
                                         << ".png" << QByteArray("B");
        QTest::newRow("same extension") << "b.jpg"
                                        << ".jpg" << QByteArray("B");
        QTest::newRow("no extension") << "b"
                                      << "" << QByteArray("B");
        QTest::newRow("unchanged picture") << ""
                                           << ".jpg" << QByteArray("A");
        // The only dot is in the folder name, so the file has no extension and the stem stands
        // alone.
        QTest::newRow("dot in a folder name only") << "x.y/b"
                                                   << "" << QByteArray("B");
    }
    void editReplacesThePicture() {
        QFETCH(QString, newFile);
        QFETCH(QString, extension);
        QFETCH(QByteArray, content);
        RecordDatabase db(dbFile_);
        const int id =
            db.WriteRecord(WriteMode::New, 0, Values, Source(QStringLiteral("a.jpg"), "A"), {});
        const QString old = db.ReadRecordGroups(id).pictureName;
        const QString stem = old.left(32);

        const QString source = newFile.isEmpty() ? Pictures() + old : Source(newFile, "B");
        QCOMPARE(db.WriteRecord(WriteMode::Edit, id, Values, source, old), id);
        const RecordGroups record = db.ReadRecordGroups(id);
        QCOMPARE(record.values.mid(0, 3), Values);
        QCOMPARE(record.pictureName, stem + extension);
        QCOMPARE(FileContent(Pictures() + record.pictureName), content);
        // Only the record's current picture is left.
        QCOMPARE(QDir(Pictures()).entryList(QDir::Files), QStringList{record.pictureName});
    }

    void failedEditKeepsTheOldPicture() {
        RecordDatabase db(dbFile_);
        const int id =
            db.WriteRecord(WriteMode::New, 0, Values, Source(QStringLiteral("a.jpg"), "A"), {});
        const QString old = db.ReadRecordGroups(id).pictureName;
        QStringList tooLong = Values;
        // A fourth value of 300 characters makes the write throw AppError.
        tooLong.append(QString(300, QLatin1Char('x')));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 db.WriteRecord(WriteMode::Edit, id, tooLong,
                                                Source(QStringLiteral("b.png"), "B"), old));
        QCOMPARE(db.ReadRecordGroups(id).pictureName, old);
        // After the failure no new file was copied in, and the old picture is still there with its
        // own bytes.
        QCOMPARE(QDir(Pictures()).entryList(QDir::Files), QStringList{old});
        QCOMPARE(FileContent(Pictures() + old), QByteArray("A"));
    }

    // Two records naming one picture file (as a received category may): deleting or editing
    // one leaves the other's picture as it was.
    void aPictureNamedByAnotherRecordStays() {
        RecordDatabase db(dbFile_);
        const int first =
            db.WriteRecord(WriteMode::New, 0, Values, Source(QStringLiteral("a.jpg"), "A"), {});
        const QString name = db.ReadRecordGroups(first).pictureName;
        const int second = db.NextRecordId();
        // Rows are inserted by SQL rather than WriteRecord: a value in column 1 and the picture
        // name in column 10000 at seq 10000, so records two and three name the first record's
        // file.
        ExecSql(dbFile_, QStringLiteral("insert into s (s, columnid, seq, recordid) values "
                                        "('v', 1, 0, %1), ('%2', 10000, 10000, %1)")
                             .arg(QString::number(second), name));
        const int third = db.NextRecordId();
        ExecSql(dbFile_, QStringLiteral("insert into s (s, columnid, seq, recordid) values "
                                        "('w', 1, 0, %1), ('%2', 10000, 10000, %1)")
                             .arg(QString::number(third), name));

        // Because the name is shared, the edit gives the first record a different name rather than
        // its old stem, and the shared file keeps its bytes.
        db.WriteRecord(WriteMode::Edit, first, Values, Source(QStringLiteral("b.jpg"), "B"), name);
        QCOMPARE(FileContent(Pictures() + name), QByteArray("A"));
        const QString edited = db.ReadRecordGroups(first).pictureName;
        QVERIFY(edited != name);
        QCOMPARE(FileContent(Pictures() + edited), QByteArray("B"));

        db.DeleteRecord(second);
        QCOMPARE(FileContent(Pictures() + name), QByteArray("A"));
        db.DeleteRecord(third); // the last one to name it
        // Only once the last record naming it is deleted is the file gone, which FileContent is
        // expected to report as "<missing>".
        QCOMPARE(FileContent(Pictures() + name), QByteArray("<missing>"));
    }

    void storedNamesNeverLeaveThePictureFolder_data() {
        QTest::addColumn<QString>("name"); // "%victim%" stands for the victim's full path
        QTest::newRow("parent folder") << "../victim.jpg";
        QTest::newRow("deeper and back") << "x/../../victim.jpg";
        // The "%victim%" row becomes victim.jpg's absolute path.
        QTest::newRow("absolute path") << "%victim%";
        QTest::newRow("backslashes") << "..\\victim.jpg";
        QTest::newRow("dot dot") << "..";
    }
    void storedNamesNeverLeaveThePictureFolder() {
        QFETCH(QString, name);
        const QString victim = AppDir + QStringLiteral("victim.jpg");
        QFile(victim).open(QIODevice::WriteOnly);
        name.replace(QStringLiteral("%victim%"), victim);
        // Records 7 and 8 both name the same file, inserted by SQL rather than WriteRecord.
        for (int record : {7, 8}) {
            ExecSql(dbFile_, QStringLiteral("insert into s (s, columnid, seq, recordid) values "
                                            "('v', 1, 0, %1), ('%2', 10000, 10000, %1)")
                                 .arg(QString::number(record), name));
        }
        RecordDatabase db(dbFile_);
        // The name is read back exactly as inserted.
        QCOMPARE(db.ReadRecordGroups(7).pictureName, name);

        // Editing must leave the named file outside the picture folder in place and gives record 7
        // a new name ending in the source's ".gif".
        db.WriteRecord(WriteMode::Edit, 7, Values, Source(QStringLiteral("n.gif"), "N"), name);
        QVERIFY(QFileInfo::exists(victim));
        QVERIFY(IsGuidName(db.ReadRecordGroups(7).pictureName, QStringLiteral(".gif")));

        db.DeleteRecord(8);
        QVERIFY(QFileInfo::exists(victim));
        // Deleting record 8 also leaves victim.jpg in place, and the record has no values left.
        QVERIFY(db.ReadRecordGroups(8).values.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecordPictures)
#include "tst_RecordPictures.moc"
