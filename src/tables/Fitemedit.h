#pragma once

#include "RecordDatabase.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace dom {
class WebBrowser;
}

// The record editor: creates, edits or copies one record of the selected category
// (`CurrentDbPath`, `CurrentStructure`) as `DialogArgument` names it: "" new, an id to edit,
// "copy" + id to copy. Its connection to the category's database lives as long as it does.
class TItemedit : public QDialog {
    Q_OBJECT
public:
    // Sets the form up and reads the target record; a database that cannot be opened or an
    // id that is not a number raises AppError.
    explicit TItemedit(QWidget* parent = nullptr);

    // How "Capture Screen" takes its picture: the capture preview in its picture mode, which
    // gives the file of the picture captured, or "" when the user took none.
    static std::function<QString()> CaptureScreen;

    QPushButton* bsSkinButton1 = nullptr; // "Ok"
    QPushButton* bsSkinButton2 = nullptr; // "Cancel"
    QPushButton* bsSkinButton3 = nullptr; // "Picture"
    QPushButton* bsSkinButton4 = nullptr; // "Capture Screen"
    dom::WebBrowser* WebBrowser1 = nullptr;
    // The fields scroll when their captions do not fit.
    QScrollArea* ScrollBox1 = nullptr;
    QScrollBar* bsSkinScrollBar1 = nullptr;
    QList<QLabel*> Labels;
    QList<QLineEdit*> Fields;

    void Button1Click();
    void bsSkinButton2Click();
    void bsSkinButton3Click();
    void bsSkinButton4Click();

    // The picture file that "Ok" stores with the record; "" for none.
    QString PictureSource() const { return pictureSource_; }

private:
    void FormCreate();
    void ShowPreview(const QString& pictureFile);
    void PlaceFields();

    RecordDatabase ADOConn;
    QStringList captions_;
    QString storedPictureName_;
    QString pictureSource_;
};
