/*
 * Keeps the category tree as a flat vector in display order, where each parent comes before its
 * children, so a subtree is a contiguous run ended by the first node that is not deeper than its
 * root. Add and Remove shift the stored parent indices to keep that order. GetDirectories builds
 * the tree by appending folder entries, and NodePath turns the first two levels back into paths.
 */
#include "CategoryTree.h"

#include "store/Globals.h"

#include <QDir>

int CategoryTree::Add(const QString& text, int parent) {
    const int at = parent < 0 ? Count() : SubtreeEnd(parent);
    const int level = parent < 0 ? 0 : Level(parent) + 1;
    // Only nodes from `at` on can point at or past it, since parents come before their children.
    // Example: A(0), B(1, parent 0), C(2), E(3, parent 2); adding a node under A puts it at 2, and
    // E's parent becomes 3.
    for (auto i = static_cast<size_t>(at); i < nodes_.size(); ++i)
        if (nodes_[i].parent >= at)
            ++nodes_[i].parent;
    nodes_.insert(nodes_.begin() + at, CategoryNode{text, parent, level});
    return at;
}

void CategoryTree::SetText(int index, const QString& text) {
    nodes_[static_cast<size_t>(index)].text = text;
}

int CategoryTree::Remove(int index) {
    const int end = SubtreeEnd(index);
    const int gone = end - index;
    nodes_.erase(nodes_.begin() + index, nodes_.begin() + end);
    // A parent at or past the removed run moves down by the run's length; a parent before `index`
    // keeps its number.
    for (auto i = static_cast<size_t>(index); i < nodes_.size(); ++i)
        if (nodes_[i].parent >= end)
            nodes_[i].parent -= gone;
    return gone;
}

int CategoryTree::SubtreeEnd(int index) const {
    const int level = Level(index);
    int end = index + 1;
    while (end < Count() && Level(end) > level)
        ++end;
    return end;
}

QString LibraryRoot(Library library) {
    return AppDir +
           (library == Library::Letters ? QStringLiteral("Letter") : QStringLiteral("picture"));
}

QString PlacementSection(Library library) {
    return library == Library::Letters ? QStringLiteral("Uletter") : QStringLiteral("Fpicture");
}

QString NodePath(const CategoryTree& tree, const QString& root, int index) {
    const CategoryNode& node = tree.Node(index);
    if (node.level == 0)
        return root + QLatin1Char('/') + node.text;
    if (node.level == 1)
        return root + QLatin1Char('/') + tree.Node(node.parent).text + QLatin1Char('/') + node.text;
    return QString();
}

void GetDirectories(CategoryTree& tree, const QString& folder, int parent, bool listFiles,
                    Library library) {
    // Sorted by name as the user's file manager shows it: a folder listing has no order here.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (entry.isDir()) {
            const int node = tree.Add(name, parent);
            if (library == Library::Letters)
                GetDirectories(tree, entry.filePath(), node, listFiles, library);
        } else if (listFiles) {
            tree.Add(name, parent);
        }
    }
}
