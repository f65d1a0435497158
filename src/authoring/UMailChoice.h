#pragma once

#include <QWidget>
#include <functional>

namespace dom {
class WebBrowser;
}

// The stationery manager: the menu page of stationery categories and items, docked to the left
// of its background creator. It stores the creator's editing area as a stationery package
// under a new or an existing key, reopens one into the creator, and deletes one. It cannot be
// moved or sized by its frame: it moves only with the creator.
class TQuorvSave : public QWidget {
    Q_OBJECT
public:
    // `creator` shows the page whose "EditorArea" the manager saves from and loads into.
    explicit TQuorvSave(dom::WebBrowser* creator, QWidget* parent = nullptr);

    dom::WebBrowser* WebBrowser1 = nullptr;
    // The category file whose items the page shows; empty until a category is opened.
    QString CurrentCategoryFile;

    // Carries out what the menu page's address `url` asks (the navigation itself having been
    // cancelled): the manager's handling of an intercepted address.
    void RunCommand(const QString& url);

    // Called when the window was moved by anything but its creator.
    std::function<void()> OnMoved;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void FormResize();
    void WebBrowser1DocumentComplete(const QString& url);
    void StoreItems();
    void SaveSteps(const QString& name);
    void OpenItemDialog();

    dom::WebBrowser* creator_;
    QString appDir_;
};
