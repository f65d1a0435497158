#pragma once

#include <QString>
#include <vector>

// A chooser's category tree as plain data: nodes in display order (each node followed by its
// descendants), each with its text (a folder or file name as listed), its parent and its depth.
// Paths are derived from the levels, never stored.

enum class Library { Letters, Pictures };

struct CategoryNode {
    QString text;
    int parent = -1; // -1 for a top-level node
    int level = 0;
};

class CategoryTree {
public:
    int Count() const { return static_cast<int>(nodes_.size()); }
    const CategoryNode& Node(int index) const { return nodes_[static_cast<size_t>(index)]; }
    int Level(int index) const { return Node(index).level; }

    // Adds `text` as the last child of `parent` (-1: at the end of the top level); returns the
    // new node's index. Nodes from that index on move up by one.
    int Add(const QString& text, int parent);
    void SetText(int index, const QString& text);
    // Removes the node and its descendants; returns how many nodes went.
    int Remove(int index);
    // One past the node's last descendant.
    int SubtreeEnd(int index) const;

private:
    std::vector<CategoryNode> nodes_;
};

// The library folder of a chooser: AppDir + "Letter" or AppDir + "picture", no trailing "/".
QString LibraryRoot(Library library);
// The settings section of the chooser's window placement: "Uletter" or "Fpicture".
QString PlacementSection(Library library);

// The node's file or folder: root/text at level 0, root/parent/text at level 1; "" deeper.
QString NodePath(const CategoryTree& tree, const QString& root, int index);

// Adds the entries of `folder` below `parent` (-1 for the top level): folders and, when
// `listFiles`, files; names beginning with "." and symbolic links are left out. The letter
// library fills each folder's node from that folder at once; the picture library visits only
// `folder` itself. A folder that cannot be listed adds nothing.
void GetDirectories(CategoryTree& tree, const QString& folder, int parent, bool listFiles,
                    Library library);
