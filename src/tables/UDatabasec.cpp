/*
 * Builds the table chooser: a category tree over "tabledata", a style tree over "tablestyle", a
 * search bar and a page view loaded from "table.htm". Picking a category loads its structure and
 * record file. Picking a style applies it to the page with the category's captions. Both end in a
 * search that renders the found records. Command links on the page become calls that open the
 * record editor or delete a record, with the target handed over in DialogArgument. Style changes
 * and searches wait for the page: pageLoaded_ gates them and searchWanted_ keeps a search asked
 * for earlier.
 */
#include "UDatabasec.h"

#include "Categories.h"
#include "ChooserMarkup.h"
#include "ChooserSearch.h"
#include "ChooserTree.h"
#include "Fitemedit.h"
#include "Ftructu.h"
#include "Uchoiceok.h"
#include "dom/WebBrowser.h"
#include "platform/DialogPlacement.h"
#include "store/AppError.h"
#include "store/CompressedText.h"
#include "store/FileNames.h"
#include "store/Globals.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// Counts the node's ancestors: a top-level category is 0 and an entry inside it is 1.
int Level(const QTreeWidgetItem* node) {
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

QTreeWidget* MakeTree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->setIndentation(27);
    tree->setIconSize(QSize(24, 24));
    return tree;
}

// Adds one item per entry with a folder or file icon, then its children beneath it, recursively.
void AddEntries(QTreeWidget* tree, QTreeWidgetItem* parent,
                const std::vector<FolderEntry>& entries) {
    const QStyle* style = QApplication::style();
    for (const FolderEntry& entry : entries) {
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        node->setText(0, entry.name);
        node->setIcon(
            0, style->standardIcon(entry.isFolder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        AddEntries(tree, node, entry.children);
    }
}

} // namespace

TDatabasec::TDatabasec(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("databasec"));
    setWindowTitle(QStringLiteral("Choose a table "));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    resize(631, 445);

    auto* left = new QVBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("Database"), this);
    GroupBox1->setFixedHeight(233);
    TreeView1 = MakeTree(GroupBox1);
    (new QVBoxLayout(GroupBox1))->addWidget(TreeView1);
    GroupBox2 = new QGroupBox(QStringLiteral("Table Style"), this);
    TreeView2 = MakeTree(GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(TreeView2);
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2, 1);
    auto* leftPane = new QWidget(this);
    leftPane->setFixedWidth(177);
    leftPane->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);

    auto* searchBar = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("Search:"), this);
    Edit2 = new QLineEdit(this);
    bsSkinButton3 = new QPushButton(QStringLiteral("Search"), this);
    bsSkinButton4 = new QPushButton(QStringLiteral("Database Structure"), this);
    searchBar->addWidget(Label3);
    searchBar->addWidget(Edit2, 1);
    searchBar->addWidget(bsSkinButton3);
    searchBar->addWidget(bsSkinButton4);
    WebBrowser1 = new dom::WebBrowser(this);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(searchBar);
    right->addWidget(WebBrowser1, 1);

    auto* panes = new QHBoxLayout;
    panes->addWidget(leftPane);
    panes->addLayout(right, 1);

    auto* bottom = new QHBoxLayout;
    bsSkinButton1 = new QPushButton(QStringLiteral("Ok"), this);
    bsSkinButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addStretch(1);
    bottom->addWidget(bsSkinButton1);
    bottom->addWidget(bsSkinButton2);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(6, 6, 6, 6);
    form->addLayout(panes, 1);
    form->addLayout(bottom);

    // The search runs on Enter in the search box; the buttons never take Enter for themselves.
    for (QPushButton* button : {bsSkinButton1, bsSkinButton2, bsSkinButton3, bsSkinButton4})
        button->setAutoDefault(false);
    // Enter in the search box runs the same search as the Search button.
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { bsSkinButton3Click(); });

    PopupMenu1 = new QMenu(this);
    NewCartory1 =
        PopupMenu1->addAction(QStringLiteral("New Cartory"), this, [this] { NewCartory1Click(); });
    PopupMenu1->addSeparator();
    Rename1 = PopupMenu1->addAction(QStringLiteral("Rename"), this, [this] { Rename1Click(); });
    PopupMenu1->addSeparator();
    Delete1 = PopupMenu1->addAction(QStringLiteral("Delete "), this, [this] { Delete1Click(); });
    PopupMenu1->addSeparator();
    DatabaseStruct1 = PopupMenu1->addAction(QStringLiteral("Database Structure"), this,
                                            [this] { DatabaseStruct1Click(); });

    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The item under the cursor becomes current first, so the menu's actions act on it. A click on
    // empty space keeps the current item.
    connect(TreeView1, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* node = TreeView1->itemAt(at))
            TreeView1->setCurrentItem(node);
        PopupMenu1Popup();
        PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at));
    });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { ShellTreeView1Change(node); });
    // itemChanged also fires on flag and text changes made by code. It is taken as a rename only
    // while renamedFrom_ holds a label, that is, between Rename1Click and the end of the edit.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (!renamedFrom_.isNull())
            TreeView1Edited(node, node->text(0));
    });
    connect(TreeView2, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { TreeView2Change(node); });
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { bsSkinButton3Click(); });
    connect(bsSkinButton4, &QPushButton::clicked, this, [this] { bsSkinButton4Click(); });
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { bsSkinButton1Click(); });
    connect(bsSkinButton2, &QPushButton::clicked, this, [this] { bsSkinButton2Click(); });

    // For a command link, the navigation is cancelled and the handler is returned in
    // decision.command. Any other address loads normally.
    WebBrowser1->OnBeforeNavigate = [this](const QString& url) {
        dom::WebBrowser::Decision decision;
        decision.cancel = WebBrowser1BeforeNavigate2(url, decision.command);
        return decision;
    };
    // Fires for every loaded document, but only the first one counts.
    WebBrowser1->OnDocumentComplete = [this](const QString&) {
        WebBrowser1DocumentComplete();
    };

    FormCreate();
}

