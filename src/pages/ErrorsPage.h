#pragma once
// The errors page ("Сообщения"): the colour lamp, the message count and the
// list of up to eight device messages, and the status box's lamps, which the
// indicator reads refresh too. The micro-switches and the link counters are
// bound controls of the page; their hooks are the main window's. The lamp,
// the count and the list are built when the page is first needed; until then
// the indicator reads light the status box alone.
#include <optional>

#include "pages/PageHost.h"
#include "pages/PageWidgets.h"
#include "window/model/ErrorsList.h"

class TLabel;
class TPanel;
class TStringGrid;

class ErrorsPage : public IFeaturePage {
public:
    ErrorsPage();
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;
    // A new connection: bad device data may be journalled again.
    void ForgetDevice() override;

    // Colour, count and kind lamps on the page and in the status box.
    void UpdateErrorIndicator();
    // Rows 1 to 8 of the list; never throws for what the device sends.
    void UpdateErrorsList();

    TPanel* ShapeError = nullptr;
    TLabel* LabelErrCnt = nullptr;
    TStringGrid* StringGridErrors = nullptr;

    // Builds the page's controls unless built.
    void EnsureBuilt() { contents_.Ensure(); }

private:
    void BuildControls();
    void SetTitles();
    void ShowLamp(const ErrorIndicator& lamp);

    PageHost* host_ = nullptr;
    DeferredContents contents_;
    // What the indicator reads last lit, for the page built after them.
    std::optional<ErrorIndicator> lamp_;
    TErrorsListModel model_;
    OncePerCause causes_;
};
