/*
 * A dialog for entering or editing one record of the current category. It shows a column of
 * labelled line edits built from the category's structure, a web preview of the record's picture,
 * and buttons to pick a picture file or capture the screen. FormCreate connects ADOConn to
 * CurrentDbPath, builds the fields and, when DialogArgument names a record, fills them from the
 * database; ParseRecordTarget turns that argument into a write mode and a record id.
 * pictureSource_ holds the file the record is to take as its picture, and storedPictureName_ holds
 * the name it had. Button1Click checks the typed values and writes them through ADOConn.
 */
#include "Fitemedit.h"

#include "RecordEditorRules.h"
#include "RecordTarget.h"
#include "TableFolders.h"
#include "capture/fchoiceu.h"
#include "dom/WebBrowser.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "store/Globals.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {
const QSize ClientSize(625, 402);
const QRect PreviewRect(416, 60, 185, 177);
const QSize ButtonSize(96, 26);
const int PictureButtonGap = 10;
const int AreaTop = 50; // the field area starts above the first row, below the buttons

// Changes whenever the file is replaced, so the preview never shows a picture it kept.
QString FileVersion(const QString& file) {
    const QFileInfo info(file);
    // For example, a file last modified 5000 ms after the epoch and holding 2048 bytes gives
    // "5000-2048".
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
           QString::number(info.size());
}
// Keeps the editor and the window below it out of the picture while the screen is captured.
// They are hidden at the widget level only, so that their modal runs go on.
class OutOfPicture {
public:
    // below_ is the window of the editor's parent and stays null when the editor has none. The
    // destructor shows the two again in reverse order.
    explicit OutOfPicture(QWidget* editor) : editor_(editor) {
        if (QWidget* parent = editor->parentWidget())
            below_ = parent->window();
        editor_->QWidget::setVisible(false);
        if (below_)
            below_->QWidget::setVisible(false);
    }
    ~OutOfPicture() {
        if (below_)
            below_->QWidget::setVisible(true);
        editor_->QWidget::setVisible(true);
    }
    OutOfPicture(const OutOfPicture&) = delete;
    OutOfPicture& operator=(const OutOfPicture&) = delete;

private:
    QWidget* editor_;
    QWidget* below_ = nullptr;
};

} // namespace

// A replaceable static function. An empty result means no picture, which bsSkinButton4Click treats
// as a cancelled capture.
std::function<QString()> TItemedit::CaptureScreen = [] {
    return CaptureWebPicture().value_or(QString());
};

TItemedit::TItemedit(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Itemedit"));
    setFixedSize(ClientSize);

    bsSkinButton1 = new QPushButton(QStringLiteral("Ok"), this);
    bsSkinButton1->setGeometry(QRect(QPoint(8, 8), ButtonSize));
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    bsSkinButton2->setGeometry(QRect(QPoint(112, 8), ButtonSize));
    bsSkinButton3 = new QPushButton(QStringLiteral("Picture"), this);
    bsSkinButton4 = new QPushButton(QStringLiteral("Capture Screen"), this);
    // The two picture buttons share the preview's width.
    const int captureWidth = bsSkinButton4->sizeHint().width();
    bsSkinButton4->resize(captureWidth, ButtonSize.height());
    bsSkinButton3->resize(PreviewRect.width() - PictureButtonGap - captureWidth,
                          ButtonSize.height());
    // Enter in a field does not store the record: only "Ok" does.
    for (QPushButton* button : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4})
        button->setAutoDefault(false);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TItemedit::Button1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TItemedit::bsSkinButton2Click);
    connect(bsSkinButton3, &QPushButton::clicked, this, &TItemedit::bsSkinButton3Click);
    connect(bsSkinButton4, &QPushButton::clicked, this, &TItemedit::bsSkinButton4Click);

    WebBrowser1 = new dom::WebBrowser(this);
    WebBrowser1->setGeometry(PreviewRect);
    WebBrowser1->setContextMenuPolicy(Qt::NoContextMenu);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This content widget receives the labels and fields that FormCreate builds; PlaceFields sizes
    // it.
    ScrollBox1->setWidget(new QWidget);
    bsSkinScrollBar1 = ScrollBox1->verticalScrollBar();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // FormCreate comes last because it places and fills the widgets created above.
    FormCreate();
}

