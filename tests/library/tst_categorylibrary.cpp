// The category library on real folders: filling the tree by each library's rules, the menu's
// commands and what they refuse, and the window placement read back.

#include "library/CategoryCommands.h"
#include "library/ChooserPlacement.h"
#include "store/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Makes every missing parent folder first, so one call can create a file several levels down. It
// writes a single byte so the file exists with content. A failed open ends only this helper, not
// the calling test.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// "level:text" per node, in display order, with the parent's text for level 1 and below.
QStringList Shape(const CategoryTree& tree) {
    QStringList out;
    for (int i = 0; i < tree.Count(); ++i) {
        const CategoryNode& n = tree.Node(i);
        // The parent's text is added only for nodes that have one. For example, "Kept" at level 2
        // under "old" becomes "2:old/Kept", while a top-level "Birthday" becomes "0:Birthday".
        // Only the direct parent is named, never the whole path.
        out << QString::number(n.level) + QLatin1Char(':') +
                   (n.parent < 0 ? QString() : tree.Node(n.parent).text + QLatin1Char('/')) +
                   n.text;
    }
    return out;
}

// Returns the first node whose text matches, or -1 when there is none. Tests keep node texts
// unique so the match is never ambiguous.
int Find(const CategoryTree& tree, const QString& text) {
    for (int i = 0; i < tree.Count(); ++i)
        if (tree.Node(i).text == text)
            return i;
    return -1;
}

} // namespace

class TestCategoryLibrary : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // This is the Letters library's root under the temporary app folder. Every test, including the
    // Pictures rows, fills the tree from this same folder.
    QString root_;

    // Builds a new tree on each call, so each test sees the disk as it stands at that moment,
    // after its own changes.
    CategoryTree Filled(Library library) {
        CategoryTree tree;
        GetDirectories(tree, root_, -1, true, library);
        return tree;
    }