TDatabasec::~TDatabasec() = default;

void TDatabasec::FormCreate() {
    dataRoot_ = AppDir + QStringLiteral("tabledata");
    styleRoot_ = AppDir + QStringLiteral("tablestyle");
    FillTree(TreeView2, styleRoot_);
    FillTree(TreeView1, dataRoot_);
    pageLoaded_ = false;
}

void TDatabasec::FillTree(QTreeWidget* tree, const QString& folder) {
    // Signals are blocked so that filling fires no selection change, and nothing is loaded until a
    // node is picked.
    const QSignalBlocker quiet(tree);
    AddEntries(tree, nullptr, ListFolderEntries(folder, true));
}

void TDatabasec::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TDatabasec::FormShow() {
    // Navigates on every show until the page has loaded once; after that the loaded page is kept.
    if (!pageLoaded_)
        WebBrowser1->Navigate(AppDir + QStringLiteral("table.htm"));
}

void TDatabasec::WebBrowser1DocumentComplete() {
    if (pageLoaded_)
        return;
    pageLoaded_ = true;
    // A search asked for before the page existed runs now, once.
    if (searchWanted_) {
        searchWanted_ = false;
        bsSkinButton3Click();
    }
}

void TDatabasec::ShellTreeView1Change(QTreeWidgetItem* node) {
    // Only top-level nodes, the categories, switch the database; entries inside them do nothing
    // here.
    if (!node || Level(node) != 0)
        return;
    const QString folder = dataRoot_ + QLatin1Char('/') + node->text(0);
    // The style path now names a folder, not a file, so "Ok" collects no tables until
    // TreeView2Change sets a style file again.
    currentStylePath_ = folder;
    CurrentDbPath = folder + QStringLiteral("/data.db");
    const QString structurePath = folder + QStringLiteral("/data_struct");
    // Without a structure file, the structure and the database's file name stay as they were.
    if (!QFileInfo(structurePath).isFile())
        return;
    CurrentStructure = LoadCompressedText(structurePath);
    database_.SetFileName(CurrentDbPath);
    // Before the page loads, the style is applied later through the deferred search; with no
    // styles there is nothing to apply.
    if (!pageLoaded_ || TreeView2->topLevelItemCount() == 0)
        return;
    // With no style picked, the first one is chosen quietly and then applied by the direct call
    // below.
    if (!TreeView2->currentItem()) {
        const QSignalBlocker quiet(TreeView2);
        TreeView2->setCurrentItem(TreeView2->topLevelItem(0));
    }
    TreeView2Change(TreeView2->currentItem());
}

void TDatabasec::PopupMenu1Popup() {
    // With no current item, the action's visibility stays as it was.
    if (const QTreeWidgetItem* node = TreeView1->currentItem())
        DatabaseStruct1->setVisible(Level(node) == 0);
}

