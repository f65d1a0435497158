#include "app/ProfileFile.h"
#include "app/WindowPlacement.h"
#include "store/AppError.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestWindowPlacement : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path_;

    void WriteSettings(const QByteArray& content) {
        QFile file(path_);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    QByteArray Settings() {
        QFile file(path_);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private Q_SLOTS:
    void init() { path_ = dir_.filePath(QStringLiteral("Vizod.ini")); }

    void loadedClampedToTheScreen() {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        WriteSettings("[UDatabaseC]\nx=500\ny=-4\nwidth=3000\nheight=200\n");
        QWidget form;
        QVERIFY(LoadWindowPlacement(&form, ProfileFile(path_), QStringLiteral("UdatabaseC")));
        QCOMPARE(form.geometry(), QRect(0, 0, screen.width(), 200));
        QVERIFY(!form.isMaximized());
    }

    // The values are read in the order x, y, width, height: the first damaged one is named.
    void firstDamagedValueIsNamed() {
        WriteSettings("[UdatabaseC]\nheight=tall\nwidth=wide\ny=low\nx=left\n");
        QWidget form;
        try {
            LoadWindowPlacement(&form, ProfileFile(path_), QStringLiteral("UdatabaseC"));
            QFAIL("damaged values were taken");
        } catch (const AppError& error) {
            QCOMPARE(error.Message(), QStringLiteral("'left' is not a valid integer value"));
        }
    }

    void maximisedStaysMaximised() {
        WriteSettings("[UdatabaseC]\nx=10\ny=10\nwidth=300\nheight=200\n");
        ProfileFile settings(path_);
        QWidget form;
        form.showMaximized();
        SaveWindowPlacement(&form, settings, QStringLiteral("UDatabaseC"));
        QCOMPARE(Settings(),
                 QByteArray("[UdatabaseC]\nx=10\ny=10\nwidth=300\nheight=200\nwindowstatus=max\n"));

        // Closed in normal state later: the bounds are written, the maximised state stays.
        QWidget normal;
        normal.setGeometry(-5, 20, 320, 240);
        SaveWindowPlacement(&normal, settings, QStringLiteral("UDatabaseC"));
        QCOMPARE(Settings(),
                 QByteArray("[UdatabaseC]\nx=10\ny=20\nwidth=320\nheight=240\nwindowstatus=max\n"));

        QWidget next;
        LoadWindowPlacement(&next, settings, QStringLiteral("UdatabaseC"));
        QVERIFY(next.windowState().testFlag(Qt::WindowMaximized));
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