private slots:
    // Runs before each test function and each data row. dir_ lives as long as the test object, so
    // the root is wiped and made again to keep one test's files out of the next.
    void init() {
        QVERIFY(dir_.isValid());
        AppDir = dir_.path() + QLatin1Char('/');
        root_ = LibraryRoot(Library::Letters);
        QDir(root_).removeRecursively();
        QVERIFY(QDir().mkpath(root_));
    }

    void fill_data() {
        QTest::addColumn<QStringList>("entries"); // files; a trailing "/" makes a folder
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QStringList>("shape");
        // The dot-named entries ".hidden/x" and "Birthday/.dot" are missing from every expected
        // shape, so names starting with a dot are left out. "Thanks/" is an empty folder and still
        // shows as a category.
        const QStringList library = {"Birthday/Cake", "Birthday/Party", "Birthday/old/Kept",
                                     "loose.txt",     "Thanks/",        ".hidden/x",
                                     "Birthday/.dot"};
        QTest::newRow("letters: every depth, files under their folder")
            << library << true
            << QStringList{"0:Birthday",       "1:Birthday/Cake", "2:old/Kept", "1:Birthday/old",
                           "1:Birthday/Party", "0:loose.txt",     "0:Thanks"};
        // Under Pictures rules the files inside "animals" give no nodes: only the root's own
        // folders and files appear, all at level 0.
        QTest::newRow("pictures: only the root's own entries")
            << QStringList{"animals/index.htm", "animals/cat.gif", "flowers/", "readme.txt"}
            << false << QStringList{"0:animals", "0:flowers", "0:readme.txt"};
        QTest::newRow("empty library") << QStringList{} << true << QStringList{};
    }
    void fill() {
        QFETCH(QStringList, entries);
        QFETCH(bool, letters);
        QFETCH(QStringList, shape);
        for (const QString& e : entries) {
            if (e.endsWith(QLatin1Char('/')))
                QDir().mkpath(root_ + QLatin1Char('/') + e);
            else
                Touch(root_ + QLatin1Char('/') + e);
        }
        QStringList got = Shape(Filled(letters ? Library::Letters : Library::Pictures));
        // Deeper nodes come right after their folder's node; compare in display order.
        QStringList expected = shape;
        // Both lists are sorted, so this row checks only which nodes exist, at which level and
        // under which parent. The order itself is checked by fillKeepsEachNodeUnderItsFolder.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(got, expected);
    }

    void fillKeepsEachNodeUnderItsFolder() {
        Touch(root_ + QStringLiteral("/a/x/deep"));
        Touch(root_ + QStringLiteral("/a/y"));
        Touch(root_ + QStringLiteral("/b/z"));
        const CategoryTree tree = Filled(Library::Letters);
        // The order is depth-first: "x" is followed by its own "deep" before the sibling "y"
        // comes, and "b" comes only after everything under "a".
        QCOMPARE(Shape(tree), (QStringList{"0:a", "1:a/x", "2:x/deep", "1:a/y", "0:b", "1:b/z"}));
        QCOMPARE(NodePath(tree, root_, Find(tree, "y")), root_ + QStringLiteral("/a/y"));
        QCOMPARE(NodePath(tree, root_, Find(tree, "a")), root_ + QStringLiteral("/a"));
        // NodePath gives a path for level 0 and level 1 nodes. For a level 2 node it gives an
        // empty string, even though "a/x/deep" exists on disk.
        QCOMPARE(NodePath(tree, root_, Find(tree, "deep")), QString());
    }

    void missingLibraryGivesAnEmptyTree() {
        QDir(root_).removeRecursively();
        QCOMPARE(Filled(Library::Letters).Count(), 0);
        CategoryTree tree;
        // With the library folder gone, adding a category is refused and -1 is returned.
        QCOMPARE(NewCartory(tree, root_), -1);
    }

    void linksAreNotFollowed() {
        QTemporaryDir outside;
        Touch(outside.filePath(QStringLiteral("secret")));
        // One link points to a folder outside the library and one points back at the root itself.
        // Neither may appear, so "secret" is never listed and the loop cannot recurse without end.
        QVERIFY(QFile::link(outside.path(), root_ + QStringLiteral("/link")));
        QVERIFY(QFile::link(root_, root_ + QStringLiteral("/loop")));
        Touch(root_ + QStringLiteral("/real/letter"));
        QCOMPARE(Shape(Filled(Library::Letters)), (QStringList{"0:real", "1:real/letter"}));
    }

    // New names are "new Folder" plus the lowest free number from 1 to 100. With {1, 3} taken, 2
    // is used. With 2..100 taken (all.mid(1)), 1 is used. With all 100 taken, nothing is created.
    void newCartory_data() {
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<QString>("created");
        QList<int> all;
        for (int n = 1; n <= 100; ++n)
            all << n;
        QTest::newRow("first") << QList<int>{} << "new Folder1";
        QTest::newRow("gap reused") << QList<int>{1, 3} << "new Folder2";
        QTest::newRow("100 taken") << all << "";
        QTest::newRow("the last free") << all.mid(1) << "new Folder1";
    }
    void newCartory() {
        QFETCH(QList<int>, taken);
        QFETCH(QString, created);
        for (int n : taken)
            QDir().mkpath(root_ + QStringLiteral("/new Folder") + QString::number(n));
        // A category with a letter is present, so "at the end of the top level" means after that
        // letter. The new node's index is therefore equal to the old count.
        Touch(root_ + QStringLiteral("/zz/letter"));
        CategoryTree tree = Filled(Library::Letters);
        const int before = tree.Count();
        const int node = NewCartory(tree, root_);
        // A refusal returns -1 and leaves the node count unchanged.
        if (created.isEmpty()) {
            QCOMPARE(node, -1);
            QCOMPARE(tree.Count(), before);
            return;
        }
        // At the end of the top level, after the last category's letters.
        QCOMPARE(node, before);
        QCOMPARE(tree.Node(node).text, created);
        QCOMPARE(tree.Level(node), 0);
        QVERIFY(QFileInfo(root_ + QLatin1Char('/') + created).isDir());
    }

    void rename_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("onDisk"); // paths below the root afterwards
        const QStringList before = {"Birthday/Cake", "Birthday/Party", "Thanks/Note"};
        QTest::newRow("letter to Blue")
            << "Cake"
            << "Blue" << true << QStringList{"Birthday/Blue", "Birthday/Party", "Thanks/Note"};
        QTest::newRow("category") << "Thanks"
                                  << "Thank you" << true
                                  << QStringList{"Birthday/Cake", "Birthday/Party",
                                                 "Thank you/Note"};
        QTest::newRow("same name") << "Cake"
                                   << "Cake" << true << before;
        QTest::newRow("empty") << "Cake"
                               << "" << false << before;
        QTest::newRow("blanks") << "Cake"
                                << "   " << false << before;
        QTest::newRow("existing letter") << "Cake"
                                         << "Party" << false << before;
        QTest::newRow("existing category") << "Thanks"
                                           << "Birthday" << false << before;
        // These rows try names with "..", "." or a separator, which would move the file up or down
        // the folder tree. Each must be refused and leave the disk as it was.
        QTest::newRow("out of the folder") << "Cake"
                                           << "../x" << false << before;
        QTest::newRow("out of the library") << "Thanks"
                                            << "../../x" << false << before;
        QTest::newRow("into a sub-folder") << "Cake"
                                           << "a/b" << false << before;
        QTest::newRow("dot dot") << "Thanks"
                                 << ".." << false << before;
        QTest::newRow("dot") << "Cake"
                             << "." << false << before;
    }
    void rename() {
        QFETCH(QString, node);
        QFETCH(QString, proposed);
        QFETCH(bool, accepted);
        QFETCH(QStringList, onDisk);
        for (const char* f : {"Birthday/Cake", "Birthday/Party", "Thanks/Note"})
            Touch(root_ + QLatin1Char('/') + QLatin1String(f));
        CategoryTree tree = Filled(Library::Letters);
        const int index = Find(tree, node);
        QCOMPARE(RenameNode(tree, root_, index, proposed), accepted);
        // On refusal the node keeps its old text. On success it takes exactly the proposed text.
        QCOMPARE(tree.Node(index).text, accepted ? proposed : node);
        QStringList files;
        QDir rootDir(root_);
        // Only files one level below each category are collected. A file moved anywhere else would
        // drop out of the list and fail the comparison.
        for (const QString& category : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& f :
                 QDir(root_ + QLatin1Char('/') + category).entryList(QDir::Files))
                files << category + QLatin1Char('/') + f;
        files.sort();
        QCOMPARE(files, onDisk);
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("x"))));
    }

    void renameBelowLevelOneIsRefused() {
        Touch(root_ + QStringLiteral("/a/b/c"));
        CategoryTree tree = Filled(Library::Letters);
        // A level 2 node cannot be renamed, and its file stays where it was.
        QVERIFY(!RenameNode(tree, root_, Find(tree, "c"), QStringLiteral("d")));
        QVERIFY(QFile::exists(root_ + QStringLiteral("/a/b/c")));
    }

    void remove_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("goneFromDisk"); // "" when the disk keeps everything
        // Letters, empty categories and level 1 folders may be removed. A category that still
        // holds letters, a level 2 node and a file at the root are refused. Removing "old" drops
        // it from the tree while "Kept" stays on disk.
        QTest::newRow("letter") << "Cake" << true << "Birthday/Cake";
        QTest::newRow("category with letters") << "Birthday" << false << "";
        QTest::newRow("empty category") << "Empty" << true << "Empty";
        QTest::newRow("folder at level 1 leaves only the tree") << "old" << true << "";
        QTest::newRow("level 2") << "Kept" << false << "";
        QTest::newRow("file in the root") << "loose" << false << "";
    }
    void remove() {
        QFETCH(QString, node);
        QFETCH(bool, removed);
        QFETCH(QString, goneFromDisk);
        for (const char* f : {"Birthday/Cake", "Birthday/old/Kept", "loose"})
            Touch(root_ + QLatin1Char('/') + QLatin1String(f));
        QDir().mkpath(root_ + QStringLiteral("/Empty"));
        CategoryTree tree = Filled(Library::Letters);
        const int before = tree.Count();
        const int index = Find(tree, node);
        // Counts the node together with its descendants. The expected drop in the count means a
        // removal takes the whole subtree out of the tree.
        const int subtree = tree.SubtreeEnd(index) - index;
        QCOMPARE(DeleteNode(tree, root_, index), removed);
        QCOMPARE(tree.Count(), removed ? before - subtree : before);
        QCOMPARE(Find(tree, node) < 0, removed);
        // An empty goneFromDisk matches none of these paths, so in that case all four must still
        // exist.
        for (const char* p : {"Birthday/Cake", "Birthday/old/Kept", "loose", "Empty"})
            QCOMPARE(QFileInfo::exists(root_ + QLatin1Char('/') + QLatin1String(p)),
                     goneFromDisk != QLatin1String(p));
        // Parents still point at the right nodes.
        for (int i = 0; i < tree.Count(); ++i)
            if (tree.Node(i).parent >= 0)
                QCOMPARE(tree.Level(tree.Node(i).parent), tree.Level(i) - 1);
    }

    void placement_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("restored");
        QTest::newRow("as saved") << QRect(10, 20, 600, 500) << QRect(10, 20, 600, 500);
        // A negative x is clamped to 0, while y and the size are kept.
        QTest::newRow("negative x") << QRect(-20, 35, 600, 500) << QRect(0, 35, 600, 500);
        // A zero height, alone or with a zero width, gives the 588x460 default size. The saved
        // position is still kept, as (5,5) shows.
        QTest::newRow("first start") << QRect(0, 0, 0, 0) << QRect(0, 0, 588, 460);
        QTest::newRow("no height") << QRect(5, 5, 600, 0) << QRect(5, 5, 588, 460);
    }
    void placement() {
        QFETCH(QRect, saved);
        QFETCH(QRect, restored);
        QCOMPARE(RestoredChooserRect(saved), restored);
    }
};

// Runs without a GUI application, since these tests touch only folders, the tree and rectangles.
QTEST_GUILESS_MAIN(TestCategoryLibrary)
#include "tst_categorylibrary.moc"
