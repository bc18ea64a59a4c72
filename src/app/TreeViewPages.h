#pragma once
// The page tree's view over the main window's tree control: each node carries
// its page index, and items are numbered in the order they were added.
#include <vector>

#include "device/PageTreeView.h"

class TTreeView;
class TTreeNode;

class TreeViewPages : public IPageTreeView {
public:
    explicit TreeViewPages(TTreeView& tree) : tree_(tree) {}

    std::optional<int> SelectedPageIndex() const override;
    void Clear() override;
    void AddItem(int parent, const std::string& text, int pageIndex) override;
    void SelectItem(int item) override;

private:
    TTreeView& tree_;
    std::vector<TTreeNode*> added_;
};
