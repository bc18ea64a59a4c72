#pragma once
// The write of one page's edits: every modified, visible bound control of the
// sheet's group boxes is converted into a scratch store and becomes one write
// request in the plan. The value stores change only when the caller commits
// after the device accepted the writes, so a refused or failed write leaves
// the labels showing what the device holds.
#include <memory>
#include <string>
#include <vector>

#include "device/ParametersStorage.h"

class CommunicationPlan;
class RequestComposers;
class TControl;
class TDataControl;
class TTabSheet;
class ThreadCom;

struct PageWrite {
    // Over the same descriptions as the value stores, holding only the
    // converted values.
    std::unique_ptr<TParametersStorage> pmScratch, mmScratch;
    std::vector<std::string> pmNames, mmNames; // in the order they were composed
    bool protectedOpened = false;              // the access key is in the plan
    std::vector<TControl*> unmarked;           // the controls whose marks the write took; not owned
    std::vector<std::string> refused;          // parameters the level may not write: not sent
};

// The processor-module value of `name` from the first of its bound controls
// with the modified mark (Tag not 0): a combo box's item index, a scroll bar's
// position, an edit's text converted by type and display format (the edit then
// shows the converted text). False when the description lacks the name or no
// bound control is marked. Throws Exception on a text that does not convert.
bool PmTextToValue(const TDataControl& table, const std::string& name, TParametersStorage& scratch);
// The same for a measuring-module parameter (DSP type codes).
bool MmTextToValue(const TDataControl& table, const std::string& name, TParametersStorage& scratch);

// Appends the writes of the sheet's modified visible controls to a reset plan:
// group boxes and their direct controls in child order; a protected parameter
// gets the closing write appended before its first write and the access key
// appended last (the worker performs a plan from its end, so the key goes out
// first and the closing write right after the last protected write);
// "PageRS485" sets the link-settings bit of the request mask. Each handled
// control loses its mark; a hidden control keeps it. A parameter that
// `accessLevel` may not write is not composed: its control loses its mark for
// good and its name goes into `refused`. A text that does not convert clears
// that control's mark and throws Exception with the converter's message: the
// plan must then not be started.
PageWrite ComposePageWrite(TTabSheet& sheet, const TDataControl& pm, const TDataControl& mm,
                           const RequestComposers& composers, CommunicationPlan* plan, int accessLevel);

// Puts the written values into the value stores: after the device (or the
// image) accepted every write.
void CommitPageWrite(const PageWrite& write, TParametersStorage& pmStore, TParametersStorage& mmStore);

// The save button's write of `sheet` through the window's `worker` (null
// before it starts): 1 the window is not ready (its first show has not set it
// up), 2 off line, 3 the operation plan runs or its end is not handled yet;
// otherwise the plan is reset, composed at the program's access level and
// started (0), each refused parameter journalled. `write` receives what
// was composed; the caller starts the operation supervision and commits on
// success.
int SavePage(TTabSheet& sheet, bool windowReady, const ThreadCom* worker, PageWrite& write);