void TItemedit::FormCreate() {
    ADOConn.SetFileName(CurrentDbPath);
    ADOConn.Connect();

    const RecordEditorFields fields = RecordEditorFieldsOf(CurrentStructure);
    PendingHtml.clear();
    storedPictureName_.clear();
    pictureSource_.clear();
    captions_ = fields.captions;

    // Without pictures, the preview and both picture buttons are hidden. PlaceFields then sees the
    // hidden preview and widens the fields.
    if (!fields.pictures) {
        bsSkinButton3->hide();
        WebBrowser1->hide();
    }
    bsSkinButton4->setVisible(fields.pictures);
    // QRect::bottom is top + height − 1, that is 60 + 177 − 1 = 236, so the Picture button sits at
    // y 248. The Capture button starts one pixel past the Picture button's right edge, plus the
    // gap.
    bsSkinButton3->move(PreviewRect.left(), PreviewRect.bottom() + 12);
    bsSkinButton4->move(bsSkinButton3->geometry().right() + 1 + PictureButtonGap,
                        bsSkinButton3->y());

    QWidget* area = ScrollBox1->widget();
    for (const QString& caption : captions_) {
        auto* label = new QLabel(caption, area);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setContentsMargins(0, 0, 6, 0);
        label->setToolTip(caption);
        Labels.append(label);
        auto* field = new QLineEdit(area);
        field->setAccessibleName(caption);
        Fields.append(field);
    }
    PlaceFields();
    if (!Fields.isEmpty())
        Fields.first()->setFocus();

    const RecordTarget target = ParseRecordTarget(DialogArgument);
    const QString noPicture = AppDir + QStringLiteral("nopicture.jpg");
    // An empty argument means a new, blank record: nothing is read from the database.
    if (DialogArgument.isEmpty()) {
        ShowPreview(noPicture);
        return;
    }
    const RecordGroups record = ADOConn.ReadRecordGroups(target.id);
    // Only as many values are copied as there are both stored values and fields.
    for (qsizetype k = 0; k < record.values.size() && k < Fields.size(); ++k) {
        Fields[k]->setText(record.values[k]);
        Fields[k]->setCursorPosition(0);
    }
    storedPictureName_ = record.pictureName;

    const QString stored = PicturePath(storedPictureName_);
    if (!stored.isEmpty() && QFileInfo(stored).isFile()) {
        ShowPreview(stored);
        // Otherwise pictureSource_ stays empty, and Ok writes the record without a picture source.
        if (target.mode == WriteMode::Edit || fields.pictures)
            pictureSource_ = stored;
    } else {
        ShowPreview(noPicture);
    }
}

void TItemedit::PlaceFields() {
    // Without a preview the fields take its room too.
    const int previewWidth = WebBrowser1->isHidden() ? 2 : PreviewRect.width();
    // Every slot's field shares this right edge; it is taken from slot 1.
    const int fieldsRight = SlotFieldRect(1, ClientSize.width(), previewWidth).right() + 1;
    const int barWidth = bsSkinScrollBar1->sizeHint().width();
    const QPoint offset(0, -AreaTop);
    for (qsizetype i = 0; i < Fields.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        Labels[i]->setGeometry(SlotLabelRect(slot).translated(offset));
        Fields[i]->setGeometry(
            SlotFieldRect(slot, ClientSize.width(), previewWidth).translated(offset));
    }
    // Slot rectangles are shifted up by AreaTop, so the content height drops by the same amount.
    ScrollBox1->widget()->resize(fieldsRight,
                                 SlotAreaHeight(static_cast<int>(Fields.size())) - AreaTop);
    // The vertical bar's width is added so the bar does not cover the fields.
    ScrollBox1->setGeometry(0, AreaTop, fieldsRight + barWidth, ClientSize.height() - AreaTop);
    bsSkinScrollBar1->setSingleStep(30);
}

void TItemedit::ShowPreview(const QString& pictureFile) {
    // AppDir as the base URL lets relative references in the preview markup resolve against the
    // application folder.
    WebBrowser1->setHtml(PicturePreviewHtml(pictureFile, FileVersion(pictureFile)),
                         QUrl::fromLocalFile(AppDir));
}

void TItemedit::Button1Click() {
    QStringList typed;
    for (const QLineEdit* field : std::as_const(Fields))
        typed.append(field->text());
    // A picture counts only if its file still exists when Ok is pressed.
    const bool withPicture = !pictureSource_.isEmpty() && QFileInfo(pictureSource_).isFile();
    // Only one refusal is shown: the picture-slot check runs only when no value is too long.
    QString refusal = OverlongValueMessage(captions_, typed);
    if (refusal.isEmpty())
        refusal = PictureSlotMessage(captions_, typed, withPicture);
    if (!refusal.isEmpty()) {
        platform::ShowMessage(refusal);
        return;
    }
    const RecordTarget target = ParseRecordTarget(DialogArgument);
    // ParseRecordTarget gives the same mode and id that FormCreate used to fill the fields.
    ADOConn.WriteRecord(target.mode, target.id, SlotTexts(typed), pictureSource_,
                        storedPictureName_);
    accept();
}

void TItemedit::bsSkinButton2Click() {
    reject();
}

void TItemedit::bsSkinButton3Click() {
    // Disabled while the file dialog is open, so a second press cannot open another one.
    bsSkinButton3->setEnabled(false);
    // The filter text pairs a description with a pattern for each type; "*.jpg" is the default.
    const QString file = platform::ChooseFileToOpen(
        this, {QStringLiteral("Select a picture file"),
               QStringLiteral("*.jpg|*.jpg|*.bmp|*.bmp|*.gif|*.gif|*.png|*.png"),
               QStringLiteral("*.jpg")});
    if (!file.isEmpty()) {
        ShowPreview(file);
        WebBrowser1->show();
        pictureSource_ = file;
    }
    bsSkinButton3->setEnabled(true);
}

void TItemedit::bsSkinButton4Click() {
    QString captured;
    {
        const OutOfPicture hidden(this);
        // The editor and the window below it are shown again when hidden goes out of scope, before
        // activateWindow runs.
        captured = CaptureScreen();
    }
    // Gives focus back to the editor once it is visible again.
    activateWindow();
    // A capture that was cancelled or gave no picture leaves the record's picture as it was.
    if (captured.isEmpty())
        return;
    ShowPreview(captured);
    pictureSource_ = captured;
}
