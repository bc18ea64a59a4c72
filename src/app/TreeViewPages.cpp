/*
 * Fills the tree control and keeps each new node's pointer in added_, so callers can name parents
 * and selections by order of adding.
 */
#include "app/TreeViewPages.h"

#include <stdexcept>

#include "platform/vcl/TreeView.h"

std::optional<int> TreeViewPages::SelectedPageIndex() const
{
    const TTreeNode* node = tree_.Selected();
    if (!node)
        return std::nullopt;
    return static_cast<int>(node->Data);
}

void TreeViewPages::Clear()
{
    // Both go together: added_ would otherwise keep pointers to removed nodes, and numbering
    // restarts at 0.
    tree_.Clear();
    added_.clear();
}

void TreeViewPages::AddItem(int parent, const std::string& text, int pageIndex)
{
    if (parent >= static_cast<int>(added_.size()))
        throw std::out_of_range("Tree item parent not added yet; Function AddItem()");
    TTreeNode* node = parent < 0 ? tree_.Add(text, pageIndex) : tree_.AddChild(added_[parent], text, pageIndex);
    added_.push_back(node);
}

void TreeViewPages::SelectItem(int item)
{
    if (item >= 0 && item < static_cast<int>(added_.size()))
        tree_.SetSelected(added_[item]);
}
