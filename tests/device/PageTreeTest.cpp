/*
 * Checks how TTreeViewDescription turns a device's board ids and firmware versions into a tree of
 * pages. CreateDescription marks nodes the device does not have as hidden; FillTreeView then
 * passes on the unmarked nodes that the access level permits. Marks last until Reset, so the order
 * of these calls matters. RecordingTree takes the place of a real view and keeps the items in a
 * flat list, where a parent is an index into that list and a negative index means the top. Level 1
 * shows the most pages and level 3 the fewest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "device/FunctionsVersions.h"
#include "device/TreeViewDescription.h"
#include "lib/Exception.h"

namespace {

// A tree view that records what the page tree puts into it.
class RecordingTree : public IPageTreeView {
public:
    struct Item {
        int parent;
        std::string text;
        int page;
    };

    // Without a selection there is no page to report. A selection outside the list makes at()
    // throw, so a wrong index ends the test instead of reading past the items.
    std::optional<int> SelectedPageIndex() const override
    {
        if (selected < 0)
            return std::nullopt;
        return items.at(static_cast<std::size_t>(selected)).page;
    }
    // The selection goes with the items, since an old index would mean another node in the new
    // list. A rebuild that keeps the selected page must therefore ask for it before clearing.
    void Clear() override
    {
        items.clear();
        selected = -1;
    }
    // An item's index is its position in the order of these calls, and later calls use that index
    // as their parent.
    void AddItem(int parent, const std::string& text, int pageIndex) override
    {
        items.push_back({parent, text, pageIndex});
    }
    void SelectItem(int item) override { selected = item; }

    std::vector<int> Pages() const
    {
        std::vector<int> pages;
        for (const Item& item : items)
            pages.push_back(item.page);
        return pages;
    }
    bool Shows(int page) const
    {
        return std::any_of(items.begin(), items.end(), [page](const Item& i) { return i.page == page; });
    }
    // Gives the first item with this page, or null when it is not shown. The pointer leads into
    // `items` and is valid only until the list is next changed.
    const Item* ItemOfPage(int page) const
    {
        for (const Item& item : items)
            if (item.page == page)
                return &item;
        return nullptr;
    }
    // Returns -1 both for a node at the top and for a page that is not shown, so a caller who
    // needs to tell them apart must ask Shows first.
    int ParentPage(int page) const
    {
        const Item* item = ItemOfPage(page);
        return item == nullptr || item->parent < 0 ? -1 : items.at(static_cast<std::size_t>(item->parent)).page;
    }

    std::vector<Item> items;
    int selected = -1;
};

// The field order matters because the tests fill this with brace lists: processor board and
// version, interface board, measuring module board and version. The interface board has no
// version, and 0 there means that none is fitted.
struct Device {
    std::uint16_t pmBoard;
    tSoftwareVersion pm;
    std::uint16_t dspBoard;
    std::uint16_t mmBoard;
    tSoftwareVersion mm;
};

// The casts narrow silently: major, minor and patch must fit in 8 bits and rev in 16.
tSoftwareVersion Version(int major, int minor, int patch, int rev = 0)
{
    tSoftwareVersion v;
    v.major = static_cast<std::uint8_t>(major);
    v.minor = static_cast<std::uint8_t>(minor);
    v.patch = static_cast<std::uint8_t>(patch);
    v.rev = static_cast<std::uint16_t>(rev);
    return v;
}

tFunctionsVersions Versions(const Device& d)
{
    tFunctionsVersions v;
    v.SetBoardIds(d.pmBoard, d.dspBoard, d.mmBoard);
    v.SetPmVersion(d.pm);
    v.SetMmVersion(d.mm);
    return v;
}

// PM keys 9 and 10, 8 and 1; MM keys 4 (board 6230), 2 (old board 6130) and 0.
const tSoftwareVersion kPmKey10 = Version(5, 0, 0, 29);
const tSoftwareVersion kPmKey9 = Version(4, 27, 0, 27);
const tSoftwareVersion kPmKey8 = Version(4, 1, 11, 26);
const tSoftwareVersion kMm6230Key4 = Version(4, 0, 7);
const tSoftwareVersion kMm6130Key2 = Version(3, 1, 0);
// The tests use this version for a measuring module that is not supported, whatever its board.
const tSoftwareVersion kMmUnsupported = Version(9, 9, 9);

// Builds a new description for each call, because marks from one device would otherwise carry over
// to the next.
std::vector<int> ShownPages(const Device& device, int accessLevel)
{
    TTreeViewDescription description;
    const tFunctionsVersions versions = Versions(device);
    description.CreateDescription(&versions);
    RecordingTree tree;
    description.FillTreeView(&tree, accessLevel, 0);
    return tree.Pages();
}

bool Contains(const std::vector<int>& pages, int page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

TEST(PageTree, ProcessorBoardAndInterfaceBoardChooseTheOutputPages)
{
    const std::vector<int> outputPages = {15, 16, 17, 20, 21, 23, 24, 25, 26, 27, 28, 29};

    // Board 6220 has no pages 7 to 9, but with interface board 7130 it shows the whole output
    // list.
    const auto full = ShownPages({6220, kPmKey10, 7130, 6230, kMm6230Key4}, 1);
    for (int page : {7, 8, 9})
        EXPECT_FALSE(Contains(full, page)) << page;
    for (int page : outputPages)
        EXPECT_TRUE(Contains(full, page)) << page;

    const auto display = ShownPages({7250, kPmKey10, 7131, 6230, kMm6230Key4}, 1);
    for (int page : {7, 8, 9})
        EXPECT_TRUE(Contains(display, page)) << page;

    const auto noInterface = ShownPages({7150, kPmKey10, 0, 6230, kMm6230Key4}, 1);
    for (int page : outputPages)
        EXPECT_FALSE(Contains(noInterface, page)) << page;

    const auto compact = ShownPages({7150, kPmKey10, 6211, 6230, kMm6230Key4}, 1);
    // With interface board 6211 the list is cut after page 17: 17 must be shown and 20 must not.
    // Comparing two booleans checks both directions in one line.
    for (int page : outputPages)
        EXPECT_EQ(Contains(compact, page), page <= 17) << page;
}

TEST(PageTree, MeasuringModulePagesFollowItsSupportAndBoard)
{
    const std::vector<int> dspPages = {45, 46, 47, 48, 49, 50, 51, 52};
    const auto unsupported = ShownPages({7150, kPmKey10, 7130, 6230, kMmUnsupported}, 1);
    for (int page : dspPages)
        EXPECT_FALSE(Contains(unsupported, page)) << page;

    const auto newBoard = ShownPages({7150, kPmKey10, 7130, 6230, kMm6230Key4}, 1);
    // Pages 50 and 51 belong to the old board 6130 only; with 6230 they stay hidden though the
    // module is supported.
    for (int page : dspPages)
        EXPECT_EQ(Contains(newBoard, page), page != 50 && page != 51) << page;

    const auto oldBoard = ShownPages({7150, kPmKey10, 7130, 6130, kMm6130Key2}, 1);
    for (int page : dspPages)
        EXPECT_TRUE(Contains(oldBoard, page)) << page;
}

TEST(PageTree, GasLiquidMixturePageNeedsKeyNineNewModuleAndFactoryLevel)
{
    struct Case {
        Device device;
        int accessLevel;
        bool shown;
    };
    // The third row shows that the page goes by the module's board and not by its version: an
    // unsupported module on 6230 still has it. Each false row breaks one condition: the old board,
    // processor key 8, or an access level other than 1.
    const Case cases[] = {
        {{7150, kPmKey10, 7130, 6230, kMm6230Key4}, 1, true},
        {{6220, kPmKey9, 7130, 6230, kMm6230Key4}, 1, true},
        {{6220, kPmKey9, 7130, 6230, kMmUnsupported}, 1, true},
        {{7150, kPmKey10, 7130, 6130, kMm6130Key2}, 1, false},
        {{6220, kPmKey8, 7130, 6230, kMm6230Key4}, 1, false},
        {{7150, kPmKey10, 7130, 6230, kMm6230Key4}, 2, false},
        {{7150, kPmKey10, 7130, 6230, kMm6230Key4}, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Contains(ShownPages(c.device, c.accessLevel), 56), c.shown)
            << "PM board " << c.device.pmBoard << ", MM board " << c.device.mmBoard << ", level " << c.accessLevel;
}

TEST(PageTree, AccessLevelHidesTheNodesAboveIt)
{
    TTreeViewDescription description;
    RecordingTree tree;
    // No device has been described yet, so nothing is marked hidden and the access level alone
    // decides. The later fills reuse the same tree, and their counts hold only because each fill
    // clears it first.
    description.FillTreeView(&tree, 3, 0);
    EXPECT_EQ(tree.items.size(), 39u);
    for (int page : {2, 26, 36, 43, 44, 45, 46, 47, 52, 56})
        EXPECT_FALSE(tree.Shows(page)) << page;
    for (int page : {0, 1, 25, 35, 37, 53, 54})
        EXPECT_TRUE(tree.Shows(page)) << page;

    description.FillTreeView(&tree, 2, 0);
    EXPECT_TRUE(tree.Shows(36));
    EXPECT_FALSE(tree.Shows(46));

    description.FillTreeView(&tree, 1, 0);
    EXPECT_EQ(tree.items.size(), 53u);
}

// Whatever is left out, every shown child sits under the node the built-in tree
// gives it, never under a stranger or at the top.
TEST(PageTree, ShownChildrenAlwaysSitUnderTheirOwnParent)
{
    // Leaving out a node shifts the index of those after it, so a parent index fixed beforehand
    // would point to a stranger. These devices leave out different nodes; the last has no boards
    // at all.
    const Device devices[] = {
        {7150, kPmKey10, 7130, 6230, kMm6230Key4}, {6220, kPmKey9, 0, 6130, kMm6130Key2},
        {7250, kPmKey8, 6211, 6230, kMmUnsupported}, {0, {}, 0, 0, {}},
    };
    // Parent pages as the built-in tree nests them.
    const int parents[][2] = {{2, 1}, {5, 3}, {9, 7}, {14, 10}, {17, 16}, {16, 15}, {21, 20}, {24, 23},
                              {26, 25}, {25, 15}, {29, 27}, {33, 30}, {39, 30}, {42, 40}, {47, 46},
                              {46, 45}, {52, 45}};
    for (const Device& device : devices) {
        for (int level = 1; level <= 3; ++level) {
            TTreeViewDescription description;
            const tFunctionsVersions versions = Versions(device);
            description.CreateDescription(&versions);
            RecordingTree tree;
            description.FillTreeView(&tree, level, 1);
            for (const auto& [child, parent] : parents) {
                // A page that is not shown has to be skipped, as ParentPage would give -1 for it.
                // For a shown one the check also proves its parent is there: page 47 needs page 46
                // above it.
                if (tree.Shows(child)) {
                    EXPECT_EQ(tree.ParentPage(child), parent) << "page " << child << ", level " << level;
                }
            }
            for (int top : {0, 1, 3, 6, 10, 27, 30, 40, 43, 45, 53, 54, 56}) {
                if (tree.Shows(top)) {
                    EXPECT_EQ(tree.ItemOfPage(top)->parent, -1) << top;
                }
            }
        }
    }
}

TEST(PageTree, RebuildSelectsThePageSelectedBeforeOrTheStartPage)
{
    TTreeViewDescription description;
    RecordingTree tree;
    description.FillTreeView(&tree, 1, 0);
    // Nothing was selected before the first fill, so the start page is chosen.
    EXPECT_EQ(tree.SelectedPageIndex(), 0);

    const std::vector<int> pages = tree.Pages();
    // Pages() keeps the order of the items, so the position of page 36 in it is also its item
    // index.
    tree.SelectItem(static_cast<int>(std::find(pages.begin(), pages.end(), 36) - pages.begin()));
    ASSERT_EQ(tree.SelectedPageIndex(), 36);
    // The language changes here too. The selection is restored by page index and not by text, so
    // it survives the new captions.
    description.FillTreeView(&tree, 1, 1);
    EXPECT_EQ(tree.SelectedPageIndex(), 36);

    // The PWL page is above level 3: the start page takes its place.
    description.FillTreeView(&tree, 3, 1);
    EXPECT_EQ(tree.selected, 0);
    EXPECT_EQ(tree.SelectedPageIndex(), 0);
}

TEST(PageTree, TextsFollowTheLanguage)
{
    TTreeViewDescription description;
    RecordingTree tree;
    description.FillTreeView(&tree, 3, 0);
    EXPECT_EQ(tree.items[0].text, "Начальная страница");
    EXPECT_EQ(tree.ItemOfPage(16)->text, "Имп/част/статусный 1 ");
    description.FillTreeView(&tree, 3, 1);
    EXPECT_EQ(tree.items[0].text, "Start page");
    description.FillTreeView(&tree, 3, 2);
    EXPECT_EQ(tree.ItemOfPage(37)->text, "Communication Protocol");
}

TEST(PageTree, MarksAddUpUntilReset)
{
    TTreeViewDescription description;
    const tFunctionsVersions without = Versions({7150, kPmKey10, 0, 6230, kMm6230Key4});
    const tFunctionsVersions with = Versions({7150, kPmKey10, 7130, 6230, kMm6230Key4});
    description.CreateDescription(&without);
    // The second device has the interface board, yet its call does not lift the marks set by the
    // first one. Page 25 therefore stays hidden until Reset.
    description.CreateDescription(&with);
    RecordingTree tree;
    description.FillTreeView(&tree, 1, 0);
    EXPECT_FALSE(tree.Shows(25));

    description.Reset();
    description.CreateDescription(&with);
    description.FillTreeView(&tree, 1, 0);
    EXPECT_TRUE(tree.Shows(25));
    // All 53 links are still there: describing a device and resetting change the marks, never the
    // number of links.
    EXPECT_EQ(description.Links().size(), 53u);
}

TEST(PageTree, NullArgumentsThrowAndTouchNothing)
{
    TTreeViewDescription description;
    try {
        description.CreateDescription(nullptr);
        ADD_FAILURE() << "CreateDescription accepted a null pointer";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid functions versions! Function CreateDescription");
    }
    try {
        description.FillTreeView(nullptr, 3, 0);
        ADD_FAILURE() << "FillTreeView accepted a null tree";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Tree View! Function FillTreeView");
    }
    // A new description has no hidden links, so finding none here shows that neither refused call
    // set a mark.
    EXPECT_TRUE(std::none_of(description.Links().begin(), description.Links().end(),
                             [](const tNodeToPageLink& link) { return link.hidden; }));
}

} // namespace
