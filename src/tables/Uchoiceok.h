#pragma once

#include <QDialog>

class QHBoxLayout;
class QListWidget;
class QPushButton;
namespace dom {
class WebBrowser;
}

// The column selection: shows the tables in PendingHtml, lets the user switch columns
// (DialogArgument's structure) and the picture off, and on "Copy to clipboard" leaves the
// remaining HTML in PendingHtml and on the clipboard. Closing it any other way is "Cancel".
class TFChoiceOk : public QDialog {
    Q_OBJECT
public:
    explicit TFChoiceOk(QWidget* parent = nullptr);

    // Made at the first show.
    dom::WebBrowser* WebBrowser1 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;

    // Whether the page shows PendingHtml, so columns can be switched.
    bool PageReady() const { return pageReady_; }

    void CheckListBox1ClickCheck(int item);
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void WebBrowser1DocumentComplete();

    QHBoxLayout* upper_ = nullptr;
    QString blank_; // the page each show navigates to
    bool pageReady_ = false;
};

// Created hidden at start-up and kept until the end.
extern TFChoiceOk* FChoiceOk;

// Puts `text` on the clipboard as HTML (its UTF-8 bytes under "text/html"), nothing else.
void copyToClipboard(const QString& text);
