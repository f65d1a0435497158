// The program as a process: start-up refusals, the single-instance guard, and the orderly
// end on a termination request (position saved, scratch folder removed).

#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether a toolbar holds the guard in the runtime folder `runtime`.
bool GuardHeld(const QString& runtime) {
    // The guard counts as held when a non-blocking exclusive flock on its lock file fails, and a
    // missing file means no guard. If this check gets the lock, closing the descriptor releases it
    // again, so the check never holds the program up.
    const QString path =
        platform::SingleInstanceGuard::LockFile(runtime, QStringLiteral("stelvaro_8845422land"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Ends in a separator, so the executable name is appended to it directly.
    QString appDir_;
    QString runtime_;
    // Owns every process started, so cleanup can stop any that a failed case leaves running.
    std::vector<std::unique_ptr<QProcess>> started_;

    QProcess* Start(const QStringList& args = {}, const QStringList& wrapper = {},
                    const QString& runtime = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start without any display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.isEmpty() ? runtime_ : runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->path() + QStringLiteral("/config"));
        process->setProcessEnvironment(env);
        const QString exe = appDir_ + QStringLiteral("stelvaro");
        // With a wrapper, its first element is run with the rest of the wrapper, then the program
        // path, then args: {bash, -c, script} becomes bash -c script followed by the program.
        if (wrapper.isEmpty())
            process->start(exe, args);
        else
            process->start(wrapper.first(), wrapper.mid(1) + QStringList{exe} + args);
        process->waitForStarted();
        started_.push_back(std::move(process));
        return started_.back().get();
    }
    QString Scratch() const { return runtime_ + QStringLiteral("/E2Sta"); }
    static void Write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A normal exit with code 0 after SIGTERM shows that the program caught the signal and ended
    // on its own; the default action would end it as a crash.
    static void Terminate(QProcess* p) {
        ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        appDir_ = dir_->path() + QStringLiteral("/app/");
        runtime_ = dir_->path() + QStringLiteral("/run");
        QDir().mkpath(appDir_);
        QDir().mkpath(runtime_);
        // A program folder of its own, so the settings written are the test's.
        QVERIFY(QFile::copy(qEnvironmentVariable("STELVARO_APPDIR") + QStringLiteral("stelvaro"),
                            appDir_ + QStringLiteral("stelvaro")));
    }
    void cleanup() {
        // Kills anything still running, so no instance keeps the guard into the next case.
        for (auto& p : started_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        started_.clear();
    }

    void anArgumentEndsAtOnce() {
        // Any argument makes the program end with code 0 before it creates the scratch folder, the
        // settings file or the guard.
        QProcess* p = Start({QStringLiteral("--anything")});
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitCode(), 0);
        QVERIFY(!QFileInfo::exists(Scratch()));
        QVERIFY(!QFileInfo::exists(appDir_ + QStringLiteral("Vizod.ini")));
        QVERIFY(!GuardHeld(runtime_));
    }

    void withoutADisplayItSaysSo() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing the platform choice and both display variables leaves the program nothing to
        // connect to; the expected result is exit code 1 with exactly one line on standard error.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        p.setProcessEnvironment(env);
        p.start(appDir_ + QStringLiteral("stelvaro"), QStringList());
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("cannot open the X display"), err.constData());
    }

    void secondInstanceLeavesTheFirstAlone() {
        QProcess* first = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        // A file in the first instance's scratch folder shows whether the second instance cleared
        // it.
        Write(Scratch() + QStringLiteral("/1.jpg"), "capture");

        QProcess* second = Start();
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(QFileInfo::exists(Scratch() + QStringLiteral("/1.jpg")));
        Terminate(first);
    }

    void aCrashedInstanceDoesNotBlock() {
        QProcess* first = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        // SIGKILL gives the program no chance to clean up; the kernel drops its flock when the
        // process ends, so the next start must get the guard.
        first->kill();
        QVERIFY(first->waitForFinished(30000));

        QProcess* next = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        QCOMPARE(next->state(), QProcess::Running);
        Terminate(next);
    }

    void exitSavesThePositionAndRemovesTheScratchFolder() {
        // An x far past the screen's right edge, which the program pulls back and saves on exit.
        Write(appDir_ + QStringLiteral("Vizod.ini"), "[FormTime]\r\nx=5000\r\ny=50\r\n");
        Write(dir_->path() + QStringLiteral("/outside/keep.txt"), "mine");
        QProcess* p = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        // A nested file and a link out of the scratch folder check that removal is recursive yet
        // deletes the link without following it.
        Write(Scratch() + QStringLiteral("/sub/deep.txt"), "x");
        QVERIFY(QFile::link(dir_->path() + QStringLiteral("/outside"),
                            Scratch() + QStringLiteral("/link")));
        Terminate(p);

        QVERIFY(!QFileInfo::exists(Scratch()));
        QVERIFY(QFileInfo::exists(dir_->path() + QStringLiteral("/outside/keep.txt")));
        QFile settings(appDir_ + QStringLiteral("Vizod.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The offscreen screen is 800 pixels wide: 800 - 130.
        QCOMPARE(settings.readAll(), QByteArray("[FormTime]\r\nx=670\r\ny=50\r\n"));
    }

    void aScratchFolderLinkIsNeverFollowed() {
        Write(dir_->path() + QStringLiteral("/elsewhere/precious.txt"), "mine");
        // Here the scratch path itself is a link to a folder with user data; after the end, both
        // the link and that data must remain.
        QVERIFY(QFile::link(dir_->path() + QStringLiteral("/elsewhere"), Scratch()));
        QProcess* p = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        Terminate(p);
        QVERIFY(QFileInfo(Scratch()).isSymLink());
        QVERIFY(QFileInfo::exists(dir_->path() + QStringLiteral("/elsewhere/precious.txt")));
    }

    // Another user cannot keep this user's toolbar from starting: neither by taking the
    // name a guard once had (an abstract socket anyone could bind) nor the lock file.
    void aGuardSquattedByAnotherUserDoesNotBlock() {
        if (::geteuid() != 0)
            QSKIP("needs root to act as another user");
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const QByteArray lock = QFile::encodeName(platform::SingleInstanceGuard::LockFile(
            runtime_, QStringLiteral("stelvaro_8845422land")));
        const pid_t squatter = ::fork();
        if (squatter == 0) {
            // The child drops to uid and gid 65534 before squatting, and exits with 1 if it
            // cannot.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            // The socket name is the guard name with .0 after it. sun_path[0] stays 0 from the
            // zero initialisation, which makes the address abstract, and the length covers exactly
            // that leading NUL and the name.
            const QByteArray name = "stelvaro_8845422land." + QByteArray::number(0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ::bind(fd, reinterpret_cast<sockaddr*>(&addr),
                   static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
            ::open(lock.constData(), O_RDWR | O_CREAT, 0666); // refused: not its folder
            // The byte tells the parent that both squatting attempts are done; the child then
            // waits until it is killed.
            [[maybe_unused]] const auto w = ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);
        QProcess* mine = Start();
        // The program must get its guard and keep running despite the other user's socket.
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        QCOMPARE(mine->state(), QProcess::Running);
        Terminate(mine);
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
    }

    // A termination request ends the program also while a start-up message box is shown
    // (here: a damaged position in the settings), in order.
    void aSignalEndsTheStartUpMessageBox() {
        Write(appDir_ + QStringLiteral("Vizod.ini"), "[FormTime]\r\nx=many\r\n");
        QProcess* p = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        QTest::qWait(1500); // the box is up by now
        Terminate(p);
    }

    // Settings that cannot be saved (here no file may grow) are told on the error output when
    // the session ends the program: no box holds up the end.
    void aSignalEndsTheProgramThoughItsSettingsCannotBeSaved() {
        Write(appDir_ + QStringLiteral("Vizod.ini"), "[FormTime]\r\nx=5000\r\ny=50\r\n");
        // bash -c takes the program path as $0 and its arguments as $@. trap '' XFSZ ignores the
        // signal a too-large write would send, so under ulimit -f 0 every write that grows a file
        // fails instead of killing the process. exec keeps the same pid, so SIGTERM reaches the
        // program.
        QProcess* p = Start({}, {QStringLiteral("bash"), QStringLiteral("-c"),
                                 QStringLiteral("trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"")});
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        Terminate(p);
        QVERIFY(p->readAllStandardError().contains("cannot save"));
        QFile settings(appDir_ + QStringLiteral("Vizod.ini"));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The old bytes remain, so the failed save left the file as it was.
        QCOMPARE(settings.readAll(), QByteArray("[FormTime]\r\nx=5000\r\ny=50\r\n"));
    }

    void anotherUsersInstanceDoesNotBlock() {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (::geteuid() != 0 || setpriv.isEmpty())
            QSKIP("needs root and setpriv to start a process as another user");
        const uid_t nobody = 65534;
        // The other user reaches the program and has a runtime folder of its own.
        for (const QString& d : {dir_->path(), appDir_})
            ::chmod(QFile::encodeName(d).constData(), 0755);
        const QString theirs = dir_->path() + QStringLiteral("/run-nobody");
        QDir().mkpath(theirs);
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), nobody, nobody) == 0);

        // setpriv sets the real and effective uid and gid to 65534 and clears the supplementary
        // groups before running the program.
        QProcess* other = Start({},
                                {setpriv, QStringLiteral("--reuid=65534"),
                                 QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")},
                                theirs);
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(theirs), 30000);
        QProcess* mine = Start();
        QTRY_VERIFY_WITH_TIMEOUT(GuardHeld(runtime_), 30000);
        // Each instance holds the guard in its own runtime folder, and neither ends the other.
        QCOMPARE(other->state(), QProcess::Running);
        QCOMPARE(mine->state(), QProcess::Running);
        Terminate(mine);
        Terminate(other);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
