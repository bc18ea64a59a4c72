#pragma once
// Pages with tabs. A sheet's tab can be hidden (TabVisible) while the sheet
// can still be made the active page in code: the main window hides every tab
// and chooses pages from its tree. With no tab visible the tab row goes away.
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/vcl/Control.h"

class QStackedWidget;
class QTabBar;
class TPageControl;

class TTabSheet : public TControlOf<QWidget> {
public:
    TTabSheet(TPageControl* pageControl, const std::string& name, const std::string& caption = {});
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void ApplyCaption(const std::string& text) override { SetCaption(text); }
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    // The sheet's position among the sheets of its page control.
    int PageIndex() const;
    TPageControl* PageControl() const { return pageControl_; }
    // Runs `build` once, just before the sheet first becomes the active page,
    // so that what a page holds can wait until it is first seen; at once when
    // the sheet is active already.
    void BuildBeforeFirstShow(std::function<void()> build);
    // Runs the builds still waiting: code that walks what the sheet holds
    // calls it first, so that it finds the sheet as the user would. True
    // when there were any.
    bool BuildNow();

private:
    TPageControl* pageControl_;
    std::string caption_;
    bool tabVisible_ = true;
    std::vector<std::function<void()>> firstShow_;
};

class TPageControl : public TControlOf<QWidget> {
public:
    TPageControl(QWidget* parent, const std::string& name = {});

    int PageCount() const { return static_cast<int>(sheets_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    int ActivePageIndex() const;
    void SetActivePage(TTabSheet* sheet);
    void SetActivePageIndex(int index);
    // The height of the tab row (0 while no tab is shown).
    int TabHeight() const;
    // Sheets added from now on scroll when the page control is smaller than
    // they need, so that no sheet sets a minimum size for the window. A hidden
    // scrolling sheet is not laid out to tell its size: it asks for the most
    // a scroll area asks for (36 x 24 lines). Its scroll area is made when it
    // is first shown.
    void SetScrollingPages(bool scrolling) { scrollingPages_ = scrolling; }

    // Fired when the user picks a tab.
    TNotifyEvent OnChange;

protected:
    bool event(QEvent* event) override;

private:
    friend class TTabSheet;
    void AddSheet(TTabSheet* sheet);
    // A scrolling sheet gets its scroll area when it is first shown.
    void PutInScrollArea(int index);
    void RebuildTabs();
    std::vector<TTabSheet*> sheets_;
    QTabBar* tabs_;
    QStackedWidget* stack_;
    bool rebuilding_ = false;
    bool scrollingPages_ = false;
};
