/*
 * Runs the capture preview dialog. Capture defaults to CaptureScreenRegion. FormShow calls it with
 * capturing_ set, shows the picture or an empty-region notice, and sizes the dialog through
 * LayoutPreview. Shown from the toolbar it is modeless, and "Paste to Email" saves the JPEG and
 * inserts it into the mail. CaptureWebPicture sets DialogArgument to "webpicture" and runs it
 * modally; a 100 ms timer then saves the picture and accepts, returning the path. CapturePreview
 * keeps one shared instance, deleted when the application quits.
 */
#include "fchoiceu.h"

#include "CaptureFile.h"
#include "PreviewLayout.h"
#include "mail/MailInsert.h"
#include "platform/DialogPlacement.h"
#include "platform/MessageBox.h"
#include "store/AppError.h"
#include "store/Globals.h"
#include "uCatchScreenShow.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString WebPicture = QStringLiteral("webpicture");

} // namespace

TFimage::TFimage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Capture(&CaptureScreenRegion) {
    setObjectName(QStringLiteral("Fimage"));
    setWindowTitle(QStringLiteral("Catch Screen to Email Client"));
    setFixedSize(498, 386);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 0, PreviewGroupBoxWidth, 41);
    bsSkinButton1 = new QPushButton(QStringLiteral("Paste to Email"), GroupBox1);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    bsSkinButton1->setGeometry(16, 8, 129, 25);
    bsSkinButton1->setDefault(true);
    bsSkinButton2 = new QPushButton(QStringLiteral("Close"), GroupBox1);
    bsSkinButton2->setObjectName(QStringLiteral("bsSkinButton2"));
    bsSkinButton2->setGeometry(168, 8, 73, 25);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->move(16, PreviewPanelTop);
    Panel1->setAutoFillBackground(true);
    QPalette navy = Panel1->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    Panel1->setPalette(navy);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoFillBackground(true);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setBackgroundRole(QPalette::Base);
    Image1->move(2, 2);

    // In web picture use the picture is saved 100 ms after FormShow, giving the dialog time to
    // appear first.
    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &TFimage::Timer1Timer);
    connect(bsSkinButton1, &QPushButton::clicked, this, &TFimage::bsSkinButton1Click);
    connect(bsSkinButton2, &QPushButton::clicked, this, &TFimage::bsSkinButton2Click);
}

void TFimage::ShowFromToolbar() {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // capturing_ blocks a second capture while one is running. A capture that returns nullopt
    // leaves the dialog hidden.
    if (capturing_ || !FormShow())
        return;
    platform::PlaceDialog(this);
    show();
}

bool TFimage::FormShow() {
    capturing_ = true;
    const std::optional<QImage> captured = Capture();
    capturing_ = false;
    if (!captured)
        return false;
    picture_ = *captured;
    // Cleared so that a path from an earlier capture is never returned for this one.
    savedPath_.clear();

    if (picture_.isNull()) {
        Image1->setPixmap(QPixmap());
        Image1->setText(QStringLiteral("The marked region is empty: there is no picture."));
        Image1->resize(Image1->sizeHint() + QSize(16, 16));
    } else {
        Image1->setText(QString());
        Image1->setPixmap(QPixmap::fromImage(picture_));
        // The label is sized in device-independent pixels, so a high-DPI capture shows at its
        // logical size.
        Image1->resize(picture_.deviceIndependentSize().toSize());
    }
    bsSkinButton1->setEnabled(!picture_.isNull());

    // panelLeft is the panel's current x, so each showing lays out from where the previous one
    // left it.
    const PreviewLayout layout = LayoutPreview(Image1->size(), Panel1->x());
    Image1->move(layout.picture);
    Panel1->setGeometry(layout.panel);
    GroupBox1->move(layout.groupBoxLeft, GroupBox1->y());
    setFixedSize(layout.dialog);
    platform::PlaceDialog(this);
    // The automatic save runs only in web picture use and only when there is a picture to save.
    if (DialogArgument == WebPicture && !picture_.isNull())
        Timer1.start();
    return true;
}

void TFimage::bsSkinButton1Click() {
    if (picture_.isNull())
        return;
    try {
        const QString path = CaptureFilePath();
        SaveCaptureJpeg(picture_, path);
        // A capture that did not go in (no mail followed yet) stays for another try.
        if (!InsertPictureIntoMail(path))
            return;
    } catch (const AppError& error) {
        // Not saved: the dialog stays open with its picture and nothing goes into the mail.
        platform::ShowMessage(error.Message());
        return;
    }
    close();
}

void TFimage::bsSkinButton2Click() {
    close();
}

void TFimage::Timer1Timer() {
    Timer1.stop();
    if (DialogArgument != WebPicture)
        return;
    try {
        const QString path = CaptureFilePath();
        SaveCaptureJpeg(picture_, path);
        savedPath_ = path;
        accept();
    } catch (const AppError& error) {
        platform::ShowMessage(error.Message());
        reject();
    }
}

// Hiding stops the timer, so closing within the 100 ms stops the automatic save.
void TFimage::hideEvent(QHideEvent* event) {
    Timer1.stop();
    QDialog::hideEvent(event);
}

TFimage* CapturePreview() {
    static QPointer<TFimage> preview;
    if (!preview) {
        // Created without a parent. The QPointer becomes null if it is deleted, and the next call
        // builds a new one.
        preview = new TFimage();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, preview, [] { delete preview; });
    }
    return preview;
}

std::optional<QString> CaptureWebPicture() {
    TFimage* dialog = CapturePreview();
    // Returns nullopt at once while a capture is already in progress.
    if (dialog->Capturing())
        return std::nullopt;
    if (dialog->isVisible())
        dialog->close();
    // The caller's DialogArgument is restored afterwards, so the toolbar use of the shared dialog
    // is not left in web picture mode.
    const QString argument = DialogArgument;
    DialogArgument = WebPicture;
    std::optional<QString> path;
    // Short-circuit order matters: a cancelled capture or an empty picture never reaches exec. A
    // path is returned only when the timer saved the picture and accepted.
    if (dialog->FormShow() && !dialog->Picture().isNull() && dialog->exec() == QDialog::Accepted &&
        !dialog->SavedPath().isEmpty())
        path = dialog->SavedPath();
    DialogArgument = argument;
    return path;
}
