/*
 * Guards what may enter the poll list and converts it between the chosen names, the titles of a
 * loaded header and the names polled per grid column. The map decides throughout which names count
 * as parameters. A name it lacks becomes an empty entry in the polled lists, so the other names
 * keep their places.
 */
#include "window/model/PollList.h"

#include <algorithm>
#include <cmath>

#include "window/model/RegisterTree.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

PollAddResult AddPollParam(std::vector<std::string>& selected, const std::string& name,
                           const TParametersDescription& pm)
{
    // Fullness is tested first: adding one of six listed names again gives ListFull, not
    // Duplicate.
    if (selected.size() >= kMaxPollParams)
        return PollAddResult::ListFull;
    if (std::find(selected.begin(), selected.end(), name) != selected.end())
        return PollAddResult::Duplicate;
    const tParam* param = pm.GetParamByName(name);
    // Only a name that is no parameter is looked up as a section, which separates a tree node from
    // an unknown name.
    if (param == nullptr)
        return IsSectionName(pm, name) ? PollAddResult::SectionNode : PollAddResult::UnknownName;
    if (param->type != PM_TYPE_UINT16 && param->type != PM_TYPE_INT32 && param->type != PM_TYPE_FLOAT)
        return PollAddResult::TextParameter;
    selected.push_back(name);
    return PollAddResult::Added;
}

void RemovePollParam(std::vector<std::string>& selected, std::vector<std::string>& unavailable,
                     const std::string& name)
{
    std::erase(selected, name);
    std::erase(unavailable, name);
}

std::vector<std::string> CollectUnknownParams(const std::vector<std::string>& names, const TParametersDescription& pm)
{
    std::vector<std::string> unknown;
    for (const std::string& name : names)
        if (!pm.IsParamDefined(name))
            unknown.push_back(name);
    return unknown;
}

std::vector<std::string> ActivePollList(const std::vector<std::string>& selected, const TParametersDescription& pm)
{
    std::vector<std::string> active;
    // The placeholder keeps positions: A, X, B with X undefined becomes A, "", B.
    for (const std::string& name : selected)
        active.push_back(pm.IsParamDefined(name) ? name : std::string());
    return active;
}

HeaderPollList PollListOfHeader(const std::vector<std::string>& header, std::size_t columns)
{
    HeaderPollList list;
    for (std::size_t c = 1; c < columns && c < header.size(); ++c) {
        const std::string& title = header[c];
        if (title.empty())
            continue;
        // The names and columns vectors grow together, so index i means the same title in both.
        // Titles A, "", A, B in columns 1 to 4 give names A and B, columns 1 and 4, repeated A.
        if (std::find(list.names.begin(), list.names.end(), title) == list.names.end()) {
            list.names.push_back(title);
            list.columns.push_back(static_cast<int>(c));
        } else if (std::find(list.repeated.begin(), list.repeated.end(), title) == list.repeated.end()) {
            list.repeated.push_back(title);
        }
    }
    return list;
}

std::vector<std::string> ActivePollColumns(const HeaderPollList& list, const TParametersDescription& pm)
{
    // Columns were collected in ascending order, so the last is the largest and sets the size.
    // Columns 1 and 4 make four entries, of which 0 and 3 can be filled.
    std::vector<std::string> active(list.columns.empty() ? 0 : static_cast<std::size_t>(list.columns.back()));
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (pm.IsParamDefined(list.names[i]))
            active[static_cast<std::size_t>(list.columns[i]) - 1] = list.names[i];
    return active;
}

std::string PollValueCell(const std::string& name, const TParametersDescription& pm, const TParametersStorage& store,
                          double cycleStart, const ParamTextFn& text)
{
    if (!pm.IsParamDefined(name))
        return {};
    // A value stored exactly at cycleStart still counts as read in this cycle.
    if (store.GetTime(name) < cycleStart)
        return kStaleValueText;
    return text(name, kTextFlagsNone);
}

std::string UnavailablePollParamsReport(const std::vector<std::string>& names)
{
    std::string text = LoadStr(178) + "\n\n" + LoadStr(kTextParameters) + "\n";
    for (const std::string& name : names)
        text += "    \u2022 " + name + "\n";
    return text + LoadStr(179);
}
