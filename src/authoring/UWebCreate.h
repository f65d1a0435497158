#pragma once

#include <QDialog>

class QPushButton;
class QTimer;

namespace dom {
class WebBrowser;
}

// The template workshop: opens a page with a table "Otable" and saves it as a picture page file
// (the table's markup, the body's style and the page's pictures). Opened by the stationery
// manager after a save, it first renders the stationery just saved into its thumbnail.
class TFWebCreate : public QDialog {
    Q_OBJECT
public:
    enum Use { TemplatesOnly, MakeThumbnail };
    explicit TFWebCreate(Use use, QWidget* parent = nullptr);

    dom::WebBrowser* WebBrowser1 = nullptr;
    QPushButton* Button1 = nullptr; // "Open a Template"
    QPushButton* Button2 = nullptr; // "Save As"
    QTimer* Timer1 = nullptr;

    void Button1Click();
    void Button2Click();

    // True once the thumbnail step has run to its end.
    bool ThumbnailDone() const { return thumbnailDone_; }

private:
    void FormCreate();
    void WebBrowser1DocumentComplete();
    void Timer1Timer();

    Use use_;
    bool thumbnailStarted_ = false;
    bool thumbnailDone_ = false;
};
