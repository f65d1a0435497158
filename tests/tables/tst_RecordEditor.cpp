// The record editor on real windows over a real category database: what "Ok" stores for new,
// edited and copied records, pictures from a file and from the capture, the picture preview,
// every field reachable, and values refused before anything is written.

#include "EditorFixture.h"
#include "dom/WebBrowser.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "store/AppError.h"
#include "tables/Fitemedit.h"
#include "tables/RecordDatabase.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

// Three captions plus a "-|" line; the store rows still expect three fields, so the "-|" line adds
// no field, and only this structure is expected to show the picture buttons.
const QString ThreeWithPictures = QStringLiteral("Name\r\nColour\r\nPrice\r\n-|\r\n");
// The same captions without the "-|" line, for which the editor shows three fields and hides both
// picture buttons.
const QString ThreeWithout = QStringLiteral("Name\r\nColour\r\nPrice\r\n");

// The file whose picture the preview has loaded; "" while none has.
QString PreviewFile(TItemedit& editor) {
    try {
        const auto images = editor.WebBrowser1->Document().Images();
        // The preview counts as loaded only with exactly one image whose load is complete and
        // whose natural width is not zero, so a pending or broken image reads as "" and the QTRY_
        // callers keep polling; an exception from the document also gives "".
        if (images.size() != 1 || !images[0].Property("complete").toBool() ||
            images[0].Property("naturalWidth").toInt() == 0)
            return QString();
        // The image's src address is turned back into a local path so callers can compare it with
        // the file path they supplied.
        return QUrl(images[0].Property("src").toString()).toLocalFile();
    } catch (const std::exception&) {
        return QString();
    }
}

// The values and picture read back for the record that the editor wrote.
struct Written {
    // Stays -1 when no new record is found.
    int id = -1;
    RecordGroups groups;
    // The number of rows RecordRows returns for the record, checked apart from the grouped values.
    int rows = 0;
};
Written LastRecord(const QString& dbFile, const QList<int>& before) {
    Written written;
    RecordDatabase db(dbFile);
    // Every id missing from `before` is taken, so if several are new the last one in search order
    // wins; with none the id stays -1 and nothing is read.
    for (int id : db.SearchRecordIds(QString())) {
        if (!before.contains(id))
            written.id = id;
    }
    if (written.id >= 0) {
        written.groups = db.ReadRecordGroups(written.id);
        written.rows = static_cast<int>(RecordRows(dbFile, written.id).size());
    }
    return written;
}

void Type(TItemedit& editor, const QStringList& typed) {
    // Stops at the shorter of the two lists, so fields past the typed texts keep what the editor
    // filled in: {"b"} on an edited record changes only the first field.
    for (qsizetype i = 0; i < typed.size() && i < editor.Fields.size(); ++i)
        editor.Fields[i]->setText(typed[i]);
}

} // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> fx_;
    // Texts sent to the message sink; each test expects it empty or holding exactly the refusal it
    // provokes.
    QStringList messages_;
    // The path the picture chooser answers with; it is cleared in init, and empty reads as no file
    // chosen.
    QString answer_;
    int dialogs_ = 0;

    // A record of the category, with the picture `picture` (a source file) or none.
    int Seed(const QStringList& values, const QString& picture) {
        // Writes through the database rather than the editor, with an empty old picture name, and
        // returns the new record's id.
        RecordDatabase db(fx_->dbFile);
        return db.WriteRecord(WriteMode::New, 0, values, picture, QString());
    }

