/*
 * Declares the options dialog; its widgets are public members built in the constructor.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The options dialog: "Launch on Startup" and the hidden rows-per-page value.
class TFoption : public QDialog {
    Q_OBJECT
public:
    explicit TFoption(QWidget* parent = nullptr);

    QTabWidget* bsSkinTabControl1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Editrows = nullptr;
    QCheckBox* bsSkinCheckRadioBox1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;

    // Ok saves the check box and row text through ConfirmOptions, then accepts; Cancel only
    // rejects.
    void bsSkinButton1Click();
    void bsSkinButton2Click();

private:
    void FormCreate();
};
