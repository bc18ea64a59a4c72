// The register trees of the polling and single-parameter pages on a 1024 x 768
// screen: their group names do not fit, and each tells its whole name as its
// tip, in either language.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/OnlineFixture.h"
#include "platform/vcl/TreeView.h"
#include "window/PageIndexTable.h"

namespace {
class RegisterTreeTips : public OnlineTest {
protected:
    TTreeView* OpenTree(const char* page, const char* tree)
    {
        const int index = PageIndexOf(page);
        ClickPage(index);
        EXPECT_TRUE(SpinUntil([&] { return ActivePage() == index; }));
        QApplication::processEvents();
        return Main().findChild<TTreeView*>(tree);
    }
};

TEST_F(RegisterTreeTips, GroupNamesCutShortOnASmallScreenTellTheirWholeName)
{
    CopyLanguageModule();
    StartDevice();
    Start();
    Main().resize(1024, 700); // a 1024 x 768 screen less the desktop's panels
    Connect();
    const std::pair<const char*, const char*> trees[] = {{"PageParVals", "TreeAllRegs"},
                                                        {"PageCorio", "TreeAllRegsCorio"}};
    for (const char* language : {"ru", "en"}) {
        if (std::string(language) == "en")
            Main().MenuEnglish->Click();
        for (const auto& [page, name] : trees) {
            SCOPED_TRACE(std::string(name) + " " + language);
            TTreeView* tree = OpenTree(page, name);
            ASSERT_NE(tree, nullptr);
            ASSERT_GT(tree->topLevelItemCount(), 0);
            int cut = 0;
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                QTreeWidgetItem* group = tree->topLevelItem(i);
                EXPECT_EQ(group->toolTip(0), group->text(0));
                const QRect shown = tree->visualItemRect(group);
                const int room = std::min(shown.right(), tree->viewport()->width()) - shown.left();
                cut += tree->fontMetrics().horizontalAdvance(group->text(0)) > room ? 1 : 0;
            }
            EXPECT_GT(cut, 0) << "no group name is cut short: the case is not met";
        }
    }
}
} // namespace
