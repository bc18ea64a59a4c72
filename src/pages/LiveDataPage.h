#pragma once
// "Текущие данные": while "Опрос" is checked on line, every poll cycle adds a
// row of the six main quantities to the live grid, under their unit texts; a
// unit change restarts the grid. The grid can be copied, cleared and saved.
// The page's controls are built when it is first needed; until then "Опрос"
// is as unchecked as on a page never touched.
#include <array>
#include <string>

#include "pages/PageHost.h"
#include "pages/PageWidgets.h"
#include "window/model/OncePerCause.h"

class TButton;
class TCheckBox;
class TLabel;
class TMenuItem;
class TStringGrid;

// The six quantities of the live grid and the charts, in column order.
struct LiveQuantity {
    const char* value;
    const char* unit;
};
extern const std::array<LiveQuantity, 6> kLiveQuantities;

class LiveDataPage : public IFeaturePage {
public:
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;
    bool PollLiveChecked() const;
    // Going off line ends the live poll.
    void UncheckPollLive();

    void CheckBoxPollLiveClick();
    // Restarts the grid when a unit code differs from the one its rows were taken under.
    void CheckForLiveUnitsChange();
    void AppendLiveRow();
    // Every cell of every row, each followed by a tab, each row by "\n".
    std::string LiveGridText();
    void ButtonLiveToBufferClick();
    // Builds the page's controls unless built.
    void EnsureBuilt() { contents_.Ensure(); }

    TCheckBox* CheckBoxPollLive = nullptr;
    TLabel* LabelWaitForLive = nullptr;
    TButton* ButtonLiveClear = nullptr;
    TButton* Button4 = nullptr;
    TStringGrid* GridLive = nullptr;
    TMenuItem* MenuGridLive = nullptr; // the grid's pop-up menu
    TMenuItem *N22 = nullptr, *N24 = nullptr;

private:
    void BuildControls();

    PageHost* host_ = nullptr;
    DeferredContents contents_;
    OncePerCause causes_;
};
