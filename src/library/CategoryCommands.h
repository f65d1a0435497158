#pragma once

#include "CategoryTree.h"

// The tree menu's commands on the library folder `root`. Each changes the tree only when the
// folder changed as asked; none shows a message and nothing outside `root` is touched.

// "New Cartory": creates "new Folder" + n (lowest free n of 1 to 100) in `root` and adds its
// node at the end of the top level. Returns the node, or -1 when nothing was created.
int NewCartory(CategoryTree& tree, const QString& root);

// The end of a label edit with the proposed text `proposed`: renames the node's file or folder
// within its folder and gives the node the new text. Refused (false, nothing changed) for a
// text that is blank, no plain file name or the name of another entry, for a node below
// level 1, and when the rename fails. Equal paths rename nothing and succeed.
bool RenameNode(CategoryTree& tree, const QString& root, int index, const QString& proposed);

// "Delete ": a level-1 node's file is deleted (a node naming a folder only leaves the tree);
// a level-0 node's folder is removed when it is empty. True when the node left the tree.
bool DeleteNode(CategoryTree& tree, const QString& root, int index);
