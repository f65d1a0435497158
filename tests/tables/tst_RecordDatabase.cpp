// The record database of a category: ids, the 40-row layout, column groups, the search,
// all-or-nothing writes and two connections on one file.

#include "TableRows.h"
#include "support/ErrorOf.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds prefix1 to prefix40, for example "v1" to "v40". This gives a value for every one of a
// record's forty slots.
QStringList FortyTexts(const QString& prefix) {
    QStringList texts;
    for (int n = 1; n <= 40; ++n)
        texts.append(prefix + QString::number(n));
    return texts;
}


// Lets id lists be compared regardless of order.
QSet<int> AsSet(const QList<int>& ids) {
    return QSet<int>(ids.begin(), ids.end());
}

} // namespace

// All tests share one temporary directory, and init gives each test a fresh category inside it.
class TestRecordDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString dbFile_;

private slots:
    // Runs before each test. It sets the global AppDir, which the database uses for
    // "databasepic/". It removes tabledata, so MakeCategory creates a new empty database file.
    void init() {
        QVERIFY(dir_.isValid());
        AppDir = dir_.path() + QLatin1Char('/');
        QDir(AppDir + QStringLiteral("tabledata")).removeRecursively();
        dbFile_ = MakeCategory(AppDir, QStringLiteral("Cat"));
    }

    // Each write stores 40 rows. The next record id follows the largest row identity: record 0
    // takes identities 0–39, so the next id is 40. An edit keeps id 0 but writes new rows 80–119,
    // so a copy then gets id 120. Once no rows are left, the next id is 0 again.
    void recordIdsFollowTheLargestRowIdentity() {
        RecordDatabase db(dbFile_);
        QCOMPARE(db.NextRecordId(), 0);
        QCOMPARE(db.WriteRecord(WriteMode::New, 0, {"a"}, {}, {}), 0);
        QCOMPARE(db.NextRecordId(), 40);
        QCOMPARE(db.WriteRecord(WriteMode::New, 0, {"b"}, {}, {}), 40);
        // Editing keeps the id; its new rows push the next id on.
        QCOMPARE(db.WriteRecord(WriteMode::Edit, 0, {"a2"}, {}, {}), 0);
        QCOMPARE(db.NextRecordId(), 120);
        QCOMPARE(db.WriteRecord(WriteMode::Copy, 0, {"a3"}, {}, {}), 120);
        QCOMPARE(AsSet(db.SearchRecordIds(QString())), (QSet<int>{0, 40, 120}));
        for (int id : {0, 40, 120})
            db.DeleteRecord(id);
        QCOMPARE(db.NextRecordId(), 0); // an empty table again
    }

    // A received database is untrusted: a trigger planted in it never runs on our writes.
    void plantedTriggerNeverRuns() {
        // Plants a trigger that copies the ID of every insert into s into "planted", along with a
        // view over s. After one write and one delete, "planted" must still be empty.
        ExecSql(dbFile_, QStringLiteral(
                             "create table planted (n integer);"
                             "create trigger t after insert on s begin insert into planted values "
                             "(new.ID); end;"
                             "create view v as select * from s"));
        RecordDatabase db(dbFile_);
        db.WriteRecord(WriteMode::New, 0, {"a"}, {}, {});
        db.DeleteRecord(0);
        QCOMPARE(QueryNumber(dbFile_, QStringLiteral("select count(*) from planted")), 0);
    }

    // Ids beyond 32 bits are refused, never wrapped into negative or other records' ids.
    void hugeIdsAreRefused_data() {
        // The first row takes the largest 32-bit identity, 2147483647. The second stores a record
        // id of 2^32.
        QTest::addColumn<QString>("rows");
        QTest::newRow("largest row identity") << "insert into s (s, columnid, seq, recordid, ID) "
                                                 "values ('x', 1, 0, 1, 2147483647)";
        QTest::newRow("record id beyond 32 bits")
            << "insert into s (s, columnid, seq, recordid) values ('x', 1, 0, 4294967296)";
    }
    void hugeIdsAreRefused() {
        QFETCH(QString, rows);
        ExecSql(dbFile_, rows);
        RecordDatabase db(dbFile_);
        if (QByteArray(QTest::currentDataTag()).startsWith("largest")) {
            // The largest id itself is still a record of its own; past it, nothing is written.
            QCOMPARE(db.WriteRecord(WriteMode::New, 0, {"a"}, {}, {}), 2147483647);
            const QString error =
                ErrorOf([&] { db.WriteRecord(WriteMode::New, 0, {"b"}, {}, {}); });
            QVERIFY2(error.contains(QLatin1String("out of range")), qPrintable(error));
            QCOMPARE(
                QueryNumber(dbFile_, QStringLiteral("select count(*) from s where recordid < 0")),
                0);
        } else {
            // Even a plain search fails on a record id of 2^32. Its error is prefixed with the
            // database path.
            const QString error = ErrorOf([&] { db.SearchRecordIds(QString()); });
            QVERIFY2(error.startsWith(dbFile_) && error.contains(QLatin1String("out of range")),
                     qPrintable(error));
        }
    }

    // Errors from the database name its file.
    void errorsNameTheFile() {
        // Overwrites the database with 4096 bytes of 'x'. Opening it then fails with the exact
        // message "<path>: file is not a database".
        QFile file(dbFile_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
        file.close();
        RecordDatabase db(dbFile_);
        QCOMPARE(ErrorOf([&] { db.SearchRecordIds(QString()); }),
                 dbFile_ + QStringLiteral(": file is not a database"));
    }

    // Empty texts come back as a single space. Without a picture, all forty slots return values.
    // With one, slot 40 becomes the picture row, so 39 values remain (3 + 36 blanks). Texts beyond
    // the fortieth are dropped.
    void recordLayout_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QStringList>("expectedValues");

        QStringList blanks;
        for (int n = 4; n <= 40; ++n)
            blanks.append(QStringLiteral(" "));
        QTest::newRow("three captions")
            << QStringList{"a", "", "c"} << false << (QStringList{"a", " ", "c"} + blanks);
        QTest::newRow("three captions, picture")
            << QStringList{"a", "", "c"} << true
            << (QStringList{"a", " ", "c"} + blanks.mid(0, 36));
        QTest::newRow("forty values, picture takes slot 40")
            << FortyTexts(QStringLiteral("v")) << true
            << FortyTexts(QStringLiteral("v")).mid(0, 39);
        QTest::newRow("more than forty texts") << FortyTexts(QStringLiteral("w")) + QStringList{"x"}
                                               << false << FortyTexts(QStringLiteral("w"));
    }
    void recordLayout() {
        QFETCH(QStringList, texts);
        QFETCH(bool, withPicture);
        QFETCH(QStringList, expectedValues);
        // Opening the file for writing creates an empty picture source, and only its existence and
        // extension matter. The stored name is 32 uppercase hex digits plus the source's
        // extension, and the file lies in databasepic.
        const QString source = dir_.path() + QStringLiteral("/shot.png");
        QFile(source).open(QIODevice::WriteOnly);

        RecordDatabase db(dbFile_);
        const int id =
            db.WriteRecord(WriteMode::New, 0, texts, withPicture ? source : QString(), {});
        const QList<TableRow> rows = RecordRows(dbFile_, id);
        QCOMPARE(rows.size(), 40);
        for (int n = 1; n <= 39; ++n) {
            QCOMPARE(rows[n - 1].columnid, n);
            QCOMPARE(rows[n - 1].seq, n - 1);
        }
        // The last row is either slot 40 (columnid 40, seq 39) or the picture row, which uses
        // 10000 for both.
        QCOMPARE(rows[39].columnid, withPicture ? 10000 : 40);
        QCOMPARE(rows[39].seq, withPicture ? 10000 : 39);

        const RecordGroups record = db.ReadRecordGroups(id);
        QCOMPARE(record.values, expectedValues);
        if (withPicture) {
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.png$"))
                        .match(record.pictureName)
                        .hasMatch());
            QVERIFY(
                QFileInfo::exists(AppDir + QStringLiteral("databasepic/") + record.pictureName));
        } else {
            QVERIFY(record.pictureName.isEmpty());
        }
    }

    // Rows the record editor never writes, as another program could have left them.
    void columnGroups_data() {
        // Each row is inserted as record 7, and the database assigns its ID.
        QTest::addColumn<QString>("rows"); // "s,columnid,seq" separated by ";"
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("picture");

        // Neighbouring rows of one column join into one value, with "\n\r" between them.
        QTest::newRow("two rows for one column")
            << "x,1,0;a,2,1;b,2,1;y,3,2" << QStringList{"x", "a\n\rb", "y"} << "";
        QTest::newRow("rows ordered by seq, not by storing")
            << "y,3,2;x,1,0;a,2,1" << QStringList{"x", "a", "y"} << "";
        // The columnid 10000 row gives the picture name and is left out of the values, wherever
        // its seq puts it.
        QTest::newRow("picture group between values")
            << "x,1,0;p.jpg,10000,5;y,2,9" << QStringList{"x", "y"} << "p.jpg";
        // Rows of one column that are separated by another column stay two values.
        QTest::newRow("same column apart is two groups")
            << "a,1,0;b,2,1;c,1,2" << QStringList{"a", "b", "c"} << "";
        QTest::newRow("no rows") << "" << QStringList{} << "";
    }
    void columnGroups() {
        QFETCH(QString, rows);
        QFETCH(QStringList, values);
        QFETCH(QString, picture);
        for (const QString& row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList f = row.split(QLatin1Char(','));
            ExecSql(dbFile_,
                    QStringLiteral(
                        "insert into s (s, columnid, seq, recordid) values ('%1', %2, %3, 7)")
                        .arg(f[0], f[1], f[2]));
        }
        RecordDatabase db(dbFile_);
        const RecordGroups record = db.ReadRecordGroups(7);
        QCOMPARE(record.values, values);
        QCOMPARE(record.pictureName, picture);
    }

    // Matching ignores case beyond ASCII. "_" matches any one character and "%" any run of
    // characters, while an apostrophe is matched literally. The seven records with pictures keep
    // blank " " slots, so a single space finds them but not "full". Picture names end in .jpg, yet
    // "JPG" finds nothing, so picture rows are not searched.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found"); // first values of the records found

        const QStringList all{"Äpfel", "BANANA", "it's",    "50% off",
                              "a_b",   "axb",    "Ярмарка", "full"};
        QTest::newRow("blank search lists every record") << "" << all;
        QTest::newRow("ASCII case") << "banana" << QStringList{"BANANA"};
        QTest::newRow("non-ASCII lower finds upper") << "äpfel" << QStringList{"Äpfel"};
        QTest::newRow("non-ASCII upper finds lower") << "ÄPFEL" << QStringList{"Äpfel"};
        QTest::newRow("Cyrillic") << "яРМ" << QStringList{"Ярмарка"};
        QTest::newRow("apostrophe is a character") << "'" << QStringList{"it's"};
        QTest::newRow("statement text stays text") << "' or 1=1 --" << QStringList{};
        QTest::newRow("underscore is any one character") << "a_b" << QStringList{"a_b", "axb"};
        QTest::newRow("percent is any run") << "50%f" << QStringList{"50% off"};
        QTest::newRow("percent alone") << "%" << all;
        QTest::newRow("blank finds records with blank slots") << " " << (all.mid(0, 7));
        QTest::newRow("picture rows never match") << "JPG" << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // The seven records below each store this empty .jpg as their picture.
        const QString source = dir_.path() + QStringLiteral("/pic.jpg");
        QFile(source).open(QIODevice::WriteOnly);

        RecordDatabase db(dbFile_);
        QMap<int, QString> firstValue;
        for (const char* value : {"Äpfel", "BANANA", "it's", "50% off", "a_b", "axb", "Ярмарка"}) {
            const QString v = QString::fromUtf8(value);
            firstValue[db.WriteRecord(WriteMode::New, 0, {v}, source, {})] = v;
        }
        // A record with forty values and no picture, so it has no blank slots. Its first value is
        // plain "full".
        QStringList full = FortyTexts(QStringLiteral("full"));
        full[0] = QStringLiteral("full");
        firstValue[db.WriteRecord(WriteMode::New, 0, full, {}, {})] = full[0];

        QStringList result;
        // Maps the ids found back to their first values. Both lists are sorted, so order does not
        // count.
        for (int id : db.SearchRecordIds(text))
            result.append(firstValue.value(id));
        result.sort();
        found.sort();
        QCOMPARE(result, found);
    }

    // The limit counts characters, not UTF-8 bytes: 255 "ä", each two bytes in UTF-8, are still
    // stored.
    void tooLongValueKeepsTheOldRecordWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("255 ASCII") << QString(255, QLatin1Char('x')) << true;
        QTest::newRow("256 ASCII") << QString(256, QLatin1Char('x')) << false;
        QTest::newRow("255 two-byte characters") << QString(255, QChar(0xE4)) << true;
        QTest::newRow("256 two-byte characters") << QString(256, QChar(0xE4)) << false;
    }
    void tooLongValueKeepsTheOldRecordWhole() {
        QFETCH(QString, value);
        QFETCH(bool, stored);
        RecordDatabase db(dbFile_);
        const int id = db.WriteRecord(WriteMode::New, 0, FortyTexts(QStringLiteral("old")), {}, {});
        const QList<TableRow> before = ReadRows(dbFile_);

        QStringList texts = FortyTexts(QStringLiteral("new"));
        texts[4] = value;
        if (stored) {
            db.WriteRecord(WriteMode::Edit, id, texts, {}, {});
            QCOMPARE(db.ReadRecordGroups(id).values, texts);
            return;
        }
        // Each mode must throw a message naming the 255-character limit. The row count and the old
        // values must stay the same, so even New and Copy add no rows.
        for (WriteMode mode : {WriteMode::Edit, WriteMode::New, WriteMode::Copy}) {
            try {
                db.WriteRecord(mode, id, texts, {}, {});
                QFAIL("a value over 255 characters was stored");
            } catch (const AppError& e) {
                QVERIFY2(e.Message().contains(QStringLiteral("255 characters")),
                         qPrintable(e.Message()));
            }
            const QList<TableRow> after = ReadRows(dbFile_);
            QCOMPARE(after.size(), before.size());
            QCOMPARE(db.ReadRecordGroups(id).values, FortyTexts(QStringLiteral("old")));
        }
    }

    void missingDatabaseIsAnErrorAndStaysMissing() {
        // The category folder exists but has no data.db. Opening it must throw, and must not
        // create the file. A RecordDatabase built without a file name throws as well.
        const QString missing = AppDir + QStringLiteral("tabledata/Gone/data.db");
        QDir().mkpath(AppDir + QStringLiteral("tabledata/Gone"));
        RecordDatabase db(missing);
        try {
            db.SearchRecordIds(QString());
            QFAIL("a missing database was opened");
        } catch (const AppError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Cannot open file \"") + missing),
                     qPrintable(e.Message()));
        }
        QVERIFY(!QFileInfo::exists(missing));
        QVERIFY(!db.Connected());
        QVERIFY_THROWS_EXCEPTION(AppError, RecordDatabase().NextRecordId());
    }

    // A write through one connection is found by the other, and a delete through the second is
    // seen by the first. After the writes, data.db is the only file in the folder. SetFileName
    // with an empty name leaves the connection closed.
    void twoConnectionsShareTheFileWithoutSideFiles() {
        RecordDatabase chooser(dbFile_);
        RecordDatabase editor(dbFile_);
        chooser.Connect();
        editor.Connect();
        const int id = editor.WriteRecord(WriteMode::New, 0, {"shared"}, {}, {});
        QCOMPARE(chooser.SearchRecordIds(QStringLiteral("shar")), QList<int>{id});
        chooser.DeleteRecord(id);
        QCOMPARE(editor.SearchRecordIds(QString()), QList<int>{});
        // A rollback journal leaves nothing beside the database once a write is done.
        QCOMPARE(QDir(QFileInfo(dbFile_).path()).entryList(QDir::Files), QStringList{"data.db"});
        chooser.SetFileName(QString());
        QVERIFY(!chooser.Connected());
    }
};

QTEST_GUILESS_MAIN(TestRecordDatabase)
#include "tst_RecordDatabase.moc"
