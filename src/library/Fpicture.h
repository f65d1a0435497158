#pragma once

#include "dom/WebBrowser.h"

#include <QDialog>

class CategoryTreeView;
class QPushButton;

// The picture chooser: the picture library's categories, each category's page of pictures,
// and a click on a picture puts it into the mail at the caret.
class TFormpicture : public QDialog {
    Q_OBJECT
public:
    explicit TFormpicture(QWidget* parent = nullptr);

    CategoryTreeView* TreeView1 = nullptr;
    dom::WebBrowser* WebBrowser1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;

    void ShellTreeView1Change(int node);
    dom::WebBrowser::Decision WebBrowser1BeforeNavigate2(const QString& url);
    void bsSkinButton2Click();

private:
    void PickPicture(const QString& url);
};
