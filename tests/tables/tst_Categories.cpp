// Category folders: new ones from the templates, deleting, extra files and renaming.

#include "store/Globals.h"
#include "tables/Categories.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates any missing parent folders first, so nested names such as "Cat/sub/x" can be written in
// one call. The file is then truncated and given `content`, which defaults to "x".
void Touch(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
}

// Returns "<missing>" when the file cannot be opened, so a single comparison checks both that a
// file is gone and what an existing file holds.
QByteArray Content(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Every test runs in a temporary AppDir that holds the template "data.db" and "data_struct" beside
// a "tabledata" folder that starts out empty.
class TestCategories : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Path of the "tabledata" folder with its trailing slash, so names can be appended to it
    // directly.
    QString data_;

private slots:
    // Runs before every test function and every data row. `dir_` lives as long as the object, so
    // "tabledata" is removed and made again here; otherwise folders from an earlier row would take
    // names in the next one. The two templates get different contents so that their copies can be
    // told apart.
    void init() {
        QVERIFY(dir_.isValid());
        AppDir = dir_.path() + QLatin1Char('/');
        data_ = AppDir + QStringLiteral("tabledata/");
        QDir(data_).removeRecursively();
        QDir().mkpath(data_);
        Touch(AppDir + QStringLiteral("data.db"), "template db");
        Touch(AppDir + QStringLiteral("data_struct"), "template struct");
    }

    // `created` is empty when no name is free. The lowest unused number wins: with 1, 2 and 4
    // taken, the result is "new Folder3". Numbers end at 100, so with 1..100 all taken nothing is
    // made. `all.mid(0, 99)` takes 1..99 and leaves only 100 free.
    void createCategory_data() {
        QTest::addColumn<QList<int>>("taken"); // "new Folder" + n that exist before
        QTest::addColumn<QString>("created");
        QList<int> all;
        for (int n = 1; n <= 100; ++n)
            all.append(n);
        QTest::newRow("first") << QList<int>{} << "new Folder1";
        QTest::newRow("next") << QList<int>{1} << "new Folder2";
        QTest::newRow("lowest gap") << QList<int>{1, 2, 4} << "new Folder3";
        QTest::newRow("gap at the start") << QList<int>{2, 3} << "new Folder1";
        QTest::newRow("all 100 taken") << all << "";
        QTest::newRow("the hundredth") << all.mid(0, 99) << "new Folder100";
    }
    void createCategory() {
        QFETCH(QList<int>, taken);
        QFETCH(QString, created);
        for (int n : taken)
            QDir().mkpath(data_ + QStringLiteral("new Folder") + QString::number(n));
        // Sub-folders are counted before and after the call, so the test can check that exactly
        // one folder was added, or none when `created` is empty.
        const int before = QDir(data_).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();

        QCOMPARE(CreateCategory(), created);
        const int after = QDir(data_).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        QCOMPARE(after, before + (created.isEmpty() ? 0 : 1));
        if (!created.isEmpty()) {
            // The new folder must hold copies of both templates, recognised by their distinct
            // contents.
            QCOMPARE(Content(data_ + created + QStringLiteral("/data.db")),
                     QByteArray("template db"));
            QCOMPARE(Content(data_ + created + QStringLiteral("/data_struct")),
                     QByteArray("template struct"));
        }
    }

    // A plain file named "new Folder1" also takes that name, so the next number, 2, is chosen.
    void aFileTakesTheName() {
        Touch(data_ + QStringLiteral("new Folder1"));
        QCOMPARE(CreateCategory(), QStringLiteral("new Folder2"));
    }

    // The folder is removed only when it holds nothing but "data.db" and "data_struct". Any other
    // file, or a sub-folder, keeps it.
    void deleteCategory_data() {
        QTest::addColumn<QStringList>("extraFiles");
        QTest::addColumn<bool>("removed");
        QTest::newRow("only database and structure") << QStringList{} << true;
        QTest::newRow("extra file keeps the folder") << QStringList{"notes.txt"} << false;
        QTest::newRow("sub-folder keeps the folder") << QStringList{"sub/x"} << false;
    }
    void deleteCategory() {
        QFETCH(QStringList, extraFiles);
        QFETCH(bool, removed);
        const QString folder = data_ + QStringLiteral("Cat/");
        Touch(folder + QStringLiteral("data.db"));
        Touch(folder + QStringLiteral("data_struct"));
        for (const QString& file : extraFiles)
            Touch(folder + file);

        // In every row the two known files are gone afterwards; only whether the folder itself
        // still exists depends on `removed`.
        QCOMPARE(DeleteCategory(QStringLiteral("Cat")), removed);
        QCOMPARE(QFileInfo::exists(folder), !removed);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("data.db")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("data_struct")));
    }

    // Names that use ".." to reach outside "tabledata" return false.
    void namesThatLeaveTheDataFolderAreRefused() {
        QVERIFY(!DeleteCategory(QStringLiteral("..")));
        QVERIFY(!DeleteCategory(QStringLiteral("../tabledata")));
        QVERIFY(!DeleteCategoryFile(QStringLiteral(".."), QStringLiteral("data.db")));
        QVERIFY(!DeleteCategoryFile(QStringLiteral("Cat"), QStringLiteral("../../data.db")));
        // The templates beside "tabledata" are untouched.
        QCOMPARE(Content(AppDir + QStringLiteral("data.db")), QByteArray("template db"));
        // Comparing the templates in AppDir proves that nothing above "tabledata" was deleted. A
        // category that does not exist also returns false.
        QCOMPARE(Content(AppDir + QStringLiteral("data_struct")), QByteArray("template struct"));
        QVERIFY(!DeleteCategory(QStringLiteral("Missing")));
    }

    // A file that is already missing still counts as gone and returns true. A sub-folder's name is
    // refused, and the sub-folder stays.
    void deleteCategoryFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("gone");
        QTest::newRow("extra file") << "notes.txt" << true;
        QTest::newRow("already missing") << "missing.txt" << true;
        QTest::newRow("sub-folder is not a file") << "sub" << false;
    }
    void deleteCategoryFile() {
        QFETCH(QString, file);
        QFETCH(bool, gone);
        // Both a plain file and a sub-folder with content exist in every row, so each row's result
        // can be checked against the file system: the entry exists afterwards exactly when the
        // call returned false.
        Touch(data_ + QStringLiteral("Cat/notes.txt"));
        Touch(data_ + QStringLiteral("Cat/sub/inner.txt"));
        QCOMPARE(DeleteCategoryFile(QStringLiteral("Cat"), file), gone);
        QCOMPARE(QFileInfo::exists(data_ + QStringLiteral("Cat/") + file), !gone);
    }

    void renameCategoryEntry_data() {
        QTest::addColumn<QString>("from"); // relative to "tabledata/"
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("renamed");
        // Leading and trailing blanks of a new name are kept, not trimmed. The call refuses
        // renaming onto an existing entry, a target in another folder and a path through "..".
        QTest::newRow("category") << "Cat"
                                  << "Fruit" << true;
        QTest::newRow("category, blanks kept") << "Cat"
                                               << " Fruit " << true;
        QTest::newRow("onto an existing category") << "Cat"
                                                   << "Other" << false;
        QTest::newRow("extra file") << "Cat/notes.txt"
                                    << "Cat/todo.txt" << true;
        QTest::newRow("onto an existing file") << "Cat/notes.txt"
                                               << "Cat/data_struct" << false;
        QTest::newRow("missing entry") << "Gone"
                                       << "Fruit" << false;
        QTest::newRow("out of the folder") << "Cat"
                                           << "Other/Cat" << false;
        QTest::newRow("up and out") << "Cat/notes.txt"
                                    << "Cat/../notes.txt" << false;
        QTest::newRow("dot dot") << "Cat"
                                 << ".." << false;
    }
    void renameCategoryEntry() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, renamed);
        // Every row starts with "Cat" holding "notes.txt" and "data_struct", plus an empty
        // "Other".
        Touch(data_ + QStringLiteral("Cat/notes.txt"), "notes");
        Touch(data_ + QStringLiteral("Cat/data_struct"), "struct");
        QDir().mkpath(data_ + QStringLiteral("Other"));

        QCOMPARE(RenameCategoryEntry(data_ + from, data_ + to), renamed);
        // The source exists afterwards unless it was renamed. "Gone" is the exception: it never
        // existed.
        QCOMPARE(QFileInfo::exists(data_ + from), !renamed && from != QLatin1String("Gone"));
        if (renamed)
            QVERIFY(QFileInfo::exists(data_ + to));
        // "Cat/data_struct" reads "<missing>" only when "Cat" itself was moved, because the
        // folder's path then changed. Renaming "notes.txt" leaves it in place.
        QCOMPARE(Content(data_ + QStringLiteral("Cat/data_struct")),
                 renamed && from == QLatin1String("Cat") ? QByteArray("<missing>")
                                                         : QByteArray("struct"));
    }
};

// Only files are involved, so a console application without a GUI is enough.
QTEST_GUILESS_MAIN(TestCategories)
#include "tst_Categories.moc"
