/*
 * Keeps a copy of the built-in page tree, hides the pages a device lacks and fills the visible
 * tree from the rest. Reset copies the nodes, CreateDescription marks them by the page rules, and
 * FillTreeView reads the marks without changing them. For a new device the order is therefore
 * Reset, CreateDescription, FillTreeView.
 */
#include "device/TreeViewDescription.h"

#include "device/FunctionsVersions.h"
#include "lib/Exception.h"

namespace {

// The pages [first, last] exist only on a device for which `available` holds.
// A page under several rules needs all of them.
struct PageRule {
    int first;
    int last;
    bool (*available)(const tFunctionsVersions&);
};

// Ranges may overlap: page 50 needs both a supported measuring module and one that is not new,
// while page 49 needs only the first.
const PageRule kPageRules[] = {
    {7, 9, IsPmBoard7150Or7250},
    {15, 15, [](const tFunctionsVersions& v) { return HasDspBoard(v) || HasFreqStatusOutput2(v) || HasStatusOutput3(v); }},
    {16, 17, HasDspBoard},
    {20, 21, HasFreqStatusOutput2},
    {23, 24, HasStatusOutput3},
    {25, 26, HasCurrentOutput},
    {27, 27, [](const tFunctionsVersions& v) { return HasDiscreteInput1(v) || HasDiscreteInput2(v); }},
    {28, 28, HasDiscreteInput1},
    {29, 29, HasDiscreteInput2},
    // The measuring module's pages need a supported module, and its drive and
    // filter pages are for the old board only.
    {45, 52, [](const tFunctionsVersions& v) { return GetMmDescriptionKey(v) != 0; }},
    {50, 51, [](const tFunctionsVersions& v) { return !IsNewMmBoard(v); }},
    {56, 56, [](const tFunctionsVersions& v) { return IsPmKeyAtLeast9(v) && !IsOldMmBoard(v); }},
};

// A page that no rule covers exists on every device.
bool DeviceHasPage(int page, const tFunctionsVersions& versions)
{
    for (const PageRule& rule : kPageRules)
        if (page >= rule.first && page <= rule.last && !rule.available(versions))
            return false;
    return true;
}

} // namespace

TTreeViewDescription::TTreeViewDescription()
{
    Reset();
}

void TTreeViewDescription::Reset()
{
    links.clear();
    for (const tNodeDescription& node : NodeDescriptions)
        links.push_back({false, node});
}

void TTreeViewDescription::CreateDescription(const tFunctionsVersions* versions)
{
    if (versions == nullptr)
        throw Exception("Invalid functions versions! Function CreateDescription");
    for (tNodeToPageLink& link : links)
        if (!DeviceHasPage(link.node.pageIndex, *versions))
            link.hidden = true;
}

void TTreeViewDescription::FillTreeView(IPageTreeView* tree, int accessLevel, int language) const
{
    if (tree == nullptr)
        throw Exception("Invalid Tree View! Function FillTreeView");
    // Must be read before Clear, which empties the tree; without a selection, page 0 is taken.
    const int selectedPage = tree->SelectedPageIndex().value_or(0);
    tree->Clear();

    int added = 0;
    int toSelect = 0;
    // Positions of the latest items added at levels 0 and 1, counted from 0 in order of adding.
    // Nodes of levels 0, 1, 2, 1 get the parents -1, 0, 1, 0, so a parent must stand before its
    // children in the table.
    int lastOfLevel[2] = {-1, -1};
    for (const tNodeToPageLink& link : links) {
        const tNodeDescription& node = link.node;
        // A lower `accessLevel` shows more: a node of level 2 appears for 1 and 2 but not for 3.
        if (node.accessLevel < accessLevel || link.hidden)
            continue;
        int parent = -1;
        switch (node.level) {
        case 0: break;
        case 1: parent = lastOfLevel[0]; break;
        case 2: parent = lastOfLevel[1]; break;
        default: throw Exception("Unknown level of nesting in NodeDescriptions[]");
        }
        tree->AddItem(parent, language == 0 ? node.ruText : node.enText, node.pageIndex);
        // Level 2 is the deepest, so its items are never parents and have no entry in the array.
        if (node.level < 2)
            lastOfLevel[node.level] = added;
        if (node.pageIndex == selectedPage)
            toSelect = added;
        ++added;
    }
    // `toSelect` is still 0, the first item, when the former page was not added; an empty tree has
    // nothing to select.
    if (added > 0)
        tree->SelectItem(toSelect);
}
