// The capture preview with regions handed in by the test: its modes, its timer, its files.

#include "capture/CaptureFile.h"
#include "capture/fchoiceu.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A solid-colour picture for the stubbed capture to hand back.
QImage Filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestFimage : public QObject {
    Q_OBJECT
private:
    // Used as XDG_RUNTIME_DIR, so the preview's E2Sta/1.jpg lands in this temporary folder.
    QTemporaryDir runtime_;
    QStringList messages_;
    int captures_ = 0;
    // What the next capture call returns: nullopt stands for Escape, and a null QImage for an
    // empty region.
    std::optional<QImage> next_;

    void Answer(std::optional<QImage> picture) { next_ = std::move(picture); }
    QString JpegPath() const { return runtime_.path() + QStringLiteral("/E2Sta/1.jpg"); }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        // Message boxes are collected into messages_ instead of shown, so tests can count the
        // reports.
        platform::SetMessageSink([this](const QString& text) { messages_ << text; });
    }
    void init() {
        messages_.clear();
        captures_ = 0;
        DialogArgument = QStringLiteral("before");
        // Replaces the screen capture with a stub that counts calls and returns next_. The preview
        // is one shared dialog, so each test resets it here and cleanup closes it.
        CapturePreview()->Capture = [this] {
            ++captures_;
            return next_;
        };
        // Removing the folder makes every test start with no saved JPEG.
        QDir(runtime_.path() + QStringLiteral("/E2Sta")).removeRecursively();
    }
    void cleanup() { CapturePreview()->close(); }

    void toolbarShowsThePreviewAroundThePicture() {
        TFimage* dialog = CapturePreview();
        Answer(Filled(QSize(600, 300), Qt::red));
        dialog->ShowFromToolbar();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Catch Screen to Email Client"));
        // A 600 × 300 picture gives a 670 × 404 dialog; the panel adds 2 pixels per side (604 ×
        // 304) and sits at x 33 = (670 − 604) / 2.
        QCOMPARE(dialog->size(), QSize(670, 404));
        QCOMPARE(dialog->Panel1->geometry(), QRect(33, 40, 604, 304));
        QCOMPARE(dialog->Image1->geometry(), QRect(2, 2, 600, 300));
        QCOMPARE(dialog->GroupBox1->x(), 174);
        QVERIFY(dialog->bsSkinButton1->isEnabled());
        QVERIFY(!dialog->Timer1.isActive());

        // A second click only brings it to the front: no new capture.
        dialog->ShowFromToolbar();
        QCOMPARE(captures_, 1);
        dialog->bsSkinButton2->click();
        QVERIFY(!dialog->isVisible());
        // After "Close" the next click captures again; the panel starts where it was centred.
        Answer(Filled(QSize(10, 10), Qt::blue));
        dialog->ShowFromToolbar();
        QCOMPARE(captures_, 2);
        // A 10 × 10 picture gives 350 × 114, so the width is not the picture's plus 66 here. The
        // 14 × 14 panel sits at x 168 = (350 − 14) / 2.
        QCOMPARE(dialog->size(), QSize(350, 114));
        QCOMPARE(dialog->Panel1->geometry(), QRect(168, 40, 14, 14));
    }

    void escapeShowsNothing() {
        TFimage* dialog = CapturePreview();
        // This stands for Escape: the capture ran once, but nothing is shown.
        Answer(std::nullopt);
        dialog->ShowFromToolbar();
        QCOMPARE(captures_, 1);
        QVERIFY(!dialog->isVisible());
    }

    void anEmptyRegionCannotBePasted() {
        TFimage* dialog = CapturePreview();
        // A null image still opens the preview, but paste is disabled with a text saying so.
        // Calling the slot directly writes no file.
        Answer(QImage());
        dialog->ShowFromToolbar();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->bsSkinButton1->isEnabled());
        QVERIFY(dialog->Image1->text().contains(QStringLiteral("empty")));
        dialog->bsSkinButton1Click();
        QVERIFY(!QFile::exists(JpegPath()));
    }

    // Nothing went into a mail: the capture stays shown for another try.
    void pasteWithoutAMailSavesTheFileAndStaysOpen() {
        TFimage* dialog = CapturePreview();
        Answer(Filled(QSize(40, 30), Qt::green));
        dialog->ShowFromToolbar();
        dialog->bsSkinButton1->click();
        QVERIFY(dialog->isVisible());
        // Paste first writes the JPEG at the capture's size, and no message is reported.
        QCOMPARE(QImageReader(JpegPath()).size(), QSize(40, 30));
        QVERIFY(messages_.isEmpty());
    }

    void pasteThatCannotSaveKeepsTheDialogOpen() {
        TFimage* dialog = CapturePreview();
        Answer(Filled(QSize(40, 30), Qt::green));
        dialog->ShowFromToolbar();
        QVERIFY(QDir().mkdir(CaptureFilePath())); // a folder where the file should go
        dialog->bsSkinButton1->click();
        QVERIFY(dialog->isVisible());
        // The folder blocks the write: exactly one "Cannot create file" message, and the dialog
        // stays open.
        QCOMPARE(messages_.size(), 1);
        QVERIFY2(messages_[0].startsWith(QStringLiteral("Cannot create file")),
                 qPrintable(messages_[0]));
    }

    void webPictureSavesTheCaptureJustTaken() {
        TFimage* dialog = CapturePreview();
        for (const QSize size : {QSize(64, 48), QSize(20, 90)}) {
            Answer(Filled(size, Qt::yellow));
            // CaptureWebPicture captures, writes the JPEG and returns its path. The preview is
            // left hidden, its timer stopped and DialogArgument unchanged. Two sizes show the file
            // is rewritten on each call.
            const std::optional<QString> path = CaptureWebPicture();
            QCOMPARE(path.value_or(QString()), JpegPath());
            QCOMPARE(QImageReader(*path).size(), size);
            QVERIFY(!dialog->isVisible());
            QVERIFY(!dialog->Timer1.isActive());
            QCOMPARE(DialogArgument, QStringLiteral("before"));
        }
        QCOMPARE(captures_, 2);
    }

    void webPictureWithoutAPictureKeepsTheOldFile_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("escape") << true;
        QTest::newRow("empty region") << false;
    }
    void webPictureWithoutAPictureKeepsTheOldFile() {
        QFETCH(bool, cancelled);
        Answer(Filled(QSize(8, 8), Qt::black));
        QVERIFY(CaptureWebPicture());
        // Cancel and an empty region both return nullopt and leave the earlier 8 × 8 file in
        // place.
        Answer(cancelled ? std::nullopt : std::optional<QImage>(QImage()));
        QVERIFY(!CaptureWebPicture());
        QCOMPARE(QImageReader(JpegPath()).size(), QSize(8, 8));
        QVERIFY(!CapturePreview()->isVisible());
        QCOMPARE(DialogArgument, QStringLiteral("before"));
    }

    void webPictureThatCannotSaveIsReportedOnce() {
        QVERIFY(QDir().mkdir(CaptureFilePath()));
        Answer(Filled(QSize(8, 8), Qt::black));
        QVERIFY(!CaptureWebPicture());
        QTest::qWait(350); // a timer left running would report again
        // Exactly one report, even after the wait.
        QCOMPARE(messages_.size(), 1);
        QVERIFY(!CapturePreview()->isVisible());
    }

    void webPictureClosesTheToolbarsPreviewFirst() {
        TFimage* dialog = CapturePreview();
        Answer(Filled(QSize(30, 30), Qt::red));
        dialog->ShowFromToolbar();
        QVERIFY(dialog->isVisible());
        Answer(Filled(QSize(50, 20), Qt::blue));
        bool modalWhileShown = false;
        // The single-shot fires while CaptureWebPicture is still running, recording whether the
        // preview was modal at that moment.
        QTimer::singleShot(20, dialog, [&] { modalWhileShown = dialog->isModal(); });
        QCOMPARE(CaptureWebPicture().value_or(QString()), JpegPath());
        QVERIFY(modalWhileShown);
        QCOMPARE(QImageReader(JpegPath()).size(), QSize(50, 20));
        QVERIFY(!dialog->isVisible());
        // The toolbar's next showing is not modal again.
        dialog->ShowFromToolbar();
        // The modality set for the web capture must be undone, so the toolbar's next showing is
        // not modal.
        QVERIFY(dialog->isVisible() && !dialog->isModal());
        QVERIFY(!dialog->Timer1.isActive());
    }
};

QTEST_MAIN(TestFimage)
#include "tst_fimage.moc"
