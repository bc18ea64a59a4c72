#pragma once
// The poll list of the poll-list page: at most six processor-module
// parameters of a number type, each once.
#include <string>
#include <vector>

#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "window/model/ParamText.h"

constexpr std::size_t kMaxPollParams = 6;

enum class PollAddResult {
    Added,
    ListFull,
    Duplicate,
    SectionNode,   // a tree node of a section, not a parameter
    TextParameter, // two characters in a register: no number to poll
    UnknownName,
};

// Appends `name` to `selected` when the rules let it in.
PollAddResult AddPollParam(std::vector<std::string>& selected, const std::string& name,
                           const TParametersDescription& pm);

// Removes every occurrence of the name from both lists.
void RemovePollParam(std::vector<std::string>& selected, std::vector<std::string>& unavailable,
                     const std::string& name);

// The names the map does not define, in list order.
std::vector<std::string> CollectUnknownParams(const std::vector<std::string>& names, const TParametersDescription& pm);

// The list as it is polled: an empty name where the map lacks the parameter.
std::vector<std::string> ActivePollList(const std::vector<std::string>& selected, const TParametersDescription& pm);

inline constexpr const char* kStaleValueText = "-----";

// A value cell of the poll grid: empty for a name the map lacks, "-----" for a
// value last stored before `cycleStart` (the TDateTime the poll cycle was
// started: the value was not read in it), else the value text.
std::string PollValueCell(const std::string& name, const TParametersDescription& pm, const TParametersStorage& store,
                          double cycleStart, const ParamTextFn& text);

// Text 178, the names as a bulleted list, text 179.
std::string UnavailablePollParamsReport(const std::vector<std::string>& names);
