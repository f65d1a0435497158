#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The structure editor: a category's column captions and whether its records carry a
// picture. In: the structure text in `PendingHtml` (empty for none). Out: the new text in
// `PendingHtml` after "Ok", the empty text after "Cancel".
class TFStruct : public QDialog {
    Q_OBJECT
public:
    explicit TFStruct(QWidget* parent = nullptr);

    QPushButton* bsSkinButton1 = nullptr; // "Ok"
    QPushButton* bsSkinButton2 = nullptr; // "Cancel"
    QCheckBox* CheckBox1 = nullptr;       // "Picture"
    QList<QLabel*> Labels;
    QList<QLineEdit*> Fields;

    void Button1Click();
    void bsSkinButton2Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormResize();
};
