#pragma once

#include "CategoryTree.h"

#include <QTreeWidget>
#include <functional>
#include <vector>

class QMenu;

// The category tree pane of a chooser: the library folder's tree with its context menu
// ("New Cartory", "Rename", "Delete ") and in-place rename, started from the menu or by a slow
// second click on the selected label.
class CategoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    CategoryTreeView(Library library, QWidget* parent = nullptr);

    // Fills the tree from the library folder (once, when the chooser is created).
    void Fill();

    Library Kind() const { return library_; }
    QString Root() const { return root_; }
    const CategoryTree& Tree() const { return tree_; }
    // The selected node, or -1.
    int SelectedNode() const;
    QTreeWidgetItem* Item(int node) const { return items_[static_cast<size_t>(node)]; }
    QString SelectedPath() const;

    QMenu* PopupMenu1 = nullptr;

    void NewCartory1Click();
    void Rename1Click();
    void Delete1Click();
    // The end of a label edit: true when the node takes `proposed`.
    bool TreeView1Edited(int node, const QString& proposed);

    // The selection changed to `node` (-1 for none).
    std::function<void(int node)> OnChange;
    // A rename of `node` ended; `name` is the node's resulting text.
    std::function<void(int node, const QString& name)> OnEdited;

private:
    QTreeWidgetItem* MakeItem(int node) const;
    void ShellTreeView1Expanded(QTreeWidgetItem* item);

    Library library_;
    QString root_;
    CategoryTree tree_;
    std::vector<QTreeWidgetItem*> items_; // one per node of tree_, in its order
};
