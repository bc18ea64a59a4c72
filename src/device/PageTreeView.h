#pragma once
// The tree view that the page tree fills. The main window's Qt tree implements
// it; tests use a plain recording tree.
#include <optional>
#include <string>

class IPageTreeView {
public:
    virtual ~IPageTreeView() = default;

    // The page index carried by the selected item; nullopt when none is selected.
    virtual std::optional<int> SelectedPageIndex() const = 0;

    virtual void Clear() = 0;

    // Items are numbered from 0 in the order they are added. `parent` is the
    // number of an item added before, or -1 for a top-level item (added after
    // the last top-level one).
    virtual void AddItem(int parent, const std::string& text, int pageIndex) = 0;

    virtual void SelectItem(int item) = 0;
};
