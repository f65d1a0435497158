#pragma once

#include "dom/WebBrowser.h"

#include <QDialog>
#include <functional>

class CategoryTreeView;
class QPushButton;

// The letter chooser: the letter library by category, the chosen letter in a preview, and
// "Ok" writes it into the mail as its letter block.
class TFLetter : public QDialog {
    Q_OBJECT
public:
    explicit TFLetter(QWidget* parent = nullptr);

    CategoryTreeView* TreeView1 = nullptr;
    dom::WebBrowser* WebBrowser1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    // Set once the preview has completed its first document.
    bool PreviewReady = false;
    // "Ok" chose the letter file `fileName` (the settings remember it).
    std::function<void(const QString& fileName)> OnLetterChosen;

    void ShellTreeView1Change(int node);
    void WebBrowser1DocumentComplete();
    void bsSkinButton1Click();
    void bsSkinButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    int LetterNode() const;
    void WriteLetter();

    // The letter in the preview was read whole; a damaged one is never written into the mail.
    bool letterValid_ = false;
};
