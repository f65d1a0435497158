#pragma once

#include "RecordDatabase.h"
#include "TableStyle.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace dom {
class WebBrowser;
}

// The table chooser behind "Email tables": a category and a table style are picked in two
// trees, a search shows one block per found record, and "Ok" hands the ticked records'
// tables through the column selection to the toolbar in PendingHtml.
class TDatabasec : public QDialog {
    Q_OBJECT
public:
    explicit TDatabasec(QWidget* parent = nullptr);
    ~TDatabasec() override;

    QGroupBox* GroupBox1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QTreeWidget* TreeView2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    QPushButton* bsSkinButton4 = nullptr;
    dom::WebBrowser* WebBrowser1 = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QPushButton* bsSkinButton2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* NewCartory1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* DatabaseStruct1 = nullptr;

    // Writes a key of the settings file (the style last taken on "Ok").
    std::function<void(const QString& section, const QString& key, const QString& value)>
        WriteSetting;

    bool PageLoaded() const { return pageLoaded_; }
    int ResultCount() const { return resultCount_; }

    void ShellTreeView1Change(QTreeWidgetItem* node);
    void PopupMenu1Popup();
    void NewCartory1Click();
    void Rename1Click();
    void TreeView1Edited(QTreeWidgetItem* node, const QString& text);
    void Delete1Click();
    void DatabaseStruct1Click();
    void TreeView2Change(QTreeWidgetItem* node);
    void bsSkinButton3Click();
    void bsSkinButton4Click();
    void bsSkinButton1Click();
    void bsSkinButton2Click();

    // The result page's command links, one handler each.
    void EditRecordLink(const QString& id);
    void DeleteRecordLink(const QString& id);
    void CopyRecordLink(const QString& id);
    void NewRecordLink();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void WebBrowser1DocumentComplete();
    bool WebBrowser1BeforeNavigate2(const QString& url, std::function<void()>& command);
    // The record editor for DialogArgument's target.
    void RunRecordEditor();
    void FillTree(QTreeWidget* tree, const QString& folder);
    // Runs the structure editor on the structure file `path`; its text, empty when cancelled.
    QString EditStructure(const QString& path);

    QString dataRoot_;
    QString styleRoot_;
    QString currentStylePath_;
    bool pageLoaded_ = false;
    bool searchWanted_ = false; // asked for before the page was loaded
    int resultCount_ = 0;
    StyleState style_;
    RecordDatabase database_;
    QString renamedFrom_; // the label when its in-place edit began
};
