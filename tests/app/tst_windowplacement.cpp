/*
 * Checks that a form's saved bounds and maximised state round-trip through a settings file, and
 * decides when a chooser's restored rectangle may be kept. Each slot writes the file afresh
 * through WriteSettings. It then loads or saves one section with LoadWindowPlacement or
 * SaveWindowPlacement and compares the widget or the raw file bytes. The last slot calls
 * RestoredPlaceKept on a fixed two-screen layout.
 */
#include "app/ProfileFile.h"
#include "app/WindowPlacement.h"
#include "platform/PlacementRules.h"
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
    // Set by init before each slot to the same file in dir_, which lives as long as the test
    // object.
    QString path_;

    // Opens with truncation, so content replaces the whole file.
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
        // The section is written as UDatabaseC but read as UdatabaseC, and the load still
        // succeeds. The 3000 width is cut to the screen's width with x moved to 0, and y of -4 is
        // raised to 0.
        WriteSettings("[UDatabaseC]\nx=500\ny=-4\nwidth=3000\nheight=200\n");
        QWidget form;
        QVERIFY(LoadWindowPlacement(&form, ProfileFile(path_), QStringLiteral("UdatabaseC")));
        QCOMPARE(form.geometry(), QRect(0, 0, screen.width(), 200));
        QVERIFY(!form.isMaximized());
    }

    // The values are read in the order x, y, width, height: the first damaged one is named.
    void firstDamagedValueIsNamed() {
        // The failure is thrown as AppError rather than returned as false, and the message quotes
        // the bad text exactly.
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
        // Saved under a differently cased name, the existing [UdatabaseC] section is reused. For a
        // maximised form the bounds stay as they were, and windowstatus=max is added.
        SaveWindowPlacement(&form, settings, QStringLiteral("UDatabaseC"));
        QCOMPARE(Settings(),
                 QByteArray("[UdatabaseC]\nx=10\ny=10\nwidth=300\nheight=200\nwindowstatus=max\n"));

        // Closed in normal state later: the bounds are written, the maximised state stays.
        QWidget normal;
        // The file then keeps x=10, because the negative x is not written while y, width and
        // height are.
        normal.setGeometry(-5, 20, 320, 240);
        SaveWindowPlacement(&normal, settings, QStringLiteral("UDatabaseC"));
        QCOMPARE(Settings(),
                 QByteArray("[UdatabaseC]\nx=10\ny=20\nwidth=320\nheight=240\nwindowstatus=max\n"));

        QWidget next;
        // windowstatus=max in the file makes the loaded widget maximised.
        LoadWindowPlacement(&next, settings, QStringLiteral("UdatabaseC"));
        QVERIFY(next.windowState().testFlag(Qt::WindowMaximized));
    }

    // A chooser's restored place is kept only where the user can see and reach it, never
    // over or just under the toolbar (whose caption would cover it).
    void restoredPlaceKeptOnScreenAndClearOfTheToolbar_data() {
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<QRect>("toolbar");
        QTest::addColumn<bool>("kept");
        const QRect toolbar(0, 0, 130, 30);
        QTest::newRow("clear of the toolbar") << QRect(500, 300, 400, 300) << toolbar << true;
        // The screens are 1280 x 1024 at 0 and 1024 x 768 at x 1280. A window touching the toolbar
        // is refused. With the toolbar ending at y 30, a top at 50 is too close and a top at 63 is
        // enough.
        QTest::newRow("over the toolbar") << QRect(0, 0, 588, 460) << toolbar << false;
        QTest::newRow("its caption over the toolbar")
            << QRect(50, 50, 300, 200) << toolbar << false;
        QTest::newRow("caption room clear of the toolbar")
            << QRect(50, 63, 300, 200) << toolbar << true;
        // A null toolbar rectangle drops the toolbar check.
        QTest::newRow("no toolbar") << QRect(0, 0, 588, 460) << QRect() << true;
        // 900 + 400 = 1300 passes 1280, and 1100 to 1500 spans both screens. Both are refused, so
        // the rectangle must lie within one screen.
        QTest::newRow("past the screen's right edge")
            << QRect(900, 300, 400, 300) << toolbar << false;
        QTest::newRow("off every screen") << QRect(3000, 2000, 400, 300) << toolbar << false;
        QTest::newRow("on the second screen") << QRect(1400, 100, 400, 300) << toolbar << true;
        QTest::newRow("across both screens") << QRect(1100, 100, 400, 300) << toolbar << false;
        // An empty rectangle is refused even when it lies on a screen.
        QTest::newRow("no size") << QRect(500, 300, 0, 0) << toolbar << false;
    }
    void restoredPlaceKeptOnScreenAndClearOfTheToolbar() {
        QFETCH(QRect, placed);
        QFETCH(QRect, toolbar);
        QFETCH(bool, kept);
        const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
        QCOMPARE(platform::RestoredPlaceKept(placed, toolbar, screens), kept);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