private slots:
    void init() {
        fx_ = std::make_unique<EditorFixture>();
        messages_.clear();
        answer_.clear();
        dialogs_ = 0;
        // Message boxes and the open dialog are replaced so no test blocks on a modal window; init
        // runs before every test function, so each starts with a new fixture and empty captures.
        platform::SetMessageSink([this](const QString& text) { messages_.append(text); });
        platform::SetOpenFileAnswerer([this](const platform::OpenFileRequest& request) {
            ++dialogs_;
            // Only the picture chooser's title is answered; any other open dialog gets an empty
            // path.
            if (request.title != QLatin1String("Select a picture file"))
                return QString();
            return answer_;
        });
    }
    void cleanup() {
        // Both sinks capture `this`, so they are cleared before the fixture is released.
        platform::SetMessageSink(nullptr);
        platform::SetOpenFileAnswerer(nullptr);
        fx_.reset();
    }

    // What "Ok" (or "Cancel") stores, from the editor as the chooser opens it.
    void store_data() {
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("target"); // "new", "edit" or "copy" of a seeded record
        QTest::addColumn<bool>("seedPicture");
        QTest::addColumn<QStringList>("typed"); // replaces the first fields' texts
        QTest::addColumn<QString>("choose");    // a picture chosen with "Picture"
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("values"); // the first values read back
        QTest::addColumn<QString>("picture");    // "none", "same" (the seeded name), "new"
        QTest::addColumn<bool>("pictureButtons");

        // Empty fields come back as a single space: typed {"a", "", "c"} reads back as "a", " ",
        // "c", and the fourth slot, past the three captions, is " " as well.
        QTest::newRow("new, no picture")
            << ThreeWithPictures << "new" << false << QStringList{"a", "", "c"} << "" << true
            << QStringList{"a", " ", "c", " "} << "none" << true;
        QTest::newRow("new with a picture")
            << ThreeWithPictures << "new" << false << QStringList{"a", "", "c"} << "p.png" << true
            << QStringList{"a", " ", "c", " "} << "new" << true;
        QTest::newRow("edit keeps its picture")
            << ThreeWithPictures << "edit" << true << QStringList{"b"} << "" << true
            << QStringList{"b", "Red", "9"} << "same" << true;
        // "same stem .png" means the seeded name's part before its first dot is kept while the
        // chosen file's ".png" replaces ".jpg".
        QTest::newRow("edit with another picture keeps the stem")
            << ThreeWithPictures << "edit" << true << QStringList{} << "q.png" << true
            << QStringList{"Ball", "Red", "9"} << "same stem .png" << true;
        // A copy with no chosen picture still gets a new name, holding the seeded picture's bytes.
        QTest::newRow("copy gets a picture of its own")
            << ThreeWithPictures << "copy" << true << QStringList{} << "" << true
            << QStringList{"Ball", "Red", "9"} << "new" << true;
        QTest::newRow("category without pictures")
            << ThreeWithout << "new" << false << QStringList{"a"} << "" << true
            << QStringList{"a", " ", " "} << "none" << false;
        // With Cancel only the ids and the picture folder are checked, so the expected values and
        // picture stay empty.
        QTest::newRow("cancel stores nothing")
            << ThreeWithPictures << "new" << false << QStringList{"a"} << "p.png" << false
            << QStringList{} << "" << true;
    }
    void store() {
        QFETCH(QString, structure);
        QFETCH(QString, target);
        QFETCH(bool, seedPicture);
        QFETCH(QStringList, typed);
        QFETCH(QString, choose);
        QFETCH(bool, ok);
        QFETCH(QStringList, values);
        QFETCH(QString, picture);
        QFETCH(bool, pictureButtons);

        fx_->Structure(structure);
        int seeded = -1;
        QString seededPicture;
        // Only edit and copy need a record to open; its stored picture name is read back because
        // the database chooses the file's name.
        if (target != QLatin1String("new")) {
            seeded =
                Seed({"Ball", "Red", "9"},
                     seedPicture ? fx_->Source(QStringLiteral("seed.jpg"), Qt::blue) : QString());
            seededPicture = RecordDatabase(fx_->dbFile).ReadRecordGroups(seeded).pictureName;
        }
        // Read before the editor runs so the checks after Ok can tell whether the stored file was
        // kept, copied or replaced.
        const QByteArray seededContent = FileContent(fx_->Pictures() + seededPicture);
        // The editor takes its target from DialogArgument when it is constructed: with seeded 12,
        // "" opens a new record, "12" edits it and "copy12" copies it.
        DialogArgument = target == QLatin1String("new")    ? QString()
                         : target == QLatin1String("edit") ? QString::number(seeded)
                                                           : QStringLiteral("copy%1").arg(seeded);
        // Ids present before the editor opens, so LastRecord can pick out the one it adds.
        const QList<int> before = RecordDatabase(fx_->dbFile).SearchRecordIds(QString());

        TItemedit editor;
        editor.show();
        QCOMPARE(editor.Fields.size(), qsizetype(3));
        QCOMPARE(editor.Labels[1]->text(), QStringLiteral("Colour"));
        QCOMPARE(editor.bsSkinButton3->isVisible(), pictureButtons);
        QCOMPARE(editor.bsSkinButton4->isVisible(), pictureButtons);
        if (pictureButtons) {
            // Before any choice the preview shows the seeded record's stored file, or
            // nopicture.jpg from AppDir for rows without a seeded picture.
            const QString shown = seedPicture ? fx_->Pictures() + seededPicture
                                              : AppDir + QStringLiteral("nopicture.jpg");
            // The preview loads asynchronously, so the comparison is retried for up to 30 seconds.
            QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), shown, 30000);
        }
        if (target != QLatin1String("new"))
            QCOMPARE(editor.Fields[0]->text(), QStringLiteral("Ball"));

        Type(editor, typed);
        if (!choose.isEmpty()) {
            // The stubbed chooser returns this path when the click opens it, and the preview must
            // then switch to that file.
            answer_ = fx_->Source(choose, Qt::green);
            QTest::mouseClick(editor.bsSkinButton3, Qt::LeftButton);
            QVERIFY(editor.bsSkinButton3->isEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), answer_, 30000);
        }
        QTest::mouseClick(ok ? editor.bsSkinButton1 : editor.bsSkinButton2, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(messages_.isEmpty());

        if (!ok) {
            QCOMPARE(RecordDatabase(fx_->dbFile).SearchRecordIds(QString()), before);
            // The picture chosen before Cancel was not copied into the picture folder.
            QVERIFY(fx_->PictureFiles().isEmpty());
            return;
        }
        // Edit keeps the seeded id; new and copy are found as the one id absent from `before`.
        const Written written =
            target == QLatin1String("edit")
                ? Written{seeded, RecordDatabase(fx_->dbFile).ReadRecordGroups(seeded),
                          static_cast<int>(RecordRows(fx_->dbFile, seeded).size())}
                : LastRecord(fx_->dbFile, before);
        QVERIFY(written.id >= 0);
        // Each record is stored as 40 rows whatever the category's caption count.
        QCOMPARE(written.rows, 40);
        QCOMPARE(written.groups.values.mid(0, values.size()), values);
        const QString name = written.groups.pictureName;
        // Without a picture all 40 rows are values; with one the picture name takes the last slot,
        // leaving 39 values, as in the "new with a picture" row.
        if (picture == QLatin1String("none")) {
            QVERIFY(name.isEmpty());
            QCOMPARE(written.groups.values.size(), qsizetype(40));
        } else {
            QCOMPARE(written.groups.values.size(), qsizetype(39));
        }
        if (picture == QLatin1String("same")) {
            QCOMPARE(name, seededPicture);
            QCOMPARE(FileContent(fx_->Pictures() + name), seededContent);
        }
        if (picture == QLatin1String("same stem .png")) {
            // A seeded "stem.jpg" edited with q.png must end up stored as "stem.png" holding
            // q.png's bytes, and the old .jpg must be gone.
            QCOMPARE(name, seededPicture.section(QLatin1Char('.'), 0, 0) + ".png");
            QCOMPARE(FileContent(fx_->Pictures() + name), FileContent(answer_));
            QVERIFY(!QFileInfo::exists(fx_->Pictures() + seededPicture));
        }
        if (picture == QLatin1String("new")) {
            // The extension runs from the chosen file's last dot, "p.png" giving ".png"; a copy
            // with nothing chosen keeps the seed's ".jpg".
            const QString extension =
                choose.isEmpty() ? QStringLiteral(".jpg") : choose.mid(choose.lastIndexOf('.'));
            QVERIFY2(IsGuidName(name, extension), qPrintable(name));
            QVERIFY(name != seededPicture);
            // A copy with nothing chosen duplicates the seeded bytes; otherwise the chosen file's
            // bytes were stored.
            QCOMPARE(FileContent(fx_->Pictures() + name),
                     choose.isEmpty() ? seededContent : FileContent(answer_));
        }
        if (target == QLatin1String("copy")) {
            // Copying must leave the original record's picture name and file untouched.
            const RecordGroups original = RecordDatabase(fx_->dbFile).ReadRecordGroups(seeded);
            QCOMPARE(original.pictureName, seededPicture);
            QCOMPARE(FileContent(fx_->Pictures() + seededPicture), seededContent);
        }
    }

    // A category of 40 captions: every field can be scrolled to and typed into by the user.
    void fortyCaptionsFilledToTheLast() {
        QString structure;
        // Captions only, with no "-|" line, so all 40 rows are fields and the read-back holds 40
        // values.
        for (int n = 1; n <= 40; ++n)
            structure += QStringLiteral("Column %1\r\n").arg(n);
        fx_->Structure(structure);
        TItemedit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.Fields.size(), qsizetype(40));
        // A positive maximum means the fields do not fit and the editor has to scroll.
        QVERIFY(editor.bsSkinScrollBar1->maximum() > 0);
        // Keyboard focus only reaches an active window, and the loop relies on focus starting at
        // the first field.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const QWidget* viewport = editor.ScrollBox1->viewport();
        for (int n = 1; n <= 40; ++n) {
            QLineEdit* field = editor.Fields[n - 1];
            // Each Tab must have moved focus to the next field, and that field must lie wholly
            // inside the viewport, so the scroll area followed the focus; a failure names the
            // field number.
            QVERIFY2(field->hasFocus(), qPrintable(QString::number(n)));
            const QRect shown(field->mapTo(viewport, QPoint(0, 0)), field->size());
            QVERIFY2(viewport->rect().contains(shown), qPrintable(QString::number(n)));
            QTest::keyClicks(field, QStringLiteral("v%1").arg(n));
            QTest::keyClick(field, Qt::Key_Tab);
        }
        QTest::mouseClick(editor.bsSkinButton1, Qt::LeftButton);
        QVERIFY(messages_.isEmpty());
        // An empty `before` list makes the only record in the database the one found.
        const Written written = LastRecord(fx_->dbFile, {});
        QCOMPARE(written.groups.values.size(), qsizetype(40));
        QCOMPARE(written.groups.values.last(), QStringLiteral("v40"));
        QCOMPARE(written.groups.values.first(), QStringLiteral("v1"));
    }

    // A value the database cannot take is refused before anything is written, and the editor
    // stays open with what the user typed; so is a value in the slot a picture takes.
    void refusedValueKeepsTheEditorOpen_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("message");
        // Column 2 given 256 characters, one past the 255 the message names.
        QTest::newRow("too long") << 2 << QString(256, QLatin1Char('x')) << false
                                  << "The value of \"Column 2\" is longer than 255 characters.";
        // With a picture chosen the 40th slot belongs to the picture, so any text in Column 40 is
        // refused.
        QTest::newRow("slot of the picture")
            << 40 << QStringLiteral("last") << true
            << "The picture takes the place of \"Column 40\": a record with a picture keeps no "
               "value there. Empty that field to store the picture.";
    }
    void refusedValueKeepsTheEditorOpen() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(bool, picture);
        QFETCH(QString, message);
        QString structure;
        for (int n = 1; n <= 40; ++n)
            structure += QStringLiteral("Column %1\r\n").arg(n);
        // Forty captions plus "-|", so pictures are allowed and a picture takes Column 40's slot.
        fx_->Structure(structure + QStringLiteral("-|\r\n"));
        // An existing record is edited so the checks below can show its stored value survives the
        // refusal.
        const int seeded = Seed({"keep"}, QString());
        DialogArgument = QString::number(seeded);
        TItemedit editor;
        editor.show();
        editor.Fields[field - 1]->setText(text);
        if (picture) {
            answer_ = fx_->Source(QStringLiteral("p.jpg"));
            // Calling the click handler directly opens the stubbed chooser, which answers with
            // answer_.
            editor.bsSkinButton3Click();
        }
        editor.Button1Click();
        // Exactly one refusal, worded as the row expects.
        QCOMPARE(messages_, QStringList{message});
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Fields[field - 1]->text(), text);
        // The record still holds "keep", so nothing was written.
        QCOMPARE(RecordDatabase(fx_->dbFile).ReadRecordGroups(seeded).values.first(),
                 QStringLiteral("keep"));
        // The chosen picture was not copied into the folder either.
        QVERIFY(fx_->PictureFiles().isEmpty());

        // Once mended, the same editor stores it.
        editor.Fields[field - 1]->setText(picture ? QString() : QStringLiteral("short"));
        editor.Button1Click();
        // Still only the first message: the second Ok stores and closes the editor.
        QCOMPARE(messages_.size(), 1);
        QVERIFY(!editor.isVisible());
    }

    // The preview makes a proper address of any file name: the picture shows and nothing of
    // the name becomes markup.
    void previewOfAnAwkwardName() {
        fx_->Structure(ThreeWithPictures);
        TItemedit editor;
        editor.show();
        // The name holds an apostrophe, a tag, quotes, a percent sign and a hash, each of which
        // has a meaning in an address or in HTML.
        answer_ = fx_->Source(QStringLiteral("it's <b>\"50%\" #1.png"), Qt::red, QSize(200, 50));
        editor.bsSkinButton3Click();
        QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), answer_, 30000);
        // No <b> element appeared, so the name was not parsed as markup, and the editor still
        // reports the raw path as its source.
        QCOMPARE(editor.WebBrowser1->Document().Tags(QStringLiteral("b")).size(), size_t(0));
        QCOMPARE(editor.PictureSource(), answer_);
    }

    // A wide picture is shown whole at its own aspect ratio: the preview's top and bottom stay
    // empty, its middle shows the picture.
    void previewKeepsTheAspectRatio() {
        fx_->Structure(ThreeWithPictures);
        TItemedit editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // A 4:1 picture: fitted into the preview it fills the width and leaves bands above and
        // below.
        answer_ = fx_->Source(QStringLiteral("wide.png"), Qt::red, QSize(400, 100));
        editor.bsSkinButton3Click();
        QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), answer_, 30000);
        const QPoint middle = editor.WebBrowser1->rect().center();
        const QPoint top(middle.x(), 5);
        QImage shot;
        // Grabs repeatedly for up to 20 seconds until the centre pixel is red, since painting
        // follows the load.
        QVERIFY(QTest::qWaitFor(
            [&] {
                shot = editor.WebBrowser1->grab().toImage();
                return QColor(shot.pixel(middle)) == QColor(Qt::red);
            },
            20000));
        // Five pixels from the top is white, outside the picture, while five pixels from the left
        // at mid height is red: the width is filled and the height is not, so the picture was not
        // stretched.
        QCOMPARE(QColor(shot.pixel(top)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(5, middle.y())), QColor(Qt::red));
    }

    // "Capture Screen": the editor and the window below it are out of the picture while the
    // capture runs and come back; a capture that gave no picture keeps the record's picture.
    void captureKeepsOrReplacesThePicture() {
        fx_->Structure(ThreeWithPictures);
        const int seeded = Seed({"Ball"}, fx_->Source(QStringLiteral("seed.jpg"), Qt::blue));
        const QString stored =
            fx_->Pictures() + RecordDatabase(fx_->dbFile).ReadRecordGroups(seeded).pictureName;
        DialogArgument = QString::number(seeded);
        // The chooser is the window below the editor and its parent; both must be hidden while the
        // capture runs.
        QDialog chooser;
        chooser.show();
        TItemedit editor(&chooser);
        editor.show();

        QString result;
        bool hiddenMeanwhile = false;
        const auto capture = TItemedit::CaptureScreen;
        // The static CaptureScreen hook is swapped for this test, and the guard restores the
        // original even if a check fails.
        const auto restore = qScopeGuard([&] { TItemedit::CaptureScreen = capture; });
        TItemedit::CaptureScreen = [&] {
            // Records whether both windows were hidden at the moment of capture, then returns
            // whatever `result` holds at that call.
            hiddenMeanwhile = !editor.isVisible() && !chooser.isVisible();
            return result;
        };
        // The first capture returns "", which must leave the record's stored picture as the
        // source.
        editor.bsSkinButton4Click();
        QVERIFY(hiddenMeanwhile);
        QVERIFY(editor.isVisible() && chooser.isVisible());
        QCOMPARE(editor.PictureSource(), stored);
        QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), stored, 30000);

        // The second capture yields a file, which becomes both the source and the preview.
        result = fx_->Source(QStringLiteral("1.jpg"), Qt::green);
        editor.bsSkinButton4Click();
        QCOMPARE(editor.PictureSource(), result);
        QTRY_COMPARE_WITH_TIMEOUT(PreviewFile(editor), result, 30000);
    }

    void unreadableTarget_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("message");
        // A non-numeric id and a missing database file must both make the constructor throw
        // AppError with a message starting with the given text.
        QTest::newRow("id not a number") << "12x" << true << "'12x' is not a valid integer value";
        QTest::newRow("missing database") << "" << false << "Cannot open file";
    }
    void unreadableTarget() {
        QFETCH(QString, argument);
        QFETCH(bool, database);
        QFETCH(QString, message);
        fx_->Structure(ThreeWithPictures);
        if (!database)
            QFile::remove(fx_->dbFile);
        DialogArgument = argument;
        try {
            TItemedit editor;
            QFAIL("the editor opened");
        } catch (const AppError& error) {
            QVERIFY2(error.Message().startsWith(message), qPrintable(error.Message()));
        }
        // For the bad id, no rows were written for record 12.
        QVERIFY(!database || RecordRows(fx_->dbFile, 12).isEmpty());
        // The database file exists exactly when it existed before the constructor ran.
        QVERIFY(!QFileInfo::exists(fx_->dbFile) == !database);
    }
};

QTEST_MAIN(TestRecordEditor)
#include "tst_RecordEditor.moc"
