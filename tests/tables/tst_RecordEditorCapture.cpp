// "Capture Screen" in the record editor through the real capture preview on a real X server:
// the mouse and keyboard driven through XTest, the picture stored with the record.

#include "EditorFixture.h"
#include "capture/CaptureDriver.h"
#include "capture/CaptureFile.h"
#include "platform/MessageBox.h"
#include "tables/Fitemedit.h"
#include "tables/RecordDatabase.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <memory>

class TestRecordEditorCapture : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;
    std::unique_ptr<QWidget> backdrop_;
    QStringList messages_;

private slots:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        platform::SetMessageSink([this](const QString& text) { messages_.append(text); });
        // A green screen behind everything: what a capture shows where no window of ours is.
        backdrop_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        backdrop_->setStyleSheet(QStringLiteral("background: #00ff00"));
        backdrop_->setGeometry(QGuiApplication::primaryScreen()->geometry());
        backdrop_->show();
        QVERIFY(QTest::qWaitForWindowExposed(backdrop_.get()));
    }
    void cleanupTestCase() {
        backdrop_.reset();
        platform::SetMessageSink(nullptr);
    }

    // A region marked over where the editor and the window below it stood shows the screen
    // behind them; a cancelled capture leaves the record without picture, though an earlier
    // capture's file is still there.
    void captureStoredWithTheRecord_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("captured") << false;
        QTest::newRow("cancelled with Esc") << true;
    }
    void captureStoredWithTheRecord() {
        QFETCH(bool, cancel);
        EditorFixture fx;
        fx.Structure(QStringLiteral("Name\r\n-|\r\n"));
        // An earlier capture's file, which a cancelled capture must not take.
        EditorFixture::Picture(CaptureFilePath(), Qt::blue, QSize(30, 30));
        messages_.clear();

        QDialog chooser;
        chooser.setGeometry(QRect(QPoint(200, 150), QSize(880, 700)));
        chooser.show();
        TItemedit editor(&chooser);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.Fields[0]->setText(QStringLiteral("Shot"));

        const QPoint from = editor.geometry().center() - QPoint(50, 25);
        const QPoint to = from + QPoint(100, 50);
        QList<InputStep> steps{{InputStep::Move, from.x(), from.y()}};
        if (cancel)
            steps.append(InputStep{InputStep::Escape});
        else
            steps += QList<InputStep>{{InputStep::Press, from.x(), from.y()},
                                      {InputStep::Move, to.x(), to.y()},
                                      {InputStep::Press, to.x(), to.y()}};
        {
            CaptureDriver driver(steps);
            editor.bsSkinButton4Click();
        }
        QVERIFY(editor.isVisible() && chooser.isVisible());
        QCOMPARE(editor.PictureSource(), cancel ? QString() : CaptureFilePath());
        QVERIFY(messages_.isEmpty());

        editor.Button1Click();
        QVERIFY(!editor.isVisible());
        RecordDatabase db(fx.dbFile);
        const QList<int> ids = db.SearchRecordIds(QStringLiteral("Shot"));
        QCOMPARE(ids.size(), qsizetype(1));
        const QString name = db.ReadRecordGroups(ids.first()).pictureName;
        if (cancel) {
            QVERIFY(name.isEmpty());
            QVERIFY(fx.PictureFiles().isEmpty());
            return;
        }
        QVERIFY(IsGuidName(name, QStringLiteral(".jpg")));
        const QImage stored(fx.Pictures() + name);
        QCOMPARE(stored.size(), QSize(100, 50));
        const QColor middle = stored.pixelColor(50, 25);
        QVERIFY2(middle.green() > 200 && middle.red() < 60 && middle.blue() < 60,
                 qPrintable(middle.name()));
    }
};

QTEST_MAIN(TestRecordEditorCapture)
#include "tst_RecordEditorCapture.moc"
