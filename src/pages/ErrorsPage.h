#pragma once
// The errors page ("Сообщения"): the colour lamp, the message count and the
// list of up to eight device messages, and the status box's lamps, which the
// indicator reads refresh too. The micro-switches and the link counters are
// bound controls of the page; their hooks are the main window's.
#include "pages/PageHost.h"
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

private:
    void BuildControls();
    void SetTitles();

    PageHost* host_ = nullptr;
    TErrorsListModel model_;
    OncePerCause causes_;
};
