// The table database's part of the assembled program folder, and the content tool's
// table-import that builds it.

#include "store/CompressedText.h"
#include "store/Globals.h"
#include "tables/RecordDatabase.h"
#include "tables/StructureText.h"
#include "tables/TableFolders.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestTableContent : public QObject {
    Q_OBJECT

    QString bundled_;

    int RunTool(const QStringList& args, QByteArray* errors = nullptr) {
        QProcess tool;
        tool.start(qEnvironmentVariable("STELVARO_TOOL"), args);
        if (!tool.waitForFinished(120000))
            return -1;
        if (errors)
            *errors = tool.readAllStandardError();
        return tool.exitCode();
    }

private slots:
    void initTestCase() {
        bundled_ = qEnvironmentVariable("STELVARO_APPDIR");
        QVERIFY2(!bundled_.isEmpty(), "STELVARO_APPDIR is not set");
    }

    void templates() {
        AppDir = bundled_;
        RecordDatabase db(AppDir + QStringLiteral("data.db"));
        QCOMPARE(db.NextRecordId(), 0);
        QVERIFY(db.SearchRecordIds(QString()).isEmpty());
        const QString structure = LoadCompressedText(AppDir + QStringLiteral("data_struct"));
        QVERIFY(!StructureCaptions(structure).isEmpty());
        QVERIFY(structure.endsWith(QStringLiteral("\r\n")));
        const QImage noPicture(AppDir + QStringLiteral("nopicture.jpg"), "JPG");
        QVERIFY(!noPicture.isNull());
    }

    void sampleCategories() {
        AppDir = bundled_;
        const QStringList categories =
            QDir(TableDataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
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
                QCOMPARE(record.values.size(), record.pictureName.isEmpty() ? 40 : 39);
                if (record.pictureName.isEmpty())
                    continue;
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
        structure.write("Tool\nUse\n-|\n");
        structure.close();
        QFile records(source + QStringLiteral("/records.txt"));
        QVERIFY(records.open(QIODevice::WriteOnly));
        records.write("# comment\nHammer\tnails\tdot.xpm\n\nSaw\twood\t\n");
        records.close();
        QFile picture(source + QStringLiteral("/pictures/dot.xpm"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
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
            const QList<int> ids = db.SearchRecordIds(QStringLiteral("a"));
            QCOMPARE(ids.size(), 2);
            const RecordGroups hammer = db.ReadRecordGroups(0);
            QCOMPARE(hammer.values.mid(0, 2), (QStringList{"Hammer", "nails"}));
            QVERIFY(!QImage(PicturePath(hammer.pictureName), "JPG").isNull());
            QVERIFY(db.ReadRecordGroups(40).pictureName.isEmpty());
        }

        // An existing category is never overwritten.
        QByteArray errors;
        QCOMPARE(RunTool({QStringLiteral("table-import"), source, app}, &errors), 1);
        QVERIFY2(errors.contains("data.db"), errors.constData());
        QCOMPARE(RecordDatabase(folder + QStringLiteral("data.db")).SearchRecordIds({}).size(), 2);
    }
};

QTEST_MAIN(TestTableContent)
#include "tst_TableContent.moc"
