/*
 * Shows a CategoryTree as a QTreeWidget, keeping items_ parallel to the tree's nodes and storing
 * each item's node index in its Qt::UserRole data. A menu command first runs the disk-and-tree
 * step in CategoryCommands and only then mirrors the result in the items. A finished label edit
 * goes through the delegate to TreeView1Edited, which decides the text. Selection changes and
 * finished renames reach the owning chooser through OnChange and OnEdited.
 */
#include "CategoryTreeView.h"

#include "CategoryCommands.h"
#include "LibraryPictures.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// Lets the tree decide whether an edited label takes the new text.
class RenameDelegate : public QStyledItemDelegate {
public:
    explicit RenameDelegate(CategoryTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    // Replaces the model write: the edited text reaches the item only through TreeView1Edited,
    // which sets it only when the rename on disk worked.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = tree_->itemFromIndex(index);
        if (!line || !item)
            return;
        const int node = item->data(0, Qt::UserRole).toInt();
        tree_->TreeView1Edited(node, line->text());
    }

private:
    CategoryTreeView* tree_;
};

} // namespace

CategoryTreeView::CategoryTreeView(Library library, QWidget* parent)
    : QTreeWidget(parent), library_(library), root_(LibraryRoot(library)) {
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setFrameShape(QFrame::NoFrame);
    setIndentation(27);
    setIconSize(QSize(24, 24));
    setSortingEnabled(false);
    // A click on an already selected label, or the platform's edit key, opens the editor; a double
    // click does not.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new RenameDelegate(this));
    setContextMenuPolicy(Qt::CustomContextMenu);

    // Rename and Delete act on the current item, not on the item under the cursor when the menu
    // opened.
    PopupMenu1 = new QMenu(this);
    PopupMenu1
        ->addAction(LibraryPicture(0), QStringLiteral("New Cartory"), this,
                    &CategoryTreeView::NewCartory1Click)
        ->setObjectName(QStringLiteral("NewCartory1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    PopupMenu1
        ->addAction(LibraryPicture(7), QStringLiteral("Rename"), this,
                    &CategoryTreeView::Rename1Click)
        ->setObjectName(QStringLiteral("Rename1"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PopupMenu1
        ->addAction(LibraryPicture(4), QStringLiteral("Delete "), this,
                    &CategoryTreeView::Delete1Click)
        ->setObjectName(QStringLiteral("Delete1"));
    // The menu opens without changing the selection.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(viewport()->mapToGlobal(at)); });

    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (OnChange)
            OnChange(item ? item->data(0, Qt::UserRole).toInt() : -1);
    });
    // Only the letter library's items get the picture change on expand.
    if (library_ == Library::Letters)
        connect(this, &QTreeWidget::itemExpanded, this, &CategoryTreeView::ShellTreeView1Expanded);
}

void CategoryTreeView::Fill() {
    GetDirectories(tree_, root_, -1, true, library_);
    // Items are made and linked while outside the tree, where they signal nothing; the
    // tree takes them all at once.
    QList<QTreeWidgetItem*> top;
    items_.reserve(static_cast<size_t>(tree_.Count()));
    for (int node = 0; node < tree_.Count(); ++node) {
        QTreeWidgetItem* item = MakeItem(node);
        // The parent's item already exists: parents come before children in node order, so items_
        // already holds it.
        const int parent = tree_.Node(node).parent;
        if (parent < 0)
            top.append(item);
        else
            Item(parent)->addChild(item);
        items_.push_back(item);
    }
    addTopLevelItems(top);
}

QTreeWidgetItem* CategoryTreeView::MakeItem(int node) const {
    auto* item = new QTreeWidgetItem();
    item->setText(0, tree_.Node(node).text);
    item->setIcon(0, LibraryPicture(0));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, Qt::UserRole, node);
    return item;
}

int CategoryTreeView::SelectedNode() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

QString CategoryTreeView::SelectedPath() const {
    const int node = SelectedNode();
    // A node deeper than level 1 gives an empty path, because NodePath does.
    return node < 0 ? QString() : NodePath(tree_, root_, node);
}

void CategoryTreeView::NewCartory1Click() {
    const int node = NewCartory(tree_, root_);
    if (node < 0)
        return;
    // Added at the end of the top level: no index of another node moves.
    items_.push_back(MakeItem(node));
    // The new node's index is Count()-1, which equals items_.size(), so this push_back keeps
    // items_ aligned.
    addTopLevelItem(items_.back());
}

void CategoryTreeView::Rename1Click() {
    if (QTreeWidgetItem* item = currentItem())
        editItem(item);
}

bool CategoryTreeView::TreeView1Edited(int node, const QString& proposed) {
    const bool renamed = RenameNode(tree_, root_, node, proposed);
    if (renamed)
        Item(node)->setText(0, proposed);
    // This is called for a refused rename too; it then reports the node's unchanged text.
    if (OnEdited)
        OnEdited(node, tree_.Node(node).text);
    return renamed;
}

void CategoryTreeView::Delete1Click() {
    const int node = SelectedNode();
    if (node < 0)
        return;
    // Taken before DeleteNode, which removes the nodes that these values come from.
    const int end = tree_.SubtreeEnd(node);
    QTreeWidgetItem* item = Item(node);
    if (!DeleteNode(tree_, root_, node))
        return;
    items_.erase(items_.begin() + node, items_.begin() + end);
    // Nodes after the removed run moved down in tree_. Their items get their new numbers before
    // the deletion below moves the selection and OnChange reads one.
    for (int i = node; i < tree_.Count(); ++i)
        Item(i)->setData(0, Qt::UserRole, i);
    delete item; // with its children; the selection moves and reports the change
}

void CategoryTreeView::ShellTreeView1Expanded(QTreeWidgetItem* item) {
    const int node = item->data(0, Qt::UserRole).toInt();
    // Only the children of a level-1 letter folder show picture 7; other levels keep the folder
    // picture.
    if (tree_.Level(node) != 1)
        return;
    for (int i = 0; i < item->childCount(); ++i)
        item->child(i)->setIcon(0, LibraryPicture(7));
}