void TDatabasec::NewCartory1Click() {
    const QString name = CreateCategory();
    if (name.isEmpty())
        return;
    // The new category is added with signals blocked, so it is neither selected nor loaded.
    const QSignalBlocker quiet(TreeView1);
    auto* node = new QTreeWidgetItem(TreeView1);
    node->setText(0, name);
    node->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
}

void TDatabasec::Rename1Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    renamedFrom_ = node->text(0);
    {
        const QSignalBlocker quiet(TreeView1);
        // The flag change emits itemChanged; blocking it keeps that from being taken as the
        // finished edit.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    TreeView1->editItem(node);
}

void TDatabasec::TreeView1Edited(QTreeWidgetItem* node, const QString& text) {
    const QString old = renamedFrom_;
    // renamedFrom_ is cleared first so that no later itemChanged counts as a rename.
    renamedFrom_ = QString();
    const QSignalBlocker quiet(TreeView1);
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    bool renamed = false;
    if (!text.trimmed().isEmpty()) {
        // A label is a file name: one that would leave "tabledata" is refused.
        const QString category = Level(node) == 1 ? node->parent()->text(0) : QString();
        const QString from = CategoryEntryPath(category, old);
        const QString to = CategoryEntryPath(category, text);
        // An unchanged path counts as renamed without touching the disk. A refused or failed
        // rename puts the old label back.
        renamed = !from.isEmpty() && !to.isEmpty() && (from == to || RenameCategoryEntry(from, to));
    }
    node->setText(0, renamed ? text : old);
    if (Level(node) != 0)
        return;
    // The shown category is followed to its new folder.
    if (renamed && text != old && node == TreeView1->currentItem())
        ShellTreeView1Change(node);
    // The window title takes the category's label, also when the rename failed.
    setWindowTitle(node->text(0));
}

void TDatabasec::Delete1Click() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    bool gone = false;
    // Only categories and their direct entries can be deleted, and the node is removed only when
    // the delete succeeded.
    if (Level(node) == 1)
        gone = DeleteCategoryFile(node->parent()->text(0), node->text(0));
    else if (Level(node) == 0)
        gone = DeleteCategory(node->text(0));
    if (gone)
        delete node;
}

QString TDatabasec::EditStructure(const QString& path) {
    // The editor takes the structure text from PendingHtml and leaves the new one there.
    PendingHtml = QFileInfo(path).isFile() ? LoadCompressedText(path) : QString();
    TFStruct editor(this);
    platform::PlaceDialog(&editor);
    editor.exec();
    // Taken out at once: a structure left behind would go into the mail with the next paste.
    return std::exchange(PendingHtml, QString());
}

void TDatabasec::DatabaseStruct1Click() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || Level(node) != 0)
        return; // no category: nothing to edit
    const QString path =
        dataRoot_ + QLatin1Char('/') + node->text(0) + QStringLiteral("/data_struct");
    const QString structure = EditStructure(path);
    // An empty text, which means the editor was cancelled, saves nothing; an unchanged text is
    // saved again.
    if (!structure.isEmpty())
        SaveCompressedText(path, structure);
}

void TDatabasec::bsSkinButton4Click() {
    if (CurrentDbPath.isEmpty())
        return; // no category selected yet
    // The structure file sits beside the current database file.
    const QString path = QFileInfo(CurrentDbPath).path() + QStringLiteral("/data_struct");
    const QString structure = EditStructure(path);
    // An unchanged structure is neither saved nor re-applied.
    if (structure.isEmpty() || structure == CurrentStructure)
        return;
    // Stored first: a structure that could not be saved is not shown either.
    SaveCompressedText(path, structure);
    CurrentStructure = structure;
    // Re-applies the style so the template rows follow the new captions, and then searches.
    if (TreeView2->topLevelItemCount() > 0)
        TreeView2Change(TreeView2->currentItem());
}

void TDatabasec::TreeView2Change(QTreeWidgetItem* node) {
    if (!node)
        return;
    // A node inside a style folder only reruns the search with the current style.
    if (Level(node) != 0) {
        bsSkinButton3Click();
        return;
    }
    currentStylePath_ = styleRoot_ + QLatin1Char('/') + node->text(0);
    // A missing style file stops here, without a search.
    if (!QFileInfo(currentStylePath_).isFile())
        return;
    // Before the page loads, only the path is kept and the search below is deferred.
    if (pageLoaded_) {
        setWindowTitle(FileNameOfPath(currentStylePath_));
        ApplyStyle(WebBrowser1->Document(), currentStylePath_, CurrentStructure, style_);
    }
    bsSkinButton3Click();
}

