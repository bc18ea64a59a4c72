#pragma once
// What the three table pages (PWL correction, fluid tables, GFM polynomials)
// work on, the main window's objects or a test's, and what they share: the
// gate before a write, the values a write staged in the store until its run
// ends, and the grid cells as the Qt-free tables hold them.
#include <functional>
#include <memory>
#include <string>

#include "comm/ThreadCom.h"
#include "window/model/SingleRegisterRun.h"
#include "platform/vcl/Component.h"
#include "services/InPlaceRun.h"

class TParametersStorage;
class TStringGrid;

struct TablePageEnv {
    // The processor-module store; its description is the one the tables walk.
    TParametersStorage* store = nullptr;
    std::function<RegisterRunParts()> parts;
    std::function<WorkMode()> mode;
    // The window's shared change handler: marks the sender, enables the save panel.
    std::function<void(TObject* sender)> anyEditChange;
    // The level whose rights a write keeps to.
    std::function<int()> accessLevel;
};

// The result of a page writer: 0 started (or nothing to write), 1 refused by
// the page's checks, 2 off line, 3 the operation plan is busy.
enum TableSaveResult : int { kSaveStarted = 0, kSaveRefused = 1, kSaveOffline = 2, kSaveBusy = 3 };

// 2 off line, 3 a plan that runs or whose end is not handled, else 0.
int TableWriteGate(const TablePageEnv& env);

// The store values of the write in flight: the composers take the written
// values from the store, so they go in before the run and back out when the
// device did not take every write.
class PendingTableWrite {
public:
    StagedStoreValues& Begin(TParametersStorage& store);
    // Drops what a refused compose staged (it staged nothing, so nothing returns).
    void Abandon() { staged_.reset(); }
    // The run ended; false when no write of this page was in flight.
    bool End(bool accepted);

private:
    std::unique_ptr<StagedStoreValues> staged_;
};

// A composed table write that sets a parameter the env's level may not write
// is not started: the plan is emptied, what was staged goes back, each
// such parameter is journalled and the first one told; true then.
bool RefuseUnwritable(const TablePageEnv& env, CommunicationPlan& plan, PendingTableWrite& pending);

// A layout for a page's controls below what `box` already holds.
class QGridLayout;
class QWidget;
QGridLayout* TableArea(QWidget* box);
// The stored float of `param` as the tables show it.
std::string StoredFloatText(const TParametersStorage& store, const std::string& param, const char* pattern);
// The key filter of the three table grids (FilterTableKey with the locale's separators).
void StringGridCalPointsKeyPress(TObject* sender, char& key);
// Shows `text` in the program's message box with the exclamation icon.
void WarnBox(const std::string& text);
