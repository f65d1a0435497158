/*
 * Tests GetStaTempDir, which creates or takes over an E2Sta folder with mode 0700 under
 * XDG_RUNTIME_DIR, or under a stelvaro folder in XDG_CACHE_HOME when the runtime variable is
 * unset. It must refuse a link, a plain file or another owner's folder in that place. Also tests
 * that DeleteDir removes a whole tree without following links. init gives each test a fresh
 * temporary folder and points XDG_RUNTIME_DIR at it, so no folder carries over between tests.
 */
#include "store/AppError.h"
#include "store/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class TestScratchFolder : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // The scratch folder's expected path, without the trailing slash GetStaTempDir adds.
    QString Folder() const { return dir_->path() + QStringLiteral("/E2Sta"); }
    static void Write(const QString& path) {
        // Creates missing parent folders, so nested paths such as planted/1.jpg can be written in
        // one call.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // lstat reports a link itself rather than its target, and the mask keeps only the permission
    // and special bits.
    static mode_t Mode(const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()));
    }

    void createdPrivateAndKept() {
        QCOMPARE(GetStaTempDir(), Folder() + QLatin1Char('/'));
        // The folder is created private to the user.
        QCOMPARE(Mode(Folder()), mode_t(0700));
        Write(Folder() + QStringLiteral("/1.jpg"));
        // A second call keeps a folder that is already private, files included.
        QCOMPARE(GetStaTempDir(), Folder() + QLatin1Char('/'));
        QVERIFY(QFileInfo::exists(Folder() + QStringLiteral("/1.jpg")));
    }

    void anOpenFolderIsClosedToOthersAndEmptied() {
        // What another user planted while it was open, a link to a file of ours among it.
        const QString outside = dir_->path() + QStringLiteral("/mine.txt");
        Write(outside);
        QVERIFY(QDir().mkdir(Folder()));
        ::chmod(QFile::encodeName(Folder()).constData(), 0777);
        Write(Folder() + QStringLiteral("/planted/1.jpg"));
        QVERIFY(QFile::link(outside, Folder() + QStringLiteral("/2.jpg")));
        // The call takes the folder back to 0700 and empties it, hidden entries included; the link
        // is removed without following it, so the file it points at survives.
        GetStaTempDir();
        QCOMPARE(Mode(Folder()), mode_t(0700));
        QVERIFY(QDir(Folder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot));
        QVERIFY(QFileInfo::exists(outside));
    }

    void withoutRuntimeFolderAFolderOfTheUsersOwnServes() {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_->path() + QStringLiteral("/cache")));
        const QString expected = dir_->path() + QStringLiteral("/cache/stelvaro/");
        // The user folder is created under the cache location, also with mode 0700.
        QCOMPARE(UserTempDir(), expected);
        QCOMPARE(Mode(expected), mode_t(0700));
        QCOMPARE(GetStaTempDir(), expected + QStringLiteral("E2Sta/"));
        // Unset again so that later tests do not find it.
        qunsetenv("XDG_CACHE_HOME");
    }

    void refusedInPlaceOfTheFolder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("plain file") << "file";
        QTest::newRow("another user's folder") << "foreign";
    }
    void refusedInPlaceOfTheFolder() {
        QFETCH(QString, kind);
        const QString target = dir_->path() + QStringLiteral("/elsewhere");
        QDir().mkpath(target);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(target, Folder()));
        } else if (kind == QLatin1String("file")) {
            Write(Folder());
        } else {
            // Giving a folder to another owner needs root, so without it this row is skipped.
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            QVERIFY(QDir().mkdir(Folder()));
            QVERIFY(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534) == 0);
        }
        // Every kind must throw an AppError whose message names the folder; reaching QFAIL means
        // it was accepted.
        try {
            GetStaTempDir();
            QFAIL("the scratch folder was accepted");
        } catch (const AppError& error) {
            QVERIFY(error.Message().contains(Folder()));
        }
    }

    void deleteDirRemovesEverythingAndFollowsNoLink() {
        const QString outside = dir_->path() + QStringLiteral("/outside");
        Write(outside + QStringLiteral("/keep.txt"));
        const QString folder = GetStaTempDir();
        Write(folder + QStringLiteral("a/b/c.txt"));
        Write(folder + QStringLiteral(".hidden"));
        // A link to a folder outside the tree, placed deep inside it.
        QVERIFY(QFile::link(outside, folder + QStringLiteral("a/link")));
        DeleteDir(folder);
        // The folder itself goes too, not just its contents.
        QVERIFY(!QFileInfo::exists(Folder()));
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

        // A link in the folder's place is left alone, and so is what it points at.
        QVERIFY(QFile::link(outside, Folder()));
        // With a link in the folder's place, DeleteDir on the path with a trailing slash leaves
        // both the link and its target alone.
        DeleteDir(Folder() + QLatin1Char('/'));
        QVERIFY(QFileInfo(Folder()).isSymLink());
        QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

        DeleteDir(dir_->path() + QStringLiteral("/missing/")); // nothing there: no failure
    }
};

QTEST_GUILESS_MAIN(TestScratchFolder)
#include "tst_scratchfolder.moc"