void TDatabasec::bsSkinButton3Click() {
    if (!pageLoaded_) {
        searchWanted_ = true; // runs once the page is there
        return;
    }
    const dom::Document page = WebBrowser1->Document();
    // A page with no table has had no style applied yet. The first style is picked and applied,
    // and that application runs the search.
    if (page.Tags(QStringLiteral("table")).empty() && TreeView2->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = TreeView2->topLevelItem(0);
        {
            const QSignalBlocker quiet(TreeView2);
            TreeView2->setCurrentItem(first);
        }
        TreeView2Change(first);
        return;
    }
    // Zeroed first, so a search that raises leaves 0 rather than the earlier count.
    resultCount_ = 0;
    resultCount_ = RunSearch(page, database_, style_, Edit2->text());
}

bool TDatabasec::WebBrowser1BeforeNavigate2(const QString& url, std::function<void()>& command) {
    const ChooserCommand link = ParseChooserCommand(url);
    switch (link.kind) {
    // Any other address is not a command and loads normally.
    case ChooserCommand::None:
        return false;
    case ChooserCommand::Edit:
        // The link's id is copied into the handler.
        command = [this, id = link.argument] {
            EditRecordLink(id);
        };
        break;
    case ChooserCommand::Delete:
        command = [this, id = link.argument] {
            DeleteRecordLink(id);
        };
        break;
    case ChooserCommand::Copy:
        command = [this, id = link.argument] {
            CopyRecordLink(id);
        };
        break;
    case ChooserCommand::New:
        command = [this] {
            NewRecordLink();
        };
        break;
    }
    return true;
}

void TDatabasec::RunRecordEditor() {
    // The hand-over texts are spent whether the editor stored, was cancelled or failed;
    // the record appears at the next search.
    const auto spent = qScopeGuard([] {
        PendingHtml.clear();
        DialogArgument.clear();
    });
    TItemedit editor(this);
    platform::PlaceDialog(&editor);
    editor.exec();
}

void TDatabasec::EditRecordLink(const QString& id) {
    DialogArgument = id;
    RunRecordEditor();
}

void TDatabasec::DeleteRecordLink(const QString& id) {
    DialogArgument = id;
    // Deletes the record, then hides its block, whose id is "d" plus the record id: "12" hides
    // "d12".
    const int record = StrToInt(id);
    DeleteRecordAndDisconnect(database_, record);
    WebBrowser1->Document()
        .GetElementById(QStringLiteral("d") + QString::number(record))
        .SetStyle(QStringLiteral("display"), QStringLiteral("none"));
}

void TDatabasec::CopyRecordLink(const QString& id) {
    // "copy" plus the id is the form ParseRecordTarget reads as a copy, so "12" becomes "copy12".
    DialogArgument = QStringLiteral("copy") + id;
    RunRecordEditor();
}

void TDatabasec::NewRecordLink() {
    // An empty argument asks the editor for a new record.
    DialogArgument.clear();
    RunRecordEditor();
}

void TDatabasec::bsSkinButton1Click() {
    // Without a style file, no setting is written and nothing is collected, and PendingHtml keeps
    // what it held.
    if (QFileInfo(currentStylePath_).isFile()) {
        if (WriteSetting)
            WriteSetting(QStringLiteral("default"), QStringLiteral("ini"),
                         FileNameOfPath(currentStylePath_));
        const dom::Document page = WebBrowser1->Document();
        // The page's mouse-out handler is called and cellid is reset to -1 before the ticked
        // tables are read.
        page.CallFunction(QStringLiteral("scOnMouseOut"));
        page.FormField(QStringLiteral("Formdatabase"), QStringLiteral("cellid"))
            .SetValue(QStringLiteral("-1"));
        PendingHtml = CollectTickedTables(page, resultCount_);
    }
    // The structure goes out in DialogArgument on every "Ok".
    DialogArgument = CurrentStructure;
    accept();
    // The column selection opens after the dialog is accepted, only when something was collected
    // and FChoiceOk is set.
    if (!PendingHtml.isEmpty() && FChoiceOk) {
        platform::PlaceDialog(FChoiceOk);
        FChoiceOk->exec();
    }
}

void TDatabasec::bsSkinButton2Click() {
    reject();
}
