#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// The capture preview "Catch Screen to Email Client": each showing first captures a screen
// region, then shows the picture with "Paste to Email" and "Close". One dialog serves the
// toolbar (shown without waiting) and the record editor (modal, "webpicture" mode, where it
// saves the picture and closes by itself).
class TFimage : public QDialog {
    Q_OBJECT
public:
    explicit TFimage(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr; // "Paste to Email"
    QPushButton* bsSkinButton2 = nullptr; // "Close"
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    // Runs once per "webpicture" showing, while the dialog is visible.
    QTimer Timer1;

    // How a showing gets its region; the screen capture unless a test sets another.
    std::function<std::optional<QImage>()> Capture;

    // The toolbar's button: a new capture and its preview, shown without waiting; while the
    // preview is up it is only brought to the front.
    void ShowFromToolbar();
    // Captures and lays out the dialog around the picture; false when the user cancelled.
    bool FormShow();

    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void Timer1Timer();

    // The picture of the last capture; null when its region was empty.
    const QImage& Picture() const { return picture_; }
    bool Capturing() const { return capturing_; }
    // The file "webpicture" mode saved at its last showing; empty when none was saved.
    QString SavedPath() const { return savedPath_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QImage picture_;
    QString savedPath_;
    bool capturing_ = false;
};

// The program's one capture preview, created on first use and kept until the program ends.
TFimage* CapturePreview();

// The record editor's capture: a preview open from the toolbar is closed first (its picture
// was not pasted), then a region is captured modally in "webpicture" mode and saved as
// "1.jpg" in the scratch folder. The saved file's path; nothing when the user cancelled,
// marked an empty region or the file could not be saved (that failure is shown once).
// DialogArgument is as before when it returns.
std::optional<QString> CaptureWebPicture();
