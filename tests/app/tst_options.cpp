/*
 * Drives the options dialog against a fresh temporary folder in each test. The program folder
 * global points into that folder and the XDG config home is redirected there, so the settings file
 * and the start-up desktop entry land where the test can read them. Texts meant for the user are
 * collected in messages_ through the message sink, so no box is shown. The cases cover what the
 * dialog shows, what OK and Cancel write, and how failures are reported.
 */
#include "app/ErrorReport.h"
#include "app/ProfileFile.h"
#include "app/options.h"
#include "platform/Autostart.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestOptions : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Every text the program would show the user, in order; it is cleared in init and expected to
    // stay empty when nothing should fail.
    QStringList messages_;

    QString EntryPath() const {
        return platform::AutostartEntryPath(QCoreApplication::applicationFilePath());
    }
    void WriteSettings(const QByteArray& content) {
        QFile file(SettingsFilePath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    QByteArray Settings() {
        QFile file(SettingsFilePath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        AppDir = dir_->path() + QStringLiteral("/app/");
        QDir().mkpath(AppDir);
        // The start-up entry is placed under XDG_CONFIG_HOME, so each test gets its own autostart
        // folder and never touches the user's real one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_->path() + QStringLiteral("/config")));
        messages_.clear();
        platform::SetMessageSink([this](const QString& text) { messages_ << text; });
    }
    void cleanup() { platform::SetMessageSink({}); }

    void shownFromTheSettings_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("rows");
        // With a null array no settings file is written, and the dialog then shows an unchecked
        // box and 20 rows.
        QTest::newRow("no file") << QByteArray() << false << "20";
        QTest::newRow("startup 1")
            << QByteArray("[ini]\nstartup=1\nrowsperpage=35\n") << true << "35";
        // Only the exact value 1 ticks the box, and the section header matches without regard to
        // case.
        QTest::newRow("startup yes is not 1")
            << QByteArray("[INI]\nstartup=yes\n") << false << "20";
    }
    void shownFromTheSettings() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, checked);
        QFETCH(QString, rows);
        if (!settings.isNull())
            WriteSettings(settings);
        TFoption dialog;
        QCOMPARE(dialog.bsSkinCheckRadioBox1->isChecked(), checked);
        QCOMPARE(dialog.Editrows->text(), rows);
        QVERIFY(dialog.Editrows->isHidden());
    }

    void okWritesSettingsAndTheStartupEntry() {
        WriteSettings("; mine\n[ini]\nrowsperpage=25\n");
        {
            // Made on the heap and watched by a QPointer because OK closes the dialog and it
            // deletes itself; QTRY_VERIFY spins the event loop until that deferred deletion has
            // run.
            QPointer<TFoption> dialog = new TFoption;
            dialog->show();
            dialog->bsSkinCheckRadioBox1->setChecked(true);
            dialog->bsSkinButton1->click();
            QTRY_VERIFY(dialog.isNull()); // closed and destroyed
        }
        // The user's comment and rows line keep their bytes, the new key goes at the end of the
        // [ini] section, and the global RowsPerPage ends at the file's 25.
        QCOMPARE(Settings(), QByteArray("; mine\n[ini]\nrowsperpage=25\nstartup=1\n"));
        QCOMPARE(RowsPerPage, 25);
        QFile entry(EntryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QByteArray text = entry.readAll();
        QVERIFY(text.startsWith("[Desktop Entry]\n"));
        const QByteArray exec = QByteArray("\nExec=\"") +
                                QFile::encodeName(QCoreApplication::applicationFilePath()) + "\"\n";
        QVERIFY(text.contains(exec));
        entry.close();

        TFoption again;
        // A dialog on the stack must not delete itself on close, or leaving scope would delete it
        // a second time.
        again.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(again.bsSkinCheckRadioBox1->isChecked());
        again.bsSkinCheckRadioBox1->setChecked(false);
        again.bsSkinButton1->click();
        QVERIFY(!QFile::exists(EntryPath()));
        QCOMPARE(Settings(), QByteArray("; mine\n[ini]\nrowsperpage=25\nstartup=0\n"));
        QVERIFY(messages_.isEmpty());
    }

    void cancelWritesNothing() {
        WriteSettings("[ini]\nstartup=0\n");
        TFoption dialog;
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.bsSkinCheckRadioBox1->setChecked(true);
        dialog.bsSkinButton2->click();
        QCOMPARE(Settings(), QByteArray("[ini]\nstartup=0\n"));
        QVERIFY(!QFile::exists(EntryPath()));
    }

    void damagedRowsPerPageStopsOk() {
        WriteSettings("[ini]\nrowsperpage=many\n");
        // Set to a value the file does not hold, so any change made by the failed OK would show.
        RowsPerPage = 20;
        TFoption dialog;
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        dialog.bsSkinCheckRadioBox1->setChecked(true);
        // A real click: the failure goes through the application's error report.
        QTest::mouseClick(dialog.bsSkinButton1, Qt::LeftButton);
        QCOMPARE(messages_, QStringList{QStringLiteral("'many' is not a valid integer value")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(RowsPerPage, 20);
        QVERIFY(!QFile::exists(EntryPath()));
        // No startup key was written, so the bad rows value stops OK before anything is saved.
        QVERIFY(!Settings().contains("startup"));
    }

    // What cannot be saved is told, once, naming where: the start-up entry, and the settings
    // of a program folder that cannot take them (both of its values fail, one message). A
    // file where the folder should be stops root too.
    void unsavedSettingsAreToldOnce_data() {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("named");
        QTest::newRow("start-up entry") << "/config"
                                        << "/config/autostart/";
        QTest::newRow("program folder") << "/app"
                                        << "/app/Vizod.ini";
    }
    void unsavedSettingsAreToldOnce() {
        QFETCH(QString, blocked);
        QFETCH(QString, named);
        // Replaces the folder with an empty plain file of the same name, so nothing can be created
        // beneath it; where the folder does not exist yet, the removal does nothing.
        QDir(dir_->path() + blocked).removeRecursively();
        QFile blocker(dir_->path() + blocked);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TFoption dialog;
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.show();
        dialog.bsSkinCheckRadioBox1->setChecked(true);
        // A real click, as the user's: the dialog closes and the message stays.
        QTest::mouseClick(dialog.bsSkinButton1, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_.first().contains(dir_->path() + named), qPrintable(messages_.first()));
        // A start-up entry that cannot be written does not stop the settings themselves from being
        // saved.
        if (blocked == QLatin1String("/config"))
            QVERIFY(Settings().contains("startup=1"));
    }

    void execLineQuotesOddPaths() {
        const QString exe = dir_->path() + QStringLiteral("/my apps/$HOME \"x\" 100%/stelvaro");
        QVERIFY(platform::SetAutostart(true, exe));
        QFile entry(platform::AutostartEntryPath(exe));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        // In the file, $ and a double quote each get two backslashes before them and % becomes %%:
        // the desktop entry format escapes $ and quotes with a backslash inside a quoted argument,
        // its string escaping then doubles that backslash, and a single % would start a field
        // code.
        const QByteArray expected = QByteArray("Exec=\"") + QFile::encodeName(dir_->path()) +
                                    "/my apps/\\\\$HOME \\\\\"x\\\\\" 100%%/stelvaro\"\n";
        QVERIFY2(entry.readAll().contains(expected), expected.constData());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TestOptions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_options.moc"
